/*
 * Runs one loaded movie's timeline. Load parses the movie and shows its first frame. Tick and the
 * host entry points move the playhead through Goto, which applies frames' control tags to the
 * display list and queues the entered frame's action blocks; Drain then runs those blocks through
 * PlayerActions, the action machine's view back onto the player. Each tick or outer host call
 * shares one step budget and one frame-work budget across all the blocks and frame changes it
 * causes. A generation counter, bumped by every Load, lets queued jobs, drain loops and variable
 * loads notice that the movie was replaced and stop, while repaint requests raised meanwhile are
 * gathered in changed_ and sent once.
 */
#include "standin/player/swf_player.h"

#include <algorithm>
#include <cstdio>

#include "standin/player/movie_parser.h"
#include "standin/player/url_variables.h"

namespace runvex::standin {
namespace {

// Variable loads waiting for the next tick, at most.
constexpr size_t kMaxPendingLoads = 64;
// Action blocks waiting to run, at most. Actions that jump back and forth
// faster than the budgets allow lose their further jumps.
constexpr size_t kMaxQueuedBlocks = 10'000;

// Compares only the first prefix.size() characters and folds ASCII letters alone; callers that
// first check equal lengths get a case-blind whole-string match, and "fscommand:QUIT" starts with
// "FSCommand:".
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// The actions' view of the player.
class PlayerActions final : public ActionHost {
 public:
  // Holds the generation of the Load its block was queued under, so Interrupted turns true once
  // another movie is loaded while the block still runs.
  PlayerActions(Player& p, uint64_t generation) : p_(p), generation_(generation) {}

  Value GetVariable(const std::string& name) override {
    // "$version" is answered from the player's setting, so a value stored under that name is never
    // read back here.
    if (name == "$version") return Value::String(p_.version_text_);
    const Value* v = p_.variables_.Find(name);
    return v ? *v : Value();
  }
  void SetVariable(const std::string& name, const Value& value) override {
    p_.variables_.Set(name, value);
    p_.Changed();
  }
  void Play() override { p_.playing_ = true; }
  void Stop() override { p_.playing_ = false; }
  // Goto clamps to the last frame and does nothing when the target equals the playhead, so on the
  // last frame this only stops playback.
  void NextFrame() override {
    p_.Goto(p_.current_ + 1);
    p_.playing_ = false;
  }
  void PreviousFrame() override {
    if (p_.current_ > 0) p_.Goto(p_.current_ - 1);
    p_.playing_ = false;
  }
  void GotoFrame(uint32_t frame) override { p_.Goto(frame); }
  void GotoLabel(const std::string& label) override {
    if (auto f = p_.FrameOfLabel(label)) p_.Goto(*f);
  }
  void GetUrl(const std::string& url, const std::string& target, bool load_variables, bool load_target) override {
    p_.GetUrl(url, target, load_variables, load_target);
  }
  void Trace(const std::string& text) override { p_.host_.OnTrace(text); }
  // Milliseconds since the current movie was loaded, not since the player was made.
  double TimeMs() override { return p_.host_.NowMs() - p_.loaded_at_; }
  void Unsupported(uint8_t code) override {
    char text[40];
    // Forty bytes hold "action 0x" plus two hex digits for any uint8_t code.
    std::snprintf(text, sizeof text, "action 0x%02X", code);
    p_.host_.OnUnsupported(text);
  }
  bool Interrupted() override { return generation_ != p_.generation_; }

 private:
  Player& p_;
  uint64_t generation_;
};

void Player::Load(std::span<const uint8_t> file) {
  // The parse finishes before any member changes, so if ParseMovie throws, the old movie, queue
  // and display list stay as they were.
  auto movie = std::make_shared<const Movie>(ParseMovie(file));
  // The generation is bumped before the swap so a block still running from the old movie sees
  // Interrupted and any outer drain or load loop stops.
  ++generation_;
  movie_ = std::move(movie);
  queue_.clear();
  pending_loads_.clear();
  display_.clear();
  background_ = {255, 255, 255, 255};
  current_ = 0;
  started_ = false;
  loaded_at_ = host_.NowMs();
  variables_.SetCaseSensitive(movie_->version >= 7);
  for (const std::string& p : movie_->problems) host_.OnProblem(p);
  // Entering frame 1 starts its sounds now, but its action blocks only wait in the queue until the
  // first Tick drains them, since started_ is false.
  if (!movie_->frames.empty()) ApplyFrame(0, true);
  host_.OnDisplayChanged();
}

void Player::Tick() {
  // A tick that arrives while actions run (a message loop inside a host
  // callback) is dropped: the timeline does not re-enter itself.
  if (draining_ || ticking_) return;
  ticking_ = true;
  // Budgets are refreshed and loads served before frame actions run, so variables asked for during
  // the previous tick are in place for this one.
  ResetBudgets();
  ServeLoads();
  if (movie_) {
    if (!started_) {
      Drain();
    } else if (playing_) {
      const size_t n = movie_->frames.size();
      if (current_ + 1 < n) {
        Goto(current_ + 1);
      } else if (loop_ && n > 1) {
        Goto(0);
      } else {
        playing_ = false;
      }
      Drain();
    }
  }
  ticking_ = false;
  FlushChanges();
}

void Player::BeginCall() {
  // A host call made from inside a host callback during a tick or drain keeps the outer budgets,
  // so re-entrant calls cannot refill them.
  if (!draining_ && !ticking_) ResetBudgets();
}

void Player::ResetBudgets() {
  step_budget_ = step_limit_;
  frame_work_ = frame_work_limit_;
  work_exhausted_ = false;
}

void Player::Changed() {
  // Ten variable changes made by one block cause one OnDisplayChanged after the drain instead of
  // ten.
  if (draining_ || ticking_) changed_ = true;
  else host_.OnDisplayChanged();
}

void Player::FlushChanges() {
  if (!changed_) return;
  changed_ = false;
  host_.OnDisplayChanged();
}

void Player::Play() {
  BeginCall();
  playing_ = true;
  Drain();
}

void Player::SetPlaying(bool playing) {
  if (playing) Play();
  else Stop();
}

void Player::Rewind() {
  BeginCall();
  Goto(0);
  playing_ = false;
  Drain();
}

void Player::Forward() {
  BeginCall();
  Goto(current_ + 1);
  playing_ = false;
  Drain();
}

void Player::Back() {
  BeginCall();
  if (current_ > 0) Goto(current_ - 1);
  playing_ = false;
  Drain();
}

void Player::GotoFrame(int frame) {
  BeginCall();
  // Negative frames become frame 0; frames past the end are clamped by Goto.
  Goto(static_cast<size_t>(std::max(frame, 0)));
  Drain();
}

bool Player::GotoLabel(const std::string& label) {
  BeginCall();
  const auto f = FrameOfLabel(label);
  if (!f) return false;
  Goto(*f);
  Drain();
  return true;
}

bool Player::CallFrame(int frame) {
  if (!movie_ || frame < 0 || static_cast<size_t>(frame) >= movie_->frames.size()) return false;
  // Remembers whether this call arrived inside a running drain, so draining_ is restored
  // afterwards rather than cleared under the outer loop.
  const bool nested = draining_;
  BeginCall();
  draining_ = true;  // gotos in the called actions wait for the next drain
  // Local copies keep this frame's tag list alive if an action loads a new movie, and the
  // generation test then ends the loop.
  const auto movie = movie_;
  const uint64_t generation = generation_;
  const auto& tags = movie->frames[frame].tags;
  for (size_t i = 0; i < tags.size() && generation == generation_; ++i)
    if (std::holds_alternative<ActionTag>(tags[i])) RunBlock({movie, generation, static_cast<size_t>(frame), i});
  draining_ = nested;
  // A nested call leaves the repaint to the drain or tick around it.
  if (!nested && !ticking_) FlushChanges();
  return true;
}

bool Player::CallLabel(const std::string& label) {
  const auto f = FrameOfLabel(label);
  return f && CallFrame(static_cast<int>(*f));
}

std::string Player::CurrentLabel() const {
  if (!movie_) return {};
  // The f-- > 0 form walks down without wrapping the unsigned index: with current_ = 3 it tests
  // frames 3, 2, 1, 0 and returns the nearest label at or before the playhead.
  for (size_t f = current_ + 1; f-- > 0;)
    if (f < movie_->frames.size() && !movie_->frames[f].label.empty()) return movie_->frames[f].label;
  return {};
}

void Player::SetVariable(const std::string& name, const std::string& value) {
  variables_.Set(name, Value::String(value));
  Changed();
}

std::optional<std::string> Player::GetVariable(const std::string& name) const {
  if (name == "$version") return version_text_;
  const Value* v = variables_.Find(name);
  if (!v) return std::nullopt;
  return v->ToString(version());
}

std::string Player::EditTextValue(const EditTextCharacter& text) const {
  if (!text.variable.empty()) {
    if (const Value* v = variables_.Find(text.variable)) return v->ToString(version());
  }
  return text.initial_text;
}

std::optional<size_t> Player::FrameOfLabel(const std::string& label) const {
  if (!movie_) return std::nullopt;
  for (size_t f = 0; f < movie_->frames.size(); ++f) {
    const std::string& l = movie_->frames[f].label;
    // Equal length plus the prefix test gives a case-blind exact match; when labels repeat, the
    // earliest frame wins.
    if (l.size() == label.size() && StartsWithNoCase(l, label)) return f;
  }
  return std::nullopt;
}

void Player::Goto(size_t target) {
  if (!movie_ || movie_->frames.empty()) return;
  // With 10 frames a target of 50 becomes 9; a target equal to the playhead returns at once, so
  // its actions and sounds do not run again.
  target = std::min(target, movie_->frames.size() - 1);
  if (target == current_) return;
  // The problem is reported once per budget, since ResetBudgets clears work_exhausted_.
  if (frame_work_ == 0) {
    if (!work_exhausted_) host_.OnProblem("frame changes stopped: too many for one frame");
    work_exhausted_ = true;
    return;
  }
  // Going back rebuilds the display list from frame 1; going forward applies
  // the frames in between. Only the target frame's actions and sounds run.
  if (target < current_) {
    // From frame 5 back to 2 the list is cleared, frames 0 and 1 are applied without actions, then
    // 2 is entered; from 2 forward to 5, frames 3 and 4 are applied quietly and 5 is entered.
    display_.clear();
    for (size_t f = 0; f < target; ++f) ApplyFrame(f, false);
  } else {
    for (size_t f = current_ + 1; f < target; ++f) ApplyFrame(f, false);
  }
  current_ = target;
  ApplyFrame(target, true);
  Changed();
}

void Player::ApplyFrame(size_t frame, bool entering) {
  const auto& tags = movie_->frames[frame].tags;
  // Each applied frame costs its tag count plus one, clamped so the unsigned budget stops at 0;
  // even empty frames cost 1, so endless jumps between them still run out.
  frame_work_ -= std::min(frame_work_, tags.size() + 1);
  for (size_t i = 0; i < tags.size(); ++i) {
    const ControlTag& tag = tags[i];
    if (const auto* place = std::get_if<PlaceTag>(&tag)) {
      Place(*place);
    } else if (const auto* remove = std::get_if<RemoveTag>(&tag)) {
      display_.erase(remove->depth);
    } else if (const auto* bg = std::get_if<BackgroundTag>(&tag)) {
      background_ = bg->color;
    } else if (!entering) {
      continue;
    } else if (std::holds_alternative<ActionTag>(tag)) {
      // The job carries the movie and generation, so RunBlock reads the code from the movie it was
      // queued for even if movie_ is replaced first.
      if (queue_.size() < kMaxQueuedBlocks) queue_.push_back({movie_, generation_, frame, i});
    } else if (const auto* sound = std::get_if<StartSoundTag>(&tag)) {
      if (sound->stop) {
        host_.OnStopSound(sound->sound);
        continue;
      }
      auto it = movie_->dictionary.find(sound->sound);
      const auto* s = it == movie_->dictionary.end() ? nullptr : std::get_if<SoundCharacter>(&it->second);
      if (s && s->Playable()) host_.OnStartSound(sound->sound, *s, *sound);
      else if (s) host_.OnUnsupported("sound format " + std::to_string(s->format));
      else host_.OnProblem("StartSound names sound " + std::to_string(sound->sound) + ", which is not defined");
    }
  }
}

void Player::Place(const PlaceTag& tag) {
  auto it = display_.find(tag.depth);
  // A plain place, or a move onto an empty depth, starts a fresh object, dropping any earlier
  // matrix, colour and name at that depth.
  if (!tag.move || it == display_.end()) {
    if (!tag.character) return;  // nothing to modify at that depth
    it = display_.insert_or_assign(tag.depth, DisplayObject{}).first;
  }
  DisplayObject& o = it->second;
  if (tag.character) o.character = *tag.character;
  if (tag.matrix) o.matrix = *tag.matrix;
  if (tag.color) o.color = *tag.color;
  if (tag.name) o.name = *tag.name;
  // An edit text bound to a variable that does not exist yet creates it
  // with the initial text.
  if (tag.character) {
    // An id missing from the dictionary, or naming another kind of character, is still placed;
    // only the variable step is skipped.
    auto c = movie_->dictionary.find(*tag.character);
    if (c != movie_->dictionary.end())
      if (const auto* text = std::get_if<EditTextCharacter>(&c->second))
        if (!text->variable.empty() && !variables_.Find(text->variable))
          variables_.Set(text->variable, Value::String(text->initial_text));
  }
}

void Player::Drain() {
  if (draining_ || !movie_) return;
  draining_ = true;
  started_ = true;
  const uint64_t generation = generation_;
  // The generation test ends the loop when a block has loaded a new movie, whose Load already
  // cleared the queue.
  while (!queue_.empty() && generation == generation_) {
    // Checked between blocks: the block that spends the budget still ends normally because its own
    // limit was the remainder, and all blocks still waiting are discarded.
    if (step_budget_ == 0) {
      host_.OnProblem("actions stopped: the frames' actions ran past the step limit of one frame");
      queue_.clear();
      break;
    }
    const Job job = queue_.front();
    queue_.pop_front();
    RunBlock(job);
  }
  draining_ = false;
  if (!ticking_) FlushChanges();
}

void Player::RunBlock(const Job& job) {
  const auto& tag = std::get<ActionTag>(job.movie->frames[job.frame].tags[job.tag]);
  PlayerActions actions(*this, job.generation);
  BlockLimits limits;
  // The block may use only what is left of the shared budget; its steps are then charged, clamped
  // at 0.
  limits.max_steps = step_budget_;
  size_t steps = 0;
  const BlockEnd end = RunActionBlock(tag.code, job.movie->version, actions, limits, &steps);
  step_budget_ -= std::min(steps, step_budget_);
  // A block ended by a new Load is not reported; frame numbers in the message are 1-based.
  if (end != BlockEnd::Finished && end != BlockEnd::Interrupted)
    host_.OnProblem("actions of frame " + std::to_string(job.frame + 1) + " stopped: " + BlockEndText(end));
}

void Player::GetUrl(const std::string& url, const std::string& target, bool load_variables, bool load_target) {
  // "FSCommand:" is ten characters, so URL "FSCommand:quit" with target "true" reaches the host as
  // command "quit" with args "true".
  if (!load_variables && !load_target && StartsWithNoCase(url, "FSCommand:")) {
    host_.OnFsCommand(url.substr(10), target);
  } else if (load_variables) {
    // Served at the start of the next Tick; requests beyond the cap are ignored.
    if (pending_loads_.size() < kMaxPendingLoads) pending_loads_.push_back(url);
  } else if (load_target || StartsWithNoCase(target, "_level")) {
    host_.OnUnsupported("loading a movie from " + url);
  } else {
    host_.OnNavigate(url, target);
  }
}

void Player::ServeLoads() {
  std::vector<std::string> loads;
  // Taking the list first means loads requested while these are fetched wait for the next tick
  // instead of extending this loop.
  loads.swap(pending_loads_);
  const uint64_t generation = generation_;
  for (const std::string& url : loads) {
    auto bytes = host_.FetchVariables(url);
    // The remaining loads belong to the replaced movie and are dropped, not applied to the new
    // one.
    if (generation != generation_) return;  // a new movie was loaded meanwhile
    if (!bytes) continue;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // A leading UTF-8 byte order mark would otherwise become part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (auto& [name, value] : ParseUrlVariables(text)) variables_.Set(name, Value::String(std::move(value)));
    Changed();
  }
}

}  // namespace runvex::standin
