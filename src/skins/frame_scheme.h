// Frame-scheme items and caption-button image streams as they travel in the
// payload. A ".bsc" scheme is the frame component's border stream alone; a
// ".bsk" scheme adds twelve button slots, each with an image class name and
// the image data in that class's stream format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace runvex::skins {

class FrameSchemeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint32_t kBskSignature = 0xA5A4A401;

// One button image: "TBitmap", "TIcon" or "TJPEGImage" and its data.
struct SlotImage {
  std::string class_name;
  std::vector<uint8_t> data;
};

struct BskScheme {
  std::vector<uint8_t> frame_section;  // the ".bsc" content
  // Slots without a class name, or whose data is cut off, stay empty.
  std::array<std::optional<SlotImage>, 12> slots;
};

// Throws FrameSchemeError "Invalid signature" / "Invalid file version", or a
// message naming what is cut off when the frame section is incomplete.
BskScheme ParseBsk(std::span<const uint8_t> bytes);

// A ".bsk" file of version 2: the frame section, then each slot's class
// name and, when the slot has one, its image data.
std::vector<uint8_t> WriteBsk(std::span<const uint8_t> frame_section,
                              const std::array<std::optional<SlotImage>, 12>& slots);

// A ":ButtonStream:" slot stream: 32-bit length, class name, image data.
// Nothing when the stream is too short for its own length.
std::optional<SlotImage> ParseButtonStream(std::span<const uint8_t> bytes);

}  // namespace runvex::skins
