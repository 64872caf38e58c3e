// The programmed move of the main window: "moveplayerto", "moveplayerby"
// and the window drag set a target; the next paint or the move message (WM_USER + 124)
// takes the window there. A new target while a move is pending replaces it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace runvex::commands {


struct ProgrammedMove {
  int32_t target_x = 0;
  int32_t target_y = 0;
  bool pending = false;
};

class CommandHost;

// Sets the target; when no move was pending, marks one and asks for the
// move message (opaque window) or an internal paint.
void StartProgrammedMove(CommandHost& host, int32_t x, int32_t y);

// For message 0x47C and the painting: the target when a move is pending.
// The caller moves the window there and then calls EndProgrammedMove.
std::optional<std::pair<int32_t, int32_t>> PendingMoveTarget(const ProgrammedMove& move);
inline void EndProgrammedMove(ProgrammedMove& move) { move.pending = false; }

}  // namespace runvex::commands
