// What a followed link does: run a program, show a screen image, or look
// its text up as a phrase and open the topic one level deeper.
#pragma once

#include <string>

#include "viewer/session.h"

namespace zem {

enum class LinkKind { kImage, kProgram, kPhrase };

// The kind of an upper-cased target: a screen image wins over a program.
LinkKind linkkind(const std::string& target);
// Follows the selected link of the current level.
void follow(Session& app);
// Runs the program or shows the image a link's text (as written) names,
// then puts the viewer's screen back.
void linkrun(Session& app, const std::string& written);

}  // namespace zem
