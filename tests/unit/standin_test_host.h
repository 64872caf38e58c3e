// A PlayerHost that records what the stand-in player tells its control, and
// movies built from descriptions with the authoring tool.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/player/swf_player.h"
#include "swfmake/movie_builder.h"

namespace runvex::standin::testing {

// A host that keeps every call from the player in public containers, so a test can run a movie and
// then inspect what was reported. Only FetchVariables and NowMs hand values back to the player,
// and they come from `files` and `now`.
class RecordingHost : public PlayerHost {
 public:
  std::vector<std::pair<std::string, std::string>> fscommands;
  std::vector<std::string> fetched, traces, unsupported, problems, navigations;
  std::vector<uint16_t> sounds_started;
  std::map<std::string, std::string> files;  // what FetchVariables serves
  // Runs after the command has been added to `fscommands`, so a handler already finds it there.
  // When left empty it is skipped.
  std::function<void(const std::string&, const std::string&)> on_fscommand;
  int display_changes = 0;
  // NowMs returns this unchanged, so time stands still unless a test assigns a new value.
  double now = 1000;

  void OnFsCommand(const std::string& c, const std::string& a) override {
    fscommands.emplace_back(c, a);
    if (on_fscommand) on_fscommand(c, a);
  }
  // Every requested URL is recorded, found or not. An unknown URL gives nullopt rather than an
  // empty body, so a missing file stays distinct from an empty one.
  std::optional<std::vector<uint8_t>> FetchVariables(const std::string& url) override {
    fetched.push_back(url);
    auto it = files.find(url);
    if (it == files.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.end());
  }
  void OnNavigate(const std::string& url, const std::string& target) override {
    // Kept as one string, e.g. url "a.html" and target "_blank" give "a.html -> _blank".
    navigations.push_back(url + " -> " + target);
  }
  void OnTrace(const std::string& t) override { traces.push_back(t); }
  void OnStartSound(uint16_t id, const SoundCharacter&, const StartSoundTag&) override {
    sounds_started.push_back(id);
  }
  // Stop requests are not recorded.
  void OnStopSound(uint16_t) override {}
  void OnUnsupported(const std::string& w) override { unsupported.push_back(w); }
  void OnProblem(const std::string& w) override { problems.push_back(w); }
  void OnDisplayChanged() override { ++display_changes; }
  double NowMs() override { return now; }
};

// Errors from BuildMovie propagate to the test unchanged.
inline std::vector<uint8_t> Build(const std::string& description) { return runvex::swf::BuildMovie(description); }

}  // namespace runvex::standin::testing
