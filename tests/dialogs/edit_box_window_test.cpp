// The quick-run box opened by a click on its row, over a real Index.dat: the search
// by generation, the message rows, Enter, opening a result, the ways to close it and
// its layout, with the shipped skins too.
#include "../core/main_window_fixture.h"

#include "core/launch.h"
#include "core/motion.h"
#include "core/search_index.h"
#include "core/shell_menu.h"
#include "dialogs/edit_box.h"
#include "support/held_file.h"
#include "support/modal_steps.h"
#include "support/program_folder.h"
#include "ui/controls.h"
#include "ui/cursor.h"
#include "ui/handles.h"
#include "ui/strings.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::ModalSteps;

// Keeps only the part after the last backslash, drops the last extension and lowercases it. For
// example, L"C:\\none\\aBcD0.bin" gives L"abcd0", and "dirs\\xABCy.d" gives "xabcy". With no
// backslash, npos + 1 wraps to 0 and the whole string is used.
std::wstring LowerName(const std::wstring& path) {
    std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    // Lowercases one wide char at a time with towlower, so Expected() compares case-insensitively
    // only when its text is already lowercase.
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return name;
}

// Builds a row for the click that opens the box. The tests set Run to "1" or "0", and the layout
// test expects the result list to be visible only for "1". Params is what Enter runs.
core::TLNItem QuickRun(std::wstring run, std::wstring params) {
    core::TLNItem item;
    item.Type = 6;
    item.Run = std::move(run);
    item.Params = std::move(params);
    item.Caption = L"run";
    return item;
}

// Builds a plain row that fills the places above the quick-run row, so the box gets taller and its
// list gets room.
core::TLNItem File(std::wstring run) {
    core::TLNItem item;
    item.Type = 0;
    item.Run = std::move(run);
    item.Caption = L"file";
    return item;
}

class EditBoxTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Replaces the motion clock with callbacks that do nothing. TearDown puts it back by
        // passing nulls, before the base class tears down.
        core::SetMotionClockForTests([](int) {}, [](int) {});
        core::ShellFunctions shell;
        // Every shell execute is recorded instead of started, and it returns shellResult. The
        // tests then read the calls through Calls().
        shell.execute = [this](const core::ShellCall& call) -> INT_PTR {
            // Calls() copies the vector under the same mutex, so execute may be reached from any
            // thread.
            std::lock_guard lock(mutex);
            calls.push_back(call);
            return shellResult;
        };
        shell.beep = [] {};
        shell.playSound = [](const std::wstring&) {};
        core::SetShellForTests(shell);
    }
    void TearDown() override {
        // Clears the shell and motion clock overrides before the base TearDown. The skin test also
        // calls this, then SetUp, once per skin.
        core::SetShellForTests(std::nullopt);
        core::SetMotionClockForTests(nullptr, nullptr);
        MainWindowTest::TearDown();
    }

    // 100,000 lines: a few hundred match "abc", fewer "abcd", two real folders and a
    // real file near the end, the rest nothing.
    void WriteIndex() {
        // Creates real folders and a file on disk, because a result is opened only if its path
        // still exists.
        folder.WriteFile(L"dirs\\Abc folder\\f.txt", "");
        folder.WriteFile(L"dirs\\xABCy.d\\f.txt", "");
        folder.WriteFile(L"files\\abc real.txt", "x");
        std::wstring text;
        // For "abc" the match counts are: i % 1999 == 0 gives 51 lines (0 to 99950, aBcD matches
        // abc too), i % 997 gives 100 more (997 to 99700, 0 is taken by 1999), plus the file and
        // the two folders, 154 in all. i % 500 lines match "ab" only, and i % 333 lines have abc
        // only in the folder part.
        for (int i = 0; i < 100000; ++i) {
            std::wstring line;
            // The real paths are placed near the end, so they come late in file order. Expected()
            // still puts the two folders first.
            if (i == 99000) line = folder.PathOf(L"files\\abc real.txt");
            else if (i == 99500) line = folder.PathOf(L"dirs\\Abc folder");
            else if (i == 99900) line = folder.PathOf(L"dirs\\xABCy.d");
            else if (i % 1999 == 0) line = L"C:\\none\\aBcD" + std::to_wstring(i) + L".bin";
            else if (i % 997 == 0) line = L"C:\\none\\abc" + std::to_wstring(i) + L".txt";
            else if (i % 500 == 0) line = L"C:\\none\\ab" + std::to_wstring(i);
            else if (i % 333 == 0) line = L"C:\\abc\\in a folder " + std::to_wstring(i) + L".txt";
            else line = L"C:\\none\\file" + std::to_wstring(i) + L".txt";
            lines.push_back(line);
            text += line + L"\r\n";
        }
        // The whole text is written in one go as the index file that the box loads.
        folder.WriteFile(core::kIndexDataFile, ui::EncodeMarkedText(text));
        // The folder paths exactly as they appear in lines, so Expected() can pick them out by
        // equal strings.
        folders = {folder.PathOf(L"dirs\\Abc folder"), folder.PathOf(L"dirs\\xABCy.d")};
    }

    // The rows a text should give: folders first, otherwise in file order.
    std::vector<std::wstring> Expected(const std::wstring& text) const {
        // first collects folders and rest collects everything else, both in line order. Appending
        // rest to first gives "folders first, otherwise file order".
        std::vector<std::wstring> first, rest;
        for (const std::wstring& line : lines) {
            // Only the lowered file name is searched, not the folder part. So "C:\\abc\\in a
            // folder 333.txt" does not match "abc".
            if (LowerName(line).find(text) == std::wstring::npos) continue;
            (std::count(folders.begin(), folders.end(), line) ? first : rest).push_back(line);
        }
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }

    // The main window with these rows at a known place, row `selected` (1-based) hovered.
    void Rows(std::vector<core::TLNItem> items, int selected) {
        auto& main = Main();
        // Fixes the menu's top, so the box position the layout test expects is known.
        main.SetTop(200);
        // Level 1's item list, its count and its selected (hovered) row are set directly instead
        // of being loaded.
        main.ItemLists[1] = std::move(items);
        main.MainItemCount = static_cast<int>(main.ItemLists[1].size());
        main.SelectedIndex[1] = selected;
        // Puts the cursor just below the header near the menu's left edge, where FormClick will
        // look for the clicked row.
        SetCursorPos(main.Left() + 5, main.Top() + main.Skin.HeaderSize + 1);
    }

    // Clicks the hovered quick-run row and runs `body` inside the box's modal loop;
    // the box is closed after it when still open. Returns once the box is closed.
    void InBox(std::function<void()> body) {
        // The single step below runs once the box's modal loop is running, so body works on the
        // open box.
        ModalSteps steps(10);
        bool ran = false;
        steps.Then([&] {
            ran = true;
            body();
            // Hides the box if body left it open; that ends its modal loop, so FormClick can
            // return.
            if (core::EditBox->Visible()) core::EditBox->Hide();
        });
        steps.Start();
        // Opens the box modally and does not return until it is hidden. If the row did not open a
        // box, the step never runs and ran stays false.
        Main().FormClick();
        EXPECT_TRUE(ran) << "the box did not open";
    }

    // Pumps messages between checks, so results that reach the UI thread get applied. It gives up
    // after timeoutMs, 10 s by default, and returns false.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            ui::Application::Instance().ProcessMessages();
            if (condition()) return true;
            Sleep(2);
        }
        return false;
    }
    // The box's list shows the whole answer for its current text.
    static bool Settled() {
        const dialogs::TEditBox& box = *core::EditBox;
        // Generation advances with each text. CompleteGeneration catches up only when that text's
        // full answer is shown.
        return box.CompleteGeneration() == box.Generation();
    }
    static bool WaitSettled() { return WaitUntil(Settled); }

    static std::vector<std::wstring> Shown() {
        std::vector<std::wstring> rows;
        // An empty RowPath marks a message row (hint or no items) rather than a result.
        for (int i = 0; i < core::EditBox->RowCount(); ++i) rows.push_back(core::EditBox->RowPath(i));
        return rows;
    }
    static std::wstring RowText(int row) {
        // Reads column 0, the shown name, into a buffer of at most 512 wide chars including the
        // terminator.
        wchar_t text[512] = {};
        ListView_GetItemText(core::EditBox->RunLB, row, 0, text, 512);
        return text;
    }
    // Sets the edit's text directly. Each call starts a new generation without waiting for the
    // previous one.
    static void Type(const std::wstring& text) { ui::SetControlText(core::EditBox->Edit1, text); }
    // Sends a WM_CHAR, so VK_RETURN and VK_ESCAPE arrive as the carriage return and escape
    // characters.
    static void Key(HWND control, wchar_t key) { SendMessageW(control, WM_CHAR, key, 0); }

    std::vector<core::ShellCall> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }

    std::vector<std::wstring> lines;
    std::vector<std::wstring> folders;
    std::mutex mutex;
    std::vector<core::ShellCall> calls;
    // Default shell result 42, above 32, which the Enter tests treat as a started program.
    INT_PTR shellResult = 42;
};

TEST_F(EditBoxTest, QuickChangesEndWithExactlyTheLastTextsRowsFoldersFirstAndNoOlderRows) {
    WriteIndex();
    Start();
    Rows({File(L"C:\\a.exe"), QuickRun(L"1", L"")}, 2);
    InBox([&] {
        dialogs::TEditBox& box = *core::EditBox;
        EXPECT_EQ(GetFocus(), box.Edit1) << "keys typed at once reach the edit";
        // Four texts in quick succession, ending on "abc" again. Only the last may show.
        for (const wchar_t* text : {L"ab", L"abc", L"abcd", L"abc"}) Type(text);
        const std::uint64_t last = box.Generation();
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(Shown(), Expected(L"abc"));
        EXPECT_EQ(Shown().size(), 154u) << "two folders, a file, 100 of abc and 51 of abcd";
        // Any applied generation other than the last would mean rows from an older text reached
        // the list.
        for (std::uint64_t applied : box.AppliedGenerations()) EXPECT_EQ(applied, last);
        // The text on the rows is the file name with its extension.
        EXPECT_EQ(RowText(0), L"Abc folder");
        EXPECT_EQ(RowText(2), L"aBcD0.bin");

        Type(L"abcd");
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(Shown(), Expected(L"abcd"));
    });
}

TEST_F(EditBoxTest, ShortTextsShowTheGreyHintAndTextsWithoutMatchesTheGreyNoItemsRow) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"1", L"")}, 1);
    InBox([&] {
        const HWND list = core::EditBox->RunLB;
        struct Case {
            const wchar_t* text;
            const wchar_t* row;  // null for results
        };
        // "" and "ab" are too short and show the hint. "qqq" and "[!a" match no lowered name and
        // show the no-items row. "abc" gives more than 100 results.
        for (const Case c : {Case{L"", dialogs::TEditBox::kHintText}, Case{L"ab", dialogs::TEditBox::kHintText},
                             Case{L"qqq", dialogs::TEditBox::kNoItemsText}, Case{L"abc", nullptr},
                             Case{L"[!a", dialogs::TEditBox::kNoItemsText}}) {
            SCOPED_TRACE(c.text);
            Type(c.text);
            ASSERT_TRUE(WaitSettled());
            if (c.row) {
                EXPECT_EQ(core::EditBox->RowCount(), 1);
                EXPECT_EQ(RowText(0), c.row);
                EXPECT_EQ(core::EditBox->RowPath(0), L"");
                // Message rows are drawn in the grey text colour, and results in the normal window
                // text colour.
                EXPECT_EQ(ListView_GetTextColor(list), GetSysColor(COLOR_GRAYTEXT));
            } else {
                EXPECT_GT(core::EditBox->RowCount(), 100);
                EXPECT_EQ(ListView_GetTextColor(list), GetSysColor(COLOR_WINDOWTEXT));
            }
        }
        // The message row opens nothing.
        ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
        // The selected row 0 is still a message row. Enter on it must leave the box open and make
        // no shell call.
        Type(L"ab");
        Key(list, VK_RETURN);
        EXPECT_TRUE(core::EditBox->Visible());
    });
    EXPECT_TRUE(Calls().empty());
}

// A load that fails, whether out of memory or on a file nobody may read, leaves a
// worker that answers every text with the failure row rather than nothing.
TEST_F(EditBoxTest, AFailedLoadAnswersEveryTextWithTheNoItemsRow) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"1", L"")}, 1);
    // Restores the real loader even if an assertion ends the test early.
    ui::ScopeExit restore([] { dialogs::SetIndexLoaderForTests(nullptr); });
    struct Case {
        const char* name;
        dialogs::IndexLoader loader;  // null: the real load of a file held without sharing
    };
    const Case cases[] = {
        {"out of memory", [](const std::wstring&, const std::function<bool()>&) -> std::optional<dialogs::SearchIndex> {
             // The throw stands for an out-of-memory load. The worker must still settle with the
             // failure row.
             throw std::bad_alloc();
         }},
        {"unreadable file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::SetIndexLoaderForTests(c.loader);
        std::optional<testing_support::FileHeldOpen> held;
        // The real loader is used while the index file is held open with a share mode of 0, so the
        // loader cannot read it.
        if (!c.loader) held.emplace(folder.PathOf(core::kIndexDataFile), 0);
        // Fails at once if the file could not be held, so the real load cannot quietly succeed.
        ASSERT_TRUE(!held || held->IsOpen());
        InBox([&] {
            for (const wchar_t* text : {L"abc", L"abcd"}) {
                SCOPED_TRACE(text);
                Type(text);
                ASSERT_TRUE(WaitSettled());
                EXPECT_EQ(core::EditBox->RowCount(), 1);
                EXPECT_EQ(RowText(0), dialogs::TEditBox::kNoItemsText);
            }
        });
    }
}

// A closed box's load stops between two blocks rather than reading on.
TEST_F(EditBoxTest, ClosingTheBoxStopsItsLoad) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"1", L"")}, 1);
    ui::ScopeExit restore([] { dialogs::SetIndexLoaderForTests(nullptr); });
    struct Seen {
        std::atomic<bool> loading{false}, stopped{false};
    };
    // The worker's lambda owns a copy of the pointer, so seen outlives the test should the worker
    // still be running.
    const auto seen = std::make_shared<Seen>();  // outlives the test should the worker hang on
    dialogs::SetIndexLoaderForTests([seen](const std::wstring&, const std::function<bool()>& isStopped) {
        seen->loading = true;
        // Bounded, so that a fault fails the test instead of hanging it.
        for (int i = 0; i < 2000 && !isStopped(); ++i) Sleep(5);
        // True only if the loop ended because stop was asked. 2000 polls of 5 ms is about 10 s,
        // under the 15000 ms wait below.
        seen->stopped = isStopped();
        return std::optional<dialogs::SearchIndex>();
    });
    InBox([&] {
        Type(L"abc");
        // Waits until the loader is running before the box closes, so the close interrupts a load
        // that is in progress.
        EXPECT_TRUE(WaitUntil([&] { return seen->loading.load(); }));
    });
    // All search workers must finish after the box closes.
    EXPECT_TRUE(dialogs::WaitForSearchWorkers(15000));
    EXPECT_TRUE(seen->stopped);
}

TEST_F(EditBoxTest, EnterRunsParamsWithTheTextAndTheMenuStays) {
    Start();
    // Params "x:%s" takes the typed text in place of %s. "abc" becomes the file "x:abc", with
    // empty parameters and directory.
    Rows({File(L"C:\\a.exe"), QuickRun(L"0", L"x:%s")}, 2);
    InBox([&] {
        Type(L"abc");
        Key(core::EditBox->Edit1, VK_RETURN);
        EXPECT_FALSE(core::EditBox->Visible());
    });
    const auto made = Calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].verb, L"open");
    EXPECT_EQ(made[0].file, L"x:abc");
    EXPECT_EQ(made[0].parameters, L"");
    EXPECT_EQ(made[0].directory, L"");
    EXPECT_EQ(made[0].show, SW_SHOW);
    // Running a quick-run text leaves the menu shown, unlike opening a result.
    EXPECT_FALSE(Main().MenuHidden);
}

TEST_F(EditBoxTest, EnterWithoutParamsRunsTheTextAndAFailedStartBringsTheBoxBackWithItsText) {
    WriteIndex();
    Start();
    // Params of only spaces act as no params, so the typed text itself is run.
    Rows({QuickRun(L"1", L"  ")}, 1);
    // 2 is at or below 32, which this flow treats as a failed start, so the box must reopen with
    // its text.
    shellResult = 2;
    InBox([&] {
        Type(L"abcd");
        Key(core::EditBox->Edit1, VK_RETURN);
        EXPECT_TRUE(core::EditBox->Visible()) << "back after the failed start";
        EXPECT_EQ(ui::ControlText(core::EditBox->Edit1), L"abcd");
        // The reopened box searches again for its restored text.
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(Shown(), Expected(L"abcd")) << "the search runs again";
        // Above 32, so this second Enter counts as started and the box closes.
        shellResult = 33;
        Key(core::EditBox->Edit1, VK_RETURN);
        EXPECT_FALSE(core::EditBox->Visible());
    });
    const auto made = Calls();
    ASSERT_EQ(made.size(), 2u);
    for (const auto& call : made) {
        EXPECT_EQ(call.file, L"abcd");
        EXPECT_EQ(call.show, SW_SHOW);
    }
    EXPECT_FALSE(Main().MenuHidden);
}

TEST_F(EditBoxTest, OpeningAResultStartsItNormallyAndSlidesTheMenuOutAVanishedOneOpensNothing) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"1", L"")}, 1);
    InBox([&] {
        dialogs::TEditBox& box = *core::EditBox;
        // "abc real" matches only the real file's lowered name, so exactly one row is shown.
        Type(L"abc real");
        ASSERT_TRUE(WaitSettled());
        ASSERT_EQ(box.RowCount(), 1);
        ListView_SetItemState(box.RunLB, 0, LVIS_SELECTED, LVIS_SELECTED);
        // The file is removed after its row is shown, so opening finds the path gone.
        folder.Remove(L"files\\abc real.txt");
        // A double-click notification from the list, sent to the box as the list would send it.
        NMHDR header{box.RunLB, 2, static_cast<UINT>(NM_DBLCLK)};
        SendMessageW(box.Handle(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header));
        EXPECT_TRUE(box.Visible()) << "a vanished result opens nothing";

        // "xabcy" matches only the folder xABCy.d, which still exists.
        Type(L"xabcy");
        ASSERT_TRUE(WaitSettled());
        ASSERT_EQ(box.RowCount(), 1);
        ListView_SetItemState(box.RunLB, 0, LVIS_SELECTED, LVIS_SELECTED);
        SendMessageW(box.Handle(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header));
        EXPECT_FALSE(box.Visible());
    });
    const auto made = Calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].file, folder.PathOf(L"dirs\\xABCy.d"));
    // Opening a result uses SW_SHOWNORMAL, while Enter on the text uses SW_SHOW.
    EXPECT_EQ(made[0].show, SW_SHOWNORMAL);
    // Opening a result also slides the menu out.
    EXPECT_TRUE(Main().MenuHidden) << "the menu slid out";
}

TEST_F(EditBoxTest, EnterInTheListOpensTheSelectedResult) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"1", L"")}, 1);
    InBox([&] {
        // Matches only the first folder, a single row.
        Type(L"Abc folder");
        ASSERT_TRUE(WaitSettled());
        ASSERT_EQ(core::EditBox->RowCount(), 1);
        ListView_SetItemState(core::EditBox->RunLB, 0, LVIS_SELECTED, LVIS_SELECTED);
        // Enter sent to the list itself, not the edit, opens the selected row.
        Key(core::EditBox->RunLB, VK_RETURN);
    });
    const auto made = Calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].file, folder.PathOf(L"dirs\\Abc folder"));
}

TEST_F(EditBoxTest, RightClickOnAResultAsksForItsShellMenuAndOnTheMessageRowForNothing) {
    WriteIndex();
    Start();
    // Low in the menu: the list fills the rows above it.
    Rows({File(L"C:\\a.exe"), File(L"C:\\b.exe"), File(L"C:\\c.exe"), QuickRun(L"1", L"")}, 4);
    std::vector<core::ShellMenuRequest> asked;
    // Records each shell menu request and returns false, so no real menu is shown.
    core::SetShellMenuForTests([&](const core::ShellMenuRequest& request) {
        asked.push_back(request);
        return false;
    });
    // Restores the real shell menu when the test ends, however it ends.
    ui::ScopeExit restore([] { core::SetShellMenuForTests(nullptr); });
    InBox([&] {
        dialogs::TEditBox& box = *core::EditBox;
        const auto rightClick = [&](int row) {
            // Clicks at the centre of the row's label, the point the request must carry.
            RECT r{};
            ListView_GetItemRect(box.RunLB, row, &r, LVIR_LABEL);
            const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            // The list waits for the release inside its handling of the press.
            PostMessageW(box.RunLB, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            // Sent after the release is posted, so the release is already queued when the press
            // handler waits for it.
            SendMessageW(box.RunLB, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
            ui::Application::Instance().ProcessMessages();
            return at;
        };
        Type(L"abc");
        ASSERT_TRUE(WaitSettled());
        ASSERT_GT(box.RowCount(), 2);
        // Another row is selected first, to show that the click uses the clicked row, not the
        // selection.
        ListView_SetItemState(box.RunLB, 2, LVIS_SELECTED, LVIS_SELECTED);
        const POINT at = rightClick(1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].window, box.RunLB);
        EXPECT_EQ(asked[0].path, box.RowPath(1)) << "the row clicked, not the one selected before";
        EXPECT_FALSE(asked[0].path.empty());
        EXPECT_EQ(asked[0].point.x, at.x);
        EXPECT_EQ(asked[0].point.y, at.y);

        // "ab" reduces the list to the hint row, whose path is empty.
        Type(L"ab");
        ASSERT_TRUE(WaitSettled());
        ASSERT_EQ(box.RowPath(0), L"");
        rightClick(0);
        EXPECT_EQ(asked.size(), 1u) << "the message row has no menu";
    });
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EditBoxTest, EscapeAFormClickAndAReleaseInTheCloseZoneCloseTheBox) {
    Start();
    Rows({QuickRun(L"0", L"x:%s")}, 1);
    // Width in pixels of the zone at the edit's right end; the cursor test shows the hand there.
    const int zone = Main().Skin.EditBoxButtonSize;
    struct Case {
        const char* name;
        std::function<void(dialogs::TEditBox&, int width)> act;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Escape in the edit", [](dialogs::TEditBox& b, int) { Key(b.Edit1, VK_ESCAPE); }, true},
        {"Escape in the list", [](dialogs::TEditBox& b, int) { Key(b.RunLB, VK_ESCAPE); }, true},
        {"a click on the form",
         [](dialogs::TEditBox& b, int) {
             // A press and release at (2, 2) in the box's own client area.
             SendMessageW(b.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
             SendMessageW(b.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
         },
         true},
        {"a right release past the zone's edge",
         [zone](dialogs::TEditBox& b, int w) { SendMessageW(b.Edit1, WM_RBUTTONUP, 0, MAKELPARAM(w - zone + 1, 3)); },
         true},
        {"a left release on the zone's edge",
         [zone](dialogs::TEditBox& b, int w) { SendMessageW(b.Edit1, WM_LBUTTONUP, 0, MAKELPARAM(w - zone, 3)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool open = true;
        InBox([&] {
            dialogs::TEditBox& box = *core::EditBox;
            // The edit's width comes from its rect in the box's client area, so each case works
            // from the real layout.
            c.act(box, ui::ChildRect(box.Edit1).right - ui::ChildRect(box.Edit1).left);
            // Lets any close that was posted, rather than sent, take effect before Visible is
            // read.
            ui::Application::Instance().ProcessMessages();
            open = box.Visible();
        });
        EXPECT_EQ(open, !c.closes);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EditBoxTest, TheHandShowsOverTheCloseZoneOnly) {
    Start();
    Rows({QuickRun(L"0", L"")}, 1);
    const int zone = Main().Skin.EditBoxButtonSize;
    InBox([&] {
        const HWND edit = core::EditBox->Edit1;
        const int width = ui::ChildRect(edit).right - ui::ChildRect(edit).left;
        // One pixel left of the zone, the zone's first pixel, its last pixel, and the far left.
        for (const int x : {width - zone - 1, width - zone, width - 1, 0}) {
            SCOPED_TRACE(x);
            SendMessageW(edit, WM_MOUSEMOVE, 0, MAKELPARAM(x, 3));
            // Asks the edit to set its cursor for the last mouse move, as Windows would over its
            // client area.
            SendMessageW(edit, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            EXPECT_EQ(GetCursor() == ui::HandPointCursor(), x >= width - zone);
        }
    });
}

TEST_F(EditBoxTest, WithTheListHiddenNoWorkerStarts) {
    WriteIndex();
    Start();
    Rows({QuickRun(L"0", L"")}, 1);
    // A counter of workers started so far. It must be unchanged after typing while the list is
    // hidden.
    const int before = dialogs::SearchWorkersStarted();
    InBox([&] {
        // Run is "0" here, so the list is hidden.
        EXPECT_FALSE(ui::ControlVisible(core::EditBox->RunLB));
        Type(L"abc");
        ui::Application::Instance().ProcessMessages();
        EXPECT_EQ(core::EditBox->RowCount(), 0);
    });
    EXPECT_EQ(dialogs::SearchWorkersStarted(), before);
}

TEST_F(EditBoxTest, EveryShippedSkinKeepsTheResultListAndItsScrollBarInsideTheBox) {
    std::vector<std::wstring> skins;
    WIN32_FIND_DATAW found{};
    // Each subdirectory of the distribution's Themes folder is taken as a shipped skin.
    const HANDLE find = FindFirstFileW((testing_support::DistDir() + L"Themes\\*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..") skins.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    ASSERT_FALSE(skins.empty());
    for (const std::wstring& skin : skins) {
        SCOPED_TRACE(ui::WideToUtf8(skin));
        // Rebuilds the fixture for each skin, so each one starts from a fresh folder and config.
        TearDown();
        SetUp();
        testing_support::CopyTree(testing_support::DistDir() + L"Themes\\" + skin, folder.PathOf(L"Themes\\" + skin));
        // The config names the copied skin, so Start loads it.
        config += L"LastSkin=" + skin + L"\r\n";
        WriteIndex();
        Start();
        const std::wstring ini = folder.PathOf(L"Themes\\" + skin + L"\\skin.ini");
        // -9999 is the default when the key is absent. The check confirms the loaded skin's value
        // equals the ini's.
        EXPECT_EQ(Main().Skin.VistaMenuRightMargin,
                  static_cast<int>(GetPrivateProfileIntW(L"Skin", L"VistaMenuRightMargin", -9999, ini.c_str())))
            << "the skin is loaded and names the list's right inset";
        // Three rows above the quick-run one give the list enough height to scroll with the abc
        // results.
        Rows({File(L"C:\\a.exe"), File(L"C:\\b.exe"), File(L"C:\\c.exe"), QuickRun(L"1", L"")}, 4);
        RECT box{}, list{};
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof(bar);
        InBox([&] {
            dialogs::TEditBox& b = *core::EditBox;
            Type(L"abc");
            ASSERT_TRUE(WaitSettled());
            GetWindowRect(b.Handle(), &box);
            GetWindowRect(b.RunLB, &list);
            GetScrollBarInfo(b.RunLB, OBJID_VSCROLL, &bar);
        });
        const RECT& scroll = bar.rcScrollBar;
        // rgstate[0] is the state of the scroll bar as a whole. It must be shown and on screen for
        // the checks below to mean anything.
        ASSERT_FALSE(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) << "the rows need a scroll bar";
        EXPECT_GT(list.right - list.left, scroll.right - scroll.left) << "room for rows beside the bar";
        // Both the list and its scroll bar must lie within the box's screen rect on every side.
        for (const RECT& r : {list, scroll}) {
            EXPECT_GE(r.left, box.left);
            EXPECT_LE(r.right, box.right);
            EXPECT_GE(r.top, box.top);
            EXPECT_LE(r.bottom, box.bottom);
        }
    }
}

TEST_F(EditBoxTest, LayoutFollowsTheSkinAndTheLayeredAttributesTheTransparency) {
    Start();
    auto& main = Main();
    struct Case {
        bool captions;
        std::uint8_t transparency;
        const wchar_t* run;
        int row;  // 1-based, the quick-run one
    };
    // Each case varies captions, transparency, Run and the quick-run row's place. Transparency 200
    // checks the cap at 100.
    for (const Case c : {Case{false, 100, L"1", 3}, Case{true, 50, L"1", 2}, Case{false, 0, L"0", 1},
                         Case{true, 200, L"1", 1}}) {
        SCOPED_TRACE(testing::Message() << c.captions << " " << int{c.transparency} << " " << c.row);
        main.Skin.ShowCaption = c.captions;
        main.Settings.BackgroundTransparent = c.transparency;
        // c.row - 1 plain rows come first, so the quick-run row ends up at position c.row.
        std::vector<core::TLNItem> items(static_cast<size_t>(c.row - 1), File(L"C:\\a.exe"));
        items.push_back(QuickRun(c.run, L""));
        Rows(items, c.row);
        // The level width that the box takes when captions are shown.
        main.LevelWidths[1] = 300;
        RECT box{}, edit{}, list{};
        bool listVisible = false;
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        InBox([&] {
            dialogs::TEditBox& b = *core::EditBox;
            GetWindowRect(b.Handle(), &box);
            edit = ui::ChildRect(b.Edit1);
            list = ui::ChildRect(b.RunLB);
            listVisible = ui::ControlVisible(b.RunLB);
            GetLayeredWindowAttributes(b.Handle(), &key, &alpha, &flags);
        });
        const auto& skin = main.Skin;
        // With captions the box is as wide as the level (300), otherwise as wide as the skin's
        // EditBoxWidth.
        const int boxWidth = c.captions ? 300 : skin.EditBoxWidth;
        // One ItemSize per row up to the quick-run one. For row 3 with ItemSize 20, the box is 60
        // high, the list gets the top 40, and the edit sits in the last 20.
        const int boxHeight = (c.row - 1) * skin.ItemSize + skin.ItemSize;
        EXPECT_EQ(box.left, main.Left());
        EXPECT_EQ(box.top, main.Top() + skin.HeaderSize);
        EXPECT_EQ(box.right - box.left, boxWidth);
        EXPECT_EQ(box.bottom - box.top, boxHeight);
        EXPECT_EQ(edit.left, skin.EditBoxX);
        // The edit is placed in the box's last row, offset by the skin's EditBoxY.
        EXPECT_EQ(edit.top, boxHeight - skin.ItemSize + skin.EditBoxY);
        EXPECT_EQ(edit.bottom - edit.top, skin.EditBoxHeight);
        EXPECT_EQ(edit.right - edit.left, core::QuickRunEditWidth(skin, 300));
        EXPECT_EQ(listVisible, std::wstring(c.run) == L"1");
        EXPECT_EQ(list.left, skin.VistaMenuLeftMargin);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.bottom - list.top, (c.row - 1) * skin.ItemSize);
        // With captions the list spans the level width minus both margins; without them it is
        // EditBoxWidth wide.
        EXPECT_EQ(list.right - list.left,
                  c.captions ? 300 - skin.VistaMenuLeftMargin - skin.VistaMenuRightMargin : skin.EditBoxWidth);
        // The box is layered with both a colour key and an alpha.
        EXPECT_EQ(key, RGB(255, 0, 255));
        EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
        // Transparency is capped at 100 and scaled to 0 to 255. 50 gives 127.5 before
        // ui::RoundEven, 200 is capped to 255, and 0 gives 0.
        EXPECT_EQ(alpha, static_cast<BYTE>(ui::RoundEven(std::min<int>(c.transparency, 100) * 255 / 100.0)));
    }
}

}  // namespace
