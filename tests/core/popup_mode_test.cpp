// The rule for a menu file named by another process through a global atom or on the
// command line.
#include "core/popup_mode.h"
#include "support/temp_folder.h"
#include "ui/files.h"

#include <gtest/gtest.h>

namespace {

// Each name is checked alone, with no file on disk. The table covers parent steps with either
// separator; absolute, drive-relative, rooted and UNC paths; stream names; the extension's letter
// case; and device names with an extension, with a trailing space or dot, or as a folder part.
// Near misses beside them are accepted.
TEST(PopupModeNames, OnlyAPlainRelativeXmlNameIsAccepted) {
    struct Case {
        const wchar_t* name;
        bool accepted;
    };
    const Case cases[] = {
        {L"2.xml", true},
        {L"menus\\work.xml", true},
        {L"a..b.xml", true},  // dots inside a name are no parent step
        {L"", false},
        {L".xml", false},
        {L"2.XML", false},  // the command line's rule: exactly ".xml"
        {L"2.xml.bak", false},
        {L"config.ini", false},
        {L"..\\x.xml", false},
        {L"sub\\..\\..\\x.xml", false},
        {L"sub/../x.xml", false},
        {L"..", false},
        {L"C:\\Zarvo\\1.xml", false},
        {L"C:1.xml", false},
        {L"\\1.xml", false},
        {L"/1.xml", false},
        {L"\\\\server\\share\\1.xml", false},
        {L"1.xml:stream.xml", false},
        // Names Windows opens as devices in every folder: a read of one waits for good.
        {L"aux.xml", false},
        {L"COM1.xml", false},
        {L"com9.xml", false},
        {L"Lpt1.xml", false},
        {L"nul.xml", false},
        {L"con.xml", false},
        {L"prn.xml", false},
        {L"conin$.xml", false},
        {L"CONOUT$.xml", false},
        {L"aux .xml", false},
        {L"com\u00B9.xml", false},
        {L"menus\\nul\\a.xml", false},
        {L"con.d\\a.xml", false},
        {L"nul. \\a.xml", false},
        {L"com10.xml", true},
        {L"com0.xml", true},
        {L"auxiliary.xml", true},
        {L"console\\a.xml", true},
        {L"lpt.xml", true},
    };
    // Each mismatch prints the name that failed.
    for (const Case& c : cases) EXPECT_EQ(core::IsAcceptedMenuFileName(c.name), c.accepted) << c.name;
}

// Inside a real folder, a subfolder, a missing file and device names with or without an extension
// count as neither existing nor a disk file; the written a.xml passes both checks.
TEST(PopupModeNames, AFileIsNeverADeviceNameAndADiskFileIsOneThatOpens) {
    testing_support::TempFolder folder;
    folder.WriteFile(L"a.xml", "<Items/>");
    folder.WriteFile(L"sub\\b.txt", "");
    EXPECT_TRUE(ui::FileExists(folder.PathOf(L"a.xml")));
    EXPECT_TRUE(ui::IsDiskFile(folder.PathOf(L"a.xml")));
    for (const wchar_t* name : {L"sub", L"missing.xml", L"nul", L"aux.xml", L"COM1", L"con.txt"}) {
        EXPECT_FALSE(ui::FileExists(folder.PathOf(name))) << name;
        EXPECT_FALSE(ui::IsDiskFile(folder.PathOf(name))) << name;
    }
    EXPECT_FALSE(ui::FileExists(L"NUL"));
}

// 0 is no atom, and 4711 lies in the integer-atom range, so neither has a string name. A string
// atom added here reads back as its text and is then deleted, leaving the global table as it was
// found.
TEST(PopupModeNames, IntegerAndMissingAtomsHaveNoName) {
    EXPECT_EQ(core::GlobalAtomName(0), L"");
    EXPECT_EQ(core::GlobalAtomName(4711), L"");
    const ATOM atom = GlobalAddAtomW(L"zarvo-atom-name.xml");
    ASSERT_NE(atom, 0);
    EXPECT_EQ(core::GlobalAtomName(atom), L"zarvo-atom-name.xml");
    GlobalDeleteAtom(atom);
}

}  // namespace
