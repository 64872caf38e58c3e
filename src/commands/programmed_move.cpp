/*
 * Keeps the target of the programmed move in the host's ProgrammedMove and reports it back while a
 * move is pending. Only the first target of a pending move requests a move message or a paint.
 */
#include "commands/programmed_move.h"

#include "commands/command_host.h"

namespace runvex::commands {

void StartProgrammedMove(CommandHost& host, int32_t x, int32_t y) {
  ProgrammedMove& move = host.Move();
  move.target_x = x;
  move.target_y = y;
  if (move.pending) return;
  move.pending = true;
  if (host.GetInt(HostInt::kOpaqueWindow) != 0) host.PostMoveMessage();
  else host.RequestInternalPaint();
}

std::optional<std::pair<int32_t, int32_t>> PendingMoveTarget(const ProgrammedMove& move) {
  if (!move.pending) return std::nullopt;
  return std::make_pair(move.target_x, move.target_y);
}

}  // namespace runvex::commands
