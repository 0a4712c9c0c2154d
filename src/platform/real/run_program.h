// Runs a program with an argument vector (no shell) on zem's own standard
// input, output and error, and waits for it: for work zem hands to zemc.
// Ctrl+C reaches the program, which ends; zem then ends with it.
#pragma once

#include <string>
#include <vector>

namespace zem {

// The program's exit status; -1 when it could not be started (error says
// why) or did not end by itself (killed by a signal).
int run_program(const std::vector<std::string>& argv, std::string& error);

}  // namespace zem
