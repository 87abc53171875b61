#include "ui/threads.h"

#include <windows.h>

#include <memory>
#include <new>

namespace ui {
namespace {

DWORD WINAPI RunWork(void* parameter) noexcept {
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    try {
        (*work)();
    } catch (...) {
        // The works report through their own state; nothing may unwind into the system's frame.
    }
    return 0;
}

}  // namespace

bool StartDetachedThread(std::function<void()> work) {
    std::unique_ptr<std::function<void()>> owned;
    try {
        owned = std::make_unique<std::function<void()>>(std::move(work));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The thread owns the work from here; no handle is kept, so nothing waits on it.
    const HANDLE thread = CreateThread(nullptr, 0, &RunWork, owned.get(), 0, nullptr);
    if (!thread) return false;
    owned.release();
    CloseHandle(thread);
    return true;
}

}  // namespace ui
