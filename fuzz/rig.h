// The program's state on the scripted platform with its files in the
// fuzzer's scratch directory.
#pragma once

#include "platform/scripted.h"
#include "app/app.h"
#include "scratch.h"

namespace zem::fuzz {

struct Rig {
  Rig() : machine(scratch().path()) {}
  ScriptedPlatform machine;
  App app{machine.platform()};
};

}  // namespace zem::fuzz
