// The held-key set: one bit per virtual-key code, set between key-down and
// key-up. The GUI thread writes single bits; the control's threads read them
// through the GetKeyState replacement, so each word is atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace runvex::window {

class HeldKeys {
 public:
  void Press(uint32_t key) {
    if (key < 256) words_[key / 32].fetch_or(1u << (key % 32), std::memory_order_relaxed);
  }
  void Release(uint32_t key) {
    if (key < 256) words_[key / 32].fetch_and(~(1u << (key % 32)), std::memory_order_relaxed);
  }
  bool Held(uint32_t key) const {
    return key < 256 && (words_[key / 32].load(std::memory_order_relaxed) >> (key % 32) & 1u) != 0;
  }

 private:
  std::array<std::atomic<uint32_t>, 8> words_{};
};

}  // namespace runvex::window
