// The test log of the control: one JSON object per line, appended to the
// file named by the environment variable RUNVEX_STANDIN_LOG. Off when the
// variable is unset or the file cannot be opened. Every object has an
// "event" member; the events and their members are listed in README.md.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace runvex::standin {

inline constexpr const char* kLogVariable = "RUNVEX_STANDIN_LOG";

class EventLog {
 public:
  EventLog() = default;
  explicit EventLog(const std::string& path);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog();

  bool on() const { return file_ != nullptr; }
  // Writes {"event": name, ...fields} as one line and flushes it.
  void Write(const char* name, nlohmann::ordered_json fields = nlohmann::ordered_json::object());

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace runvex::standin
