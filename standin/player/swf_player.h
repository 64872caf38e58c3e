// The timeline of one movie: the display list, the variables, the frame
// actions and the loads they ask for. Portable: the control feeds it timer
// ticks and host calls and hears back through PlayerHost.
//
// Timing contract (standin/README.md): Load shows frame 1 but runs none of
// its actions; the first Tick after a load runs frame 1's actions without
// advancing; every later Tick advances one frame while playing. Variable
// loads asked for by actions are served at the start of the next Tick.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "standin/player/avm1_machine.h"
#include "standin/player/swf_movie.h"
#include "standin/player/variable_table.h"

namespace runvex::standin {

class PlayerHost {
 public:
  virtual ~PlayerHost() = default;
  // FSCommand: a GetURL whose URL starts with "FSCommand:"; runs synchronously.
  virtual void OnFsCommand(const std::string& command, const std::string& args) = 0;
  // The bytes behind a variables file name or URL; nothing when unreadable.
  virtual std::optional<std::vector<uint8_t>> FetchVariables(const std::string& url) = 0;
  // GetURL of a page into a browser window.
  virtual void OnNavigate(const std::string& url, const std::string& target) = 0;
  virtual void OnTrace(const std::string& text) = 0;
  virtual void OnStartSound(uint16_t id, const SoundCharacter& sound, const StartSoundTag& how) = 0;
  virtual void OnStopSound(uint16_t id) = 0;
  // Something the player does not do (an action code, loadMovie, ...).
  virtual void OnUnsupported(const std::string& what) = 0;
  // Something wrong with the movie that was skipped.
  virtual void OnProblem(const std::string& what) = 0;
  // The picture changed: a repaint is due.
  virtual void OnDisplayChanged() = 0;
  virtual double NowMs() = 0;
};

struct DisplayObject {
  uint16_t character = 0;
  Matrix matrix;
  std::optional<ColorTransform> color;
  std::string name;
};

class Player {
 public:
  explicit Player(PlayerHost& host) : host_(host) {}
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Replaces the movie; throws MalformedMovie (and keeps the old one) when
  // the bytes are not a movie. Variables are kept across loads.
  void Load(std::span<const uint8_t> file);
  bool HasMovie() const { return movie_ != nullptr; }
  const Movie* movie() const { return movie_.get(); }

  // One beat of the frame timer.
  void Tick();

  void Play();
  void Stop() { playing_ = false; }
  bool playing() const { return playing_; }
  void SetPlaying(bool playing);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Frame 1 and stop; next frame and stop; previous frame and stop.
  void Rewind();
  void Forward();
  void Back();
  // 0-based; beyond the last frame goes to the last frame.
  void GotoFrame(int frame);
  bool GotoLabel(const std::string& label);
  // Runs the actions of a frame without moving the playhead.
  bool CallFrame(int frame);
  bool CallLabel(const std::string& label);
  int CurrentFrame() const { return current_; }
  int TotalFrames() const { return movie_ ? static_cast<int>(movie_->frames.size()) : 0; }
  std::string CurrentLabel() const;

  void SetVariable(const std::string& name, const std::string& value);
  std::optional<std::string> GetVariable(const std::string& name) const;
  // How much one tick or host call may do: actions run over all blocks, and
  // control tags applied by frame changes (defaults: 250,000 each).
  void SetBudgets(size_t steps, size_t frame_work) {
    step_limit_ = steps;
    frame_work_limit_ = frame_work;
  }
  // The answer of the built-in variable "$version", e.g. "WIN 8,0,0,0".
  void SetVersionText(std::string text) { version_text_ = std::move(text); }

  const std::map<uint16_t, DisplayObject>& display_list() const { return display_; }
  Rgba background() const { return background_; }
  // The text an edit text shows: its variable's value, or its initial text.
  std::string EditTextValue(const EditTextCharacter& text) const;
  int version() const { return movie_ ? movie_->version : 8; }

 private:
  struct Job {
    std::shared_ptr<const Movie> movie;
    uint64_t generation;
    size_t frame;
    size_t tag;
  };

  friend class PlayerActions;  // the ActionHost side, in swf_player.cpp

  void GetUrl(const std::string& url, const std::string& target, bool load_variables, bool load_target);
  std::optional<size_t> FrameOfLabel(const std::string& label) const;
  void Goto(size_t target);
  void ApplyFrame(size_t frame, bool entering);
  void Place(const PlaceTag& tag);
  void Drain();
  // Repaint requests are gathered while a tick or actions run and sent once.
  void Changed();
  void ResetBudgets();
  // Called first by every host entry point: a fresh budget unless nested.
  void BeginCall();
  void FlushChanges();
  void RunBlock(const Job& job);
  void ServeLoads();

  PlayerHost& host_;
  std::shared_ptr<const Movie> movie_;
  uint64_t generation_ = 0;
  size_t current_ = 0;
  bool started_ = false;
  bool playing_ = true;
  bool loop_ = true;
  bool draining_ = false;
  bool ticking_ = false;
  bool changed_ = false;
  // Actions one tick or host call may run, shared by all blocks it runs:
  // frames that keep jumping to each other cannot hang the control.
  size_t step_limit_ = 250'000;
  size_t frame_work_limit_ = 250'000;
  size_t step_budget_ = 0;
  size_t frame_work_ = 0;
  bool work_exhausted_ = false;
  double loaded_at_ = 0;
  std::deque<Job> queue_;
  std::vector<std::string> pending_loads_;
  std::map<uint16_t, DisplayObject> display_;
  Rgba background_{255, 255, 255, 255};
  VariableTable variables_;
  std::string version_text_ = "WIN 8,0,0,0";
};

}  // namespace runvex::standin
