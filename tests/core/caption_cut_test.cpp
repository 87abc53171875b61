// The caption as the menus and the hint measure and draw it.
#include "render/menu_images.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownCaption, CaptionsLongerThanTheDialogsLimitAreCutToItWithAnEllipsis) {
    const std::wstring exact(core::kMaxShownCaption, L'a');
    EXPECT_EQ(core::ShownCaption(L""), L"");
    EXPECT_EQ(core::ShownCaption(L"Notepad"), L"Notepad");
    EXPECT_EQ(core::ShownCaption(exact), exact) << "a caption the dialog allows is drawn whole";

    const std::wstring cut = core::ShownCaption(exact + L"b");
    EXPECT_EQ(cut, std::wstring(core::kMaxShownCaption - 1, L'a') + L"\u2026");

    const std::wstring huge = core::ShownCaption(std::wstring(10'000'000, L'x'));
    EXPECT_EQ(huge.size(), core::kMaxShownCaption);
    EXPECT_EQ(huge.back(), L'\u2026');
}

TEST(ShownCaption, TheCutNeverSplitsASurrogatePair) {
    // U+1F600 as a pair whose high half would be the last character kept.
    std::wstring caption(core::kMaxShownCaption - 2, L'a');
    caption += L"\xD83D\xDE00 and more";
    const std::wstring cut = core::ShownCaption(caption);
    EXPECT_EQ(cut, std::wstring(core::kMaxShownCaption - 2, L'a') + L"\u2026");
    EXPECT_LE(cut.size(), core::kMaxShownCaption);
}

}  // namespace
