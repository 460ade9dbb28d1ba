// Options > Editor and Options > Result Display worked as a user works them: the font page's sizes and
// heights and their round trip, the face lists, Linelength refusals and its survival of Cancel, Undo, the
// Format page's bytes and enabling, and what new editor windows do afterwards.
#include "test_options_fixture.h"

#include "DocTemplate.h"
#include "EditorOptionsSheet.h"
#include "FileDialog.h"
#include "FontPage.h"
#include "FontTestSupport.h"
#include "OptionsIds.h"
#include "ResultDisplayOptionsSheet.h"
#include "ResultWindowSupport.h"
#include "SettingsBytes.h"
#include "engine/ToolSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QWheelEvent>

using namespace optionstest;

namespace {

class EditorOptions : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // Fixed at 96 so the heights in these tests turn into the point sizes they expect: height
        // 14 is 14 x 72 / 96 = 10.5 points. Parameterised tests that need another dpi set it again
        // after SetUp.
        CFontPage::SetDotsPerInch(96);
    }
    void TearDown() override {
        CFontPage::SetDotsPerInch(0);
        // Replaces any responder a test installed, such as the one in
        // DirectoriesBrowseOpensOnTheFieldNotTheEdit, with one that answers every request with
        // false.
        fw::FileDialog::SetResponder([](const fw::FileDialogRequest&, QString&) { return false; });
        OptionsTest::TearDown();
    }
    // Editor and Display run the two Options commands and pass on RunSheet's result: 1 when the
    // sheet is hidden after work, -1 when it is still shown.
    static int Editor(const std::function<void(fw::PropertySheet&)>& work) { return RunSheet(ID_OPTIONS_EDITOR, work); }
    static int Display(const std::function<void(fw::PropertySheet&)>& work) {
        return RunSheet(ID_OPTIONS_RESULT_DISPLAY, work);
    }
    // Looks the id up on the active page only, so the page holding the list must be made active
    // first. A wrong id fails the expectation in Item and returns null.
    static CEditList* EditList(fw::PropertySheet& sheet, int id) { return Item<CEditList>(sheet, id); }
    // Captions come in page order, and the tests rely on that order for the indexes they pass to
    // SetActivePage.
    static QStringList Captions(fw::PropertySheet& sheet) {
        QStringList captions;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            captions << sheet.GetPage(i)->Caption();
        return captions;
    }
};

TEST_F(EditorOptions, DefaultsComeBackUnchangedAndResultsKeepTheirPrintSize) {
    // Snapshots taken before any sheet opens, so the checks after OK show that visiting every page
    // and pressing OK wrote back exactly what was read.
    const PrintFormat format = theApp.GetPrintFormat();
    const unsigned groups = theApp.m_nGroupsPerLine;
    const unsigned undo = theApp.m_nUndoLevels;
    const QString folder = theApp.m_strSequenceDir;
    Editor([](fw::PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Editor Options");
        EXPECT_EQ(Captions(sheet), QStringList({"Font", "Linelength", "Directories", "Undo"}));
        // Height 14 at 96 dpi is 10.5 points, rounded to 11.
        EXPECT_EQ(EditList(sheet, IDC_FONT_SIZE)->CurrentIndex(), int(CFontPage::Sizes().indexOf("11")));
        EXPECT_EQ(EditList(sheet, IDC_FONT_SIZE)->Text(), "11");
        EXPECT_EQ(EditList(sheet, IDC_FONT_STYLE)->Text(), "Regular");
        EXPECT_EQ(EditList(sheet, IDC_FONT_FACE)->Text(), "Courier New");
        // Page 1 is Linelength and page 3 is Undo, in the order the captions check above confirms.
        sheet.SetActivePage(1);
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_GROUPS_PER_LINE)->text(), "8");
        sheet.SetActivePage(3);
        EXPECT_EQ(ListText(sheet, IDC_UNDO_LEVELS), "10");
        VisitAllAndOK(sheet);
    });
    // Compares the whole encoded font, not only height and weight, so any field the page drops or
    // rewrites on the way through would show here.
    EXPECT_EQ(theApp.m_editorFont.Encode(), apptest::DefaultEditorFontBytes());
    EXPECT_EQ(theApp.m_strEditorFace, "Courier New");
    EXPECT_EQ(theApp.m_nGroupsPerLine, groups);
    EXPECT_EQ(theApp.m_nUndoLevels, undo);
    EXPECT_EQ(theApp.m_strSequenceDir, folder);

    Display([](fw::PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Result Display Options");
        EXPECT_EQ(Captions(sheet), QStringList({"Format", "Font"}));
        EXPECT_TRUE(Checked(sheet, IDC_FORMAT_WATSON_CRICK));
        EXPECT_TRUE(Checked(sheet, IDC_FORMAT_BLOCKS));
        EXPECT_TRUE(Checked(sheet, IDC_FORMAT_NUMBER_ABOVE));
        EXPECT_EQ(ListText(sheet, IDC_FORMAT_BLOCK_SIZE), "10");
        EXPECT_EQ(ListText(sheet, IDC_FORMAT_BLOCK_GAP), "2");
        // On this sheet the font page is the second one, index 1.
        sheet.SetActivePage(1);
        // Height -12 is -9 points: no size chosen, the edit shows 12.
        EXPECT_EQ(EditList(sheet, IDC_FONT_SIZE)->CurrentIndex(), -1);
        EXPECT_EQ(EditList(sheet, IDC_FONT_SIZE)->Text(), "12");
        VisitAllAndOK(sheet);
    });
    // The format is compared as bytes, so every field of the Format page must come back unchanged,
    // not only the ones shown.
    EXPECT_EQ(theApp.GetPrintFormat().Encode(), format.Encode());
    EXPECT_EQ(theApp.m_printFont.Encode(), apptest::DefaultPrintFontBytes());
    EXPECT_EQ(theApp.m_strPrintFace, "Courier New");

    // A result window made afterwards exports at the default's 12 points (half-points in RTF).
    CResultView* view = apptest::OpenResultView(apptest::ScanText("GAATTCAAGCTTGGATCC", 'L'), 2 | 8, 0x5000, 'L',
                                                "Restriction Map - fonts");
    ASSERT_NE(view, nullptr);
    const std::string rtf = view->WriteRtf();
    // The space after \fs24 stops a longer control word such as \fs240 from matching.
    EXPECT_NE(rtf.find("\\fs24 "), std::string::npos);
    // \fs32 would be a run at 16 points, which must not appear.
    EXPECT_EQ(rtf.find("\\fs32"), std::string::npos);
}

// A font as stored, read by a page that is then closed with OK and nothing changed: the same bytes come back.
struct StoredFontCase {
    // Used as the test-name suffix through the generator lambda of the instantiation.
    const char* name;
    // True selects the Result Display sheet, its font page at index 1 and m_printFont; false
    // selects the Editor sheet and m_editorFont.
    bool printer;
    // Set on CFontPage before the sheet opens, overriding the fixture's 96.
    int dpi;
    FontSettings font;
};

class StoredFont : public EditorOptions, public testing::WithParamInterface<StoredFontCase> {};

TEST_P(StoredFont, OKWithNothingChangedStoresWhatThePageRead) {
    const StoredFontCase& c = GetParam();
    CFontPage::SetDotsPerInch(c.dpi);
    // A reference, so the assignment below feeds the page what it reads, and the check after OK
    // reads what the page wrote.
    FontSettings& stored = c.printer ? theApp.m_printFont : theApp.m_editorFont;
    stored = c.font;
    const QByteArray before = stored.Encode();
    const auto work = [&](fw::PropertySheet& sheet) {
        if (c.printer)
            sheet.SetActivePage(1);
        EXPECT_TRUE(sheet.PressOK());
    };
    // Only the side effect matters here; the sheet's result is dropped.
    c.printer ? Display(work) : Editor(work);
    EXPECT_EQ(stored.Encode(), before);
}

// Several heights are no whole point size. 17 at 96 dpi is 12.75 points and 19 at 120 dpi is 11.4.
// Even so, OK with nothing touched must give back the same bytes. Height 0 and the negative
// printer heights must survive as well.
INSTANTIATE_TEST_SUITE_P(Fonts, StoredFont,
                         testing::Values(StoredFontCase{"EditorDefault", false, 96, {400, 14}},
                                         StoredFontCase{"PrinterDefault", true, 96, {400, -12}},
                                         StoredFontCase{"EditorCellOfOddPoints", false, 96, {400, 17}},
                                         StoredFontCase{"PrinterBoldCharacter", true, 120, {700, -19}},
                                         StoredFontCase{"EditorSemiBold", false, 144, {600, 22}},
                                         StoredFontCase{"PrinterHeightZero", true, 96, {400, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A size chosen from the list or typed reads back as the same size. Expected heights are the cell heights
// points x dpi / 72, rounded.
struct ChosenSizeCase {
    const char* name;
    bool printer;
    int dpi;
    // The height stored before the sheet opens. It is overwritten by the chosen size, so it only
    // decides what the page shows first.
    int storedHeight;
    const char* size;
    // True types the text into the edit key by key. False chooses the list item with exactly that
    // text.
    bool typed;
    // The height OK should store: points x dpi / 72, rounded.
    int height;
};

class ChosenSize : public EditorOptions, public testing::WithParamInterface<ChosenSizeCase> {};

TEST_P(ChosenSize, ReadsBackAsTheSameSize) {
    const ChosenSizeCase& c = GetParam();
    CFontPage::SetDotsPerInch(c.dpi);
    FontSettings& stored = c.printer ? theApp.m_printFont : theApp.m_editorFont;
    // Weight 400 is set here so the weight check after OK shows that choosing a size leaves the
    // weight alone.
    stored = {400, c.storedHeight};
    const auto page = [&](fw::PropertySheet& sheet) {
        if (c.printer)
            sheet.SetActivePage(1);
    };
    const auto run = [&](const std::function<void(fw::PropertySheet&)>& work) {
        c.printer ? Display(work) : Editor(work);
    };
    run([&](fw::PropertySheet& sheet) {
        page(sheet);
        CEditList* sizes = EditList(sheet, IDC_FONT_SIZE);
        if (c.typed) {
            // Cleared first, so the typed keys replace the text the page started with rather than
            // add to it.
            sizes->Edit()->clear();
            QTest::keyClicks(sizes->Edit(), c.size);
        } else {
            ASSERT_TRUE(sizes->SelectExact(c.size));
        }
        sheet.PressOK();
    });
    // The chosen size is stored as a positive cell height even on the printer page, whose starting
    // height is negative: 14 points at 96 dpi is 18.67, rounded to 19.
    EXPECT_EQ(stored.height, c.height);
    EXPECT_EQ(stored.weight, 400);
    // A second visit shows what the stored height reads back as. Cancel then keeps that visit from
    // writing anything.
    run([&](fw::PropertySheet& sheet) {
        page(sheet);
        CEditList* sizes = EditList(sheet, IDC_FONT_SIZE);
        EXPECT_EQ(sizes->Text(), c.size);
        // Compared with Sizes().indexOf, so a typed size must end with its list item selected when
        // the list holds it. Where the list does not hold it, the index must be -1.
        EXPECT_EQ(sizes->CurrentIndex(), int(CFontPage::Sizes().indexOf(c.size)));
        sheet.PressCancel();
    });
}

// Worked heights: 13 x 96 / 72 = 17.33 gives 17; 11 at 96 gives 14.67, so 15; 9 at 120 gives 15;
// 26 at 144 gives 52; 48 at 72 gives 48; 7 at 192 gives 18.67, so 19.
INSTANTIATE_TEST_SUITE_P(Sizes, ChosenSize,
                         testing::Values(ChosenSizeCase{"Printer14At96", true, 96, -12, "14", false, 19},
                                         ChosenSizeCase{"Printer13TypedAt96", true, 96, -12, "13", true, 17},
                                         ChosenSizeCase{"Editor11At96", false, 96, 16, "11", false, 15},
                                         ChosenSizeCase{"Editor13TypedAt96", false, 96, 14, "13", true, 17},
                                         ChosenSizeCase{"Editor9At120", false, 120, 14, "9", false, 15},
                                         ChosenSizeCase{"Printer26At144", true, 144, -12, "26", false, 52},
                                         ChosenSizeCase{"Printer48At72", true, 72, -12, "48", false, 48},
                                         ChosenSizeCase{"Editor7TypedAt192", false, 192, 14, "7", true, 19}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorOptions, FontStyleAndSizeStoreWeightAndHeightOnly) {
    Display([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        // Bold Italic shows as italic in the sample, yet only its weight, 700, is stored. The
        // checks after OK show no italic field being written.
        EditList(sheet, IDC_FONT_STYLE)->SelectExact("Bold Italic");
        EXPECT_TRUE(Item<QLabel>(sheet, IDC_FONT_SAMPLE)->font().italic());
        EXPECT_EQ(Item<QLabel>(sheet, IDC_FONT_SAMPLE)->text(), "AaBbYyZz");
        // 24 points at the fixture's 96 dpi is 24 x 96 / 72 = 32.
        EditList(sheet, IDC_FONT_SIZE)->SelectExact("24");
        // A face name longer than sixteen characters is stored whole in m_strPrintFace.
        EditList(sheet, IDC_FONT_FACE)->SetText("A Face Name Longer Than Sixteen");
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_printFont.weight, 700);
    EXPECT_EQ(theApp.m_printFont.height, 32);
    EXPECT_EQ(theApp.m_strPrintFace, "A Face Name Longer Than Sixteen");
    // A size beyond any stored height is limited to what the settings loader accepts.
    Editor([](fw::PropertySheet& sheet) {
        EditList(sheet, IDC_FONT_SIZE)->Edit()->clear();
        // 100000 points would be a height of about 133333 at 96 dpi. It is stored as kMaxHeight
        // instead.
        QTest::keyClicks(EditList(sheet, IDC_FONT_SIZE)->Edit(), "100000");
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_editorFont.height, FontSettings::kMaxHeight);
}

// A click on an item of each list of both font pages chooses it, as the keys do: the edit shows it, and OK
// stores it. 16 points at 96 dpi is the cell height 16 x 96 / 72 = 21.33, rounded to 21.
struct ClickedFontCase {
    const char* name;
    bool printer;
    int list;
    // The test reads only the first character, so an empty text stands for the face loaded at run
    // time.
    const char* item; // "" for Liberation Mono, loaded by the test
    // Lets gtest print a case by its name instead of its bytes.
    friend void PrintTo(const ClickedFontCase& c, std::ostream* out) { *out << c.name; }
};

class ClickedFont : public EditorOptions, public testing::WithParamInterface<ClickedFontCase> {};

TEST_P(ClickedFont, AClickChoosesTheItemAndOKStoresIt) {
    const ClickedFontCase& c = GetParam();
    const QString mono = fonttest::LiberationMono();
    TARVELLE_NEED_TOOL(!mono.isEmpty(), "Liberation fonts (Debian package fonts-liberation2)");
    // An empty item means the Liberation Mono face, which the TARVELLE_NEED_TOOL check just above
    // requires for every case, the style and size cases included.
    const QString item = *c.item ? QString::fromLatin1(c.item) : mono;
    FontSettings& stored = c.printer ? theApp.m_printFont : theApp.m_editorFont;
    QString& face = c.printer ? theApp.m_strPrintFace : theApp.m_strEditorFace;
    // Each case starts from the default height of its page and Courier New, so a field the click
    // should not touch can be checked against those values.
    stored = {400, c.printer ? -12 : 14};
    face = QStringLiteral("Courier New");
    const auto work = [&](fw::PropertySheet& sheet) {
        if (c.printer)
            sheet.SetActivePage(1);
        CEditList* list = EditList(sheet, c.list);
        // ClickItem insists on exactly one exact match, scrolls to it, and clicks its centre only
        // if that centre lies inside the viewport.
        ClickItem(list, item);
        EXPECT_EQ(list->Text(), item);
        EXPECT_EQ(list->CurrentIndex(), int(list->Items().indexOf(item)));
        sheet.PressOK();
    };
    c.printer ? Display(work) : Editor(work);
    // Only the field of the list that was clicked changes. The other two keep Courier New, weight
    // 400 and the starting height.
    EXPECT_EQ(face, c.list == IDC_FONT_FACE ? item : QStringLiteral("Courier New"));
    EXPECT_EQ(stored.weight, c.list == IDC_FONT_STYLE ? 700 : 400);
    EXPECT_EQ(stored.height, c.list == IDC_FONT_SIZE ? 21 : c.printer ? -12 : 14);
}

INSTANTIATE_TEST_SUITE_P(Lists, ClickedFont,
                         testing::Values(ClickedFontCase{"EditorFace", false, IDC_FONT_FACE, ""},
                                         ClickedFontCase{"EditorStyle", false, IDC_FONT_STYLE, "Bold"},
                                         ClickedFontCase{"EditorSize", false, IDC_FONT_SIZE, "16"},
                                         ClickedFontCase{"PrinterFace", true, IDC_FONT_FACE, ""},
                                         ClickedFontCase{"PrinterStyle", true, IDC_FONT_STYLE, "Bold"},
                                         ClickedFontCase{"PrinterSize", true, IDC_FONT_SIZE, "16"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An editor window shows its font at the size the page shows, at the screen's scale: the default height 14 as
// the 11 points the page shows, 11 x dpi / 72 pixels; 16 clicked in the list as 16 x dpi / 72. Ctrl with the
// wheel then changes that size by one point a notch, each notch seen, from 9 points (the cell height 12) to 15
// (the cell height 20).
TEST_F(EditorOptions, EditorWindowsShowTheSizeThePageShows) {
    // The screen's dpi, not the font page's fixed 96: the window draws the stored font at the real
    // scale, so the expected pixels use this value.
    const double dpi = View()->viewport()->logicalDpiY();
    // QFontInfo gives the pixel size of the font actually matched, so this measures what the
    // window draws with.
    const auto pixels = [&] { return QFontInfo(View()->EditorFont()).pixelSize(); };
    // Half a pixel plus a little slack, because pixel sizes are whole numbers.
    EXPECT_NEAR(pixels(), 11 * dpi / 72, 0.5 + 1e-9);
    Editor([](fw::PropertySheet& sheet) {
        EXPECT_EQ(EditList(sheet, IDC_FONT_SIZE)->Text(), "11");
        ClickItem(EditList(sheet, IDC_FONT_SIZE), "16");
        sheet.PressOK();
    });
    // Only a window made after OK is checked, so this opens a new one to pick up the 16 points.
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_DNA));
    EXPECT_NEAR(pixels(), 16 * dpi / 72, 0.5 + 1e-9);

    // Set without the sheet: height 12 is 12 x 72 / 96 = 9 points at the page's dpi.
    theApp.m_editorFont = {400, 12};
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_DNA));
    EXPECT_NEAR(pixels(), 9 * dpi / 72, 0.5 + 1e-9);
    std::vector<int> sizes = {pixels()};
    for (int i = 0; i < 8; ++i) {
        const QPointF at(50, 50);
        // A delta of 120 is one full notch upward, and Ctrl makes it change the size instead of
        // scrolling.
        QWheelEvent wheel(at, View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->viewport(), &wheel);
        sizes.push_back(pixels());
    }
    // 9 to 15 points, then no further.
    for (int points = 9; points <= 15; ++points)
        EXPECT_NEAR(sizes[std::size_t(points - 9)], points * dpi / 72, 0.5 + 1e-9) << points;
    // The seventh and eighth notches change nothing, because 15 points is the largest size the
    // wheel reaches.
    EXPECT_EQ(sizes[7], sizes[6]);
    EXPECT_EQ(sizes[8], sizes[6]);
    // The wheel writes its size back to the stored font: 15 points at 96 dpi is 15 x 96 / 72 = 20.
    EXPECT_EQ(theApp.m_editorFont.height, 20);
}

TEST_F(EditorOptions, FaceListsHoldFixedPitchFamiliesForTheEditorAndEachFamilyOnce) {
    // Noto Sans Mono is monospaced, though the font database says it is not.
    const QString mono = fonttest::LoadFontFile(fonttest::kNotoSansMonoFile);
    const QString serif = fonttest::LoadFontFile(fonttest::kLiberationSerifFile);
    TARVELLE_NEED_TOOL(!mono.isEmpty(), "Noto Sans Mono (Debian package fonts-noto-mono)");
    const QString liberationMono = fonttest::LoadFontFile(fonttest::kLiberationMonoFile);
    TARVELLE_NEED_TOOL(!serif.isEmpty() && !liberationMono.isEmpty(),
                       "Liberation fonts (Debian package fonts-liberation2)");
    // Both lists are read and the sheets cancelled, so this test stores nothing.
    QStringList editorFaces, printerFaces;
    Editor([&](fw::PropertySheet& sheet) {
        editorFaces = EditList(sheet, IDC_FONT_FACE)->Items();
        sheet.PressCancel();
    });
    Display([&](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        printerFaces = EditList(sheet, IDC_FONT_FACE)->Items();
        sheet.PressCancel();
    });
    EXPECT_TRUE(editorFaces.contains(mono));
    EXPECT_TRUE(editorFaces.contains(liberationMono));
    // The editor's list keeps fixed-pitch families only. The serif face is on the printer's list
    // alone.
    EXPECT_FALSE(editorFaces.contains(serif));
    EXPECT_TRUE(printerFaces.contains(mono));
    EXPECT_TRUE(printerFaces.contains(serif));
    // Equal sizes of the set and the list mean no family appears twice.
    EXPECT_EQ(QSet<QString>(printerFaces.begin(), printerFaces.end()).size(), printerFaces.size());
    for (const QString& face : editorFaces)
        EXPECT_TRUE(fonttest::DrawsFixedPitch(QFont(face))) << face.toStdString();
}

struct LinelengthCase {
    const char* name;
    const char* text;
    // The refusal message expected when leaving the page. An empty text means the value is taken
    // and the page can be left.
    const char* message; // "" when taken
};

class Linelength : public EditorOptions, public testing::WithParamInterface<LinelengthCase> {};

TEST_P(Linelength, RefusedValuesKeepThePageInFront) {
    // Starting at 8 lets the last check show that a refused value stores nothing.
    theApp.m_nGroupsPerLine = 8;
    Editor([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        Type(sheet, IDC_GROUPS_PER_LINE, GetParam().text);
        // Cleared after typing, so the count below covers only the message that leaving the page
        // raises.
        Messages().clear();
        // Leaving the Linelength page is what checks its value. A refusal keeps page 1 active and
        // raises one message.
        const bool left = sheet.SetActivePage(2);
        EXPECT_EQ(left, *GetParam().message == 0);
        if (!left) {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0], GetParam().message);
            EXPECT_FALSE(sheet.PressOK()); // OK is refused as well
        }
        // Cancel here does not undo a value that was taken on leaving the page, as
        // ALinelengthTakenSurvivesCancel also shows.
        sheet.PressCancel();
    });
    // A taken text is stored as ReadDecimalInt reads it. Empty and 0 get the positive-integer
    // message, while 101 and the 23-digit text get the limit of 100.
    EXPECT_EQ(theApp.m_nGroupsPerLine, *GetParam().message ? 8u : unsigned(ReadDecimalInt(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Linelength,
    testing::Values(LinelengthCase{"Five", "5", ""}, LinelengthCase{"Hundred", "100", ""},
                    LinelengthCase{"Empty", "", "Enter a positive integer."},
                    LinelengthCase{"Zero", "0", "Enter a positive integer."},
                    LinelengthCase{"HundredAndOne", "101", "Enter a positive integer no greater than 100."},
                    LinelengthCase{"Huge", "99999999999999999999999", "Enter a positive integer no greater than 100."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorOptions, NewEditorWindowsTakeGroupsAndUndoDepth) {
    // 7 is not an item of the Undo list, so the list starts with nothing chosen, and OK stores 0,
    // not 7.
    theApp.m_nUndoLevels = 7;
    Editor([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(3);
        EXPECT_EQ(Item<QComboBox>(sheet, IDC_UNDO_LEVELS)->currentIndex(), -1); // 7 begins no item
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.m_nUndoLevels, 0u);
    Editor([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        Type(sheet, IDC_GROUPS_PER_LINE, "5");
        sheet.SetActivePage(3);
        Choose(sheet, IDC_UNDO_LEVELS, "5");
        sheet.PressOK();
    });
    ASSERT_TRUE(Router().Execute(ID_FILE_NEW_DNA));
    // Loads 200 bases into the new window before its layout and undo limit are read.
    Load(std::string(200, 'A'));
    EXPECT_EQ(View()->GetLayout().Groups(), 5u);
    EXPECT_EQ(View()->m_pUndo->limit, 5u);
}

TEST_F(EditorOptions, DirectoriesBrowseOpensOnTheFieldNotTheEdit) {
    QString asked;
    // Checks that the browse asks for a folder, records the folder the dialog was opened on, and
    // answers with a chosen folder.
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& request, QString& folder) {
        EXPECT_TRUE(request.pickFolder);
        asked = request.folder;
        folder = "/chosen/folder";
        return true;
    });
    // Read before typing, so the check below can tell the stored directory from the typed
    // "/typed".
    const QString stored = theApp.m_strSequenceDir;
    Editor([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(2);
        Type(sheet, IDC_SEQUENCE_DIR, "/typed");
        Click(sheet, IDC_SEQUENCE_DIR_BROWSE);
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_SEQUENCE_DIR)->text(), "/chosen/folder");
        sheet.PressOK();
    });
    // The dialog opened on the stored directory, not on the text typed into the edit.
    EXPECT_EQ(asked, stored);
    EXPECT_EQ(theApp.m_strSequenceDir, "/chosen/folder");
}

TEST_F(EditorOptions, FormatStoresItsChoicesAndEnablesTheSizeLists) {
    Display([](fw::PropertySheet& sheet) {
        // Continuous disables both size lists, and Blocks enables them again.
        Click(sheet, IDC_FORMAT_CONTINUOUS);
        EXPECT_FALSE(Enabled(sheet, IDC_FORMAT_BLOCK_SIZE));
        EXPECT_FALSE(Enabled(sheet, IDC_FORMAT_BLOCK_GAP));
        Click(sheet, IDC_FORMAT_BLOCKS);
        EXPECT_TRUE(Enabled(sheet, IDC_FORMAT_BLOCK_SIZE));
        Choose(sheet, IDC_FORMAT_BLOCK_SIZE, "20");
        Choose(sheet, IDC_FORMAT_BLOCK_GAP, "3");
        Click(sheet, IDC_FORMAT_WATSON);
        Click(sheet, IDC_FORMAT_NUMBER_RIGHT);
        sheet.PressOK();
    });
    // The encoded format is checked as raw bytes. It begins with seven 32-bit integers, read here
    // in the host's byte order.
    const QByteArray bytes = theApp.GetPrintFormat().Encode();
    const std::int32_t* ints = reinterpret_cast<const std::int32_t*>(bytes.constData());
    EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 7), (std::vector<std::int32_t>{1, 0, 0, 1, 0, 0, 1}));
    // Bytes 28 and 29 hold the block size as a little-endian 16-bit value, here 20, and bytes 30
    // and 31 hold the gap, here 3.
    EXPECT_EQ(std::uint8_t(bytes[28]) | std::uint8_t(bytes[29]) << 8, 20);
    EXPECT_EQ(std::uint8_t(bytes[30]) | std::uint8_t(bytes[31]) << 8, 3);

    // Neither layout chosen: the lists are enabled. A block size no item begins with is kept.
    theApp.GetPrintFormat().continuous = theApp.GetPrintFormat().blocks = 0;
    theApp.GetPrintFormat().blockSize = 3;
    Display([](fw::PropertySheet& sheet) {
        EXPECT_TRUE(Enabled(sheet, IDC_FORMAT_BLOCK_SIZE));
        EXPECT_EQ(Item<QComboBox>(sheet, IDC_FORMAT_BLOCK_SIZE)->currentIndex(), -1);
        sheet.PressOK();
    });
    EXPECT_EQ(theApp.GetPrintFormat().blockSize, 3);
}

TEST_F(EditorOptions, ALinelengthTakenSurvivesCancel) {
    Editor([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(1);
        Type(sheet, IDC_GROUPS_PER_LINE, "5");
        // Leaving page 1 for page 0 takes the value 5 at that moment. The Cancel that follows does
        // not undo it.
        sheet.SetActivePage(0);
        sheet.PressCancel();
    });
    EXPECT_EQ(theApp.m_nGroupsPerLine, 5u);
}

} // namespace
