// The configuration record's field table and the accessors it drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "payload/config_record.h"

using namespace runvex::payload;

// Walks kConfigFields in table order: each id must equal its index, each name must be unique,
// offsets must rise without overlap, and each field must fit inside kConfigRecordSize. Gaps
// between fields pass because the overlap check is only >=. The last field must end exactly at the
// record's end, and FindField must return the same entry for each name.
TEST(ConfigFieldTable, FieldsLieInsideTheRecordInOrderWithoutOverlap) {
  std::set<std::string_view> names;
  uint32_t end_of_previous = 0;
  for (size_t i = 0; i < kConfigFields.size(); ++i) {
    const FieldInfo& f = kConfigFields[i];
    SCOPED_TRACE(std::string(f.name));
    EXPECT_EQ(static_cast<size_t>(f.id), i);
    EXPECT_TRUE(names.insert(f.name).second) << "duplicate name";
    EXPECT_GE(f.offset, end_of_previous) << "overlaps the field before it";
    EXPECT_LE(f.offset + f.Size(), kConfigRecordSize);
    EXPECT_GT(f.Size(), 0u);
    if (f.IsScalar()) EXPECT_EQ(f.count, 1u);
    // Alignment is checked only for the int32 kinds, so byte and text fields may start at odd
    // offsets, as MenuMidiCaption at 34289 and DragWhenMaximized at 34601 do in the next test.
    if (f.type == FieldType::kInt32 || f.type == FieldType::kUInt32 || f.type == FieldType::kInt32s) EXPECT_EQ(f.offset % 4, 0u);
    // A kCount field is only meaningful next to its list; the ASSERT stops the test before
    // indexing past the table if a count comes last.
    if (f.format == FieldFormat::kCount) {
      ASSERT_LT(i + 1, kConfigFields.size());
      EXPECT_EQ(kConfigFields[i + 1].type, FieldType::kInt32s) << "a count precedes its list";
    }
    // The running end feeds the next field's overlap check, e.g. CustomWindowSize at 0 with size 1
    // leaves 1.
    end_of_previous = f.offset + f.Size();
    EXPECT_EQ(FindField(f.name), &f);
  }
  EXPECT_EQ(end_of_previous, kConfigRecordSize) << "the last field ends the record";
  EXPECT_EQ(FindField("NoSuchField"), nullptr);
  // Lookup is exact: a name that differs only in letter case is not found.
  EXPECT_EQ(FindField("windowcaption"), nullptr) << "names are case-sensitive";

  // The members of one FontSpec get the same no-overlap walk and must fill kFontSpecSize exactly.
  uint32_t font_end = 0;
  for (const FontMemberInfo& m : kFontMembers) {
    EXPECT_GE(m.offset, font_end);
    font_end = m.offset + m.size;
  }
  EXPECT_EQ(font_end, kFontSpecSize);
}

// Pins a sample of absolute offsets, so inserting or resizing a table entry shifts later fields
// and fails here. RemovedMenuIds is 200 bytes, or 50 int32 values, starting right after its 4-byte
// count at 32980, which is why ShortcutIdCount sits at 32984 + 200 = 33184. SetupFonts' 10440
// bytes are the ten FontSpec entries that SetupFonts() returns.
TEST(ConfigFieldTable, SpotOffsetsAndSizes) {
  struct Spot {
    Field field;
    uint32_t offset, size;
    FieldType type;
  };
  const Spot spots[] = {
      {Field::CustomWindowSize, 0, 1, FieldType::kByte},
      {Field::WindowCaption, 20, 1024, FieldType::kText},
      {Field::SetupLabelMouseInteraction, 2324, 128, FieldType::kText},
      {Field::SetupLabelWindowsStartup, 3348, 128, FieldType::kText},
      {Field::TransparentColor, 4500, 4, FieldType::kInt32},
      {Field::FollowSpeed, 4516, 4, FieldType::kInt32},
      {Field::BounceSpeed, 4524, 4, FieldType::kInt32},
      {Field::PasswordHash, 6840, 4, FieldType::kUInt32},
      {Field::PlugInTable, 16596, 16384, FieldType::kText},
      {Field::RemovedMenuIdCount, 32980, 4, FieldType::kInt32},
      {Field::RemovedMenuIds, 32984, 200, FieldType::kInt32s},
      {Field::ShortcutIdCount, 33184, 4, FieldType::kInt32},
      {Field::FullScreenDepth, 33388, 4, FieldType::kInt32},
      {Field::MenuMaximizeCaption, 33904, 128, FieldType::kText},
      {Field::MenuMidiCaption, 34289, 127, FieldType::kText},
      {Field::DefaultSettings, 34564, 9, FieldType::kBytes},
      {Field::DragWhenMaximized, 34601, 1, FieldType::kByte},
      {Field::SetupFonts, 35632, 10440, FieldType::kFonts},
      {Field::Joy1ButtonKeys5to10, 50244, 6, FieldType::kBytes},
      {Field::RightButtonAsLeft, 50276, 4, FieldType::kInt32},
  };
  for (const Spot& s : spots) {
    const FieldInfo& f = InfoOf(s.field);
    SCOPED_TRACE(std::string(f.name));
    EXPECT_EQ(f.offset, s.offset);
    EXPECT_EQ(f.Size(), s.size);
    EXPECT_EQ(f.type, s.type);
  }
}

// A new record is all zero. The raw bytes are then written little-endian and read back through the
// named accessors, through Get<T>, and through the typed views.
TEST(ConfigRecord, AllZeroByDefaultAndReadsFieldsByOffset) {
  ConfigRecord r;
  EXPECT_TRUE(std::all_of(r.Bytes().begin(), r.Bytes().end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(r.WindowCaption(), "");
  EXPECT_FALSE(r.TransparentColorIsMovieBackground());

  uint8_t* b = r.MutableBytes().data();
  // Little-endian 0x80 + 0x02 * 256 = 640 at WindowWidth's offset 4.
  b[4] = 0x80, b[5] = 0x02;                                             // WindowWidth 640
  b[4500] = 0xFF, b[4501] = 0xFF, b[4502] = 0xFF, b[4503] = 0x1F;    // the marker
  b[6840] = 0xFE, b[6841] = 0xFF, b[6842] = 0xFF, b[6843] = 0xFF;    // PasswordHash 0xFFFFFFFE
  // The high bit in the top byte makes the int32 negative, so the check compares after an unsigned
  // cast.
  b[33388] = 0x05, b[33391] = 0x80;                                     // FullScreenDepth 0x80000005
  b[34564] = 1, b[34572] = 7;                                           // DefaultSettings
  // Entry 49 starts at 32984 + 196, and its bytes FF 00 00 FF read back as 0xFF0000FF, which
  // proves the last of the 50 entries is in range.
  b[32984] = 135, b[32984 + 4 * 49] = 0xFF, b[32984 + 4 * 49 + 3] = 0xFF;  // RemovedMenuIds[0], [49]
  std::memcpy(b + 20, "Caption", 7);
  EXPECT_EQ(r.WindowWidth(), 640);
  EXPECT_EQ(r.Get<int32_t>(Field::WindowWidth), 640);
  EXPECT_TRUE(r.TransparentColorIsMovieBackground());
  EXPECT_EQ(r.TransparentColor(), kMovieBackgroundColour);
  EXPECT_EQ(r.PasswordHash(), 0xFFFFFFFEu);
  EXPECT_EQ(static_cast<uint32_t>(r.FullScreenDepth()), 0x80000005u);
  EXPECT_EQ(r.DefaultSettings().size(), 9u);
  EXPECT_EQ(r.DefaultSettings()[0], 1);
  EXPECT_EQ(r.DefaultSettings()[8], 7);
  EXPECT_EQ(r.RemovedMenuIds().size(), 50u);
  EXPECT_EQ(r.RemovedMenuIds()[0], 135);
  EXPECT_EQ(r.RemovedMenuIds()[49], static_cast<int32_t>(0xFF0000FF));
  EXPECT_EQ(r.WindowCaption(), "Caption");
  EXPECT_EQ(r.Get<std::string_view>(Field::WindowCaption), "Caption");
}

// A text field whose area holds no NUL is read to the end of its area and not into the next field.
// Here SetupCaption's 256 bytes end at 1300, where SetupMainText's 'M' begins.
TEST(ConfigRecord, TextReadsToTheFirstNulOrTheEndOfAFullArea) {
  ConfigRecord r;
  uint8_t* b = r.MutableBytes().data();
  std::memset(b + 1044, 'S', 256);  // SetupCaption fills its area completely
  b[1300] = 'M';                    // SetupMainText starts right after it
  EXPECT_EQ(r.SetupCaption(), std::string(256, 'S'));
  // The embedded NUL at index 2 ends the read, so "cd" is not returned.
  std::memcpy(b + 2324, "ab\0cd", 5);
  EXPECT_EQ(r.SetupLabelMouseInteraction(), "ab");

  r.SetText(Field::SetupLabelMouseInteraction, "x");
  EXPECT_EQ(b[2324 + 3], 0) << "the rest of the area is cleared";
  // 129 bytes exceed the 128-byte area and throw ConfigError. Exactly 128 bytes are accepted with
  // no terminator and read back whole.
  EXPECT_THROW(r.SetText(Field::SetupLabelMouseInteraction, std::string(129, 'x')), ConfigError);
  r.SetText(Field::SetupLabelMouseInteraction, std::string(128, 'y'));
  EXPECT_EQ(r.SetupLabelMouseInteraction().size(), 128u);
}

TEST(ConfigRecord, FontsAndTypedWrites) {
  ConfigRecord r;
  // The third font starts two FontSpec sizes into SetupFonts. Within it, colour sits at 0, height
  // at 4, the face name at 8 and the style at 1040.
  uint8_t* font = r.MutableBytes().data() + 35632 + 2 * kFontSpecSize;
  StoreInt32(font, 0x00FF8000);
  StoreInt32(font + 4, -11);
  std::memcpy(font + 8, "Tahoma", 6);
  StoreInt32(font + 1040, 3);
  const FontSpec f = r.SetupFonts()[2];
  EXPECT_EQ(r.SetupFonts().size(), 10u);
  EXPECT_EQ(f.color, 0x00FF8000);
  EXPECT_EQ(f.height, -11);
  EXPECT_EQ(f.face_name, "Tahoma");
  EXPECT_EQ(f.style, 3);
  EXPECT_EQ(r.SetupFonts()[0].face_name, "");

  r.Set<int32_t>(Field::Movement, 3);
  r.Set<uint8_t>(Field::DragWindow, 1);
  // ShortcutIds holds 50 int32 values from 33188, so index 49 covers 33384..33387, ending just
  // before FullScreenDepth at 33388. Index 50 throws std::out_of_range.
  r.SetInt32At(Field::ShortcutIds, 49, 20048);
  EXPECT_EQ(r.Movement(), 3);
  EXPECT_EQ(r.Bytes()[12], 1);
  EXPECT_EQ(LoadInt32(r.Bytes().data() + 33188 + 49 * 4), 20048);
  EXPECT_EQ(r.FullScreenDepth(), 0) << "the last shortcut id does not reach FullScreenDepth";
  EXPECT_THROW(r.SetInt32At(Field::ShortcutIds, 50, 1), std::out_of_range);
  // Typed access checks the field's kind: a byte field read as int32, or a text field written as
  // int32, throws std::logic_error.
  EXPECT_THROW(r.Get<int32_t>(Field::DragWindow), std::logic_error) << "a byte field read as int32";
  EXPECT_THROW(r.Set<int32_t>(Field::WindowCaption, 1), std::logic_error);
}

// FromPayload copies at most kConfigRecordSize bytes and zero-fills the rest. Eight bytes of 0xAB
// set WindowWidth at offset 4 but leave WindowHeight zero, and an empty payload equals a default
// record.
TEST(ConfigRecord, FromPayloadTakesAtMostTheRecordAndZeroFillsShortItems) {
  std::vector<uint8_t> item(kConfigRecordSize + 10, 0xAB);
  const ConfigRecord full = ConfigRecord::FromPayload(item);
  EXPECT_EQ(full.Bytes()[kConfigRecordSize - 1], 0xAB);
  const ConfigRecord part = ConfigRecord::FromPayload(std::span<const uint8_t>(item).first(8));
  EXPECT_EQ(part.WindowWidth(), static_cast<int32_t>(0xABABABAB));
  EXPECT_EQ(part.WindowHeight(), 0);
  EXPECT_EQ(ConfigRecord::FromPayload({}), ConfigRecord());
}
