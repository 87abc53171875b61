/*
 * Checks the ini reader and writer in ui::Ini and the core routines that read and write Settings.
 * Every case builds its own config.ini in a TempFolder and looks at the exact bytes or decoded
 * lines that result. The Ini cases cover keeping a file's encoding (UTF-16 with the FF FE mark,
 * ANSI, UTF-8 with its mark), where edited and added lines land, values that hold line breaks, and
 * files another program holds open. The Settings reads go through ReadAll, which calls the core
 * readers in start-up order; Row tables then compare each field as text through Field. The write
 * cases check which keys each routine writes, and in what order.
 */
#include "core/settings.h"
#include "support/held_file.h"
#include "support/temp_folder.h"
#include "ui/files.h"
#include "ui/ini.h"
#include "ui/strings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

namespace {

using core::Settings;

using testing_support::TempFolder;

// Writes the bytes exactly as given with no mark added, so it is also used to place prepared
// UTF-16 bytes on disk.
void WriteAnsi(const std::wstring& path, const std::string& text) {
    ASSERT_TRUE(ui::WriteFileAtomic(path, text));
}

void WriteUtf16(const std::wstring& path, const std::wstring& text) {
    // On Windows wchar_t is two bytes little-endian, so the FF FE mark followed by the raw
    // characters makes a UTF-16LE file.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    ASSERT_TRUE(ui::WriteFileAtomic(path, bytes));
}

// A missing or unreadable file gives an empty string, so here it looks the same as an empty file.
std::string Bytes(const std::wstring& path) { return ui::ReadFileBytes(path).value_or(""); }

// The non-empty lines of a file that starts with the UTF-16 mark.
std::vector<std::wstring> Utf16Lines(const std::wstring& path) {
    std::string bytes = Bytes(path);
    // A missing mark is flagged but decoding still goes on; a file under two bytes gives no lines.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    if (bytes.size() < 2) return {};
    // An odd trailing byte is dropped by the division, e.g. 7 bytes give (7 - 2) / 2 = 2
    // characters.
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text) {
        // Both CR and LF end a line and empty lines are skipped, so "\r\n" and blank lines add no
        // entries.
        if (c == L'\r' || c == L'\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// What start-up reads, in its order.
Settings ReadAll(const std::wstring& iniPath, const std::wstring& appDir, bool vistaOrLater = true) {
    ui::Ini ini(iniPath);
    Settings s;
    // Desktop mode is read first because ReadAppearance needs it; vistaOrLater lets a case act as
    // an older system.
    bool desktopMode = core::ReadDesktopMode(ini);
    s.HideSplashScreen = core::ReadHideSplashScreen(ini);
    core::ReadLock(ini, s);
    core::ReadAppearance(ini, s, desktopMode, vistaOrLater);
    core::ReadRemaining(ini, s, appDir);
    return s;
}

// ---- Ini ----------------------------------------------------------------------

TEST(Ini, UnicodeValueSurvivesInAFileItCreates) {
    TempFolder dir;
    ui::Ini ini(dir.PathOf(L"config.ini"));
    // Start-up reads the missing file first; the close then creates it.
    EXPECT_EQ(ini.ReadString(L"General", L"Language", L"none"), L"none");
    EXPECT_EQ(ini.ReadInteger(L"General", L"X", 200), 200);

    ASSERT_TRUE(ini.WriteString(L"General", L"Language", L"Привет ✓"));
    ASSERT_TRUE(ini.WriteInteger(L"General", L"X", -30));

    // The file this write created starts with the UTF-16 mark.
    EXPECT_EQ(Bytes(ini.Path()).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(ini.ReadString(L"General", L"Language", L""), L"Привет ✓");
    // A second Ini on the same path shows the value came from disk and not from state kept in the
    // first object.
    EXPECT_EQ(ui::Ini(ini.Path()).ReadInteger(L"General", L"X", 0), -30);
}

TEST(Ini, ExistingAnsiFileStaysAnsi) {
    TempFolder dir;
    const std::wstring path = dir.PathOf(L"config.ini");
    WriteAnsi(path, "[General]\r\nLastSkin=Old\r\n");
    ui::Ini ini(path);

    ASSERT_TRUE(ini.WriteString(L"General", L"Language", L"English"));

    std::string bytes = Bytes(path);
    // The first bytes are still the section header, so no mark was put in front of the ANSI text.
    EXPECT_EQ(bytes.substr(0, 9), "[General]");
    EXPECT_NE(bytes.find("Language=English"), std::string::npos);
    EXPECT_EQ(ini.ReadString(L"General", L"LastSkin", L""), L"Old");
}

TEST(Ini, LongValuesAreReadWhole) {
    TempFolder dir;
    ui::Ini ini(dir.PathOf(L"config.ini"));
    // Around the first buffer's size, where a truncated answer looks like a full one.
    for (size_t length : {254u, 255u, 256u, 257u, 511u, 5000u}) {
        std::wstring value(length, L'a');
        // A different last character means a read that stops early ends in 'a' and fails the
        // comparison.
        value.back() = L'z';
        ASSERT_TRUE(ini.WriteString(L"General", L"WeatherCode", value));
        EXPECT_EQ(ini.ReadString(L"General", L"WeatherCode", L""), value) << length;
    }
}

TEST(Ini, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    TempFolder dir;
    ui::Ini ini(dir.PathOf(L"absent\\config.ini"));
    // Both writers fail, and the check below shows neither created the missing folder.
    EXPECT_FALSE(ini.WriteString(L"General", L"X", L"1"));
    EXPECT_FALSE(ini.WriteInteger(L"General", L"X", 1));
    EXPECT_FALSE(ui::DirectoryExists(dir.PathOf(L"absent")));
}

// Gives the same bytes WriteUtf16 writes, as a value for building expected file contents.
std::string Utf16Bytes(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

// Each row: the file before (nothing: no file), one batch of edits, the exact bytes
// after. Every stored value must also read back through the platform's routines.
TEST(Ini, WriterKeepsEveryOtherLineAndTheFilesEncoding) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::vector<ui::IniEdit> edits;
        std::string after;
    };
    // The lowercase section, lowercase key, unknown key, comment and blank line are there to show
    // the writer keeps each of them.
    const std::wstring utf16Start =
        L"; written by hand\r\n[general]\r\nx=1\r\nUnknown=keep\r\n\r\n[Effects]\r\nZoom=3\r\n";
    // Worked cases: "[general]" matches General and x=1 turns into x=5 keeping its stored case; a
    // new key goes after the last line of its section, before the blank line; a new section goes
    // last; lines kept as LF stay LF, while added lines and a final line that had no break get
    // CRLF; "[Gen" is no header, so X=9 lands after it; "  X  =  1  " matches X and is rewritten
    // as X=7.
    const Case cases[] = {
        {"utf16: replaced in place whatever the case, added at the end of the section, new section last",
         Utf16Bytes(utf16Start),
         {{L"General", L"X", L"5"}, {L"General", L"Language", L"Сланец"}, {L"Weather", L"WeatherCode", L"AB"}},
         Utf16Bytes(L"; written by hand\r\n[general]\r\nx=5\r\nUnknown=keep\r\nLanguage=Сланец\r\n\r\n"
                    L"[Effects]\r\nZoom=3\r\n[Weather]\r\nWeatherCode=AB\r\n")},
        {"ansi stays ansi, its accented text too", std::string("[General]\r\nLastSkin=Old\r\nName=Gr\xFC\xDF" "e\r\n"),
         {{L"General", L"LastSkin", L"New"}},
         "[General]\r\nLastSkin=New\r\nName=Gr\xFC\xDF" "e\r\n"},
        {"ansi that must take Cyrillic becomes utf16 whole", std::string("[General]\r\nName=Gr\xFC\xDF" "e\r\n"),
         {{L"General", L"LastSkin", L"Сланец"}},
         Utf16Bytes(L"[General]\r\nName=Grüße\r\nLastSkin=Сланец\r\n")},
        {"utf8 with its mark stays utf8", std::string("\xEF\xBB\xBF[General]\r\nA=\xC3\xA9\r\n"),
         {{L"General", L"B", L"Сланец"}},
         "\xEF\xBB\xBF[General]\r\nA=\xC3\xA9\r\nB=\xD0\xA1\xD0\xBB\xD0\xB0\xD0\xBD\xD0\xB5\xD1\x86\r\n"},
        {"missing file is created as utf16", std::nullopt, {{L"General", L"X", L"1"}},
         Utf16Bytes(L"[General]\r\nX=1\r\n")},
        {"empty file has no encoding to keep", std::string(), {{L"General", L"X", L"1"}},
         Utf16Bytes(L"[General]\r\nX=1\r\n")},
        {"line feeds alone and a missing last break", std::string("[General]\nX=1\n\n[Weather]\nA=1"),
         {{L"General", L"Y", L"2"}, {L"Weather", L"B", L"3"}},
         "[General]\nX=1\nY=2\n\n[Weather]\nA=1\r\nB=3\r\n"},
        {"only the first of two same sections, only its first key",
         std::string("[General]\r\nX=1\r\nX=2\r\n[General]\r\nX=3\r\n"), {{L"General", L"X", L"9"}},
         "[General]\r\nX=9\r\nX=2\r\n[General]\r\nX=3\r\n"},
        {"keys before any section and lookalike lines are not the key",
         std::string("X=1\r\n[General]\r\n;X=2\r\nXY=3\r\n[Gen\r\n"), {{L"General", L"X", L"9"}},
         "X=1\r\n[General]\r\n;X=2\r\nXY=3\r\n[Gen\r\nX=9\r\n"},
        {"spaces around the key and value are the reader's, kept on other lines",
         std::string("[General]\r\n  X  =  1  \r\n Y = 2\r\n"), {{L"General", L"X", L"7"}},
         "[General]\r\nX=7\r\n Y = 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::wstring path = dir.PathOf(L"config.ini");
        // A case without `before` starts with no file at all.
        if (c.before) WriteAnsi(path, *c.before);
        ui::Ini ini(path);
        // One Write call applies the whole batch of edits.
        EXPECT_TRUE(ini.Write(c.edits));
        EXPECT_EQ(Bytes(path), c.after);
        for (const ui::IniEdit& edit : c.edits)
            EXPECT_EQ(ui::Ini(path).ReadString(edit.section, edit.key, L"(none)"), edit.value);
        // After a successful write the atomic write's temporary file is gone.
        EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(path)));
    }
}

TEST(Ini, ValueThatWouldStartAnotherLineIsRefusedAndTheRestStored) {
    // Each bad value holds a CR, an LF or, in the three-character string, an embedded NUL.
    for (const std::wstring& bad : {std::wstring(L"A\r\n[General]\r\nLastSkin=x"), std::wstring(L"A\nB=1"),
                                   std::wstring(L"A\rB=1"), std::wstring(L"A\0B", 3)}) {
        TempFolder dir;
        const std::wstring path = dir.PathOf(L"config.ini");
        WriteAnsi(path, "[General]\r\nLastSkin=Old\r\n");
        ui::Ini ini(path);
        // The batch reports failure, yet the good edit X=4 is still stored; the refused value
        // never creates the Weather section.
        EXPECT_FALSE(ini.Write({{L"Weather", L"WeatherCode", bad}, {L"General", L"X", L"4"}}));
        EXPECT_FALSE(ini.WriteString(L"Weather", L"WeatherCode", bad));
        EXPECT_EQ(Bytes(path), "[General]\r\nLastSkin=Old\r\nX=4\r\n");
    }
}

TEST(Ini, FileHeldByAnotherProgramIsReportedAndKept) {
    // Without sharing it cannot even be read; with read sharing it cannot be replaced.
    for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
        TempFolder dir;
        const std::wstring path = dir.PathOf(L"config.ini");
        const std::string before = Utf16Bytes(L"[General]\r\nX=1\r\n");
        // The UTF-16 bytes are written raw through WriteAnsi.
        WriteAnsi(path, before);
        {
            testing_support::FileHeldOpen held(path, share);
            ASSERT_TRUE(held.IsOpen());
            // The write fails while the handle is open; the checks after the block, once it is
            // closed, show the file and the temporary name untouched.
            EXPECT_FALSE(ui::Ini(path).WriteString(L"General", L"X", L"2")) << share;
        }
        EXPECT_EQ(Bytes(path), before) << share;
        EXPECT_FALSE(ui::FileExists(ui::AtomicTempName(path))) << share;
    }
}

// ---- reading --------------------------------------------------------------------

// A field of Settings as text, so one table covers every kind.
template <auto Member> std::wstring Field(const Settings& s) {
    // Strings come back as they are; every other kind goes through long long so a byte prints as a
    // number, e.g. a bool true gives "1" and a byte 255 gives "255".
    if constexpr (std::is_same_v<std::decay_t<decltype(s.*Member)>, std::wstring>)
        return s.*Member;
    else
        return std::to_wstring(static_cast<long long>(s.*Member));
}
// Fills two Row fields: KEY(Zoom) gives L"Zoom" and &Field<&Settings::Zoom>, so the Settings
// member must be spelled like its ini key.
#define KEY(name) L## #name, &Field<&Settings::name>

struct Row {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring (*field)(const Settings&);
    // For a table row that still expects a value, nullptr leaves the key out of the file.
    const wchar_t* stored;  // nullptr: the key is not in the file
    const wchar_t* expected;
};

// Encodes the text as ANSI and adds CRLF.
std::string Line(const std::wstring& text) { return ui::WideToAnsi(text) + "\r\n"; }

TEST(SettingsRead, EveryKeyComesFromItsOwnSection) {
    // Non-default values: a key looked up in another section would read its default.
    // PlaceZVOnDesktop is left out since it forces Position; it has its own test.
    const Row rows[] = {
        {L"General", KEY(HideSplashScreen), L"1", L"1"},
        {L"General", KEY(lock), L"1", L"1"},
        {L"General", KEY(LastSkin), L"Glass", L"Glass"},
        {L"Effects", KEY(ColorizeColor), L"255", L"255"},
        {L"Effects", KEY(Colorize), L"1", L"1"},
        {L"General", KEY(Position), L"3", L"3"},
        {L"General", KEY(VistaBlur), L"1", L"1"},
        {L"General", KEY(X), L"-40", L"-40"},
        {L"General", KEY(Y), L"300", L"300"},
        {L"General", KEY(Language), L"Deutsch", L"Deutsch"},
        {L"Effects", KEY(OnMouse), L"2", L"2"},
        {L"Effects", KEY(Menu), L"6", L"6"},
        {L"Effects", KEY(OnClick), L"5", L"5"},
        {L"Effects", KEY(Zoom), L"25", L"25"},
        {L"Effects", KEY(MoveSound), L"1", L"1"},
        {L"Effects", KEY(ClickSound), L"1", L"1"},
        {L"General", KEY(SlideInSpeed), L"12", L"12"},
        {L"General", KEY(StandardContextMenu), L"0", L"0"},
        {L"Effects", KEY(DisableAnimation), L"1", L"1"},
        {L"General", KEY(DisableTab), L"1", L"1"},
        {L"General", KEY(GroupItemAnimationOFF), L"0", L"0"},
        {L"General", KEY(SlideOutSpeed), L"20", L"20"},
        {L"Effects", KEY(BackgroundTransparent), L"70", L"70"},
        {L"General", KEY(HintFontSize), L"9", L"9"},
        {L"General", KEY(HintFontName), L"Tahoma", L"Tahoma"},
        {L"General", KEY(RollOutAfterRun), L"0", L"0"},
        {L"General", KEY(DoubleClickRun), L"0", L"0"},
        {L"General", KEY(ShowHint), L"0", L"0"},
        {L"General", KEY(HideGroupDelay), L"300", L"300"},
        {L"General", KEY(ShowDelay), L"500", L"500"},
        {L"General", KEY(OpenOnClick), L"1", L"1"},
        {L"General", KEY(UseHandCursor), L"1", L"1"},
        {L"General", KEY(HideFromScreen), L"1", L"1"},
        {L"General", KEY(HideWarnings), L"1", L"1"},
        {L"Weather", KEY(DegreeType), L"1", L"1"},
        {L"Weather", KEY(WeatherCode), L"UKXX0085", L"UKXX0085"},
        {L"Weather", KEY(WeatherDayOffset), L"3", L"3"},
        {L"General", KEY(IndexOnStart), L"1", L"1"},
        {L"General", KEY(RollOutOnMouseOut), L"1", L"1"},
        {L"General", KEY(ShowCount), L"12", L"12"},
    };
    TempFolder dir;
    std::string text;
    // Writes one file with all three sections, each listing only the rows that belong to it.
    for (const wchar_t* section : {L"General", L"Effects", L"Weather"}) {
        text += Line(std::wstring(L"[") + section + L"]");
        for (const Row& r : rows)
            if (std::wstring_view(r.section) == section)
                text += Line(std::wstring(r.key) + L"=" + r.stored);
    }
    WriteAnsi(dir.PathOf(L"config.ini"), text);
    // Both wave files exist so the stored MoveSound and ClickSound are kept (see
    // SoundsAreKeptOnlyWithTheirWaveFile).
    WriteAnsi(dir.PathOf(L"move.wav"), "RIFF");
    WriteAnsi(dir.PathOf(L"click.wav"), "RIFF");

    // The temp folder serves as the application folder, where the wave files are looked for.
    const Settings s = ReadAll(dir.PathOf(L"config.ini"), dir.Path());
    for (const Row& r : rows) EXPECT_EQ(r.field(s), r.expected) << r.key;
}

TEST(SettingsRead, StoredTextFollowsTheKeyRules) {
    // Worked bytes: 300 keeps 300 - 256 = 44, -1 gives 255 and 261 gives 5; SlideInSpeed 286
    // becomes 30 and is kept, while 300 becomes 44 and -1 becomes 255, both above 30, so 0;
    // BackgroundTransparent 256 becomes 0 and is raised to 10; 99999999999 does not fit and reads
    // as the default.
    const Row rows[] = {
        // An empty config.ini: left edge at X 200, speeds 3 and 8, double click,
        // roll-out after a launch, hints, no skin.
        {L"General", KEY(Position), nullptr, L"0"},
        {L"General", KEY(X), nullptr, L"200"},
        {L"General", KEY(Y), nullptr, L"200"},
        {L"General", KEY(SlideInSpeed), nullptr, L"3"},
        {L"General", KEY(SlideOutSpeed), nullptr, L"8"},
        {L"General", KEY(DoubleClickRun), nullptr, L"1"},
        {L"General", KEY(RollOutAfterRun), nullptr, L"1"},
        {L"General", KEY(ShowHint), nullptr, L"1"},
        {L"General", KEY(LastSkin), nullptr, L""},
        {L"Effects", KEY(ColorizeColor), nullptr, L"16777215"},
        {L"Effects", KEY(Zoom), nullptr, L"100"},
        {L"Effects", KEY(BackgroundTransparent), nullptr, L"100"},
        {L"General", KEY(StandardContextMenu), nullptr, L"1"},
        {L"General", KEY(GroupItemAnimationOFF), nullptr, L"1"},
        {L"General", KEY(HintFontSize), nullptr, L"14"},
        {L"General", KEY(HintFontName), nullptr, L"Arial"},
        {L"General", KEY(ShowCount), nullptr, L"8"},
        // Malformed numbers give the key's default, whatever its kind.
        {L"General", KEY(X), L"abc", L"200"},
        {L"General", KEY(Y), L"12abc", L"200"},
        {L"General", KEY(ShowCount), L"99999999999", L"8"},
        {L"General", KEY(HintFontSize), L"", L"14"},
        {L"General", KEY(DoubleClickRun), L"abc", L"1"},
        {L"General", KEY(ShowHint), L"12abc", L"1"},
        {L"Effects", KEY(BackgroundTransparent), L"99999999999", L"100"},
        {L"General", KEY(SlideInSpeed), L"", L"3"},
        {L"General", KEY(lock), L"1x", L"0"},
        // Bytes keep the low eight bits; integers are kept whole.
        {L"Effects", KEY(Colorize), L"300", L"44"},
        {L"Effects", KEY(OnMouse), L"-1", L"255"},
        {L"Effects", KEY(Menu), L"256", L"0"},
        {L"General", KEY(Position), L"261", L"5"},
        {L"General", KEY(X), L"-5", L"-5"},
        {L"Effects", KEY(ColorizeColor), L"-1", L"-1"},
        {L"Effects", KEY(Zoom), L"300", L"300"},
        // Speeds above 30 stop, judged on the byte.
        {L"General", KEY(SlideInSpeed), L"30", L"30"},
        {L"General", KEY(SlideInSpeed), L"31", L"0"},
        {L"General", KEY(SlideInSpeed), L"286", L"30"},
        {L"General", KEY(SlideInSpeed), L"300", L"0"},
        {L"General", KEY(SlideInSpeed), L"-1", L"0"},
        {L"General", KEY(SlideOutSpeed), L"30", L"30"},
        {L"General", KEY(SlideOutSpeed), L"31", L"0"},
        // Opacity below 10 is raised to 10, judged on the byte.
        {L"Effects", KEY(BackgroundTransparent), L"5", L"10"},
        {L"Effects", KEY(BackgroundTransparent), L"9", L"10"},
        {L"Effects", KEY(BackgroundTransparent), L"10", L"10"},
        {L"Effects", KEY(BackgroundTransparent), L"300", L"44"},
        {L"Effects", KEY(BackgroundTransparent), L"256", L"10"},
        // Flags are exactly 1.
        {L"General", KEY(lock), L"1", L"1"},
        {L"General", KEY(lock), L"2", L"0"},
        {L"General", KEY(lock), L"-1", L"0"},
        {L"General", KEY(lock), L"257", L"0"},
        {L"General", KEY(HideSplashScreen), L"2", L"0"},
        {L"General", KEY(HideSplashScreen), L"-1", L"0"},
        {L"General", KEY(VistaBlur), L"2", L"0"},
        {L"General", KEY(PlaceZVOnDesktop), L"-1", L"0"},
        {L"General", KEY(PlaceZVOnDesktop), L"257", L"0"},
        // The rows a scrolling window shows stay within what a screen can hold.
        {L"General", KEY(ShowCount), L"0", L"1"},
        {L"General", KEY(ShowCount), L"-3", L"1"},
        {L"General", KEY(ShowCount), L"40", L"40"},
        {L"General", KEY(ShowCount), L"100000", L"200"},
    };
    // Each row gets its own folder, so one row's key never shows up in another row's read.
    for (const Row& r : rows) {
        TempFolder dir;
        std::string text;
        // A row with no stored value leaves the file empty: it exists but has no section, so every
        // key reads its default.
        if (r.stored) text = Line(std::wstring(L"[") + r.section + L"]") +
                             Line(std::wstring(r.key) + L"=" + r.stored);
        WriteAnsi(dir.PathOf(L"config.ini"), text);
        const Settings s = ReadAll(dir.PathOf(L"config.ini"), dir.Path());
        // The key and its stored text go into the failure message.
        EXPECT_EQ(r.field(s), r.expected) << r.key << L"=" << (r.stored ? r.stored : L"(absent)");
    }
}

TEST(SettingsRead, SoundsAreKeptOnlyWithTheirWaveFile) {
    struct Case {
        bool moveWav, clickWav;
        const char* stored;
        int moveSound, clickSound;
    };
    const Case cases[] = {
        {false, false, "MoveSound=1\r\nClickSound=1\r\n", 0, 0},
        {true, false, "MoveSound=1\r\nClickSound=1\r\n", 1, 0},
        {false, true, "MoveSound=1\r\nClickSound=1\r\n", 0, 1},
        {true, true, "MoveSound=257\r\nClickSound=2\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        WriteAnsi(dir.PathOf(L"config.ini"), std::string("[Effects]\r\n") + c.stored);
        // Only four bytes are written to each wave file; the reads here depend only on which files
        // are present.
        if (c.moveWav) WriteAnsi(dir.PathOf(L"move.wav"), "RIFF");
        if (c.clickWav) WriteAnsi(dir.PathOf(L"click.wav"), "RIFF");
        const Settings s = ReadAll(dir.PathOf(L"config.ini"), dir.Path());
        EXPECT_EQ(s.MoveSound, c.moveSound) << c.stored << " move.wav " << c.moveWav;
        EXPECT_EQ(s.ClickSound, c.clickSound) << c.stored << " click.wav " << c.clickWav;
    }
}

TEST(SettingsRead, DesktopModeForcesTheLeftEdgeAndBlurNeedsVista) {
    struct Case {
        const char* stored;
        bool vistaOrLater;
        bool desktopMode;
        int position;
        bool vistaBlur;
    };
    const Case cases[] = {
        {"PlaceZVOnDesktop=1\r\nPosition=1\r\n", true, true, 0, false},
        {"PlaceZVOnDesktop=1\r\nPosition=5\r\n", true, true, 0, false},
        {"PlaceZVOnDesktop=2\r\nPosition=1\r\n", true, false, 1, false},
        {"Position=5\r\n", true, false, 5, false},
        {"VistaBlur=1\r\n", true, false, 0, true},
        {"VistaBlur=1\r\n", false, false, 0, false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        WriteAnsi(dir.PathOf(L"config.ini"), std::string("[General]\r\n") + c.stored);
        ui::Ini ini(dir.PathOf(L"config.ini"));
        // ReadDesktopMode is checked directly, and ReadAll then has to agree with it through
        // PlaceZVOnDesktop.
        EXPECT_EQ(core::ReadDesktopMode(ini), c.desktopMode) << c.stored;
        const Settings s = ReadAll(ini.Path(), dir.Path(), c.vistaOrLater);
        EXPECT_EQ(s.PlaceZVOnDesktop, c.desktopMode) << c.stored;
        EXPECT_EQ(s.Position, c.position) << c.stored;
        EXPECT_EQ(s.VistaBlur, c.vistaBlur) << c.stored << " vista " << c.vistaOrLater;
    }
}

TEST(SettingsRead, TopOutsideTheScreenBecomesZero) {
    struct Case { int top, screenHeight, expected; };
    // Tops from 0 up to the screen height are kept, the height itself included; a negative top or
    // 1025 on a 1024 screen gives 0.
    const Case cases[] = {
        {-5, 1024, 0}, {-1, 1024, 0}, {0, 1024, 0}, {200, 1024, 200},
        {1024, 1024, 1024}, {1025, 1024, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ClampTop(c.top, c.screenHeight), c.expected) << c.top << " " << c.screenHeight;
}

// ---- writing --------------------------------------------------------------------

TEST(SettingsWrite, ApplyWritesItsKeysInOrderAndNoHandOnlyKey) {
    Settings s;
    // Distinct values, so a field written under another key shows.
    s.OnMouse = 3; s.Menu = 6; s.OnClick = 5; s.MoveSound = 1; s.ClickSound = 0;
    s.ColorizeColor = 255; s.BackgroundTransparent = 70; s.Zoom = 15;
    s.RollOutAfterRun = 11; s.DoubleClickRun = 12; s.ShowHint = 13; s.Position = 3;
    s.PlaceZVOnDesktop = true; s.OpenOnClick = 14; s.UseHandCursor = 15; s.HideFromScreen = 16;
    s.Colorize = 17; s.DisableAnimation = 18; s.DisableTab = 19; s.SlideInSpeed = 21;
    s.SlideOutSpeed = 22; s.ShowDelay = 500; s.HideGroupDelay = 200;
    s.GroupItemAnimationOFF = 23; s.HideWarnings = 24; s.DegreeType = 1;
    s.WeatherCode = L"UKXX0085"; s.WeatherDayOffset = 2; s.IndexOnStart = 25;
    s.RollOutOnMouseOut = 26; s.ShowCount = 40; s.Language = L"Русский"; s.LastSkin = L"Glass";
    // Keys only a user edits, at values that would show if they were written.
    s.HideSplashScreen = true; s.VistaBlur = true; s.StandardContextMenu = 0;
    s.HintFontSize = 20; s.HintFontName = L"Tahoma"; s.lock = true; s.X = 7; s.Y = 8;

    // Keys are grouped by section, in the order each was first written.
    for (bool languageChanged : {false, true}) {
        for (bool appearanceChanged : {false, true}) {
            // Apply writes the Effects keys first, so that section comes first; Language and
            // LastSkin are added at the end of General only when their flags are set, and Weather
            // follows last. None of the hand-only keys set above may show up.
            std::vector<std::wstring> expected = {
                L"[Effects]", L"OnMouse=3", L"Menu=6", L"OnClick=5", L"MoveSound=1",
                L"ClickSound=0", L"ColorizeColor=255", L"BackgroundTransparent=70", L"Zoom=15",
                L"Colorize=17", L"DisableAnimation=18",
                L"[General]", L"RollOutAfterRun=11", L"DoubleClickRun=12", L"ShowHint=13",
                L"Position=3", L"PlaceZVOnDesktop=1", L"OpenOnClick=14", L"UseHandCursor=15",
                L"HideFromScreen=16", L"DisableTab=19", L"SlideInSpeed=21", L"SlideOutSpeed=22",
                L"ShowDelay=500", L"HideGroupDelay=200", L"GroupItemAnimationOFF=23",
                L"HideWarnings=24", L"IndexOnStart=25", L"RollOutOnMouseOut=26", L"ShowCount=40"};
            if (languageChanged) expected.push_back(L"Language=Русский");
            if (appearanceChanged) expected.push_back(L"LastSkin=Glass");
            expected.insert(expected.end(), {L"[Weather]", L"DegreeType=1",
                                             L"WeatherCode=UKXX0085", L"WeatherDayOffset=2"});

            TempFolder dir;
            ui::Ini ini(dir.PathOf(L"config.ini"));
            // Each pass starts from a missing file, so the writer creates it as UTF-16 and
            // Utf16Lines can read it.
            EXPECT_TRUE(core::WriteApplySettings(ini, s, languageChanged, appearanceChanged));
            EXPECT_EQ(Utf16Lines(ini.Path()), expected)
                << "language " << languageChanged << " appearance " << appearanceChanged;
        }
    }
}

TEST(SettingsWrite, ApplyLeavesHandEditedKeysAsTheyWere) {
    TempFolder dir;
    const std::wstring path = dir.PathOf(L"config.ini");
    const std::vector<std::wstring> handLines = {
        L"[General]", L"HideSplashScreen=1", L"VistaBlur=1", L"StandardContextMenu=0",
        L"HintFontSize=20", L"HintFontName=Tahoma"};
    std::wstring text;
    for (const auto& line : handLines) text += line + L"\r\n";
    WriteUtf16(path, text);

    ui::Ini ini(path);
    // Default Settings with both flags set: Apply writes all of its keys, yet none of the
    // hand-edited lines may change.
    EXPECT_TRUE(core::WriteApplySettings(ini, Settings{}, true, true));

    std::vector<std::wstring> lines = Utf16Lines(path);
    ASSERT_GE(lines.size(), handLines.size());
    // The hand-written lines stay first and in their order, with Apply's keys only after them.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + handLines.size()), handLines);
    const Settings s = ReadAll(path, dir.Path());
    EXPECT_TRUE(s.HideSplashScreen);
    EXPECT_TRUE(s.VistaBlur);
    EXPECT_EQ(s.StandardContextMenu, 0);
    EXPECT_EQ(s.HintFontSize, 20);
    EXPECT_EQ(s.HintFontName, L"Tahoma");
}

TEST(SettingsWrite, CloseWritesTopLeftLockAndThePositionOnlyWhenGivenOne) {
    {
        TempFolder dir;
        ui::Ini ini(dir.PathOf(L"config.ini"));
        // The arguments give Y, then X, then lock; with no position given no Position line is
        // written.
        EXPECT_TRUE(core::WriteCloseSettings(ini, 120, -30, true, std::nullopt));
        EXPECT_EQ(Utf16Lines(ini.Path()),
                  (std::vector<std::wstring>{L"[General]", L"Y=120", L"X=-30", L"lock=1"}));
    }
    {
        TempFolder dir;
        ui::Ini ini(dir.PathOf(L"config.ini"));
        // A position given is written last, after lock.
        EXPECT_TRUE(core::WriteCloseSettings(ini, 0, 5, false, 5));
        EXPECT_EQ(Utf16Lines(ini.Path()), (std::vector<std::wstring>{
                                              L"[General]", L"Y=0", L"X=5", L"lock=0",
                                              L"Position=5"}));
    }
    {
        // Not asked: a stored position and the hand-edited keys stay as they are.
        TempFolder dir;
        WriteAnsi(dir.PathOf(L"config.ini"),
                  "[General]\r\nPosition=3\r\nHideSplashScreen=1\r\nVistaBlur=1\r\n");
        ui::Ini ini(dir.PathOf(L"config.ini"));
        // No position given, so the stored Position=3 and the hand keys read back unchanged while
        // Y and X take the new values.
        EXPECT_TRUE(core::WriteCloseSettings(ini, 10, 20, false, std::nullopt));
        const Settings s = ReadAll(ini.Path(), dir.Path());
        EXPECT_EQ(s.Position, 3);
        EXPECT_TRUE(s.HideSplashScreen);
        EXPECT_TRUE(s.VistaBlur);
        EXPECT_EQ(s.Y, 10);
        EXPECT_EQ(s.X, 20);
    }
}

}  // namespace
