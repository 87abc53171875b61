/*
 * Shows a message box while ModalOpen() reports true; when a handler has been set, that handler
 * answers the request instead of MessageBoxW.
 */
#include "ui/message_box.h"

#include "ui/modal.h"

namespace ui {
namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    const ModalScope modal;
    if (Handler()) return Handler()(MessageBoxRequest{owner, text, caption, type});
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

}  // namespace ui
