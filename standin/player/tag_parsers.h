// Readers for the records and tags the player understands. Each reads from a
// BitReader over one tag's body and throws MalformedMovie on short data.
#pragma once

#include "standin/player/bit_reader.h"
#include "standin/player/swf_movie.h"

namespace runvex::standin {

TwipsRect ReadRect(BitReader& r);
Matrix ReadMatrix(BitReader& r);
ColorTransform ReadColorTransform(BitReader& r, bool with_alpha);
Rgba ReadRgb(BitReader& r);
Rgba ReadRgba(BitReader& r);

// shape_version: 1 for DefineShape, 2 for DefineShape2, 3 for DefineShape3.
ShapeCharacter ReadShape(BitReader& r, int shape_version);
EditTextCharacter ReadEditText(BitReader& r);
SoundCharacter ReadSound(BitReader& r);

PlaceTag ReadPlaceObject(BitReader& r);
PlaceTag ReadPlaceObject2(BitReader& r);
StartSoundTag ReadStartSound(BitReader& r);

}  // namespace runvex::standin
