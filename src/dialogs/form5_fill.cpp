// TForm5's showing and its change handlers: the settings into the controls, the two
// folder lists with the skin's preview, the colour and the index folders.
#include "dialogs/form5.h"

#include "core/form1.h"
#include "core/forms.h"
#include "core/launch.h"
#include "core/run_value.h"
#include "core/startup.h"
#include "ui/controls.h"
#include "ui/files.h"
#include "ui/handles.h"
#include "ui/images.h"

#include <commctrl.h>
#include <commdlg.h>

namespace dialogs {

using namespace form5;

namespace {

// A function-local static, so the replacement outlives any caller. It stays empty until
// SetColorDialogForTests stores one, and while it is empty ChooseColorFor uses the real dialog.
ColorChooser& ReplacedColorChooser() {
    static ColorChooser chooser;
    return chooser;
}

// The static custom array keeps the user's custom colours from one opening to the next within the
// process. CC_RGBINIT starts the dialog at the initial colour, and CC_FULLOPEN opens the
// custom-colour part. A false return from ChooseColorW gives nullopt.
std::optional<COLORREF> RealChooseColor(HWND owner, COLORREF initial) {
    static COLORREF custom[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = owner;
    choose.rgbResult = initial;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&choose)) return std::nullopt;
    return choose.rgbResult;
}

// A non-empty replacement always wins over the real dialog.
std::optional<COLORREF> ChooseColorFor(HWND owner, COLORREF initial) {
    if (ReplacedColorChooser()) return ReplacedColorChooser()(owner, initial);
    return RealChooseColor(owner, initial);
}

// For example, 40 gives "40%".
std::wstring Percent(int value) { return std::to_wstring(value) + L"%"; }

}  // namespace

// Passing an empty function makes ChooseColorFor use the real dialog again.
void SetColorDialogForTests(ColorChooser chooser) { ReplacedColorChooser() = std::move(chooser); }

bool TForm5::Box(int id) const { return ui::Checked(Control(id)); }

int TForm5::Bar(int id) const { return static_cast<int>(SendMessageW(Control(id), TBM_GETPOS, 0, 0)); }

// ShowInRange places the stored value within the bar's own range. When it does not fit, the id
// goes into kept_, and Stored in Apply then writes back the stored value instead of the bar's
// position, unless Changed removes the id first.
void TForm5::ShowBar(int id, int wanted) {
    const int minimum = static_cast<int>(SendMessageW(Control(id), TBM_GETRANGEMIN, 0, 0));
    const int maximum = static_cast<int>(SendMessageW(Control(id), TBM_GETRANGEMAX, 0, 0));
    const ShownValue shown = ShowInRange(wanted, minimum, maximum);
    SendMessageW(Control(id), TBM_SETPOS, TRUE, shown.position);
    if (!shown.fits) kept_.insert(id);
}

// A value outside the items, such as 5 for three items or any negative value, leaves the combo
// with no selection and keeps the stored value for Apply.
void TForm5::ShowCombo(int id, int wanted) {
    const bool fits = wanted >= 0 && wanted < ui::ComboCount(Control(id));
    ui::SetComboIndex(Control(id), fits ? wanted : -1);
    if (!fits) kept_.insert(id);
}

// The spin's range is kMinShowCount to kMaxShowCount, and the edit shows the same placed number.
// The kept id is the edit's, because that is the id CollectSettings passes to Stored.
void TForm5::ShowSpin(int wanted) {
    const ShownValue shown = ShowInRange(wanted, kMinShowCount, kMaxShowCount);
    SendMessageW(Control(kFolderMenuItemsSpin), UDM_SETPOS32, 0, shown.position);
    ui::SetControlText(Control(kFolderMenuItemsCount), std::to_wstring(shown.position));
    if (!shown.fits) kept_.insert(kFolderMenuItemsCount);
}

// FormShowing stays true while the controls are filled, so every change handler that setting a
// control triggers returns early. The ScopeExit clears it even if filling throws. kept_ is rebuilt
// from scratch on each showing.
void TForm5::FormShow() {
    FormShowing = true;
    ui::ScopeExit shown([this] { FormShowing = false; });
    kept_.clear();
    focus_ = nullptr;
    // Only the first showing opens the Position tab; later showings keep whichever tab was
    // current.
    if (!shownOnce_) ShowTab(kPositionTab);
    shownOnce_ = true;
    LoadIndexList();
    FillFolderCombo(core::AppDir + kThemesFolder, 0);
    FillFolderCombo(core::AppDir + kLanguagesFolder, 1);
    // With no language folders found, the language combo cannot be used.
    ui::SetEnabled(Control(kLangComboBox), !LanguageRows.empty());
    ShowSettings();
    ui::SetChecked(Control(kCheckBox1), core::StartsWithWindows());
    // No notification reports what was set above: the derived states are set here.
    TrackBar1Change();
    TrackBar6Change();
    // This is the same rule ComboBox1Change applies: zoom is adjustable only for OnMouse index 2.
    ui::SetEnabled(Control(kTrackBar6), ui::ComboIndex(Control(kComboBox1)) == 2);
    ShowSkinDetails();
    ui::SetEnabled(Control(kButton3), false);
    ui::SetEnabled(Control(kDelIndexBtn), false);
    // These flags are cleared last, after the calls above, so a showing starts with Apply disabled
    // and nothing pending.
    AppearanceChanged = LanguageChanged = OptionsChanged = false;
}

// Checks written as != 0 show any non-zero value as checked, while checks written as == 1 show a
// stored 2 as unchecked. CheckBox8 and CheckBox14 are inverted here, matching the ! in
// CollectSettings.
void TForm5::ShowSettings() {
    const core::Settings& s = core::Form1->Settings;
    PanelColor = static_cast<COLORREF>(s.ColorizeColor);
    ShowCombo(kComboBox1, s.OnMouse);
    ShowCombo(kComboBox2, s.Menu);
    ShowCombo(kComboBox3, s.OnClick);
    ShowBar(kTrackBar1, s.BackgroundTransparent);
    ShowBar(kTrackBar2, SpeedToBar(s.SlideInSpeed));
    ShowBar(kTrackBar3, SpeedToBar(s.SlideOutSpeed));
    ShowBar(kTrackBar4, DelayToBar(s.ShowDelay));
    ShowBar(kTrackBar5, DelayToBar(s.HideGroupDelay));
    ShowBar(kTrackBar6, s.Zoom);
    ui::SetChecked(Control(kCheckBox2), s.RollOutAfterRun != 0);
    ui::SetChecked(Control(kCheckBox3), s.DoubleClickRun == 1);
    ui::SetChecked(Control(kCheckBox5), s.MoveSound != 0);
    ui::SetChecked(Control(kCheckBox6), s.ClickSound != 0);
    ui::SetChecked(Control(kCheckBox4), s.ShowHint != 0);
    ui::SetChecked(Control(kCheckBox8), s.DisableAnimation != 1);
    ui::SetChecked(Control(kCheckBox14), s.DisableTab != 1);
    ui::SetChecked(Control(kRollOutOnMouseOutCB), s.RollOutOnMouseOut != 0);
    ShowSpin(s.ShowCount);
    ui::SetChecked(Control(kCheckBox7), s.GroupItemAnimationOFF == 1);
    ui::SetChecked(Control(kIndexOnStartCB), s.IndexOnStart == 1);
    // One exclusive group: desktop placement wins over pop-up mode, pop-up mode over the edge.
    int position = s.Position == 0 ? kRadioButton1 : s.Position == 1 ? kRadioButton2 : s.Position == 3 ? kRadioButton4 : 0;
    // A Position of 2, or any value not listed, leaves every radio button unchecked unless one of
    // these two overrides applies. For example, Position 1 with PlaceZVOnDesktop checks
    // kRadioButton7.
    if (core::PopupMode) position = kRadioButton3;
    if (s.PlaceZVOnDesktop) position = kRadioButton7;
    for (int id : {kRadioButton1, kRadioButton2, kRadioButton4, kRadioButton3, kRadioButton7})
        ui::SetChecked(Control(id), id == position);
    // The pop-up choice can only be picked before Vista.
    ui::SetEnabled(Control(kRadioButton3), !core::VistaOrLater);
    ui::SetChecked(Control(kCheckBox9), s.OpenOnClick != 0);
    ui::SetChecked(Control(kCheckBox10), s.UseHandCursor != 0);
    ui::SetChecked(Control(kCheckBox11), s.Colorize != 0);
    ui::SetChecked(Control(kCheckBox12), s.HideFromScreen != 0);
    ui::SetChecked(Control(kCheckBox13), s.HideWarnings != 0);
    // DegreeType 0 checks RadioButton5, and any other value checks RadioButton6; CollectSettings
    // maps them back to 0 and 1.
    ui::SetChecked(Control(kRadioButton5), s.DegreeType == 0);
    ui::SetChecked(Control(kRadioButton6), s.DegreeType != 0);
    ui::SetControlText(Control(kWeatherEdit), s.WeatherCode);
    ShowCombo(kWeatherDayCombo, s.WeatherDayOffset);
}

// The combo's items are the row names in row order, so a combo index is also a row index, which
// SelectedRow relies on. The selection follows LastSkin or Language by name.
void TForm5::FillFolderCombo(const std::wstring& folder, int list) {
    std::vector<TData>& rows = list == 0 ? SkinRows : LanguageRows;
    rows = list == 0 ? ListSkins(folder) : ListLanguages(folder);
    HWND combo = Control(list == 0 ? kSkinComboBox : kLangComboBox);
    std::vector<std::wstring> names;
    for (const TData& row : rows) names.push_back(row.Name);
    ui::SetComboItems(combo, names);
    const core::Settings& s = core::Form1->Settings;
    ui::SetComboIndex(combo, RowNamed(rows, list == 0 ? s.LastSkin : s.Language));
}

// Returns null when nothing is selected or the index exceeds the rows. The pointer lasts only
// until the next FillFolderCombo replaces the vector.
const TData* TForm5::SelectedRow(int list) const {
    const std::vector<TData>& rows = list == 0 ? SkinRows : LanguageRows;
    const int index = ui::ComboIndex(Control(list == 0 ? kSkinComboBox : kLangComboBox));
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

bool TForm5::PreviewShown() const { return ui::ControlVisible(Control(kThemePrwImage)); }

// An empty or missing file hides the picture and leaves preview_ as it was. Otherwise preview_ is
// first filled with the opaque button-face colour, as 0xAARRGGBB, so transparent parts of the
// stretched image show that colour.
void TForm5::LoadPreview(const std::wstring& file) {
    std::unique_ptr<Gdiplus::Bitmap> image = ui::FileExists(file) ? ui::LoadImageFile(file) : nullptr;
    ui::SetVisible(Control(kThemePrwImage), image != nullptr);
    if (!image) return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    preview_.Fill(0xFF000000u | (static_cast<std::uint32_t>(GetRValue(face)) << 16) |
                  (static_cast<std::uint32_t>(GetGValue(face)) << 8) | GetBValue(face));
    // GDI work still pending on the DIB is finished before GDI+ draws on the same pixels.
    GdiFlush();
    Gdiplus::Graphics surface(&preview_.AsGdiplus());
    surface.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    surface.DrawImage(image.get(), Gdiplus::Rect(0, 0, preview_.Width(), preview_.Height()));
    InvalidateRect(Control(kThemePrwImage), nullptr, FALSE);
}

// The colour controls, preview, author and comments of the selected skin row.
void TForm5::ShowSkinDetails() {
    // Without a row, the folder is empty and the Colorize box stays enabled. With a row, Colorize
    // needs the skin's mask.png.
    const TData* row = SelectedRow(0);
    const std::wstring folder = row ? core::AppDir + kThemesFolder + row->Name + L"\\" : std::wstring();
    ui::SetEnabled(Control(kCheckBox11), !row || ui::FileExists(folder + L"mask.png"));
    // This runs after the box's enabled state changes, so the panel follows it.
    UpdateColorControls();
    LoadPreview(row ? folder + L"preview.jpg" : std::wstring());
    ui::SetControlText(Control(kLBautor), row ? row->Author : L"---");
    ui::SetControlText(Control(kMemo1), row ? row->Comments : L"");
}

// The panel is usable only while the Colorize box is both enabled and checked.
void TForm5::UpdateColorControls() {
    ui::SetEnabled(Control(kColorPanel), ui::ControlEnabled(Control(kCheckBox11)) && Box(kCheckBox11));
    InvalidateRect(Control(kColorPanel), nullptr, FALSE);
}

// Releasing the id from kept_ makes Apply take the control's value; id 0 releases nothing.
void TForm5::Changed(int id) {
    kept_.erase(id);
    ui::SetEnabled(Control(kButton3), true);
}

// OptionsChanged is also the flag that lets ApplyStartWithWindows run.
void TForm5::ComboBox1Change(int id) {
    if (FormShowing) return;
    OptionsChanged = true;
    Changed(id);
    ui::SetEnabled(Control(kTrackBar6), ui::ComboIndex(Control(kComboBox1)) == 2);
}

// The label is updated before the FormShowing test, which is why FormShow calls this to fill it.
void TForm5::TrackBar1Change() {
    ui::SetControlText(Control(kLabel4), Percent(Bar(kTrackBar1)));
    if (FormShowing) return;
    AppearanceChanged = true;
    Changed(kTrackBar1);
}

void TForm5::TrackBar6Change() {
    // The bar counts tens of percent, so position 12 reads "120%". Zoom sets no appearance flag.
    ui::SetControlText(Control(kLabel10), Percent(Bar(kTrackBar6) * 10));
    if (FormShowing) return;
    Changed(kTrackBar6);
}

void TForm5::CheckBox14Click() {
    if (FormShowing) return;
    AppearanceChanged = true;
    Changed(0);
}

// A change that leaves no valid row is ignored.
void TForm5::SkinComboBoxChange() {
    if (FormShowing || !SelectedRow(0)) return;
    ShowSkinDetails();
    AppearanceChanged = true;
    Changed(kSkinComboBox);
}

void TForm5::LangComboBoxChange() {
    if (FormShowing || !SelectedRow(1)) return;
    LanguageChanged = true;
    Changed(kLangComboBox);
}

// Mouse and keyboard alike: both reach here through BN_CLICKED.
void TForm5::CheckBox11MouseUp() {
    if (FormShowing) return;
    UpdateColorControls();
    // Checking the box while the dialog is visible opens the colour dialog at once. The panel has
    // just been enabled by UpdateColorControls, which that call requires. Cancelling the dialog
    // still marks the appearance changed.
    if (Visible() && Box(kCheckBox11)) ColorPanel1MouseUp();
    AppearanceChanged = true;
    Changed(kCheckBox11);
}

void TForm5::ColorPanel1MouseUp() {
    if (!Box(kCheckBox11) || !ui::ControlEnabled(Control(kColorPanel))) return;
    const std::optional<COLORREF> chosen = ChooseColorFor(Handle(), PanelColor);
    if (!chosen) return;
    // Kept in the dialog until Apply: a Cancel leaves the main window's colour alone.
    PanelColor = *chosen;
    InvalidateRect(Control(kColorPanel), nullptr, FALSE);
    AppearanceChanged = true;
    Changed(kColorPanel);
}

// The file is appended right after the skin's name, so an empty string opens the skin folder
// itself.
void TForm5::OpenSelectedSkin(const std::wstring& file) {
    const TData* row = SelectedRow(0);
    if (!row) return;
    core::ShellCall call;
    call.owner = Handle();
    call.verb = L"open";
    call.file = core::AppDir + kThemesFolder + row->Name + file;
    call.show = SW_SHOWNORMAL;
    core::CurrentShellFunctions().execute(call);
}

void TForm5::Image_t1Click() { OpenSelectedSkin(L""); }

void TForm5::Image8Click() { OpenSelectedSkin(L"\\skin.ini"); }

// Apply is disabled after each showing and at the start of each Apply, so OK applies only changes
// made since then.
void TForm5::Button2Click() {
    if (ui::ControlEnabled(Control(kButton3))) Button3Click();
    Hide();
}

// Nothing is collected, and the next FormShow refills every control from the main window's
// settings, which also discards PanelColor.
void TForm5::Button1Click() { Hide(); }

}  // namespace dialogs
