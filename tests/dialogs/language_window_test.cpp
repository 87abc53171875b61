// Language files over the real windows: every keyed text reaches its target, the
// lists, the dialog buttons' Vista rule, a corpus of bad files that must leave the
// English texts, the delete question and the settings dialog's Apply.
#include "form5_fixture.h"

#include "dialogs/form4.h"
#include "dialogs/language.h"
#include "popups/zv_hint.h"
#include "support/child_windows.h"
#include "support/program_folder.h"
#include "support/tooltip_text.h"
#include "ui/files.h"
#include "ui/glyph_button.h"
#include "ui/handles.h"
#include "ui/strings.h"

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using dialogs::TextForm;
using dialogs::TextTarget;
using Values = std::map<std::wstring, std::wstring>;  // "Section.Key" -> text
using Rows = std::vector<std::wstring>;

constexpr char kBom[] = "\xEF\xBB\xBF";

// Encodes each wide character as two bytes, low byte first; on Windows a wchar_t is one 16-bit
// UTF-16 unit, so L'A' (0x0041) becomes 0x41, 0x00. No byte order mark is added: the fixtures
// prepend "\xFF\xFE" where they want one, and one fixture leaves it out.
std::string Utf16Le(std::wstring_view text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Same as Utf16Le but high byte first, so L'A' becomes 0x00, 0x41; the fixture that wants a mark
// prepends "\xFE\xFF".
std::string Utf16Be(std::wstring_view text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

// A text for a failure message: a 200,000-character value would drown it.
std::string Short(const std::wstring& text) {
    // Appended piece by piece: GCC 12 warns falsely on a literal + string temporary.
    std::string shown(1, '"');
    // Only the first 60 characters go into the message, so a 200,000-character value shows as its
    // first 60 characters, then `..." (200000 characters)`.
    shown += ui::WideToUtf8(text.size() <= 60 ? text : text.substr(0, 60));
    // A text of at most 60 characters is closed with its quote and gets no count.
    if (text.size() <= 60) return shown += '"';
    shown += "...\" (";
    shown += std::to_string(text.size());
    return shown += " characters)";
}

// Collects every row's text in list order so whole lists can be compared with EXPECT_EQ; an empty
// combo gives an empty vector.
Rows ComboRows(HWND combo) {
    Rows rows;
    for (int i = 0; i < ui::ComboCount(combo); ++i) rows.push_back(ui::ComboItemText(combo, i));
    return rows;
}

class LanguageTest : public SettingsTest {
protected:
    // The base fixture's setup runs first and Start follows, both before any test body loads a
    // language.
    void SetUp() override {
        SettingsTest::SetUp();
        Start();
    }

    // Loads by name alone, with no file written; the missing-file and bad-name fixtures rely on
    // this overload.
    void Load(const std::wstring& name) { core::ZVHint->LoadLanguage(name); }
    // Writes languages\<name>.ini and loads it, as the settings dialog's Apply does.
    void Load(const std::wstring& name, std::string_view bytes) {
        // The bytes are written before the load, so the load reads exactly these bytes under
        // languages\<name>.ini.
        folder.WriteFile(L"languages\\" + name + L".ini", bytes);
        Load(name);
    }

    // Targets of TForm4 resolve in core::Form4; every other form value resolves in core::Form5.
    HWND ControlOf(TextForm form, int id) {
        return form == TextForm::TForm4 ? core::Form4->Control(id) : core::Form5->Control(id);
    }
    HWND Properties(int id) { return core::Form4->Control(id); }

    // Reads the caption of tab number `tab` from the settings dialog's page control with
    // TCM_GETITEMW. The buffer is zeroed, so a failed message yields an empty string, and it holds
    // at most 255 characters plus the terminator.
    std::wstring TabCaption(int tab) {
        wchar_t text[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(Control(dialogs::form5::kPageControl1), TCM_GETITEMW, static_cast<WPARAM>(tab),
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }

    // What a target shows now; a glyph-only button shows its text as its tooltip.
    std::wstring Shown(const TextTarget& target) {
        // Each kind is read where it lives: menu entries from the popup menu's model, controls and
        // captions from the live windows, tabs from the tab control, and messages from
        // Main().Messages.
        switch (target.kind) {
        case TextTarget::MenuEntry: return Main().PopupMenu1.Item(target.entry).Caption;
        case TextTarget::Control: {
            HWND control = ControlOf(target.form, target.id);
            // A glyph-only button has an empty caption, so its text is taken from its tooltip
            // instead.
            return ui::GlyphOnly(control) ? testing_support::TooltipText(control) : ui::ControlText(control);
        }
        case TextTarget::WindowCaption:
            return ui::ControlText(target.form == TextForm::TForm4 ? core::Form4->Handle() : core::Form5->Handle());
        case TextTarget::Tab: return TabCaption(target.id);
        case TextTarget::Message: {
            const core::MessageTexts& m = Main().Messages;
            // Only four message ids map to fields; any other id returns "<no field>", which no
            // expected text equals, so such a row fails visibly.
            switch (target.id) {
            case dialogs::kRemoveLink: return m.RemoveLink;
            case dialogs::kRemoveGroup: return m.RemoveGroup;
            case dialogs::kRemoveObject: return m.RemoveObject;
            case dialogs::kDeleteNote: return m.DeleteNote;
            default: return L"<no field>";
            }
        }
        // None, like any kind not listed, falls through to "<no target>".
        case TextTarget::None: break;
        }
        return L"<no target>";
    }

    // Every target shows the value `values` gives its row, or its default; where two
    // rows name one target, the later row's text.
    void ExpectTexts(const Values& values, const std::string& label) {
        struct Expected {
            const TextTarget* target;
            std::wstring key;
            std::wstring text;
        };
        // Keyed by an id built from kind, form, id and menu entry, so rows naming the same target
        // share one entry. Because the table is walked in order and each assignment overwrites,
        // the later row's text is the one expected.
        std::map<std::wstring, Expected> expected;
        for (const dialogs::LanguageText& row : dialogs::LanguageTable()) {
            const std::wstring key = std::wstring(row.section) + L"." + row.key;
            const auto given = values.find(key);
            // A row absent from `values` expects its English default, so passing an empty map
            // expects every default.
            const std::wstring text = given != values.end() ? given->second : row.english;
            // A row may name a second target in `also`; both must show the same text.
            for (const TextTarget* target : {&row.target, &row.also}) {
                if (target->kind == TextTarget::None) continue;
                // `entry` may be null for targets that are not menu entries; it then adds an empty
                // piece to the id.
                const std::wstring id = std::to_wstring(target->kind) + L"/" +
                                        std::to_wstring(static_cast<int>(target->form)) + L"/" +
                                        std::to_wstring(target->id) + L"/" + (target->entry ? target->entry : L"");
                expected[id] = Expected{target, key, text};
            }
        }
        // Checking starts only after the whole table is read, so each target is checked once,
        // against its final text.
        for (const auto& [id, e] : expected) {
            const std::wstring shown = Shown(*e.target);
            EXPECT_TRUE(shown == e.text) << label << ": " << ui::WideToUtf8(e.key) << " shows " << Short(shown)
                                         << ", not " << Short(e.text);
        }
    }

    // Nothing lost: the context menu's entries and every list's rows.
    void ExpectShapes(const std::string& label) {
        // Fixed counts: no language file may add or drop a popup entry or a list row, whatever its
        // content.
        EXPECT_EQ(Main().PopupMenu1.Count(), 20u) << label;
        EXPECT_EQ(ui::ComboCount(Properties(dialogs::kComboBox1)), dialogs::kTypeListCount) << label;
        EXPECT_EQ(ui::ComboCount(Properties(dialogs::kComboBox2)), 3) << label;
        EXPECT_EQ(ui::ComboCount(Control(dialogs::form5::kComboBox1)), 4) << label;
        EXPECT_EQ(ui::ComboCount(Control(dialogs::form5::kComboBox2)), 7) << label;
        EXPECT_EQ(ui::ComboCount(Control(dialogs::form5::kComboBox3)), 6) << label;
    }
};

TEST_F(LanguageTest, EveryKeyReachesItsTargetAndAMissingFileGivesEveryDefault) {
    // Builds a file holding every table row. A header is written each time the section differs
    // from the previous row's, and each value is "Section.Key!", so every text names its own row
    // and ends with "!".
    std::string file = kBom;
    Values values;
    std::wstring section;
    for (const dialogs::LanguageText& row : dialogs::LanguageTable()) {
        if (section != row.section) {
            section = row.section;
            (file += '[') += ui::WideToUtf8(section);
            file += "]\r\n";
        }
        // For example, key Cut in section Menu gives the line "Cut=Menu.Cut!" and the expected
        // text "Menu.Cut!".
        const std::wstring value = section + L"." + row.key + L"!";
        file += ui::WideToUtf8(row.key) + "=" + ui::WideToUtf8(value) + "\r\n";
        values[section + L"." + row.key] = value;
    }
    Load(L"All", file);
    ExpectTexts(values, "every key");
    // No caption of the settings dialog is left out of the file: every button and
    // label shows a text of the file, but those the dialog writes at run time.
    const std::set<int> runTime{dialogs::form5::kLBautor, dialogs::form5::kLabel4, dialogs::form5::kLabel10};
    // Walks every child window of the settings dialog. Only buttons and statics with a non-empty
    // shown text are checked, with glyph-only buttons judged by their tooltip.
    for (HWND control : testing_support::Descendants(Dialog().Handle())) {
        const std::wstring text = ui::ControlText(control);
        const std::wstring shown = ui::GlyphOnly(control) ? testing_support::TooltipText(control) : text;
        wchar_t kind[32] = {};
        // The class name is compared case-insensitively against WC_BUTTONW and WC_STATICW; the
        // buffer holds at most 31 characters.
        GetClassNameW(control, kind, 32);
        if ((lstrcmpiW(kind, WC_BUTTONW) != 0 && lstrcmpiW(kind, WC_STATICW) != 0) || shown.empty() ||
            runTime.count(GetDlgCtrlID(control)))
            continue;
        EXPECT_TRUE(shown.ends_with(L"!")) << "control " << GetDlgCtrlID(control) << " shows " << Short(shown);
    }
    // After every key was replaced, a missing file must bring back each default and keep every
    // list's length.
    Load(L"Missing");
    ExpectTexts({}, "a missing file");
    ExpectShapes("a missing file");
}

TEST_F(LanguageTest, ListsTakeTheFileAndFillMissingRowsAsTheFormDoes) {
    // The test below expects effect row 2 to be chosen from OnMouse and no row from the
    // out-of-range OnClick, once the lists are refilled.
    Main().Settings.OnMouse = 2;
    Main().Settings.OnClick = 9;  // out of range
    // Row 1 is chosen before the load so the test can check that the choice survives the rows
    // being replaced.
    ui::SetComboIndex(Properties(dialogs::kComboBox2), 1);
    // Key matching ignores case: "run3" still reaches the third window-mode row. Effect6 is given
    // but empty.
    Load(L"Lists", "[Types]\r\nType1=Eins\r\n[Run]\r\nrun3=Gross\r\n[Effects1]\r\nEffect1=Erst\r\n"
                   "[Effects3]\r\nEffect6=\r\n");
    // Type1 replaces only the first row; the other rows keep the form's own texts, spellings
    // included.
    const Rows types{L"Eins",    L"Disc Or Folder", L"My Computer",   L"My Documents", L"Resycle Bin",
                     L"Desktop", L"Control Panel",  L"Log Out",       L"Shutdown",     L"Restart",
                     L"System...", L"Connecions...", L"Run",          L"Weather",      L"Plugin"};
    EXPECT_EQ(ComboRows(Properties(dialogs::kComboBox1)), types);
    EXPECT_EQ(ComboRows(Properties(dialogs::kComboBox2)), (Rows{L"Normal", L"Minimized", L"Gross"}));
    EXPECT_EQ(ui::ComboIndex(Properties(dialogs::kComboBox2)), 1) << "the window mode stays chosen";
    EXPECT_EQ(ComboRows(Control(dialogs::form5::kComboBox1)), (Rows{L"Erst", L"Effect 2", L"Effect 3", L"Effect 4"}));
    EXPECT_EQ(ui::ComboIndex(Control(dialogs::form5::kComboBox1)), 2);
    // Unlike caption texts, where the "empty values" fixture below expects defaults, an empty list
    // value empties its row.
    EXPECT_EQ(ComboRows(Control(dialogs::form5::kComboBox3)),
              (Rows{L"Effect 1", L"Effect 2", L"Effect 3", L"Effect 4", L"Effect 5", L""}))
        << "a list value stays as the file gives it, empty too";
    EXPECT_EQ(ui::ComboIndex(Control(dialogs::form5::kComboBox3)), -1);
    // Saved so the second load can be checked against the rows this load left.
    const Rows menuEffects = ComboRows(Control(dialogs::form5::kComboBox2));
    EXPECT_EQ(menuEffects.front(), L"No effect") << "a missing section leaves the form's lines";

    // A later file without the lists, or whose list sections hold no numbered key of
    // their own, leaves them as the first file filled them.
    Load(L"NoLists", "[Menu]\r\nCut=Snip\r\n[Types]\r\nStray=x\r\nType0=y\r\nType15=z\r\n[Effects1]\r\nEffect=q\r\n");
    EXPECT_EQ(ComboRows(Properties(dialogs::kComboBox1)), types);
    EXPECT_EQ(ComboRows(Properties(dialogs::kComboBox2)), (Rows{L"Normal", L"Minimized", L"Gross"}));
    EXPECT_EQ(ComboRows(Control(dialogs::form5::kComboBox1)), (Rows{L"Erst", L"Effect 2", L"Effect 3", L"Effect 4"}));
    EXPECT_EQ(ComboRows(Control(dialogs::form5::kComboBox2)), menuEffects);
    EXPECT_EQ(Main().PopupMenu1.Item(L"Cut").Caption, L"Snip");
}

TEST_F(LanguageTest, PositionWinsOverTab1) {
    // With both keys given, the position tab shows Position's value.
    Load(L"Both", "[Settings]\r\nTab1=Lage\r\nPosition=Ort\r\n");
    EXPECT_EQ(TabCaption(dialogs::form5::kPositionTab), L"Ort");
    Load(L"Tab1", "[Settings]\r\nTab1=Lage\r\n");
    EXPECT_EQ(TabCaption(dialogs::form5::kPositionTab), L"Position") << "Position's default follows Tab1";
}

TEST_F(LanguageTest, PropertiesButtonsShowGlyphsWithHintsFromVistaOnAndCaptionsBefore) {
    // The order true, false, true checks the switch both ways and back again; each pass reloads
    // after UseVista, so the buttons follow the current mode.
    for (const bool vista : {true, false, true}) {
        UseVista(vista);
        Load(L"Cancel", "[Properties]\r\nCancel=Abbrechen\r\n");
        HWND ok = Properties(dialogs::kButton3);
        HWND cancel = Properties(dialogs::kButton6);
        EXPECT_EQ(ui::GlyphOnly(ok), vista);
        EXPECT_EQ(ui::GlyphOnly(cancel), vista);
        if (vista) {
            // On Vista the captions are empty and the texts move into tooltips; OK keeps its
            // default because the file sets only Cancel.
            EXPECT_EQ(ui::ControlText(ok), L"");
            EXPECT_EQ(ui::ControlText(cancel), L"");
            EXPECT_EQ(testing_support::TooltipText(ok), L"OK");
            EXPECT_EQ(testing_support::TooltipText(cancel), L"Abbrechen");
        } else {
            EXPECT_EQ(ui::ControlText(ok), L"OK");
            EXPECT_EQ(ui::ControlText(cancel), L"Abbrechen");
        }
    }
}

TEST_F(LanguageTest, BadFilesNeverCrashAndWhatCannotBeReadStaysEnglish) {
    const std::string snip = "[Menu]\r\nCut=Snip\r\n";
    const std::wstring cyrillic = L"[Menu]\r\nCut=Вырезать\r\n[Messages]\r\n1=Удалить ярлык \"%s\"?\r\n";
    const Values cyrillicValues{{L"Menu.Cut", L"Вырезать"}, {L"Messages.1", L"Удалить ярлык \"%s\"?"}};
    // 64 KiB of pseudo-random bytes. The fixed seed 17 makes the corpus identical on every run, so
    // a failure repeats.
    std::string noise(64 * 1024, '\0');
    std::mt19937 random(17);
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
    struct Fixture {
        const char* name;
        std::wstring language;
        std::optional<std::string> bytes;  // nothing: no file
        Values values;                     // every other text is its default
        // Random bytes may happen to form valid lines, so for that fixture only the list shapes
        // are checked.
        bool textsUnknown = false;
    };
    // Rules the expectations pin down: names leaving the folder or holding a drive are not read;
    // the first duplicate key wins and a repeated section is ignored; empty values keep defaults;
    // invalid UTF-8 becomes U+FFFD; high-bit bytes that are not UTF-8 go through the ANSI code
    // page; a line holding U+0000 is dropped whole.
    const Fixture fixtures[] = {
        {"a missing file", L"Missing", std::nullopt, {}},
        {"an empty name", L"", snip, {}},
        {"a name leaving the folder", L"..\\x", snip, {}},
        {"a name with a drive", L"C:x", std::nullopt, {}},
        {"a 0-byte file", L"x", "", {}},
        {"a mark alone", L"x", kBom, {}},
        {"Cyrillic in UTF-8 with a mark", L"x", kBom + ui::WideToUtf8(cyrillic), cyrillicValues},
        {"Cyrillic in UTF-8 without one", L"x", ui::WideToUtf8(cyrillic), cyrillicValues},
        {"Cyrillic in UTF-16LE", L"x", "\xFF\xFE" + Utf16Le(cyrillic), cyrillicValues},
        {"Cyrillic in UTF-16BE", L"x", "\xFE\xFF" + Utf16Be(cyrillic), cyrillicValues},
        {"high-bit bytes that are not UTF-8", L"x", "[Menu]\r\nCut=Caf\xE9s\r\n",
         {{L"Menu.Cut", ui::AnsiToWide("Caf\xE9s")}}},
        {"UTF-16LE without a mark", L"x", Utf16Le(L"[Menu]\r\nCut=Snip\r\n"), {}},
        {"cut off at an odd UTF-16 byte", L"x", "\xFF\xFE" + Utf16Le(L"[Menu]\r\nCopy=Dup\r\nCut=Snip") + "A",
         {{L"Menu.Copy", L"Dup"}, {L"Menu.Cut", L"Snip"}}},
        {"cut off inside a UTF-8 sequence", L"x", kBom + "[Menu]\r\nCut=Sn\xD0"s, {{L"Menu.Cut", L"Sn"}}},
        {"a last line cut in its value", L"x", "[Menu]\r\nFindObject=Fi", {{L"Menu.FindObject", L"Fi"}}},
        {"a last line cut in a header", L"x", snip + "[Sett", {{L"Menu.Cut", L"Snip"}}},
        {"a 200,000-character line", L"x", "[Menu]\r\nFindObject=" + std::string(200000, 'F') + "\r\nCut=Snip\r\n",
         {{L"Menu.Cut", L"Snip"}}},
        {"a 2 MiB file", L"x", snip + ";" + std::string(2 * 1024 * 1024, 'x'), {}},
        {"no [Menu]", L"x", "Cut=Snip\r\n[Settings]\r\nApply=Go\r\n", {{L"Settings.Apply", L"Go"}}},
        {"an unclosed header", L"x", "[Settings]\r\nApply=Go\r\n[Menu\r\nCancel=Nope\r\nCut=Snip\r\n",
         {{L"Settings.Apply", L"Go"}}},
        {"lines without \"=\" or without a key", L"x", "[Menu]\r\nCut\r\n=x\r\n  = y\r\nCopy=Dup\r\n",
         {{L"Menu.Copy", L"Dup"}}},
        {"duplicate keys and sections", L"x",
         "[Menu]\r\nCut=First\r\nCUT=Second\r\n[menu]\r\nCopy=Later\r\n[Settings]\r\nApply=Go\r\n",
         {{L"Menu.Cut", L"First"}, {L"Settings.Apply", L"Go"}}},
        {"blanks and quotes", L"x", "[ Menu ] \r\n  cut = \"Schnitt\" \r\ncopy='Kopie'\r\nPaste=\"Ein'\r\n",
         {{L"Menu.Cut", L"Schnitt"}, {L"Menu.Copy", L"Kopie"}, {L"Menu.Paste", L"\"Ein'"}}},
        {"empty values", L"x", "[Menu]\r\nCut=\r\nCopy=\"\"\r\n", {}},
        {"comments and text after \"]\"", L"x", "[Menu] more\r\n;Cut=Nope\r\nCopy=Dup\r\n", {{L"Menu.Copy", L"Dup"}}},
        {"invalid UTF-8 after a mark", L"x", kBom + "[Menu]\r\nCut=a\xFF" "b\r\n"s, {{L"Menu.Cut", L"a\uFFFDb"}}},
        {"a line holding U+0000", L"x", "[Menu]\r\nCut=Sn\0ip\r\nCopy=Dup\r\n"s, {{L"Menu.Copy", L"Dup"}}},
        {"64 KiB of random bytes", L"x", noise, {}, true},
    };
    // The forms are not rebuilt between fixtures, so each fixture expecting defaults also shows
    // that a load clears the previous file's texts. The file is removed afterwards so the next
    // fixture named "x" starts without it.
    for (const Fixture& f : fixtures) {
        if (f.bytes) folder.WriteFile(L"languages\\" + f.language + L".ini", *f.bytes);
        Load(f.language);
        ExpectShapes(f.name);
        if (!f.textsUnknown) ExpectTexts(f.values, f.name);
        if (f.bytes) folder.Remove(L"languages\\" + f.language + L".ini");
    }
}

// The expected box shows only the first %s replaced by the item's name and %% reduced to one %,
// while %d, %n, %x and the second %s stay as typed.
TEST_F(LanguageTest, MessagesAreNeverFormatStrings) {
    UseVista(false);  // the question through the message-box seam
    Load(L"Percent", "[Messages]\r\n1=%d %n %x \"%s\" %s %%\r\n");
    // Cleared so only the question this deletion asks is counted.
    boxes.clear();
    EXPECT_FALSE(Main().DeleteItem(0, false));
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"%d %n %x \"one\" %s %"}));
}

// The task dialog's question and the line under it are both the file's.
TEST_F(LanguageTest, DeleteQuestionAndTheLineUnderItComeFromTheFile) {
    UseVista(true);
    std::vector<core::TaskDialogRequest> asked;
    // Records each request and answers IDNO, so nothing is deleted and the test can read what was
    // asked.
    core::SetTaskDialogHandler([&](const core::TaskDialogRequest& request) {
        asked.push_back(request);
        return IDNO;
    });
    // Clears the handler even when the ASSERT below returns early, so later tests start without
    // it.
    ui::ScopeExit reset([] { core::SetTaskDialogHandler(nullptr); });
    // Message 4 is given as UTF-8 bytes with no mark and is expected back as the single character
    // U+00FC.
    Load(L"Fragen", "[Messages]\r\n1=Weg mit \"%s\"?\r\n4=Nur die Verkn\xC3\xBCpfung geht.\r\n");
    EXPECT_FALSE(Main().DeleteItem(0, false));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mainInstruction, L"Weg mit \"one\"?");
    EXPECT_EQ(asked[0].content, L"Nur die Verkn\u00FCpfung geht.");
}

TEST_F(LanguageTest, ApplyTranslatesAtOnceAndAfterARestart) {
    UseVista(false);
    // The shipped German and English files are copied into the test folder, so the settings
    // dialog's language list can offer them.
    const std::wstring shipped = testing_support::DistDir() + L"languages\\German.ini";
    folder.CopyFileIn(shipped, L"languages\\German.ini");
    folder.CopyFileIn(testing_support::DistDir() + L"languages\\English.ini", L"languages\\English.ini");
    // Expected texts come from the same shipped file through the program's reader, so the test
    // follows edits to it; a missing key yields a marker no window shows.
    const dialogs::LanguageFile german = dialogs::ReadLanguageFile(shipped);
    auto text = [&](const wchar_t* section, const wchar_t* key) {
        const std::wstring* value = german.Value(section, key);
        return value ? *value : L"<missing " + std::wstring(key) + L">";
    };
    const std::wstring settingsTitle = text(L"Menu", L"Settings");
    // Guards against a German file whose title matches the English, which would let the checks
    // below pass untranslated.
    ASSERT_NE(settingsTitle, L"Settings");

    // The first step picks German and applies; the second checks that the still-open dialog
    // already shows German, then cancels. The Language setting must stay German after that cancel.
    RunSettings({
        [&] {
            // RowNamed gives a negative row when German is not listed, which stops this step.
            const int row = dialogs::RowNamed(Dialog().LanguageRows, L"German");
            ASSERT_GE(row, 0);
            Pick(dialogs::form5::kLangComboBox, row);
            Apply();
        },
        [&] {
            EXPECT_EQ(ui::ControlText(Dialog().Handle()), settingsTitle);
            EXPECT_EQ(TabCaption(dialogs::form5::kAdvancedTab), text(L"Settings", L"Tab4"));
            EXPECT_EQ(TabCaption(dialogs::form5::kPositionTab), text(L"Settings", L"Position"));
            EXPECT_EQ(Text(dialogs::form5::kButton3), text(L"Settings", L"Apply"));
            EXPECT_EQ(Text(dialogs::form5::kButton1), text(L"Settings", L"Cancel"));
            Cancel();
        },
    });
    EXPECT_EQ(General(L"Language"), L"German");
    EXPECT_EQ(Main().PopupMenu1.Item(L"Cut").Caption, text(L"Menu", L"Cut"));
    boxes.clear();
    Main().DeleteItem(0, false);
    // The expected question is the German message 1 with %s filled by the item name "one".
    EXPECT_EQ(boxes, (std::vector<std::wstring>{ui::FormatS(text(L"Messages", L"1"), L"one")}));

    // Destroying and recreating the forms stands in for a restart: the German texts are then
    // expected from the saved setting alone.
    core::DestroyForms();
    core::CreateForms();
    EXPECT_EQ(Main().PopupMenu1.Item(L"Cut").Caption, text(L"Menu", L"Cut"));
    EXPECT_EQ(ui::ControlText(core::Form5->Handle()), settingsTitle);
    EXPECT_EQ(ui::ControlText(core::Form4->Handle()), text(L"Menu", L"Properties"));
    EXPECT_EQ(ui::ControlText(Properties(dialogs::kLabel4)), text(L"Properties", L"Type"));
    EXPECT_EQ(ui::ComboItemText(Properties(dialogs::kComboBox1), 0), text(L"Types", L"Type1"));

    // Back to English through its file: the lists follow too.
    Load(L"English");
    ExpectTexts({}, "English.ini");
    EXPECT_EQ(ui::ComboItemText(Properties(dialogs::kComboBox1), 0), L"Link");
    EXPECT_EQ(ui::ComboItemText(Control(dialogs::form5::kComboBox2), 1), L"Fade In");
}

}  // namespace
