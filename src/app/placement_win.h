// The window's remembered placement: read from the user's settings key at
// the first show when the record asks for it, written there at every close.
#pragma once

#include <optional>

#include "base/geometry.h"

namespace runvex::app {

class TfrmMain;

// Reads the saved placement (the key is not created for it). A stored
// "FormMaximized" decides the maximised start; when all four bounds are
// stored, the run takes the docking edge and floating rectangle too, and
// the window's normal bounds come back, put on a monitor. Nothing when no
// placement was restored. `laid_out` is the window's size from the layout.
std::optional<Rect> LoadPlacement(TfrmMain& w, Size laid_out);

// Writes whether the window is maximised, else its bounds, docking edge and
// floating rectangle; a minimised window writes the state it returns to.
// Nothing is written when the key cannot be opened or created.
void SavePlacement(TfrmMain& w);

}  // namespace runvex::app
