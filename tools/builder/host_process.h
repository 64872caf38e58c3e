// Running another program from the builder (the signing tool): its
// standard input fed from a text, its standard output and error collected
// together, its exit code. One implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace runvex::builder::host {

struct ProgramRun {
  int exit_code = 0;
  std::string output;  // standard output and standard error, as the program wrote them
};

// Runs `program` (looked up on PATH when it names no folder) with
// `arguments` (UTF-8), writes `input` to its standard input and waits for
// it to end. Throws runvex::FileError when the program cannot be started.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& input);

}  // namespace runvex::builder::host
