// The real Zarvo.exe over files made by hand to hurt it: a menu with a caption of
// thousands of characters and a group of thousands of rows, a hover sound whose
// headers point past its end, a splash picture larger than the screen. The program
// keeps answering and keeps its menu.
#include "e2e_helpers.h"
#include "support/png_file.h"
#include "support/process.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using e2e::kHeader;
using e2e::kRow;
using e2e::kTop;

std::string Item(const std::string& caption, const std::string& subitems = "") {
    return "<item><Run>x.exe</Run><Type>" + std::string(subitems.empty() ? "0" : "2") + "</Type><Caption>" + caption +
           "</Caption><subitem>" + subitems + "</subitem></item>";
}

std::string Menu(const std::string& items) { return "<?xml version=\"1.0\"?>\r\n<Items>" + items + "</Items>\r\n"; }

// The main window answers a message within the time of a hang check, not of a
// speed goal: a freeze held it for minutes.
bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// Keeps asking for two seconds: each answer comes at once.
bool KeepsAnswering(HWND window) {
    for (int i = 0; i < 10; ++i) {
        if (!Answers(window)) return false;
        Sleep(200);
    }
    return true;
}

std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// The rows of the shipped Slate skin.
constexpr int kSlateHeader = 14;
constexpr int kSlateRow = 40;

class HostileFilesE2E : public e2e::ProgramTest {};

TEST_F(HostileFilesE2E, ALongCaptionKeepsTheProgramAnsweringAndAHugeGroupLeavesItAnswering) {
    std::string huge;
    for (int i = 0; i < 2000; ++i) huge += Item("Row " + std::to_string(i));
    folder.WriteFile(L"1.xml", Menu(Item("Long", Item(std::string(5000, 'W'))) + Item("Huge", huge)));
    // The shipped skin, which draws captions over a see-through panel.
    folder.WriteUtf16(L"config.ini", L"[General]\r\nHideSplashScreen=1\r\nLastSkin=Slate\r\nPosition=0\r\nY=300\r\n"
                                     L"HideGroupDelay=0\r\n");
    zarvo.Start(folder);
    HWND main = zarvo.WaitForWindow(L"TForm1");
    HWND form2 = zarvo.WaitForWindow(L"TForm2");
    ASSERT_TRUE(main && form2);
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) && e2e::RectOf(main).top == kTop; }));
    const RECT m = e2e::RectOf(main);
    const int x = m.left + 20;

    // A hang check, not a speed goal: measuring and outlining the whole caption held
    // the program for minutes; cut, it is under a second.
    e2e::MoveTo(x, kTop + kSlateHeader + kSlateRow / 2);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(form2) != FALSE; }, 30000))
        << "the sub-menu with the long caption opens";
    EXPECT_TRUE(KeepsAnswering(main)) << "after the group with the long caption";

    // The 2000 rows are prepared up to the window's size bound: some 800 rows of icons
    // and outlined captions, seconds under Wine, under the wait cursor. The window
    // takes its size at the end of that; the program then answers again within the
    // bound of a hang check, and from then on at once.
    e2e::MoveTo(x, kTop + kSlateHeader + kSlateRow + kSlateRow / 2);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::RectOf(form2).bottom - e2e::RectOf(form2).top > 10 * kSlateRow; }, 30000))
        << "the huge group was prepared";
    // Not "abort if hung": the preparation may keep the queue waiting for more than
    // the five seconds after which the system calls a window hung.
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) << "the group of 2000 rows";
    EXPECT_TRUE(KeepsAnswering(main)) << "after the group of 2000 rows";
    EXPECT_TRUE(zarvo.IsRunning());
}

TEST_F(HostileFilesE2E, AHoverSoundWhoseChunkClaimsMoreThanTheFileHoldsIsLeftOut) {
    const std::string fmt = Le32(1 | 1u << 16) + Le32(22050) + Le32(44100) + Le32(2 | 16u << 16);
    const std::string samples(2000, '\0');
    const std::string cases[] = {
        "fmt " + Le32(0x00FFFFF0) + fmt + "data" + Le32(2000) + samples,
        "fmt " + Le32(16) + fmt + "LIST" + Le32(0x00FFFFF0) + "INFO" + "data" + Le32(2000) + samples,
    };
    for (const std::string& chunks : cases) {
        SCOPED_TRACE(chunks.substr(16, 4));
        folder.WriteFile(L"move.wav", "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks);
        folder.WriteFile(L"1.xml", Menu(Item("A") + Item("B")));
        e2e::WriteRowSkin(folder, L"HostileTest", L"[Effects]\r\nMoveSound=1\r\n");
        testing_support::ZarvoProcess program;
        program.Start(folder);
        HWND main = program.WaitForWindow(L"TForm1");
        ASSERT_TRUE(main);
        ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) && e2e::RectOf(main).top == kTop; }));
        const int x = e2e::RectOf(main).left + 20;
        e2e::MoveTo(x, kTop + kHeader + kRow / 2);
        Sleep(300);
        e2e::MoveTo(x, kTop + kHeader + kRow + kRow / 2);
        EXPECT_TRUE(KeepsAnswering(main));
        EXPECT_TRUE(program.IsRunning()) << "the hover played the sound";
        e2e::MoveTo(640, 600);
        program.Close();
        EXPECT_TRUE(program.WaitForExit());
        EXPECT_EQ(program.ExitCode(), 0u);
    }
}

TEST_F(HostileFilesE2E, ASplashPictureLargerThanTheScreenIsNotShownAndTheMenuIs) {
    const int side = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) + 1;
    folder.WriteFile(L"splash.png", testing_support::SolidPng(side, side, 0xFF336699));
    folder.WriteFile(L"1.xml", Menu(Item("A")));
    folder.WriteUtf16(L"config.ini", L"[General]\r\nPosition=0\r\nY=300\r\n");
    zarvo.Start(folder);
    // Polled from the start: the splash of a good picture stays up through start-up.
    bool splashShown = false;
    HWND main = nullptr;
    const bool menuShown = e2e::WaitUntil([&] {
        for (HWND window : zarvo.TopLevelWindows()) {
            const std::wstring name = zarvo.ClassOf(window);
            if (name == L"TSplash" && IsWindowVisible(window)) splashShown = true;
            if (name == L"TForm1") main = window;
        }
        return main && IsWindowVisible(main);
    }, 30000);
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(splashShown);
    ASSERT_TRUE(main);
    EXPECT_TRUE(Answers(main));
}

}  // namespace
