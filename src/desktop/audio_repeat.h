// How often the background audio plays: a count of plays from the record,
// where 0 means without end.
#pragma once

#include <cstdint>

namespace runvex::desktop {

class AudioRepeat {
 public:
  // `plays` from the record; 0 or less: endless.
  explicit AudioRepeat(int32_t plays = 0) : remaining_(plays) {}
  // After one play ended: whether to play once more (counting it).
  bool PlayAgain() {
    if (remaining_ <= 0) return true;  // endless
    if (remaining_ < 2) return false;
    --remaining_;
    return true;
  }
  int32_t remaining() const { return remaining_; }

 private:
  int32_t remaining_;
};

}  // namespace runvex::desktop
