// The real Zarvo.exe with the test plug-in in plugins\: a real click on a plug-in
// row, a plug-in that faults in its click or while it loads, and one that writes
// past the shared buffer.
#include "e2e_helpers.h"
#include "support/process.h"
#include "support/program_folder.h"
#include "ui/strings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The second row, with Run naming P.dll and Type 11, is the row whose click these tests expect to
// reach the plug-in. Row A above it puts that row one row below the header, which PointAtPluginRow
// and the expected rectangle both count on.
constexpr char kMenu[] = "<?xml version=\"1.0\"?>\r\n<Items>"
                         "<item><Run>a.exe</Run><Type>0</Type><Caption>A</Caption></item>"
                         "<item><Run>P.dll</Run><Type>11</Type><Caption>Plug-in</Caption></item></Items>\r\n";

class PluginsE2E : public e2e::ProgramTest {
protected:
    // The button is released before the base teardown, so a test that stopped between a press and
    // a release does not hand a held left button to the next test's pointer input.
    void TearDown() override {
        e2e::SendMouse(MOUSEEVENTF_LEFTUP);
        ProgramTest::TearDown();
    }

    // Each call overwrites the library, its script and 1.xml, so the fault test can call it once
    // per pass with a different script.
    void AddPlugin(const std::string& script) {
        folder.CopyFileIn(testing_support::TestExeDir() + L"test_plugin.dll", L"plugins\\P.dll");
        folder.WriteFile(L"plugins\\P.txt", script);
        folder.WriteFile(L"1.xml", kMenu);
    }
    // An absent plugins.log reads as empty, so the polls that search it just keep waiting until
    // the first entry is written.
    std::string Log() const { return folder.Exists(L"plugins.log") ? folder.ReadFile(L"plugins.log") : ""; }

    // The main window once it shows, and the pointer moved onto its second row.
    RECT PointAtPluginRow() { return PointAtPluginRow(zarvo); }
    // The process is a parameter so the fault test can point at its own local ZarvoProcess. The
    // checks are EXPECTs because gtest's ASSERT macros only work in functions returning void.
    RECT PointAtPluginRow(const testing_support::ZarvoProcess& program) {
        const HWND main = program.WaitForWindow(L"TForm1");
        EXPECT_TRUE(main);
        EXPECT_TRUE(e2e::WaitUntil([main] { return IsWindowVisible(main) != FALSE; }));
        RECT m = e2e::RectOf(main);
        // x is the window's horizontal middle; y is half a row into the second row, below the
        // header and the first row.
        e2e::MoveTo(m.left + (m.right - m.left) / 2, m.top + e2e::kHeader + e2e::kRow + e2e::kRow / 2);
        // Still in place: a slide may have been under way.
        EXPECT_TRUE(e2e::WaitUntil([&] {
            const RECT now = e2e::RectOf(main);
            const bool same = EqualRect(&now, &m);
            // Each pass keeps the latest read, so the rectangle returned is the one that held
            // still across two reads.
            m = now;
            return same;
        }));
        // A pause so the pointer's arrival has been handled before the caller clicks.
        Sleep(300);
        return m;
    }
    void Click() {
        e2e::SendMouse(MOUSEEVENTF_LEFTDOWN);
        e2e::SendMouse(MOUSEEVENTF_LEFTUP);
    }
};

TEST_F(PluginsE2E, ARealClickHandsThePluginItsRowsRectangleAndSavesTheCaptionItReturns) {
    e2e::WriteRowSkin(folder, L"PluginTest");
    AddPlugin("caption 034e6577\r\n");  // "New"
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    const RECT m = PointAtPluginRow();
    Click();
    ASSERT_TRUE(e2e::WaitUntil([this] { return Log().find(" _OnClick ") != std::string::npos; }));
    // The expected text is left,top,right,bottom in screen coordinates. For example, with m.left
    // 0, m.top 300, m.right 36, kHeader 16 and kRow 36, the log must hold "P.dll _OnClick
    // 0,352,36,388 ".
    const int top = m.top + e2e::kHeader + e2e::kRow;
    const std::string rect = std::to_string(m.left) + "," + std::to_string(top) + "," + std::to_string(m.right) +
                             "," + std::to_string(top + e2e::kRow);
    // The trailing space keeps a longer number that merely begins with the expected bottom from
    // matching.
    EXPECT_NE(Log().find("P.dll _OnClick " + rect + " "), std::string::npos) << Log();
    // The reply counts only once it is saved: the file must still hold two rows, with the
    // plug-in's caption on the second.
    EXPECT_TRUE(e2e::WaitUntil([this] {
        const std::vector<std::string> captions = e2e::Values(folder.ReadFile(L"1.xml"), "Caption");
        return captions.size() == 2 && captions[1] == "New";
    }));
}

// A fault, and an exception that crosses the interface into the host's handlers.
TEST_F(PluginsE2E, APluginThatFaultsEndsTheProgramWithAFailureNoDialogAndTheMenuFileKept) {
    // The fake hook writes hook.log, which each pass below reads to see the order of hook calls.
    folder.Remove(L"zvhook.dll");
    folder.CopyFileIn(testing_support::TestExeDir() + L"fake_zvhook.dll", L"zvhook.dll");
    e2e::WriteRowSkin(folder, L"PluginTest");
    folder.WriteUtf16(L"config.ini", L"[General]\r\nHideSplashScreen=1\r\nLastSkin=PluginTest\r\nPosition=5\r\n");
    // Every pass starts a new process on the same folder. The two logs are removed first, so each
    // pass's checks see only its own run.
    for (const char* failure : {"fault", "throw"}) {
        SCOPED_TRACE(failure);
        AddPlugin(std::string("caption 034e6577\r\n") + failure + "\r\n");
        folder.Remove(L"plugins.log");
        folder.Remove(L"hook.log");
        testing_support::ZarvoProcess program;
        program.Start(folder);
        ASSERT_TRUE(program.WaitForWindow(L"TEditBox"));
        PointAtPluginRow(program);
        // Read before the click, so the check after the exit can show the file left byte for byte
        // as it was, although the script carries a caption.
        const std::string menu = folder.ReadFile(L"1.xml");
        Click();
        EXPECT_EQ(program.WaitForDialog(10000), nullptr) << "neither a message nor a crash dialog";
        ASSERT_TRUE(program.WaitForExit(10000));
        EXPECT_NE(program.ExitCode(), 0u);
        EXPECT_NE(Log().find("P.dll _OnClick "), std::string::npos) << "the failure came from the click";
        const std::string hooks = folder.ReadFile(L"hook.log");
        // The size check keeps substr from throwing std::out_of_range on a log shorter than nine
        // bytes.
        ASSERT_GE(hooks.size(), 9u);
        EXPECT_EQ(hooks.substr(hooks.size() - 9), "Hook(0)\r\n") << "the hook went first: " << hooks;
        EXPECT_EQ(folder.ReadFile(L"1.xml"), menu);
        EXPECT_EQ(Log().find("_UnloadPlugin"), std::string::npos) << "nothing calls back into the failed plug-in";
        // The pointer is reset between passes, so the next pass's move onto the row starts from
        // elsewhere.
        e2e::SendMouse(MOUSEEVENTF_LEFTUP);
        e2e::MoveTo(640, 600);
    }
}

TEST_F(PluginsE2E, APluginThatEndsTheStartWhileLoadingIsNamedAndSkippedUntilItIsReplaced) {
    e2e::WriteRowSkin(folder, L"PluginTest");
    AddPlugin("");
    // P.load holds the script for the load step, so this plug-in faults while loading rather than
    // on a click.
    folder.WriteFile(L"plugins\\P.load", "fault\r\n");
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForExit(20000)) << "the first start ends inside the plug-in";
    EXPECT_NE(zarvo.ExitCode(), 0u);

    testing_support::ZarvoProcess second;
    second.Start(folder);
    const HWND dialog = second.WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_NE(second.DialogText(dialog).find(L"The plug-in \"P.dll\" stopped Zarvo while loading and was not loaded."),
              std::wstring::npos)
        << ui::WideToUtf8(second.DialogText(dialog));
    second.ClickDialogButton(dialog, IDOK);
    const HWND main = second.WaitForWindow(L"TForm1");
    ASSERT_TRUE(main);
    EXPECT_TRUE(e2e::WaitUntil([main] { return IsWindowVisible(main) != FALSE; })) << "the menu shows";
    second.Close();
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0u);
    // Only the first start's load line is in the log; the second start skipped the plug-in and
    // only reported it.
    EXPECT_EQ(Log(), "P.dll _LoadPlugin\r\n") << "the second start never called it";

    // A replaced library (another size) is tried again.
    folder.Remove(L"plugins\\P.load");
    folder.WriteFile(L"plugins\\P.dll", folder.ReadFile(L"plugins\\P.dll") + std::string(512, '\0'));
    testing_support::ZarvoProcess third;
    third.Start(folder);
    ASSERT_TRUE(third.WaitForWindow(L"TEditBox"));
    // With a zero timeout this checks once that no message is up after the window appeared.
    EXPECT_EQ(third.WaitForDialog(0), nullptr);
    EXPECT_EQ(Log(), "P.dll _LoadPlugin\r\nP.dll _LoadPlugin\r\n");
    third.Close();
    ASSERT_TRUE(third.WaitForExit());
    // PluginLoad.dat is checked only after a load that did not fail.
    EXPECT_FALSE(folder.Exists(L"PluginLoad.dat")) << "a clean load leaves no marker";
}

TEST_F(PluginsE2E, APluginThatWritesPastTheBufferLeavesTheCloseClean) {
    e2e::WriteRowSkin(folder, L"PluginTest");
    AddPlugin("past 200\r\n");
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    PointAtPluginRow();
    Click();
    ASSERT_TRUE(e2e::WaitUntil([this] { return Log().find(" _OnClick ") != std::string::npos; }));
    // The pointer leaves the menu before Close, so no hover is under way as the program ends.
    e2e::MoveTo(640, 600);
    ASSERT_TRUE(zarvo.Close());
    ASSERT_TRUE(zarvo.WaitForExit());
    EXPECT_EQ(zarvo.ExitCode(), 0u);
    // The unload call still reaches the plug-in after its write past the buffer.
    EXPECT_NE(Log().find("P.dll _UnloadPlugin"), std::string::npos);
}

}  // namespace
