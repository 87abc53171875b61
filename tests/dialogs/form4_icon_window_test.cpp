// The properties dialog's pictures and outside answers: the icon preview, dropped
// files, the file and icon choosers, the phone book and the glass of its lower band.
#include "form4_fixture.h"

#include "core/path_macros.h"
#include "core/startup.h"
#include "render/item_icons.h"
#include "support/pixels.h"
#include "support/png_file.h"
#include "support/window_pixels.h"
#include "ui/files.h"
#include "ui/strings.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using properties::Item;
using properties::Link;
using properties::Menu;

// The single fill colour of every test PNG. Preview pixels are compared with it through PixelNear,
// so small differences from decoding or scaling still count as red.
constexpr std::uint32_t kRed = 0xFFFF0000;

// What the preview shows for an icon of ours: the icon drawn on button face.
std::vector<std::uint32_t> OwnDrawing(HICON icon) {
    // The expected buffer is later compared whole with EXPECT_EQ, so it must match the dialog's
    // preview exactly in size, background and where the icon lands: a kPreviewSize square, with
    // the icon drawn at offset 0.
    ui::Dib dib(kPreviewSize, kPreviewSize);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // COLORREF keeps red in its low byte, and the DIB wants 0xAARRGGBB, so the channels are
    // swapped and alpha is set to full. For example, R=0x12, G=0x34, B=0x56 is COLORREF 0x00563412
    // and becomes fill 0xFF123456.
    dib.Fill(0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));
    {
        // The Graphics object lives in its own block so it is released before the DIB's bits are
        // read below.
        Gdiplus::Graphics surface(&dib.AsGdiplus());
        core::IconToBitmap(icon, 0, surface);
    }
    return {dib.Bits(), dib.Bits() + kPreviewSize * kPreviewSize};
}
// Copies every pixel of a DIB, so two states of the preview can be compared whole.
std::vector<std::uint32_t> Pixels(const ui::Dib& dib) { return {dib.Bits(), dib.Bits() + dib.Width() * dib.Height()}; }

class PropertiesIconTest : public PropertiesTest {
protected:
    // Samples the preview's centre. It is red only when a red PNG was loaded as a picture, and not
    // red when a shell icon is drawn on button face.
    std::uint32_t PreviewMiddle() { return Dialog().PreviewBitmap().Pixel(kPreviewSize / 2, kPreviewSize / 2); }
    // Writes a 16 by 16 PNG of one colour into the test folder and returns its full path, as the
    // dialog would receive it.
    std::wstring WritePng(const std::wstring& name, Gdiplus::ARGB color) {
        folder.WriteFile(name, testing_support::SolidPng(16, 16, color));
        return folder.PathOf(name);
    }
};

TEST_F(PropertiesIconTest, ThePreviewShowsPicturesIconsAndTheFallback) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    const std::wstring png = WritePng(L"red.png", kRed);
    const std::wstring capitals = WritePng(L"RED.PNG", kRed);
    folder.WriteFile(L"broken.png", "not a picture");
    const std::wstring shell32 = core::GetSystemDir() + L"shell32.dll";
    // One preview request: the file and icon index passed in, whether LoadIconPreview should
    // report it was shown, and the exact pixels expected.
    struct Case {
        std::wstring path;
        int index;
        bool picture;
        std::vector<std::uint32_t> expected;  // empty: a red picture
    };
    const Case cases[] = {
        {png, 0, true, {}},
        // Extensions are compared as written: this one goes to the shell.
        {capitals, 0, true, OwnDrawing(core::GetItemIcon(capitals, 0))},
        {shell32, 7, true, OwnDrawing(core::GetItemIcon(shell32, 7))},
        {folder.PathOf(L"missing.ico"), 0, false, OwnDrawing(core::GetItemIcon(shell32, 23))},
        {folder.PathOf(L"broken.png"), 0, false, OwnDrawing(core::GetItemIcon(shell32, 23))},
        {L"  ", 0, false, OwnDrawing(core::GetItemIcon(shell32, 23))},
    };
    // All cases run on one open dialog, so each case also shows that a load replaces what the
    // previous one drew.
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::WideToUtf8(c.path));
        // The result is true when the named file was shown. It is false when the preview fell back
        // to shell32's icon 23, as the missing, undecodable and blank paths do.
        EXPECT_EQ(Dialog().LoadIconPreview(c.path, c.index), c.picture);
        if (c.expected.empty()) {
            // Three points along the diagonal, so a picture drawn only partly over the preview
            // would fail.
            for (POINT p : {POINT{0, 0}, POINT{24, 24}, POINT{47, 47}})
                EXPECT_TRUE(testing_support::PixelNear(Dialog().PreviewBitmap().Pixel(p.x, p.y), kRed));
        } else {
            EXPECT_EQ(Pixels(Dialog().PreviewBitmap()), c.expected);
            // Guards the exact comparison: a drawn shell icon must not pass for the red picture.
            EXPECT_FALSE(testing_support::PixelNear(PreviewMiddle(), kRed));
        }
    }
}

TEST_F(PropertiesIconTest, DropsOnThePreviewAndTheTargetAndNowhereElse) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    const std::wstring png = WritePng(L"red.png", kRed);
    folder.WriteFile(L"broken.png", "not a picture");
    folder.WriteFile(L"notes.txt", "text");
    // The test folder itself, used as a run target dropped on the target edit.
    const std::wstring target = folder.Path();
    SelectRows(1);
    EditSelected(1, {[&] {
                         // Recorded first so each refused drop can be shown to leave the chosen
                         // icon untouched.
                         const std::wstring icon = Dialog().IconFile;
                         // A file that is no picture, on the preview, and a drop on the
                         // lower band change nothing.
                         Drop(folder.PathOf(L"notes.txt"), Middle(kImage1));
                         Drop(png, {300, 240});
                         // kButton3 is the button later clicked to save. It stays disabled while
                         // nothing has changed, so it is the sign that these drops were ignored.
                         EXPECT_FALSE(Enabled(kButton3));
                         EXPECT_EQ(Dialog().IconFile, icon);
                         // A picture that does not decode is refused with a message.
                         const auto before = Pixels(Dialog().PreviewBitmap());
                         Drop(folder.PathOf(L"broken.png"), Middle(kImage1));
                         // Exactly one message box, the refusal. The count carries over into the
                         // second dialog below.
                         EXPECT_EQ(boxes.size(), 1u);
                         EXPECT_EQ(Dialog().IconFile, icon);
                         EXPECT_EQ(Pixels(Dialog().PreviewBitmap()), before);
                         EXPECT_FALSE(Enabled(kButton3));

                         Drop(png, Middle(kImage1));
                         EXPECT_EQ(Dialog().IconFile, png);
                         EXPECT_TRUE(testing_support::PixelNear(PreviewMiddle(), kRed));
                         EXPECT_TRUE(Enabled(kButton3));
                         Click(kButton3);
                     }});
    // A picture drop changes only the image. The item's Run and Index are saved as they were.
    EXPECT_EQ(SavedFields({0}, {L"Run", L"Index"}), L"Run=a.exe Index=0");
    // ImageFile may be saved with path macros, so it is expanded before being compared with the
    // dropped path.
    EXPECT_EQ(core::ExpandPathMacros(Saved({0})->Child(L"ImageFile").Text()), png);

    SelectRows(1);
    EditSelected(1, {[&] {
                         // A drop on the target edit sets the target and also takes that path as
                         // the icon file.
                         Drop(target, Middle(kEdit1));
                         EXPECT_EQ(Text(kEdit1), target);
                         EXPECT_EQ(Dialog().IconFile, target);
                         EXPECT_FALSE(testing_support::PixelNear(PreviewMiddle(), kRed));
                         Click(kButton3);
                     }});
    EXPECT_EQ(SavedFields({0}, {L"Run", L"Index"}), L"Run=" + target + L" Index=0");
    EXPECT_EQ(core::ExpandPathMacros(Saved({0})->Child(L"ImageFile").Text()), target);
    // Still the one box from the first dialog: dropping a folder on the target raises no message.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PropertiesIconTest, TheIconChooserChangesTheIconOnlyWhenConfirmed) {
    const std::wstring shell32 = core::GetSystemDir() + L"shell32.dll";
    // The buffer is cut to the length GetWindowsDirectoryW reports, so the expected path has no
    // trailing NULs.
    std::wstring windows(MAX_PATH, L'\0');
    windows.resize(GetWindowsDirectoryW(windows.data(), MAX_PATH));
    struct Case {
        const char* name;
        std::wstring chosenFile;  // the file dialog's answer
        int answer;               // the icon chooser's
        std::wstring answerFile;
        std::wstring iconFile;  // the dialog's afterwards
        int iconIndex;
        bool asked;  // the icon chooser was shown
    };
    // Each item starts at shell32 index 23. A stub answer of 1 applies the chosen file and index
    // 7. Answers 0 and -1 keep the item's icon. A %SystemRoot% answer comes back expanded. A file
    // name over the chooser's length is refused before it is shown.
    const Case cases[] = {
        {"confirmed", shell32, 1, shell32, shell32, 7, true},
        {"cancelled", shell32, 0, shell32, L"%SYSTEM%shell32.dll", 23, true},
        {"stub answer", shell32, -1, shell32, L"%SYSTEM%shell32.dll", 23, true},
        {"system root", shell32, 1, L"%SystemRoot%\\system32\\shell32.dll", windows + L"\\system32\\shell32.dll", 7,
         true},
        {"too long for the chooser", L"C:\\" + std::wstring(257, L'x') + L".dll", 1, shell32,
         L"%SYSTEM%shell32.dll", 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh menu, because the first cases change the dialog's icon.
        StartWithMenu(Menu({Item({{"Run", "a.exe"}, {"ImageFile", "%SYSTEM%shell32.dll"}, {"Index", "23"},
                                  {"Type", "0"}, {"Caption", "A"}})}));
        std::wstring startFolder;
        int startIndex = -99;
        bool asked = false;
        ChooserFunctions choosers;
        // Stands in for the file dialog. It records the folder it was started in and answers with
        // the case's file as an absolute path.
        choosers.SelectFile = [&](HWND, const std::wstring& initial, const FileFilter&, std::wstring& file,
                                  bool& relative) {
            startFolder = initial;
            file = c.chosenFile;
            relative = false;
            return true;
        };
        // Stands in for the icon chooser. It must receive the file the file dialog returned, and
        // it records the index it started from.
        choosers.PickIcon = [&](HWND, std::wstring& file, int& index) {
            asked = true;
            EXPECT_EQ(file, c.chosenFile);
            startIndex = index;
            file = c.answerFile;
            index = 7;
            return c.answer;
        };
        SetChoosersForTests(choosers);
        SelectRows(1);
        EditSelected(1, {[&] {
                             Click(kButton4);
                             EXPECT_EQ(Dialog().IconFile, c.iconFile);
                             EXPECT_EQ(Dialog().IconIndex, c.iconIndex);
                             // Saving becomes possible only when the icon actually changed; in
                             // these cases that means index 7.
                             EXPECT_EQ(Enabled(kButton3), c.iconIndex == 7);
                             // kButton6 is the button RunDialog uses to cancel, so nothing is
                             // saved and the next case starts clean.
                             Click(kButton6);
                         }});
        EXPECT_EQ(asked, c.asked);
        // A message box appears exactly in the case where the icon chooser was not shown.
        EXPECT_EQ(boxes.size(), c.asked ? 0u : 1u);
        // A trailing backslash is added before comparing, so the check holds whether or not the
        // dialog passes the folder with one.
        EXPECT_EQ(ui::IncludeTrailingBackslash(startFolder), core::SystemDir) << "starts in the icon's folder";
        if (c.asked) {
            EXPECT_EQ(startIndex, 23) << "starts at the item's icon";
        }
        // Destroys the forms so the next Start builds a new dialog, not one holding this case's
        // state.
        core::DestroyForms();
    }
}

TEST_F(PropertiesIconTest, TheBrowseButtonChoosesATargetOnItsLeftAndOpensTheIconMenuOnItsRight) {
    StartWithMenu(Menu({Link("A", "C:\\tools\\old.exe")}));
    const std::wstring tool = folder.PathOf(L"Tool.exe");
    int asked = 0;
    std::wstring startFolder;
    ChooserFunctions choosers;
    // Counts its calls. The second call reports the relative-path option as checked.
    choosers.SelectFile = [&](HWND, const std::wstring& initial, const FileFilter&, std::wstring& file,
                              bool& relative) {
        ++asked;
        if (asked == 1) startFolder = initial;
        file = tool;
        relative = asked == 2;  // "Use relative path" checked the second time
        return true;
    };
    SetChoosersForTests(choosers);
    // The icon menu is answered by its own loop: read it, then Esc.
    struct MenuSeen {
        std::wstring text;
        UINT state = 0;
    } seen;
    // A timer callback cannot capture variables, so the callback reaches the test's MenuSeen
    // through this static pointer.
    static MenuSeen* s_seen = nullptr;
    s_seen = &seen;
    // Presses and releases kButton1 at horizontal position x. Which side of the button is hit
    // decides what it does.
    const auto release = [this](int x) {
        SendMessageW(Control(kButton1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        SendMessageW(Control(kButton1), WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
    };
    SelectRows(1);
    EditSelected(1, {[&] {
                         // The icon menu runs its own modal loop and does not return until it
                         // closes. This thread timer polls every 30 ms for the pop-up menu window
                         // class, reads its first entry and posts Esc.
                         const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
                             HWND menu = FindWindowW(L"#32768", nullptr);
                             // The empty-text check records only the first sighting, so later
                             // ticks neither overwrite the reading nor post Esc again.
                             if (!menu || !IsWindowVisible(menu) || !s_seen->text.empty()) return;
                             auto handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
                             const auto entry = menu_input::ReadMenuEntry(handle, 0);
                             s_seen->text = entry.text;
                             s_seen->state = entry.state;
                             PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                         });
                         // The right side opens the icon menu. The call returns after the timer's
                         // Esc closes it, and only then is the timer killed.
                         release(25);
                         KillTimer(nullptr, timer);
                         EXPECT_EQ(asked, 0);
                         // The first left-side press takes the file dialog's absolute answer into
                         // the target edit.
                         release(5);
                         EXPECT_EQ(Text(kEdit1), tool);
                         // The second press comes back marked relative. Saving it shows how
                         // relative targets are stored.
                         release(5);
                         Click(kButton3);
                     }});
    // Cleared so the static does not point at a local that is about to go out of scope.
    s_seen = nullptr;
    EXPECT_EQ(seen.text, L"Recently used");
    EXPECT_TRUE(seen.state & MFS_DISABLED);
    EXPECT_EQ(asked, 2);
    // The file dialog starts in the folder of the item's current target, with a trailing
    // backslash.
    EXPECT_EQ(startFolder, L"C:\\tools\\");
    // The program folder lies on the tool's drive here.
    ASSERT_EQ(towupper(tool[0]), towupper(core::AppDir[0]));
    // The relative target is %DISK% plus the path after the drive. substr(2) drops "C:" from
    // something like "C:\t\Tool.exe". The caption follows the file name without its extension.
    EXPECT_EQ(SavedFields({0}, {L"Run", L"Caption"}), L"Run=%DISK%" + tool.substr(2) + L" Caption=Tool");
}

TEST_F(PropertiesIconTest, DefaultIconRestoresTheKindsIconAndKeepsTheCaption) {
    const std::wstring shell32 = core::GetSystemDir() + L"shell32.dll";
    struct Case {
        const char* name;
        std::string item;
        std::wstring iconFile;
        int iconIndex;
    };
    // kButton5's result depends on the item's kind: a link clears to no file with index 0, a
    // missing folder gets shell32 index 3, and log out gets this program's own icon index 4.
    const Case cases[] = {
        {"link", Item({{"Run", "a.exe"}, {"ImageFile", "%SYSTEM%shell32.dll"}, {"Index", "7"}, {"Type", "0"},
                       {"Caption", "A"}}),
         L"", 0},
        {"folder that is gone", Item({{"Run", "C:\\gone"}, {"ImageFile", "x.ico"}, {"Type", "1"}, {"Caption", "A"}}),
         shell32, 3},
        {"log out", Item({{"Run", "shutdown.exe"}, {"Params", "-l -t 00"}, {"ImageFile", "x.ico"}, {"Type", "3"},
                          {"Caption", "A"}}),
         ui::ModuleFileName(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithMenu(Menu({c.item}));
        SelectRows(1);
        EditSelected(1, {[&] {
                             Click(kButton5);
                             EXPECT_EQ(Dialog().IconFile, c.iconFile);
                             EXPECT_EQ(Dialog().IconIndex, c.iconIndex);
                             // The default icon must not change the caption typed in the caption
                             // edit.
                             EXPECT_EQ(Text(kEdit2), L"A");
                             EXPECT_TRUE(Enabled(kButton3));
                             Click(kButton6);
                         }});
        core::DestroyForms();
    }
}

TEST_F(PropertiesIconTest, TheLanguagesTypeNamesReplaceAllButThePluginEntry) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    // Fourteen language captions, T0 to T13, one for each place in the type list the dialog fills.
    std::array<std::wstring, 14> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = L"T" + std::to_wstring(i);
    Dialog().SetTypeCaptions(names);
    HWND list = Control(kComboBox1);
    ASSERT_EQ(ui::ComboCount(list), kTypeListCount);
    EXPECT_EQ(ui::ComboItemText(list, 0), L"T0");
    EXPECT_EQ(ui::ComboItemText(list, 13), L"T13");
    // The plugin entry keeps its built-in caption even though a language name was supplied for its
    // position.
    EXPECT_EQ(ui::ComboItemText(list, kPluginType), std::wstring(TypeCaptions[kPluginType]));
}

// A phone book of these entries, told too small on the first call as the real one is.
// Its records are RasEnumEntriesW's: the size the caller set in the first one, the
// entry name in wide characters after it.
struct PhoneBook {
    static constexpr DWORD kTooSmall = 603;
    std::vector<std::wstring> names;
    DWORD error = 0;  // for every call
    int calls = 0;

    // Reads the record size the caller wrote into the first record, the way RasEnumEntriesW reads
    // it, and fills records of exactly that size.
    DWORD operator()(void* buffer, DWORD* bytes, DWORD* entries) {
        ++calls;
        if (error) return error;
        DWORD recordSize = 0;
        std::memcpy(&recordSize, buffer, sizeof(recordSize));
        // A record no larger than its size field leaves no room for a name, so it is rejected.
        if (recordSize <= sizeof(DWORD)) return 632;  // ERROR_INVALID_SIZE
        const DWORD needed = static_cast<DWORD>(names.size()) * recordSize;
        // When the buffer is short, the required byte count is reported with the too-small code.
        // The caller must allocate that much and call again.
        if (*bytes < needed) {
            *bytes = needed;
            return kTooSmall;
        }
        auto* records = static_cast<unsigned char*>(buffer);
        // Characters that fit after the size field, keeping one for the terminator. For example, a
        // 20-byte record gives (20-4)/2-1 = 7 characters.
        const size_t room = (recordSize - sizeof(DWORD)) / sizeof(wchar_t) - 1;
        for (size_t i = 0; i < names.size(); ++i) {
            unsigned char* record = records + i * recordSize;
            std::memcpy(record, &recordSize, sizeof(recordSize));
            std::wstring name = names[i].substr(0, room);
            name.push_back(L'\0');
            std::memcpy(record + sizeof(DWORD), name.c_str(), name.size() * sizeof(wchar_t));
        }
        *entries = static_cast<DWORD>(names.size());
        return 0;
    }
};

TEST_F(PropertiesIconTest, ADialUpConnectionIsChosenFromThePhoneBookAndReopensSelected) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    // Shared so the copy captured by the chooser lambda stays alive, and the test can still read
    // its call count.
    auto book = std::make_shared<PhoneBook>();
    book->names = {L"Home", L"Work"};
    ChooserFunctions choosers;
    choosers.RasEnumEntries = [book](void* buffer, DWORD* bytes, DWORD* entries) {
        return (*book)(buffer, bytes, entries);
    };
    SetChoosersForTests(choosers);
    SelectRows(1);
    EditSelected(1, {[&] {
                         // Choosing the connection type fills kSysBox from the phone book.
                         Pick(kComboBox1, kConnectionType);
                         EXPECT_EQ(ui::ComboCount(Control(kSysBox)), 2);
                         EXPECT_EQ(book->calls, 2) << "asked again at the size it reported";
                         // Choosing an entry also sets the caption to the connection's name.
                         Pick(kSysBox, 1);
                         EXPECT_EQ(Text(kEdit2), L"Work");
                         Click(kButton3);
                     }});
    // A connection is saved as type 5, running rasphone.exe with -d and the quoted entry name.
    EXPECT_EQ(SavedFields({0}, {L"Type", L"Run", L"Params", L"Caption"}),
              L"Type=5 Run=rasphone.exe Params=-d \"Work\" Caption=Work");
    std::wstring reopened;
    SelectRows(1);
    EditSelected(1, {[&] {
                         // Reopening selects the entry named in the saved Params.
                         reopened = ui::ComboItemText(Control(kSysBox), Index(kSysBox));
                         Click(kButton6);
                     }});
    EXPECT_EQ(reopened, L"Work");
    EXPECT_TRUE(boxes.empty());

    // Any other error gives the message and a list of the item's own connection only,
    // so its other values can still be saved.
    book->error = 600;  // ERROR_CANNOT_OPEN_PHONEBOOK
    SelectRows(1);
    // With every call failing, the list holds only the connection already saved in the item, so
    // its other fields can still be edited and saved.
    EditSelected(1, {[&] {
                         EXPECT_EQ(ui::ComboCount(Control(kSysBox)), 1);
                         EXPECT_EQ(ui::ComboItemText(Control(kSysBox), Index(kSysBox)), L"Work");
                         SetText(kEdit2, L"Still saved");
                         Click(kButton3);
                     }});
    // Exactly one box, the phone-book error.
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Sorry, error in RasEnumEntries function."}));
    EXPECT_EQ(SavedFields({0}, {L"Type", L"Params", L"Caption"}), L"Type=5 Params=-d \"Work\" Caption=Still saved");
}

TEST_F(PropertiesIconTest, ActivationExtendsTheGlassIntoTheBottomBand) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    // Forced on so the dialog consults the DWM loader below instead of skipping glass.
    core::VistaOrLater = true;
    std::vector<std::pair<HWND, core::Margins>> extended;
    // The loader reports composition as enabled and records every frame extension, with the window
    // and margins it was given.
    core::SetDwmLoaderForTests([&]() -> std::optional<core::DwmSession> {
        core::DwmSession session;
        session.functions.IsCompositionEnabled = [](BOOL* enabled) {
            *enabled = TRUE;
            return S_OK;
        };
        session.functions.ExtendFrameIntoClientArea = [&](HWND hwnd, const core::Margins& margins) {
            extended.emplace_back(hwnd, margins);
            return S_OK;
        };
        return session;
    });
    SelectRows(1);
    EditSelected(1, {[&] { Click(kButton6); }});
    // Asserted first, because front() on an empty vector would be undefined.
    ASSERT_FALSE(extended.empty());
    EXPECT_EQ(extended.front().first, Dialog().Handle());
    const core::Margins m = extended.front().second;
    // Only the bottom margin is extended, which makes the lower band glass.
    EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom}), (std::vector<int>{0, 0, 0, 50}));
}

// Black shows the glass: with the window manager's composition only the bottom band
// is black, and everything above it, inside the frames and around the controls, is
// button face on which the controls draw.
TEST_F(PropertiesIconTest, OnlyTheBottomBandIsGlassAndTheRestIsButtonFace) {
    StartWithMenu(Menu({Link("A", "a.exe")}));
    core::VistaOrLater = true;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Both states are checked on the same started menu. The loader is replaced before each dialog
    // opens, so each opening sees its own composition state.
    for (const bool composition : {true, false}) {
        SCOPED_TRACE(composition ? "composition on" : "composition off");
        core::SetDwmLoaderForTests([composition]() -> std::optional<core::DwmSession> {
            core::DwmSession session;
            session.functions.IsCompositionEnabled = [composition](BOOL* enabled) {
                *enabled = composition;
                return S_OK;
            };
            session.functions.ExtendFrameIntoClientArea = [](HWND, const core::Margins&) { return S_OK; };
            return session;
        });
        SelectRows(1);
        EditSelected(1, {[&] {
                             // Captures the dialog's client area once while it is shown. The
                             // points are then read from that capture.
                             const testing_support::ClientPixels pixels(Dialog().Handle());
                             const POINT label = Middle(kLabel1);
                             const POINT button = Middle(kButton4);
                             const POINT faces[] = {
                                 {3, 3},                 // the top margin
                                 {3, 197},               // just above the band
                                 {170, 178},             // inside the outer frame
                                 {165, label.y},         // beside a label
                                 {19, button.y},         // inside the icon's frame, beside its button
                                 {468, 100},             // the right margin
                             };
                             for (const POINT& p : faces)
                                 EXPECT_EQ(pixels.At(p.x, p.y), face) << pixels.Describe(p.x, p.y);
                             // Points inside the lower band are black, showing glass, only with
                             // composition. Without it they are button face like the rest.
                             for (const POINT& p : {POINT{3, 203}, POINT{3, 246}, POINT{240, 205}})
                                 EXPECT_EQ(pixels.At(p.x, p.y), composition ? RGB(0, 0, 0) : face)
                                     << pixels.Describe(p.x, p.y);
                             Click(kButton6);
                         }});
    }
}

}  // namespace
