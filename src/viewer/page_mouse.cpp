// The mouse on a topic page; see page_mouse.h.
#include "viewer/page_mouse.h"

#include "viewer/moves.h"
#include "viewer/page.h"

namespace zem {

namespace {

constexpr int kWheelLines = 3;

}  // namespace

bool pagemouse(Session& app, const MouseEvent& m) {
  switch (m.kind) {
    case MouseEvent::Kind::kWheelDown:
    case MouseEvent::Kind::kWheelUp:
      scrolllines(app, m.kind == MouseEvent::Kind::kWheelDown ? kWheelLines : -kWheelLines);
      scrollmk(app);
      return false;
    case MouseEvent::Kind::kPress: {
      if (m.button != 0) return false;
      const int k = linkat(app, m.row, m.col);
      // Links are numbered from 1, so 0 means the click hit none; the press then changes nothing
      // and the key loop goes on.
      if (k == 0) return false;
      // The selection has to move first: request_follow is given no link number, only the session.
      selectlink(app, k);
      return request_follow(app);
    }
    case MouseEvent::Kind::kRelease:
      return false;
  }
  return false;
}

}  // namespace zem
