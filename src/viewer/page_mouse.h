// The mouse on a topic page, with either kind of keys: a click on a link
// selects it and follows it, the wheel scrolls the text three lines.
#pragma once

#include "platform/input_event.h"
#include "viewer/session.h"

namespace zem {

// Acts on a mouse report; true when it left a follow request (the key
// loop then returns, as after Enter).
bool pagemouse(Session& app, const MouseEvent& m);

}  // namespace zem
