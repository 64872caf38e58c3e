/*
 * Turns build progress updates into status output. Nothing is shown for the first kQuiet after
 * construction. On a terminal one line is rewritten in place, no more often than every
 * kTerminalInterval unless the step changes. Elsewhere a new line is printed only when the step or
 * the tenth of the percentage changes.
 */
#include "builder/progress_report.h"

#include <algorithm>

namespace runvex::builder {

ProgressReport::ProgressReport(std::ostream& out, bool terminal, std::function<Clock::time_point()> now)
    : out_(out), terminal_(terminal), now_(std::move(now)), start_(now_()) {}

void ProgressReport::Update(const BuildProgress& p) {
  const Clock::time_point now = now_();
  if (now - start_ < kQuiet) return;
  // A total of 0 counts as done. For 37 of 200 the result is 18%, and it is capped at 100.
  const int percent = p.total ? static_cast<int>(std::min<uint64_t>(100, p.done * 100 / p.total)) : 100;
  const std::string text = "runvex-build: " + p.step + ": " + std::to_string(percent) + "%";
  if (terminal_) {
    // The first terminal line, and any change of step, is shown at once.
    if (line_width_ != 0 && now - last_ < kTerminalInterval && p.step == last_step_) return;
    // Trailing blanks wipe the rest of a longer previous line.
    out_ << "\r" << text << std::string(line_width_ > text.size() ? line_width_ - text.size() : 0, ' ') << std::flush;
    line_width_ = text.size();
  } else {
    const int tenth = percent / 10;
    // Example: 18% and 19% share tenth 1 and print once; 20% prints again.
    if (p.step == last_step_ && tenth == last_tenth_) return;
    out_ << text << "\n" << std::flush;
    last_tenth_ = tenth;
  }
  last_ = now;
  last_step_ = p.step;
}

void ProgressReport::Finish() {
  // The line is blanked and the cursor is returned to its start.
  if (terminal_ && line_width_ != 0) out_ << "\r" << std::string(line_width_, ' ') << "\r" << std::flush;
  line_width_ = 0;
}

}  // namespace runvex::builder
