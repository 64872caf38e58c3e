/*
 * Moves the window placement between a settings key and its structs, one 32-bit value per field.
 */
#include "settings/placement_values.h"

namespace runvex::settings {

StoredPlacement ReadPlacement(SettingsKey& key) {
  StoredPlacement p;
  // Each value is read on its own, so any one of them can be missing while the others are present.
  p.maximized = key.ReadDword("FormMaximized");
  p.left = key.ReadDword("FormLeft");
  p.top = key.ReadDword("FormTop");
  p.width = key.ReadDword("FormWidth");
  p.height = key.ReadDword("FormHeight");
  p.edge = key.ReadDword("FormEdge");
  p.float_left = key.ReadDword("Float_FormLeft");
  p.float_top = key.ReadDword("Float_FormTop");
  p.float_right = key.ReadDword("Float_FormRight");
  p.float_bottom = key.ReadDword("Float_FormBottom");
  return p;
}

void WritePlacement(const PlacementToSave& p, SettingsKey& key) {
  key.WriteDword("FormMaximized", p.maximized ? 1 : 0);
  // A maximised close stops here, leaving the stored bounds from the last normal close.
  if (p.maximized) return;
  key.WriteDword("FormLeft", p.bounds.left);
  key.WriteDword("FormTop", p.bounds.top);
  // The bounds are kept as width and height, whereas the floating rectangle keeps its right and
  // bottom edges.
  key.WriteDword("FormWidth", p.bounds.Width());
  key.WriteDword("FormHeight", p.bounds.Height());
  key.WriteDword("FormEdge", p.edge);
  key.WriteDword("Float_FormLeft", p.floating.left);
  key.WriteDword("Float_FormTop", p.floating.top);
  key.WriteDword("Float_FormRight", p.floating.right);
  key.WriteDword("Float_FormBottom", p.floating.bottom);
}

}  // namespace runvex::settings
