// Modal showing of a form: the thread's other windows take no input until it hides.
#pragma once

#include "ui/form.h"

namespace ui {

// The keyboard of a dialog: Tab and Shift+Tab move between its controls, Enter
// presses `okId` while that control is enabled, Esc presses `cancelId`. Off for
// windows that take those keys themselves (the quick-run box).
struct DialogKeys {
    bool enabled = false;
    int okId = IDOK;
    int cancelId = IDCANCEL;
};

// Shows and activates the form, disables the other visible windows of the thread
// and dispatches messages until the form is hidden (its close hides it) or the
// application ends; then enables those windows again. When the form hides while it
// is the foreground window, those windows are enabled first and `returnTo` (when
// given and visible) takes the activation, so the application keeps it.
void ShowModal(Form& form, const DialogKeys& keys = {}, HWND returnTo = nullptr);

// True while a modal form, a message box or a task dialog of the program is up. Its
// loop dispatches messages from outside, and they must not start work that the
// question or the dialog depends on (a rebuild of the menu from another file).
bool ModalOpen() noexcept;

// Counts one modal showing for its lifetime.
class ModalScope {
public:
    ModalScope() noexcept;
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace ui
