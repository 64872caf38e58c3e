/*
 * Interprets one block of movie action bytecode against an ActionHost. RunActionBlock builds a
 * Machine, runs it until it finishes or stops, and reports the steps used. Run walks the bytes,
 * reading a length and body for codes 0x80 and above, and calls Step to perform each action on a
 * value stack, four registers and a constant pool. It then applies any branch. Step, stack and
 * string limits, host interruption and malformed input each end the block with its own BlockEnd.
 * Errors thrown inside actions become results in Run.
 */
#include "standin/player/avm1_machine.h"

#include <cmath>
#include <string>
#include <vector>

#include "standin/player/bit_reader.h"

namespace runvex::standin {
namespace {

// Codes from 0x80 up carry a 16-bit little-endian length and a body; lower codes are a single
// byte. Any code not handled in Step goes to host_.Unsupported.
enum Op : uint8_t {
  kEnd = 0x00,
  kNextFrame = 0x04,
  kPreviousFrame = 0x05,
  kPlay = 0x06,
  kStop = 0x07,
  kAdd = 0x0A,
  kSubtract = 0x0B,
  kMultiply = 0x0C,
  kDivide = 0x0D,
  kEquals = 0x0E,
  kLess = 0x0F,
  kNot = 0x12,
  kStringEquals = 0x13,
  kStringLength = 0x14,
  kPop = 0x17,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kStringAdd = 0x21,
  kTrace = 0x26,
  kGetTime = 0x34,
  kAdd2 = 0x47,
  kLess2 = 0x48,
  kEquals2 = 0x49,
  kToNumber = 0x4A,
  kToString = 0x4B,
  kGotoFrame = 0x81,
  kGetUrl = 0x83,
  kStoreRegister = 0x87,
  kConstantPool = 0x88,
  kGotoLabel = 0x8C,
  kPush = 0x96,
  kJump = 0x99,
  kGetUrl2 = 0x9A,
  kIf = 0x9D,
};

// BadBlock comes from an unknown push type and TooLarge from an over-long concatenation. Run turns
// them into Malformed and SizeLimit.
struct BadBlock {};
struct TooLarge {};

class Machine {
 public:
  Machine(std::span<const uint8_t> code, int version, ActionHost& host, const BlockLimits& limits)
      : code_(code), version_(version), host_(host), limits_(limits) {}

  size_t steps() const { return steps_; }

  BlockEnd Run() {
    size_t pc = 0;
    // Steps counted per action and string charges made during an action both land in steps_. Both
    // are checked when the next action starts.
    size_t& steps = steps_;
    try {
      while (pc < code_.size()) {
        // Each action costs one step, checked before it runs, so an endless jump loop still ends
        // with StepLimit.
        if (++steps > limits_.max_steps) return BlockEnd::StepLimit;
        const uint8_t op = code_[pc];
        if (op == kEnd) return BlockEnd::Finished;
        std::span<const uint8_t> body;
        size_t next = pc + 1;
        if (op >= 0x80) {
          // A long action needs its code byte plus two length bytes. Bytes 96 05 00 followed by 5
          // body bytes give next = pc + 8.
          if (code_.size() - pc < 3) return BlockEnd::Malformed;
          const size_t length = code_[pc + 1] | (code_[pc + 2] << 8);
          // The check is written as a subtraction so it cannot wrap around.
          if (length > code_.size() - pc - 3) return BlockEnd::Malformed;
          body = code_.subspan(pc + 3, length);
          next = pc + 3 + length;
        }
        long branch = 0;
        if (!Step(op, body, branch)) return BlockEnd::Malformed;
        if (host_.Interrupted()) return BlockEnd::Interrupted;
        // Depth is checked after the action, so one push action may go past max_stack before the
        // block ends.
        if (stack_.size() > limits_.max_stack) return BlockEnd::StackLimit;
        if (branch) {
          // Offsets are relative to the next action. A jump at pc 10 with a 2-byte body has next
          // 15, and offset -15 lands at 0. A target equal to the code size ends the loop as
          // Finished.
          const long target = static_cast<long>(next) + branch;
          if (target < 0 || target > static_cast<long>(code_.size())) return BlockEnd::Malformed;
          next = static_cast<size_t>(target);
        }
        pc = next;
      }
    } catch (const MalformedMovie&) {
      return BlockEnd::Malformed;
    } catch (const BadBlock&) {
      return BlockEnd::Malformed;
    } catch (const TooLarge&) {
      return BlockEnd::SizeLimit;
    }
    // Running off the end without an End action also counts as finished.
    return BlockEnd::Finished;
  }

 private:
  // Every operand taken off the stack is charged for its string bytes: the
  // actions that take it compare, convert or copy it.
  Value Pop() {
    // Popping an empty stack gives an undefined Value instead of failing.
    if (stack_.empty()) return Value();
    Value v = std::move(stack_.back());
    stack_.pop_back();
    Charge(v.StringSize());
    return v;
  }
  void Push(Value v) { stack_.push_back(std::move(v)); }
  Value Concat(const std::string& a, const std::string& b) {
    if (a.size() + b.size() > limits_.max_string) throw TooLarge{};
    // The size check runs before any copy, so an oversized result is never built.
    Charge(a.size() + b.size());
    return Value::String(a + b);
  }
  // Copying long strings counts against the step limit (one step per 64
  // bytes), so that loops over big strings end as surely as others.
  void Charge(size_t bytes) { steps_ += bytes / 64; }
  const Value& Charged(const Value& v) {
    Charge(v.StringSize());
    return v;
  }
  double PopNumber() { return Pop().ToNumber(version_); }
  std::string PopString() { return Pop().ToString(version_); }
  // Version-4 actions answer 1/0 in version-4 movies and booleans after that.
  Value Truth(bool b) const { return version_ >= 5 ? Value::Boolean(b) : Value::Number(b ? 1 : 0); }

  // Returns false for a malformed action; sets `branch` for a taken jump.
  bool Step(uint8_t op, std::span<const uint8_t> body, long& branch) {
    switch (op) {
      case kNextFrame: host_.NextFrame(); return true;
      case kPreviousFrame: host_.PreviousFrame(); return true;
      case kPlay: host_.Play(); return true;
      case kStop: host_.Stop(); return true;
      case kAdd: case kSubtract: case kMultiply: case kDivide: {
        const double a = PopNumber(), b = PopNumber();
        double r = 0;
        // a is the top of the stack and b the value beneath it. Pushing 10 then 3 and subtracting
        // gives 7. Division by zero follows double arithmetic.
        if (op == kAdd) r = b + a;
        else if (op == kSubtract) r = b - a;
        else if (op == kMultiply) r = b * a;
        else r = b / a;
        Push(Value::Number(r));
        return true;
      }
      case kEquals: {
        const double a = PopNumber(), b = PopNumber();
        Push(Truth(a == b));
        return true;
      }
      case kLess: {
        const double a = PopNumber(), b = PopNumber();
        // Pushing 2 then 5 and running Less tests 2 < 5, which gives true.
        Push(Truth(b < a));
        return true;
      }
      case kNot: Push(Truth(!Pop().ToBoolean(version_))); return true;
      case kStringEquals: {
        const std::string a = PopString(), b = PopString();
        Push(Truth(a == b));
        return true;
      }
      case kStringLength: Push(Value::Number(static_cast<double>(PopString().size()))); return true;
      case kPop: Pop(); return true;
      case kGetVariable: {
        Value v = host_.GetVariable(PopString());
        Charge(v.StringSize());
        Push(std::move(v));
        return true;
      }
      case kSetVariable: {
        Value v = Pop();
        // The value is popped first and the name second, because the name was pushed before the
        // value.
        host_.SetVariable(PopString(), v);
        return true;
      }
      case kStringAdd: {
        const std::string a = PopString(), b = PopString();
        // Concat(b, a) keeps push order: pushing "ab" then "cd" gives "abcd".
        Push(Concat(b, a));
        return true;
      }
      case kTrace: host_.Trace(PopString()); return true;
      // The host time is floored to whole milliseconds.
      case kGetTime: Push(Value::Number(std::floor(host_.TimeMs()))); return true;
      case kAdd2: {
        const Value a = Pop(), b = Pop();
        // If either operand is a string, both are joined as strings under the same size limit;
        // otherwise they are added as numbers.
        if (a.IsString() || b.IsString()) Push(Concat(b.ToString(version_), a.ToString(version_)));
        else Push(Value::Number(b.ToNumber(version_) + a.ToNumber(version_)));
        return true;
      }
      case kLess2: {
        const Value a = Pop(), b = Pop();
        if (a.IsString() && b.IsString()) {
          // Two strings compare by byte order. Otherwise both are compared as numbers, and NaN on
          // either side gives undefined instead of false.
          Push(Value::Boolean(b.ToString(version_) < a.ToString(version_)));
        } else {
          const double x = b.ToNumber(version_), y = a.ToNumber(version_);
          Push(std::isnan(x) || std::isnan(y) ? Value() : Value::Boolean(x < y));
        }
        return true;
      }
      case kEquals2: {
        const Value a = Pop(), b = Pop();
        Push(Value::Boolean(LooseEquals(b, a, version_)));
        return true;
      }
      case kToNumber: Push(Value::Number(PopNumber())); return true;
      case kToString: Push(Value::String(PopString())); return true;
      case kGotoFrame: {
        BitReader r(body);
        host_.GotoFrame(r.U16());
        return true;
      }
      case kGetUrl: {
        BitReader r(body);
        const std::string url = r.String();
        const std::string target = r.String();
        host_.GetUrl(url, target, false, false);
        return true;
      }
      case kStoreRegister: {
        BitReader r(body);
        const uint8_t reg = r.U8();
        // Only registers 0 to 3 exist, and other numbers are ignored. The top value is copied
        // without being popped.
        if (reg < 4) registers_[reg] = stack_.empty() ? Value() : Charged(stack_.back());
        return true;
      }
      case kConstantPool: {
        BitReader r(body);
        const uint16_t count = r.U16();
        // A new pool replaces the old one; PushConstant pushes undefined for an index past its
        // end.
        pool_.clear();
        for (uint16_t i = 0; i < count; ++i) pool_.push_back(r.String());
        return true;
      }
      case kGotoLabel: {
        BitReader r(body);
        host_.GotoLabel(r.String());
        return true;
      }
      case kPush: PushValues(body); return true;
      case kJump: {
        BitReader r(body);
        // A signed 16-bit offset from the next action, applied by Run.
        branch = r.S16();
        return true;
      }
      case kGetUrl2: {
        BitReader r(body);
        // Flags as movies store them: bit 7 load variables, bit 6 load into
        // a target, bits 0-1 the method for sending variables.
        const uint8_t flags = r.U8();
        // The target is on top of the stack and the URL beneath it.
        const std::string target = PopString();
        const std::string url = PopString();
        host_.GetUrl(url, target, (flags & 0x80) != 0, (flags & 0x40) != 0);
        return true;
      }
      case kIf: {
        BitReader r(body);
        const int16_t offset = r.S16();
        // The condition is popped whether or not the jump is taken.
        if (Pop().ToBoolean(version_)) branch = offset;
        return true;
      }
      default:
        host_.Unsupported(op);
        // Unknown actions are reported to the host and skipped, and the block goes on.
        return true;
    }
  }

  void PushValues(std::span<const uint8_t> body) {
    BitReader r(body);
    // A push body holds any number of typed values, read until its end. An unknown type byte ends
    // the block as malformed.
    while (!r.AtEnd()) {
      const uint8_t type = r.U8();
      switch (type) {
        case 0: Push(Value::String(r.String())); break;
        case 1: Push(Value::Number(r.F32())); break;
        case 2: Push(Value::Null()); break;
        case 3: Push(Value()); break;
        case 4: {
          const uint8_t reg = r.U8();
          Push(reg < 4 ? Charged(registers_[reg]) : Value());
          break;
        }
        case 5: Push(Value::Boolean(r.U8() != 0)); break;
        case 6: Push(Value::Number(r.PushDouble())); break;
        // The 32 bits are read as a signed value, so 0xFFFFFFFF pushes -1.
        case 7: Push(Value::Number(static_cast<int32_t>(r.U32()))); break;
        // Type 8 takes a one-byte pool index and type 9 a two-byte one.
        case 8: PushConstant(r.U8()); break;
        case 9: PushConstant(r.U16()); break;
        default: throw BadBlock{};
      }
    }
  }

  void PushConstant(size_t index) { Push(index < pool_.size() ? Value::String(pool_[index]) : Value()); }

  std::span<const uint8_t> code_;
  int version_;
  ActionHost& host_;
  BlockLimits limits_;
  size_t steps_ = 0;
  std::vector<Value> stack_;
  std::vector<std::string> pool_;
  // Every register starts undefined, so reading one before storing to it pushes undefined.
  Value registers_[4];
};

}  // namespace

BlockEnd RunActionBlock(std::span<const uint8_t> code, int version, ActionHost& host, const BlockLimits& limits,
                        size_t* steps) {
  Machine machine(code, version, host, limits);
  const BlockEnd end = machine.Run();
  // Steps, including string charges, are reported even when the block ends early.
  if (steps) *steps = machine.steps();
  return end;
}

const char* BlockEndText(BlockEnd end) {
  switch (end) {
    case BlockEnd::Finished: return "finished";
    case BlockEnd::Malformed: return "malformed";
    case BlockEnd::StepLimit: return "step limit";
    case BlockEnd::StackLimit: return "stack limit";
    case BlockEnd::SizeLimit: return "string size limit";
    case BlockEnd::Interrupted: return "interrupted";
  }
  // Reached only for a value outside the listed ones.
  return "";
}

}  // namespace runvex::standin
