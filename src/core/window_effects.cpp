/*
 * Turns an effect code into a plan of frames, each with a rectangle, an opacity and whether to
 * clear first, and plays a plan through callbacks. PlanEffect builds the plan from widths and
 * settings alone. PlayEffect shows each frame, then uses the plan's wait mode to sleep, go on or
 * stop, and ends with one whole-bitmap update at the plan's final opacity. PlayWindowEffect binds
 * those callbacks to a real form: it stretches the compositor's work bitmap into a scratch bitmap
 * of the level's size and pushes it through UpdateLayeredFrom. The shared blend's constant alpha
 * carries each frame's opacity and is reset to 255 when playing ends.
 */
#include "core/window_effects.h"

#include "core/form1.h"
#include "core/forms.h"
#include "core/startup.h"
#include "dialogs/form5.h"
#include "render/compositor_draw.h"
#include "ui/strings.h"

#include <algorithm>

namespace core {
namespace {

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4; the worked steps below rely on it.
int Round(double value) { return static_cast<int>(ui::RoundEven(value)); }

// Any int becomes an opacity: below 0 gives 0, above 255 gives 255.
std::uint8_t Alpha(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

EffectFrame Scaled(int x, int y, int width, int height, std::uint8_t alpha, bool clear) {
    return EffectFrame{false, x, y, width, height, alpha, clear};
}

// Sixteen frames that show the whole work bitmap at alpha 17 x i, so 0 to 255 when fading in and
// the reverse when fading out; 17 x 15 is exactly 255.
EffectPlan Fade(bool in, int waitMs) {
    EffectPlan plan;
    for (int i = 0; i <= 15; ++i) {
        EffectFrame frame;
        frame.direct = true;
        frame.alpha = Alpha(17 * (in ? i : 15 - i));
        plan.frames.push_back(frame);
    }
    plan.waitMs = waitMs;
    plan.wait = EffectWait::Fade;
    return plan;
}

// Codes 2 and 20 grow or shrink full-width rows, and 3 and 30 grow the width as well, in eleven
// steps of a tenth. Example: width 300 and height 400 give s 30 and h 40, so opening frame 4 of
// code 3 is 120 wide and 160 rows high.
EffectPlan Roll(int code, const EffectInput& in) {
    const int L = in.levelWidth;
    const int T = in.workWidth;
    const int s = Round(L / 10.0);
    const int h = Round(in.height / 10.0);
    const bool opening = code < 10;
    const bool diagonal = code == 3 || code == 30;
    EffectPlan plan;
    for (int i = 0; i <= 10; ++i) {
        const int rows = h * (opening ? i : 10 - i);
        int width = L;
        if (diagonal) width = opening ? s * i : L - s * i;
        int x = 0;
        // Position 1 aligns the frame to the right end of the work bitmap's width.
        if (in.position == 1) x = T - width;
        if (in.position == 0 || in.position == 1)
            plan.frames.push_back(Scaled(x, 0, width, rows, 255, true));
        else
            plan.frames.push_back(Scaled(0, 0, 0, 0, 255, true));  // other edges: empty frames
    }
    // Only opening rolls end by showing the whole bitmap, which also covers rows lost to rounding
    // h: height 405 gives h 40, so only 400 rows.
    plan.waitMs = opening ? 10 : 5;
    plan.wait = opening ? EffectWait::Standard : EffectWait::Always;
    plan.final = opening ? EffectFinal::Whole : EffectFinal::None;
    // PlayEffect shows only the first frame when the main window is in popup mode.
    plan.rollStopsInPopup = true;
    return plan;
}

EffectPlan Vista(bool opening, const EffectInput& in) {
    // Opacity step per frame from the background transparency. Example: 100 gives Round(9.09) = 9,
    // and 9 x 2.55 = 22.95 gives 23, so opening alphas run from 23 to 230 and the final step shows
    // 255.
    const int d = Round(Round(in.backgroundTransparent / 11.0) * 255 / 100.0);
    EffectPlan plan;
    for (int i = 0; i <= 9; ++i) {
        // Clamped: from 105 % on, d x (i + 1) passes 255 and would wrap.
        if (opening) {
            // Opening frames shrink the inset from 10 to 1 pixel and closing ones grow it from 0
            // to 9. Frames are not cleared, so the previous frame's pixels stay outside the new
            // rectangle.
            const int inset = 10 - i;
            plan.frames.push_back(Scaled(inset, inset, in.levelWidth - 2 * inset, in.height - 2 * inset,
                                         Alpha(d * (i + 1)), false));
        } else {
            plan.frames.push_back(
                Scaled(i, i, in.levelWidth - 2 * i, in.height - 2 * i, Alpha(255 - d * (i + 1)), false));
        }
    }
    plan.waitMs = opening ? 10 : 5;
    plan.wait = EffectWait::Vista;
    plan.final = opening ? EffectFinal::Opaque : EffectFinal::None;
    return plan;
}

EffectPlan Centre(bool opening, const EffectInput& in) {
    const int L = in.levelWidth;
    // Half a tenth of the width: width 300 gives 15, so the first opening frame is 0 wide at x 150
    // and the last one covers all 300.
    const int s = Round(L / 2.0 / 10.0);
    EffectPlan plan;
    for (int i = 0; i <= 10; ++i) {
        const int step = opening ? 10 - i : i;
        // Alpha 23 x i stops at 230; the final step shows 23 per frame shown, which is 253 after
        // all eleven.
        plan.frames.push_back(Scaled(s * step, 0, L - 2 * s * step, in.height, Alpha(23 * (opening ? i : 10 - i)), true));
    }
    plan.waitMs = opening ? 10 : 5;
    plan.wait = opening ? EffectWait::Standard : EffectWait::Always;
    plan.final = opening ? EffectFinal::Per23Shown : EffectFinal::None;
    return plan;
}

EffectPlan Noise(bool opening, const EffectInput& in) {
    const int L = in.levelWidth;
    EffectPlan plan;
    for (int i = 0; i <= 10; ++i) {
        // t grows with i, so the offset is i squared tenths. Example: width 300 gives x 120 and
        // width 60 at i 2, then width -240 at i 3.
        const int t = Round(L / 10.0) * i;
        // The width turns negative after a few frames, which mirrors the image: the
        // look of this effect.
        if (opening)
            plan.frames.push_back(Scaled(i * t, 0, L - 2 * i * t, in.height, Alpha(23 * i), true));
        else
            plan.frames.push_back(Scaled(-i * t, 0, L + 2 * (10 - i) * t, in.height, Alpha(23 * (10 - i)), true));
    }
    plan.waitMs = opening ? 16 : 8;
    plan.wait = opening ? EffectWait::Standard : EffectWait::Always;
    plan.final = opening ? EffectFinal::Per23Shown : EffectFinal::None;
    return plan;
}

}  // namespace

// Exactly the codes PlanEffect has a plan for: 1 to 6, 10 to 60 in tens, and 111.
bool IsEffectCode(int code) {
    return (code >= 1 && code <= 6) || (code >= 10 && code <= 60 && code % 10 == 0) || code == 111;
}

std::optional<EffectPlan> PlanEffect(int code, const EffectInput& input) {
    switch (code) {
    case 1: return Fade(true, 10);
    case 10: return Fade(false, 5);
    case 2:
    case 3:
    case 20:
    case 30: return Roll(code, input);
    case 4: return Vista(true, input);
    case 40: return Vista(false, input);
    case 5: return Centre(true, input);
    case 50: return Centre(false, input);
    case 6: return Noise(true, input);
    case 60: return Noise(false, input);
    // A fade out at 10 ms that sleeps after every frame and ends on a fully transparent window.
    case 111: {
        EffectPlan plan = Fade(false, 10);
        plan.wait = EffectWait::Always;
        plan.final = EffectFinal::Transparent;
        return plan;
    }
    default: return std::nullopt;
    }
}

// Returns the number of frames shown. A frame is shown and counted before the checks, so a stop
// still leaves that frame on screen, and Per23Shown counts it.
int PlayEffect(const EffectPlan& plan, const EffectPlayer& player) {
    const bool popupMain = player.mainWindow && player.popupMode;
    auto onRow = [&] { return player.pointerOnOpeningRow && player.pointerOnOpeningRow(); };
    int shown = 0;
    for (const EffectFrame& frame : plan.frames) {
        player.showFrame(frame);
        ++shown;
        if (plan.rollStopsInPopup && popupMain) break;
        bool wait = true;
        bool stop = false;
        switch (plan.wait) {
        // No settings window, or no callback, means start-up, so frames follow without sleeping.
        // Otherwise the fade stops unless the pointer is on the opening row, the settings are
        // shown or the main window is a popup.
        case EffectWait::Fade: {
            const std::optional<bool> settings = player.settingsVisible ? player.settingsVisible() : std::nullopt;
            if (!settings) {
                wait = false;  // at start-up every frame follows at once
            } else if (!(onRow() || *settings || popupMain)) {
                stop = true;
            }
            break;
        }
        case EffectWait::Standard: stop = !(onRow() || popupMain); break;
        case EffectWait::Always: break;
        // The Vista fade never stops early. It only skips the sleep when the pointer is off the
        // row and the form is not the main window.
        case EffectWait::Vista: wait = onRow() || player.mainWindow; break;
        }
        if (stop) break;
        // The sleep comes after the last frame too.
        if (wait && plan.waitMs > 0) player.sleep(plan.waitMs);
    }
    // Each final step is one whole-bitmap update; only None leaves the last frame as it is.
    switch (plan.final) {
    case EffectFinal::None: break;
    case EffectFinal::Whole:
    case EffectFinal::Opaque: player.showWhole(255); break;
    case EffectFinal::Per23Shown: player.showWhole(Alpha(23 * shown)); break;
    case EffectFinal::Transparent: player.showWhole(0); break;
    }
    return shown;
}

// --- playing on the real windows

namespace {

// A function-local static so tests can swap the sleep; SetEffectSleepForTests with an empty
// function puts Sleep back.
std::function<void(int)>& EffectSleep() {
    static std::function<void(int)> sleep = [](int ms) { Sleep(static_cast<DWORD>(ms)); };
    return sleep;
}

// Also false when the cursor position cannot be read.
bool PointerIn(const RECT& rect) {
    POINT p{};
    return GetCursorPos(&p) && PtInRect(&rect, p);
}

}  // namespace

void SetEffectSleepForTests(std::function<void(int)> sleep) {
    EffectSleep() = sleep ? std::move(sleep) : [](int ms) { Sleep(static_cast<DWORD>(ms)); };
}

// Returns what UpdateLayered returns; the form's current bounds and the shared blend go with the
// bitmap.
bool TForm1::UpdateLayeredFrom(ui::Form& form, HDC source) {
    // Whatever the source, the window no longer shows a frame the compositor knows.
    if (form.Tag >= 1 && form.Tag <= 3) Compositor.Shown[form.Tag] = ShownFrame{};
    return UpdateLayered(form.Handle(), POINT{form.Left(), form.Top()}, SIZE{form.Width(), form.Height()}, source,
                         Compositor.WindowBlend, nullptr);
}

// An unknown effect code leaves the window untouched. The form's Tag picks the level width, and
// Tag 1 counts as the main window.
void TForm1::PlayWindowEffect(ui::Form& form, int effect) {
    ui::Dib& work = *Compositor.WorkBitmap;
    const int level = form.Tag;
    EffectInput input;
    input.levelWidth = LevelWidths[level];
    input.workWidth = work.Width();
    input.height = work.Height();
    input.position = Settings.Position;
    input.backgroundTransparent = Settings.BackgroundTransparent;
    const std::optional<EffectPlan> plan = PlanEffect(effect, input);
    if (!plan) return;
    // Frames change the shared blend's constant alpha; this puts it back to 255 however playing
    // ends.
    ui::ScopeExit opaqueAgain([this] { Compositor.WindowBlend.SourceConstantAlpha = 255; });

    ui::Dib frame(input.levelWidth, input.height);
    // The default mode corrupts colour and alpha when shrinking; this one also mirrors
    // for negative widths.
    SetStretchBltMode(frame.Dc(), COLORONCOLOR);
    auto update = [&](HDC source, std::uint8_t alpha) {
        Compositor.WindowBlend.SourceConstantAlpha = alpha;
        // A frame the window did not take is never shown as an empty window.
        if (UpdateLayeredFrom(form, source) && !form.Visible()) form.Show();
    };
    EffectPlayer player;
    player.showFrame = [&](const EffectFrame& f) {
        // Direct frames send the work bitmap itself, with no copy into the scratch bitmap.
        if (f.direct) {
            update(work.Dc(), f.alpha);
            return;
        }
        if (f.clear) frame.Fill(0);
        GdiFlush();
        // A zero width or height leaves the scratch bitmap as cleared, or as the last frame left
        // it.
        if (f.width != 0 && f.height != 0)
            StretchBlt(frame.Dc(), f.x, f.y, f.width, f.height, work.Dc(), 0, 0, input.levelWidth, input.height,
                       SRCCOPY);
        update(frame.Dc(), f.alpha);
    };
    // Final steps use the whole work bitmap, as direct frames do.
    player.showWhole = [&](std::uint8_t alpha) { update(work.Dc(), alpha); };
    player.sleep = EffectSleep();
    player.pointerOnOpeningRow = [this] { return PointerIn(PluginItemRect); };
    player.settingsVisible = []() -> std::optional<bool> {
        if (!Form5) return std::nullopt;
        return Form5->Visible();
    };
    player.mainWindow = level == 1;
    player.popupMode = PopupMode;
    PlayEffect(*plan, player);
}

}  // namespace core
