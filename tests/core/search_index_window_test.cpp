// The index build at start-up on its worker while the menu answers, the close during a
// build, and a folder item's listing filled on a hover and kept in the menu file.
#include "menu_input_fixture.h"

#include "core/folder_menu.h"
#include "core/search_index.h"
#include "slowed_walk.h"
#include "popups/form2.h"
#include "support/held_file.h"
#include "ui/handles.h"
#include "ui/sessions.h"
#include "ui/strings.h"
#include "ui/xml_document.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// Runs the GUI thread's messages until `done` is set.
void PumpUntil(const std::atomic<bool>& done) {
    // The loop only re-checks `done` between batches of messages, so it returns after the batch in
    // which the probe thread finished.
    while (!done) {
        MSG msg;
        // PeekMessageW also delivers messages sent from other threads, which is how the probe's
        // WM_NULL to a window owned by this thread gets its answer.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // With no handles this sleeps up to 10 ms or until input arrives, so the loop neither
        // spins nor waits long to see `done`.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

class IndexOnStartTest : public MainWindowTest {
protected:
    // Clears the walk hook so a slowed or stuck enumeration set by one test never reaches the
    // next.
    void TearDown() override {
        core::SetFolderEnumerationForTests(std::nullopt);
        MainWindowTest::TearDown();
    }
};

TEST_F(IndexOnStartTest, TheMenuAnswersDuringTheBuildAndTheCloseStopsItLeavingTheOldIndex) {
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) folder.WriteFile(L"tree\\f" + std::to_wstring(i) + L".txt", "f");
    // index.txt lists the folder to walk; Index.dat holds known text so the checks at the end can
    // tell whether the build replaced it.
    folder.WriteFile(L"index.txt", ui::WideToAnsi(folder.PathOf(L"tree")) + "\r\n");
    folder.WriteFile(L"Index.dat", "old\r\n");
    config += L"IndexOnStart=1\r\n";
    // 30 ms an entry: the whole walk would take 9 s, longer than the close waits.
    auto entries = std::make_shared<std::atomic<int>>(0);
    // The counter is shared with the hook so the test can read at the end how many entries the
    // walk reached before it stopped.
    core::SetFolderEnumerationForTests(SlowedWalk(entries, 30));
    Start();
    // A zero wait only polls, so false here means the build is still running after the window came
    // up.
    ASSERT_FALSE(core::WaitForIndexBuild(0)) << "the window is up while the build runs";

    std::atomic<bool> done{false};
    LRESULT answered = 0;
    DWORD_PTR result = 0;
    const HWND main = Main().Handle();
    // The window belongs to this thread, so the probe's send is only answered while this thread
    // pumps; SendMessageTimeoutW returns 0 if 3 s pass or the window is judged hung.
    std::thread probe([&] {
        answered = SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &result);
        done = true;
    });
    PumpUntil(done);
    probe.join();
    EXPECT_NE(answered, 0) << "the main window answers during the build";
    EXPECT_FALSE(core::WaitForIndexBuild(0));

    // Closing the forms is what cancels the build; the zero wait right after proves the close
    // itself waited for the worker to finish.
    core::DestroyForms();
    EXPECT_TRUE(core::WaitForIndexBuild(0)) << "the close waited for the cancelled build to end";
    // At 30 ms an entry, reaching 150 of the 300 entries would take 4.5 s, so a count below that
    // shows the walk was stopped early.
    EXPECT_LT(entries->load(), kFiles / 2);
    EXPECT_EQ(folder.ReadFile(L"Index.dat"), "old\r\n");
    EXPECT_FALSE(folder.Exists(L"Index.dat.tmp"));
}

TEST_F(IndexOnStartTest, AFolderListAnotherProgramHoldsLeavesTheIndexAsItWas) {
    folder.WriteFile(L"tree\\f.txt", "f");
    folder.WriteFile(L"index.txt", ui::WideToAnsi(folder.PathOf(L"tree")) + "\r\n");
    folder.WriteFile(L"Index.dat", "old\r\n");
    config += L"IndexOnStart=1\r\n";
    // Share mode 0 keeps the build from even reading index.txt, and it must then end without
    // touching Index.dat or leaving its temporary file.
    testing_support::FileHeldOpen held(folder.PathOf(L"index.txt"), 0);
    ASSERT_TRUE(held.IsOpen());
    Start();
    ASSERT_TRUE(core::WaitForIndexBuild(10000));
    EXPECT_EQ(folder.ReadFile(L"Index.dat"), "old\r\n");
    EXPECT_FALSE(folder.Exists(L"Index.dat.tmp"));
}

// A walk held in one call longer than the close waits, as a dead network share holds it.
TEST_F(IndexOnStartTest, ABuildThatOutlivesTheClosesWaitRemovesItsTemporaryFileWhenItEnds) {
    folder.WriteFile(L"tree\\a.txt", "a");
    folder.WriteFile(L"tree\\b.txt", "b");
    folder.WriteFile(L"index.txt", ui::WideToAnsi(folder.PathOf(L"tree")) + "\r\n");
    folder.WriteFile(L"Index.dat", "old\r\n");
    config += L"IndexOnStart=1\r\n";
    // Shared: the build holds them until it ends, whatever the test does meanwhile.
    const std::shared_ptr<void> release(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
    const auto held = std::make_shared<std::atomic<bool>>(false);
    // Sets the event on every way out of the test, a failed ASSERT included, so the worker is
    // never left blocked after the test ends.
    ui::ScopeExit letGo([release] { SetEvent(release.get()); });
    core::FolderEnumeration stuck = core::RealFolderEnumeration();
    // Wraps the real FindNext: the first call flags `held` and blocks until `release` is set, then
    // carries on with the real call.
    stuck.FindNext = [next = stuck.FindNext, release, held](HANDLE find, WIN32_FIND_DATAW& data) {
        *held = true;
        WaitForSingleObject(release.get(), INFINITE);
        return next(find, data);
    };
    core::SetFolderEnumerationForTests(stuck);
    Start();
    while (!*held) Sleep(1);
    ASSERT_TRUE(folder.Exists(L"Index.dat.tmp")) << "the build is writing";

    core::DestroyForms();
    ASSERT_FALSE(core::WaitForIndexBuild(0)) << "the build outlived the close's wait";
    // Only now is the walk let go; the build then has to clean up its temporary file and leave the
    // old index in place.
    SetEvent(release.get());
    ASSERT_TRUE(core::WaitForIndexBuild(10000));
    EXPECT_EQ(folder.ReadFile(L"Index.dat"), "old\r\n");
    EXPECT_FALSE(folder.Exists(L"Index.dat.tmp"));
}

class FolderMenuHoverTest : public MenuInputTest {};

// Builds a menu of two items: a folder item (Type 1, Run set to the folder, Params set to the
// filter) whose subitem list holds one stale Type 55 row, then a plain item; the hover must
// replace the stale row.
std::string FolderMenuXml(const std::wstring& folder, const std::string& filter) {
    return "<?xml version=\"1.0\"?>\r\n<Items><item><Run>" + ui::WideToUtf8(folder) +
           "</Run><Params>" + filter +
           "</Params><Type>1</Type><Caption>F</Caption><Param1>1</Param1><subitem>"
           "<item><Run>stale</Run><Type>55</Type><Caption>stale</Caption></item></subitem></item>"
           "<item><Run>x</Run><Type>0</Type><Caption>x</Caption></item></Items>\r\n";
}

TEST_F(FolderMenuHoverTest, AHoverListsTheFolderThroughItsFilterAndKeepsTheRowsInTheMenuFile) {
    for (const wchar_t* name : {L"a.txt", L"b.TXT", L"c.pdf"}) folder.WriteFile(std::wstring(L"F\\") + name, "x");
    folder.WriteFile(L"F\\sub\\in.txt", "x");
    struct Case {
        const char* name;
        std::wstring folder;
        std::string filter;
        bool heldMenu;  // the menu file cannot be replaced
        std::vector<std::wstring> captions;  // sorted
    };
    const Case cases[] = {
        {"filtered", folder.PathOf(L"F"), "txt", false, {L"a.txt", L"b.TXT"}},
        {"everything", folder.PathOf(L"F"), "", false, {L"a.txt", L"b.TXT", L"c.pdf", L"sub"}},
        // Wine replaces a read-only file, so the save is made to fail as another program
        // holding the file would make it.
        {"a menu file that cannot be replaced", folder.PathOf(L"F"), "", true, {L"a.txt", L"b.TXT", L"c.pdf", L"sub"}},
        {"a missing folder", folder.PathOf(L"missing"), "", false, {}},
    };
    // Each case rewrites 1.xml and starts a fresh window, since the previous case saved its
    // listing into the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string menu = FolderMenuXml(c.folder, c.filter);
        folder.WriteFile(L"1.xml", menu);
        boxes.clear();
        Start();
        ASSERT_TRUE(boxes.empty());
        std::optional<testing_support::FileHeldOpen> held;
        // The file is taken only after Start has loaded the menu, so just the save triggered by
        // the hover runs into the open handle.
        if (c.heldMenu) held.emplace(folder.PathOf(L"1.xml"));
        // Set to a non-zero value so the check after the hover shows that the hover reset it.
        Main().ScrollTop = 3;
        Hover(1);
        EXPECT_EQ(Main().ScrollTop, 0);
        ASSERT_TRUE(core::Form2->Visible());
        std::vector<std::wstring> shown;
        // Every listed row must be Type 55 with Run being the folder path plus its caption; the
        // captions are sorted because the listing order is not checked.
        for (const core::TLNItem& item : Main().ItemLists[2]) {
            EXPECT_EQ(item.Type, 55);
            EXPECT_EQ(item.Run, folder.PathOf(L"F\\") + item.Caption);
            shown.push_back(item.Caption);
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.captions);
        EXPECT_TRUE(boxes.empty()) << "a hover is no edit: nothing is reported";

        // The handle is released first so the file can be read back.
        held.reset();
        const std::string saved = folder.ReadFile(L"1.xml");
        // A held file or a missing folder must leave 1.xml byte for byte as written; otherwise the
        // saved item's subitem count must equal the listed rows, so the stale row is gone.
        if (c.heldMenu || c.folder != folder.PathOf(L"F")) {
            EXPECT_EQ(saved, menu) << "nothing written";
        } else {
            ui::ComSession com;
            ui::XmlDocument doc;
            ASSERT_TRUE(doc.Load(folder.PathOf(L"1.xml")));
            EXPECT_EQ(doc.Root().ElementAt(0).Child(L"subitem").ElementCount(), c.captions.size());
        }
        // Closes the forms so the next case's Start begins with no window.
        core::DestroyForms();
    }
}

}  // namespace
