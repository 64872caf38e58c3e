/*
 * Holds the one process-wide context pointer; the release store and acquire load let a thread that
 * reads the pointer see the context as it was filled before SetCurrentContext.
 */
#include "intercept/intercept_context_win.h"

namespace runvex::intercept {
namespace {

std::atomic<InterceptContext*> g_context{nullptr};

}  // namespace

InterceptContext* CurrentContext() { return g_context.load(std::memory_order_acquire); }
void SetCurrentContext(InterceptContext* context) { g_context.store(context, std::memory_order_release); }

}  // namespace runvex::intercept
