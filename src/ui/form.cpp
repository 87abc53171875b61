/*
 * Binds each Form to its window and turns window messages into the Form's virtual hooks. Create
 * passes `this` through CreateWindowExW; Thunk stores it in the window's user data at WM_NCCREATE
 * and clears it at WM_NCDESTROY, so a message finds its object only while both live. OnMessage
 * handles timers, erasing, closing, cursors, wheel forwarding and the mouse-button protocol, and
 * sends everything else to DefWindowProcW. Left-button clicks depend on the capture: `clicked_`
 * marks a press whose release may still be a click, and `releasing_` keeps the form's own
 * ReleaseCapture from counting as a lost capture.
 */
#include "ui/form.h"

#include "ui/application.h"
#include "ui/cursor.h"
#include "ui/popup_menu.h"

#include <windowsx.h>

#include <stdexcept>
#include <string>

namespace ui {

UINT MouseShiftState(WPARAM wp) {
    UINT shift = static_cast<UINT>(wp) & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON |
                                          MK_XBUTTON1 | MK_XBUTTON2);
    // GetKeyState reports the Alt state as of the message being handled; a pressed key has its
    // high bit set, so the value is negative.
    if (GetKeyState(VK_MENU) < 0) shift |= kMkAlt;
    return shift;
}

Form::~Form() {
    if (background_) DeleteObject(background_);
    // Destroy() is the normal path; this only keeps a stray window from
    // calling into a dead object.
    if (hwnd_) {
        // The user data is cleared first, so the messages DestroyWindow sends during teardown
        // reach DefWindowProcW and not this half-destroyed object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Form::RegisterClassOnce(const std::wstring& className) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class that is already registered is reused as it is, so many forms can share one class
    // name.
    if (GetClassInfoExW(instance, className.c_str(), &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without CS_DBLCLKS the window gets no WM_*DBLCLK messages, and the double-click handling
    // below would never run. With no class brush, default erasing paints nothing.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Form::Thunk;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className.c_str();
    if (!RegisterClassExW(&wc)) throw std::runtime_error("RegisterClassExW failed");
}

void SetDialogFrame(CreateParams& params, int clientWidth, int clientHeight) {
    params.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    params.exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, clientWidth, clientHeight};
    // AdjustWindowRectEx grows the client rectangle by the caption and border for these styles, so
    // the window's size holds exactly clientWidth by clientHeight.
    AdjustWindowRectEx(&frame, params.style, FALSE, params.exStyle);
    params.width = frame.right - frame.left;
    params.height = frame.bottom - frame.top;
}

void Form::Create() {
    ui::CreateParams params;
    // The application window is the default owner; a derived CreateParams may replace it.
    params.parent = Application::Instance().Handle();
    CreateParams(params);
    RegisterClassOnce(params.className);
    HWND hwnd = CreateWindowExW(params.exStyle, params.className.c_str(), params.caption.c_str(),
                                params.style, params.x, params.y, params.width, params.height,
                                params.parent, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd) throw std::runtime_error("CreateWindowExW failed: " + std::to_string(GetLastError()));
    // FormCreate runs only after CreateWindowExW returns, so WM_CREATE and the messages before it
    // have already gone through OnMessage.
    FormCreate();
}

void Form::Destroy() {
    if (destroyed_) return;
    // Setting the flag first makes a second call do nothing, and stops CaptureLost from firing
    // while the window goes.
    destroyed_ = true;
    for (const auto& timer : timers_) KillTimer(hwnd_, timer.first);
    timers_.clear();
    FormDestroy();
    if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK Form::Thunk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, and messages for a window whose binding is already
    // cleared, get the default handling.
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);  // WM_GETMINMAXINFO comes before WM_NCCREATE
    LRESULT result = 0;
    try {
        result = self->OnMessage(msg, wp, lp);
    } catch (...) {
        // An exception must not unwind through the system's window procedure; it is reported, and
        // the message returns 0.
        Application::Instance().HandleException();
    }
    // The binding is cleared only after OnMessage has seen WM_NCDESTROY, so that handler still has
    // its handle.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Form::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        // Only ids started through StartTimer reach OnTimer; any other timer falls through to the
        // default handling.
        if (timers_.count(static_cast<UINT_PTR>(wp))) {
            OnTimer(static_cast<UINT_PTR>(wp));
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        if (background_ || HasGlassBands()) {
            EraseBackground(reinterpret_cast<HDC>(wp));
            // Returning 1 tells the system the background is erased.
            return 1;
        }
        break;
    case WM_CLOSE:
        if (FormCloseQuery()) FormClose();
        return 0;
    case WM_SHOWWINDOW:
        // lp is 0 only when ShowWindow itself hides the window.
        if (!wp && lp == 0 && BeforeHide) BeforeHide();
        break;
    case WM_SETCURSOR:
        // The cursor is chosen only over the client area, so the frame keeps its sizing and arrow
        // cursors.
        if (LOWORD(lp) == HTCLIENT && SetCursorForClient()) return TRUE;
        break;
    case WM_LBUTTONDOWN: ButtonDown(MouseButton::Left, wp, lp, false); return 0;
    case WM_RBUTTONDOWN: ButtonDown(MouseButton::Right, wp, lp, false); return 0;
    case WM_MBUTTONDOWN: ButtonDown(MouseButton::Middle, wp, lp, false); return 0;
    case WM_LBUTTONDBLCLK: ButtonDown(MouseButton::Left, wp, lp, true); return 0;
    case WM_RBUTTONDBLCLK: ButtonDown(MouseButton::Right, wp, lp, true); return 0;
    case WM_MBUTTONDBLCLK: ButtonDown(MouseButton::Middle, wp, lp, true); return 0;
    case WM_LBUTTONUP: ButtonUp(MouseButton::Left, wp, lp); return 0;
    case WM_RBUTTONUP: ButtonUp(MouseButton::Right, wp, lp); return 0;
    case WM_MBUTTONUP: ButtonUp(MouseButton::Middle, wp, lp); return 0;
    case WM_MOUSEMOVE:
        // No WM_SETCURSOR arrives while the pointer is captured.
        if (GetCapture() == hwnd_ && ScreenCursor()) SetCursor(ScreenCursor());
        MouseMove(MouseShiftState(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel goes to the focus window, and the menu windows never take the
        // focus: it is passed on to our own window under the pointer, which the user
        // turns it for. Only a window of this thread: a sent message must not wait
        // on another program. A hot-zone panel under it passes it to its window.
        const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        HWND under = GetAncestor(WindowFromPoint(at), GA_ROOT);
        // Skipping this window itself keeps a window from sending the message to itself again and
        // again.
        Form* target = under && under != hwnd_ ? FromHandle(under) : nullptr;
        if (target && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId())
            return SendMessageW(under, msg, wp, lp);
        MouseWheel(MouseShiftState(GET_KEYSTATE_WPARAM(wp)), GET_WHEEL_DELTA_WPARAM(wp), at.x, at.y);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Whoever took the capture (a menu, a dialog, another window) also took the
        // release: it is no click of ours any more, and the release never comes.
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            clicked_ = false;
            // `releasing_` marks the form's own release in ButtonUp or EndPressWithoutRelease,
            // which is not a loss.
            if (!releasing_ && !destroyed_) CaptureLost();
        }
        break;
    case WM_MEASUREITEM:
        // wParam 0 marks an item of a menu, not of a control.
        if (wp == 0 && PopupMenu::MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (wp == 0 && PopupMenu::DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
        break;
    }
    return DefaultHandling(msg, wp, lp);
}

bool Form::SetCursorForClient() {
    HCURSOR cursor = ScreenCursor();
    // The screen cursor comes first, then the hand point. With neither, false lets the default
    // handling use the class's arrow.
    if (!cursor && Cursor == FormCursor::HandPoint) cursor = HandPointCursor();
    if (!cursor) return false;
    SetCursor(cursor);
    return true;
}

void Form::ButtonDown(MouseButton button, WPARAM wp, LPARAM lp, bool doubleClick) {
    UINT shift = MouseShiftState(wp);
    if (button == MouseButton::Left) {
        // Capture first: a handler that opens a menu or dialog takes it away again,
        // and that must cancel the click.
        SetCapture(hwnd_);
        // The sequence for a double click is: press (clicked_ true), release (Click), double-click
        // press (clicked_ false, DblClick, MouseDown with kMkDouble), release (no Click).
        clicked_ = !doubleClick;
        if (doubleClick) DblClick();
    }
    if (doubleClick) shift |= kMkDouble;
    MouseDown(button, shift, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

void Form::ButtonUp(MouseButton button, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp);
    const int y = GET_Y_LPARAM(lp);
    if (button == MouseButton::Left) {
        // The flag is read and cleared before the capture is released, so a CaptureLost from that
        // release already sees no pending click.
        const bool clicked = clicked_;
        clicked_ = false;
        if (GetCapture() == hwnd_) {
            releasing_ = true;
            ReleaseCapture();
            releasing_ = false;
        }
        RECT client{};
        GetClientRect(hwnd_, &client);
        const POINT p{x, y};
        // Under capture the release can lie outside the client area, for example at x = -5, and
        // then it gives no Click.
        if (clicked && PtInRect(&client, p)) Click();
        // The click may have destroyed the window (a close command).
        if (!hwnd_) return;
    }
    MouseUp(button, MouseShiftState(wp), x, y);
}

void Form::EndPressWithoutRelease() {
    clicked_ = false;
    // Without the capture there is nothing to release, and the cleared flag alone drops the click.
    if (GetCapture() != hwnd_) return;
    releasing_ = true;
    ReleaseCapture();
    releasing_ = false;
}

LRESULT Form::DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

Form* Form::FromHandle(HWND hwnd) {
    // Other windows of the process (message boxes, common controls) may use their
    // user data for something else: only our own window procedure vouches for it.
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Form::Thunk)) return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
void Form::Show() { ShowWindow(hwnd_, SW_SHOWNOACTIVATE); }
void Form::Hide() { ShowWindow(hwnd_, SW_HIDE); }

namespace {
RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}
}  // namespace

// These are screen coordinates of the whole window, frame included, and not of the client area.
int Form::Left() const { return WindowRectOf(hwnd_).left; }
int Form::Top() const { return WindowRectOf(hwnd_).top; }
int Form::Width() const { RECT r = WindowRectOf(hwnd_); return r.right - r.left; }
int Form::Height() const { RECT r = WindowRectOf(hwnd_); return r.bottom - r.top; }

void Form::SetBounds(int left, int top, int width, int height) {
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
void Form::CenterOnScreen() {
    // The primary screen's metrics are used. Example: a window 400 wide on a 1920-pixel screen
    // goes to left (1920 - 400) / 2 = 760.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}
void Form::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void Form::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void Form::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void Form::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void Form::SetColor(COLORREF color) {
    if (background_) DeleteObject(background_);
    background_ = CreateSolidBrush(color);
    // Invalidating with erase set makes WM_ERASEBKGND repaint with the new brush.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::SetGlassBands(const RECT& widths) {
    // Equal widths cause no repaint.
    if (EqualRect(&glassBands_, &widths)) return;
    glassBands_ = widths;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::EraseBackground(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (background_) FillRect(dc, &client, background_);
    // The bands are the strips along the left, top, right and bottom edges. Example: widths {8,
    // 30, 0, 0} on a 400×300 client give {0,0,8,300} and {0,0,400,30}, and the right and bottom
    // strips are empty and skipped.
    const RECT bands[] = {
        {client.left, client.top, client.left + glassBands_.left, client.bottom},
        {client.left, client.top, client.right, client.top + glassBands_.top},
        {client.right - glassBands_.right, client.top, client.right, client.bottom},
        {client.left, client.bottom - glassBands_.bottom, client.right, client.bottom},
    };
    for (const RECT& band : bands)
        if (!IsRectEmpty(&band)) FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Posting makes the close run after the current handler has returned, not inside it.
void Form::Close() { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }

void Form::StartTimer(UINT_PTR id, UINT intervalMs) {
    // Without a window SetTimer would make a thread timer under another id.
    if (!hwnd_) return;
    // SetTimer with an existing id restarts it with the new interval.
    if (SetTimer(hwnd_, id, intervalMs, nullptr)) timers_[id] = intervalMs;
}

UINT Form::TimerInterval(UINT_PTR id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second;
}

void Form::StopTimer(UINT_PTR id) {
    // KillTimer is called only for an id that the map knows; stopping any other id does nothing.
    if (timers_.erase(id)) KillTimer(hwnd_, id);
}

}  // namespace ui
