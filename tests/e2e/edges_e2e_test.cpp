// The real Zarvo.exe with the shipped skin and settings at each of the four screen
// edges: pointing at the edge brings the whole menu out there, and its row launches.
#include "e2e_helpers.h"
#include "support/marker_log.h"

#include <ostream>
#include <string>

namespace {

// The shipped skin's header and row heights.
constexpr int kHeader = 14;
constexpr int kRow = 40;

struct EdgeCase {
    int position;
    const char* name;
};

// The test's name shows the edge, not the bytes of the case.
void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }

class EdgesE2E : public e2e::ProgramTest, public ::testing::WithParamInterface<EdgeCase> {};

// The window lies wholly on the screen with its side against the edge it belongs to.
::testing::AssertionResult ShownAtEdge(HWND window, int position) {
    const RECT r = e2e::RectOf(window);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (!IsWindowVisible(window)) return ::testing::AssertionFailure() << "not visible";
    const bool inside = r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
    const bool atEdge = position == 0   ? r.left == 0
                        : position == 1 ? r.right == width
                        : position == 2 ? r.bottom == height
                                        : r.top == 0;
    if (inside && atEdge) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                         << ") on a " << width << " x " << height << " screen";
}

// A point on the screen's outermost pixels, level with the window's first row.
POINT EdgePoint(HWND window, int position) {
    const RECT r = e2e::RectOf(window);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int midX = (r.left + r.right) / 2;
    switch (position) {
    case 0: return POINT{1, r.top + kHeader + kRow / 2};
    case 1: return POINT{width - 2, r.top + kHeader + kRow / 2};
    case 2: return POINT{midX, height - 2};
    default: return POINT{midX, 1};
    }
}

TEST_P(EdgesE2E, PointingAtTheEdgeShowsTheWholeMenuThereAndARowLaunches) {
    const EdgeCase edge = GetParam();
    folder.CopyFileIn(testing_support::MarkerExePath(), L"bin\\marker.exe");
    const std::string marker = ui::WideToUtf8(folder.PathOf(L"bin\\marker.exe"));
    folder.WriteFile(L"1.xml", "<?xml version=\"1.0\"?>\r\n<Items><item><Run>" + marker + "</Run><Params>" +
                                   edge.name + "</Params><Type>0</Type><Caption>Marker</Caption></item>"
                                   "<item><Run>b.exe</Run><Type>0</Type><Caption>B</Caption></item></Items>\r\n");
    // The shipped config.ini with the edge chosen (and no splash to wait for).
    folder.WriteUtf16(L"config.ini", L"[General]\r\nLastSkin=Slate\r\nDisableTab=1\r\nHideSplashScreen=1\r\n"
                                     L"Position=" + std::to_wstring(edge.position) +
                                     L"\r\n\r\n[Effects]\r\nDisableAnimation=1\r\n");
    zarvo.Start(folder);
    ASSERT_TRUE(zarvo.WaitForWindow(L"TEditBox"));
    HWND main = zarvo.WaitForWindow(L"TForm1");
    ASSERT_TRUE(main);
    ASSERT_TRUE(e2e::WaitUntil([main] { return IsWindowVisible(main) != FALSE; }));

    const POINT atEdge = EdgePoint(main, edge.position);
    e2e::MoveTo(atEdge.x, atEdge.y);
    ASSERT_TRUE(e2e::WaitUntil([&] { return static_cast<bool>(ShownAtEdge(main, edge.position)); }))
        << ShownAtEdge(main, edge.position);

    // The middle of the first row, then the default launch: a double click.
    const RECT r = e2e::RectOf(main);
    e2e::MoveTo((r.left + r.right) / 2, r.top + kHeader + kRow / 2);
    Sleep(300);
    for (int i = 0; i < 2; ++i) {
        e2e::SendMouse(MOUSEEVENTF_LEFTDOWN);
        e2e::SendMouse(MOUSEEVENTF_LEFTUP);
    }
    const auto records = testing_support::WaitForMarkerLog(folder.PathOf(L"bin\\marker.log"), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].commandLine.find(ui::Utf8ToWide(edge.name)), std::wstring::npos) << records[0].commandLine;
}

INSTANTIATE_TEST_SUITE_P(FourEdges, EdgesE2E,
                         ::testing::Values(EdgeCase{0, "left"}, EdgeCase{1, "right"}, EdgeCase{2, "bottom"},
                                           EdgeCase{3, "top"}),
                         [](const ::testing::TestParamInfo<EdgeCase>& tested) {
                             return std::string(tested.param.name);
                         });

}  // namespace
