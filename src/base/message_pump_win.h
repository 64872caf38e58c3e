// Processing of the calling thread's pending window messages, so that
// windows repaint and answer input while the thread is busy (a long copy
// behind the progress window, a hold before it closes).
#pragma once

namespace runvex::win {

// Dispatches every message already queued and returns without waiting.
// A quit message ends the round: it is posted again (with its exit code) for
// the outer message loop, and the result is false. True otherwise.
bool ProcessPendingMessages();

}  // namespace runvex::win
