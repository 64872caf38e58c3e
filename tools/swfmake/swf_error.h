// The one error type of the movie tools: a description that cannot be built
// or a movie that cannot be read. Errors in a description carry the line
// number, and what() reads "line N: message".
#pragma once

#include <stdexcept>
#include <string>

namespace runvex::swf {

class SwfError : public std::runtime_error {
 public:
  // line 0: the error is not tied to a line of a description.
  SwfError(int line, const std::string& message)
      : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
        line_(line),
        message_(message) {}
  explicit SwfError(const std::string& message) : SwfError(0, message) {}

  int Line() const { return line_; }
  // The message without the line prefix.
  const std::string& Message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

}  // namespace runvex::swf
