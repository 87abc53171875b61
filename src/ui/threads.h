// Worker threads that nobody joins: a launch, a weather download, a quick-run search
// and an index build each run on one and report through their own state.
#pragma once

#include <functional>

namespace ui {

// Runs `work` on a new thread of its own. False when no thread could be had; `work`
// has then not run and the caller answers on its own. Every thread started runs its
// work: std::thread's detach in the static thread library now and then let a thread
// end before it ran it, which lost a click's launch without a word.
bool StartDetachedThread(std::function<void()> work);

}  // namespace ui
