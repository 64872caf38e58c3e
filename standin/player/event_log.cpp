/*
 * Appends one JSON line per event to a file opened at construction. When the path is empty or
 * fopen fails, Write does nothing.
 */
#include "standin/player/event_log.h"

namespace runvex::standin {

EventLog::EventLog(const std::string& path) {
  // Append mode keeps the lines already in the file.
  if (!path.empty()) file_ = std::fopen(path.c_str(), "ab");
}

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

void EventLog::Write(const char* name, nlohmann::ordered_json fields) {
  if (!file_) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["event"] = name;
  // The caller's fields follow "event", and a field named "event" overwrites it. Fields that are
  // not an object are ignored.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Movie text that is not UTF-8 is written with replacement characters.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), file_);
  // The flush puts each line into the file before Write returns.
  std::fflush(file_);
}

}  // namespace runvex::standin
