// What runvex-build shows while a build takes more than a moment: nothing
// during the first second, then the step and its percentage, on a terminal
// rewritten in place a few times a second, elsewhere (a log, a pipe) one
// line per tenth of the way.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "builder/projector_build.h"

namespace runvex::builder {

class ProgressReport {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuiet{1000};
  static constexpr std::chrono::milliseconds kTerminalInterval{100};

  ProgressReport(std::ostream& out, bool terminal, std::function<Clock::time_point()> now = Clock::now);

  void Update(const BuildProgress& progress);
  // Ends the report: a terminal line is cleared.
  void Finish();

 private:
  std::ostream& out_;
  bool terminal_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_;
  Clock::time_point last_{};
  std::string last_step_;
  int last_tenth_ = -1;
  size_t line_width_ = 0;  // of the terminal line shown; 0 when none is
};

}  // namespace runvex::builder
