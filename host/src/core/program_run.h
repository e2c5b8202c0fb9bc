// Running an outside program by its argument list (never through a shell) with standard input closed,
// its output drained so it never blocks on a full pipe, and a time limit after which it is killed.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "result.h"

namespace tarvo_slidora {

struct ProgramOutcome {
  bool timed_out = false;
  bool exited_cleanly = false;  // ended by itself with status 0
  std::string error_output;     // all it wrote to standard error
};

// Fails with the system's text when the program cannot be started or its output cannot be read.
// On time-out the program and everything it started are killed and reaped before this returns.
Result<ProgramOutcome> run_program(const std::string& path, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit);

}  // namespace tarvo_slidora
