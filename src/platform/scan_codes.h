// The PC scan codes of the extended keys, named once. The key table of
// platform/key.cpp gives each key its code; the line editor reports an
// unhandled extended key by its code, and the scrolling routines take one.
#pragma once

namespace zem::scan {

inline constexpr int kShiftTab = 15;
inline constexpr int kAltQ = 16, kAltP = 25;  // the top row of letters, Q..P
inline constexpr int kAltA = 30, kAltL = 38;  // the middle row, A..L
inline constexpr int kAltZ = 44, kAltM = 50;  // the bottom row, Z..M
inline constexpr int kAltI = 23, kAltF = 33, kAltH = 35;
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                     kF8 = 66, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr int kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;  // F1..F10 follow in order
inline constexpr int kCtrlF6 = 99;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                     kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                     kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr int kAlt1 = 120;  // Alt+1..Alt+9, then Alt+0 (129)
inline constexpr int kCtrlAt = 3;  // Ctrl+@ and Ctrl+Space, which send byte 0
inline constexpr int kAltBackspace = 14, kAltEnter = 28;
inline constexpr int kShiftF11 = 135, kShiftF12 = 136, kCtrlF11 = 137, kCtrlF12 = 138,
                     kAltF11 = 139, kAltF12 = 140;
inline constexpr int kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
inline constexpr int kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157,
                     kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163;
inline constexpr int kAltMinus = 130, kAltEquals = 131;

}  // namespace zem::scan
