// PlaceObject, PlaceObject2 and StartSound.
#include "standin/player/tag_parsers.h"

namespace runvex::standin {

PlaceTag ReadPlaceObject(BitReader& r) {
  PlaceTag p;
  p.character = r.U16();
  p.depth = r.U16();
  p.matrix = ReadMatrix(r);
  if (!r.AtEnd()) p.color = ReadColorTransform(r, false);
  return p;
}

PlaceTag ReadPlaceObject2(BitReader& r) {
  PlaceTag p;
  const uint8_t flags = r.U8();
  p.depth = r.U16();
  p.move = flags & 0x01;
  if (flags & 0x02) p.character = r.U16();
  if (flags & 0x04) p.matrix = ReadMatrix(r);
  if (flags & 0x08) p.color = ReadColorTransform(r, true);
  if (flags & 0x10) r.U16();  // ratio
  if (flags & 0x20) p.name = r.String();
  // Clip depth and clip actions follow; the player has no use for them.
  return p;
}

StartSoundTag ReadStartSound(BitReader& r) {
  StartSoundTag s;
  s.sound = r.U16();
  const uint8_t flags = r.U8();
  s.stop = flags & 0x20;
  s.no_multiple = flags & 0x10;
  if (flags & 0x01) r.U32();  // in point
  if (flags & 0x02) r.U32();  // out point
  if (flags & 0x04) s.loops = r.U16();
  // An envelope may follow; volume envelopes are not applied.
  return s;
}

}  // namespace runvex::standin
