// Runs one block of actions (the body of a DoAction tag or a called frame)
// against an ActionHost that holds the timeline and the variables. Supported
// actions are listed in standin/README.md; any other action is skipped by its
// length and reported. A block ends at End, at its last byte, or when it is
// found malformed (an action or branch that leaves the block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "standin/player/avm1_value.h"

namespace runvex::standin {

class ActionHost {
 public:
  virtual ~ActionHost() = default;
  virtual Value GetVariable(const std::string& name) = 0;
  virtual void SetVariable(const std::string& name, const Value& value) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void NextFrame() = 0;
  virtual void PreviousFrame() = 0;
  virtual void GotoFrame(uint32_t frame) = 0;  // 0-based
  virtual void GotoLabel(const std::string& label) = 0;
  // GetURL and GetURL2. load_variables / load_target are GetURL2's flags.
  virtual void GetUrl(const std::string& url, const std::string& target, bool load_variables, bool load_target) = 0;
  virtual void Trace(const std::string& text) = 0;
  virtual double TimeMs() = 0;
  virtual void Unsupported(uint8_t action_code) = 0;
  // True once the block must stop (the movie it belongs to was replaced).
  virtual bool Interrupted() = 0;
};

enum class BlockEnd { Finished, Malformed, StepLimit, StackLimit, SizeLimit, Interrupted };

struct BlockLimits {
  size_t max_steps = 1'000'000;
  size_t max_stack = 100'000;
  size_t max_string = 4u << 20;  // bytes of one string built by concatenation
};

// `steps`, when given, receives the number of actions run.
BlockEnd RunActionBlock(std::span<const uint8_t> code, int version, ActionHost& host, const BlockLimits& limits = {},
                        size_t* steps = nullptr);

const char* BlockEndText(BlockEnd end);

}  // namespace runvex::standin
