// A query turn on the scripted platform (see app_rig.h) with distinct
// colours and messages.
#pragma once

#include <string>

#include "app_rig.h"
#include "query/search.h"

namespace zem::testing {

namespace qattr {
inline constexpr int MAIN = 0x1F, TREV = 0x70, DESK = 0x30, DESKBL = 0xB4, TDESK = 0x3F, DESKR = 0x4E,
                     HINT = 0x3E, TMAIN = 0x17, KEY = 0x1E, KEYH = 0x4F, WHELP = 0x2F, THELP = 0x2E,
                     SHADOW = 0x08;
// The input field's colours (F_TDESK on B_TDESK).
inline constexpr int F_TDESK = 15, B_TDESK = 3;
}  // namespace qattr

// A phrase entry of topic (first, count).
inline PhraseEntry phrase(std::string key, std::int32_t first, std::int16_t count = 1) {
  return PhraseEntry{std::move(key), TopicRef{first, count}};
}

struct QueryRig : AppRig {
  QueryRig() {
    Config& c = app.config;
    c.settings.SOUND = 0;
    c.settings.TITLE = "Help";
    c.settings.F_TDESK = qattr::F_TDESK;
    c.settings.B_TDESK = qattr::B_TDESK;
    c.msgtab[1] = "Ask";
    c.msgtab[2] = "No answer found";
    c.msgtab[5] = "Topic:";
    c.msgtab[6] = "Base ";
    c.msgtab[7] = "Phrases ";
    c.msgtab[10] = "Level";
    c.msgtab[11] = "F1 Help";
    c.msgtab[12] = "Esc Quit";
    c.helptab[1] = "Type a question";
    c.helpw = 15;
    ColorSet& a = c.colors;
    a.A_MAIN = qattr::MAIN;
    a.A_TREV = qattr::TREV;
    a.A_DESK = qattr::DESK;
    a.A_DESKBL = qattr::DESKBL;
    a.A_TDESK = qattr::TDESK;
    a.A_DESKR = qattr::DESKR;
    a.A_HINT = qattr::HINT;
    a.A_TMAIN = qattr::TMAIN;
    a.A_KEY = qattr::KEY;
    a.A_KEYH = qattr::KEYH;
    a.A_WHELP = qattr::WHELP;
    a.A_THELP = qattr::THELP;
    a.A_SHADOW = qattr::SHADOW;
  }
};

}  // namespace zem::testing
