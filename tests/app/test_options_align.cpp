// Options > Alignment worked as a user works it: values shown on the defaults, single edits with the bytes
// they store (offsets of the stored record), "Default", pages never shown, Cancel, and the colour button.
#include "test_options_fixture.h"

#include "AlignOptionsSheet.h"
#include "ColorButton.h"
#include "ColorPalettePopup.h"
#include "OptionsIds.h"
#include "StoredColor.h"

#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cstring>

using namespace optionstest;

namespace {

// Fixture that opens Options > Alignment through RunSheet and reads single fields back out of a
// fresh Encode() of the stored record, so a test checks the bytes an edit leaves rather than only
// what a widget shows.
class AlignOptionsSheet : public OptionsTest {
protected:
    static AlignOptions& Stored() { return theApp.GetAlignOptions(); }
    static int Run(const std::function<void(fw::PropertySheet&)>& work) { return RunSheet(ID_OPTIONS_ALIGNMENT, work); }
    // Copies the four bytes at a byte offset of the encoded record into a float; memcpy rather
    // than a pointer cast keeps the read valid whatever the offset's alignment. Offset 44 holds
    // the gap extension and 40 the DNA transition weight, as the tests below check.
    static float FloatAt(int offset) {
        const QByteArray bytes = Stored().Encode();
        float value;
        std::memcpy(&value, bytes.constData() + offset, 4);
        return value;
    }
    // Same read as FloatAt for a 32-bit integer; the tests use offsets 4 (delay divergent), 16, 20
    // and 24 (the three Protein page boxes) and 36 (identical threshold).
    static std::int32_t IntAt(int offset) {
        const QByteArray bytes = Stored().Encode();
        std::int32_t value;
        std::memcpy(&value, bytes.constData() + offset, 4);
        return value;
    }
};

// Opens the sheet on the stored values, checks what each of the four pages shows, then shows every
// page and presses OK. The record must encode to the same bytes as before and the residue string
// must be unchanged, so a shown default stores back exactly.
TEST_F(AlignOptionsSheet, DefaultsAreShownAndStoredBackByteForByte) {
    const QByteArray before = Stored().Encode();
    const QString residues = theApp.m_strHydrophilicResidues;
    Run([](fw::PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Alignment Options");
        ASSERT_EQ(sheet.GetPageCount(), 4);
        QStringList captions;
        for (int i = 0; i < 4; ++i)
            captions << sheet.GetPage(i)->Caption();
        EXPECT_EQ(captions, QStringList({"General", "DNA", "Protein", "Color"}));
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_DELAY_DIVERGENT), "40");
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_GAP_OPENING), "10");
        // The gap extension is a text field shown with two decimals, unlike the list fields above.
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_ALIGN_GAP_EXTENSION)->text(), "0.10");
        sheet.SetActivePage(1);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_DNA_MATRIX), "IUB");
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_TRANSITION_WEIGHT), "0.5");
        sheet.SetActivePage(2);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_PROTEIN_MATRIX), "Blosum");
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_ALIGN_HYDROPHILIC_RESIDUES)->text(), "GPSNDQEKR");
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_ALIGN_GAP_SEPARATION)->text(), "8");
        for (int id : {IDC_ALIGN_END_GAP_SEPARATION, IDC_ALIGN_HYDROPHILIC_PENALTY, IDC_ALIGN_RESIDUE_SPECIFIC_PENALTY})
            EXPECT_FALSE(Checked(sheet, id)) << id;
        sheet.SetActivePage(3);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_IDENTICAL_THRESHOLD), "100");
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_CONSERVED_THRESHOLD), "100");
        EXPECT_EQ(Item<CColorButton>(sheet, IDC_ALIGN_IDENTICAL_BACKGROUND)->GetColor(), Rgb(255, 0, 255));
        EXPECT_EQ(Item<CColorButton>(sheet, IDC_ALIGN_CONSERVED_BACKGROUND)->GetColor(), Rgb(0, 128, 192));
        EXPECT_EQ(Item<CColorButton>(sheet, IDC_ALIGN_IDENTICAL_FOREGROUND)->GetColor(), 0u);
        // Every page is shown before OK so each one runs its store step; the byte comparison after
        // the run then covers all four pages.
        VisitAllAndOK(sheet);
    });
    EXPECT_EQ(Stored().Encode(), before);
    EXPECT_EQ(theApp.m_strHydrophilicResidues, residues);
}

// One typed gap-extension text, the float the record must hold after OK, and the name of the test
// instance.
struct GeneralEdit {
    const char* name;
    const char* text;
    float stored;
};

class GeneralGapExtension : public AlignOptionsSheet, public testing::WithParamInterface<GeneralEdit> {};

TEST_P(GeneralGapExtension, StoresTheNumberTheTextBeginsWith) {
    Run([](fw::PropertySheet& sheet) {
        Type(sheet, IDC_ALIGN_GAP_EXTENSION, GetParam().text);
        sheet.PressOK();
    });
    EXPECT_EQ(FloatAt(44), GetParam().stored);
}

// Worked cases: "abc" stores 0, "12" stores 12 though the label suggests less, "1e999" saturates
// to FLT_MAX, "inf" stores 0, and "0x10" stores 0, the number its text begins with, so hexadecimal
// is not read.
INSTANTIATE_TEST_SUITE_P(Texts, GeneralGapExtension,
                         testing::Values(GeneralEdit{"Quarter", "0.25", 0.25f}, GeneralEdit{"Letters", "abc", 0.f},
                                         GeneralEdit{"BeyondTheLabel", "12", 12.f},
                                         GeneralEdit{"TooLarge", "1e999", FLT_MAX}, GeneralEdit{"Infinity", "inf", 0.f},
                                         GeneralEdit{"Hexadecimal", "0x10", 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from stored values that are then edited once per kind of control, and checks each field
// at its byte offset after OK.
TEST_F(AlignOptionsSheet, SingleEditsStoreAtTheirOffsets) {
    // Set on the live record before the sheet opens, so the sheet shows these instead of the
    // defaults; 10 matches a Color page item and shows as "10".
    Stored().delayDivergent = 45;
    Stored().identicalThreshold = 10;
    Run([](fw::PropertySheet& sheet) {
        // 45 begins no item: no choice, and OK stores 0.
        EXPECT_EQ(Item<QComboBox>(sheet, IDC_ALIGN_DELAY_DIVERGENT)->currentIndex(), -1);
        sheet.SetActivePage(1);
        Choose(sheet, IDC_ALIGN_TRANSITION_WEIGHT, "0.7");
        sheet.SetActivePage(2);
        for (int id : {IDC_ALIGN_END_GAP_SEPARATION, IDC_ALIGN_HYDROPHILIC_PENALTY, IDC_ALIGN_RESIDUE_SPECIFIC_PENALTY})
            Click(sheet, id);
        sheet.SetActivePage(3);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_IDENTICAL_THRESHOLD), "10");
        sheet.PressOK();
    });
    // Offsets traced: 4 is delay divergent, 0 from the unmatched 45; 40 holds the chosen 0.7; 16,
    // 20 and 24 store 1 for the three boxes clicked from unchecked; 36 keeps the threshold 10.
    EXPECT_EQ(IntAt(4), 0);
    EXPECT_EQ(FloatAt(40), 0.7f);
    EXPECT_EQ(IntAt(16), 1);
    EXPECT_EQ(IntAt(20), 1);
    EXPECT_EQ(IntAt(24), 1);
    EXPECT_EQ(IntAt(36), 10);
}

// Default on the Protein page brings back what the page held when it was last left, not fixed
// defaults; the sheet ends with Cancel, so nothing is stored.
TEST_F(AlignOptionsSheet, DefaultShowsWhatThePageHadWhenLastLeft) {
    Run([](fw::PropertySheet& sheet) {
        sheet.SetActivePage(2);
        Choose(sheet, IDC_ALIGN_PROTEIN_MATRIX, "PAM");
        Type(sheet, IDC_ALIGN_HYDROPHILIC_RESIDUES, "GP");
        // No leave has happened yet, so Default returns to what the sheet opened with: "Blosum"
        // and the full residue string.
        Click(sheet, IDC_ALIGN_DEFAULT_PROTEIN);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_PROTEIN_MATRIX), "Blosum");
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_ALIGN_HYDROPHILIC_RESIDUES)->text(), "GPSNDQEKR");
        // Leaving the page takes the changes; "Default" then keeps them.
        Choose(sheet, IDC_ALIGN_PROTEIN_MATRIX, "Gonnet");
        sheet.SetActivePage(3);
        sheet.SetActivePage(2);
        Choose(sheet, IDC_ALIGN_PROTEIN_MATRIX, "Identity");
        Click(sheet, IDC_ALIGN_DEFAULT_PROTEIN);
        EXPECT_EQ(ListText(sheet, IDC_ALIGN_PROTEIN_MATRIX), "Gonnet");
        sheet.PressCancel();
    });
    // The page took "Gonnet" when left, but Cancel ended the sheet, so the stored protein matrix
    // is still 0.
    EXPECT_EQ(Stored().proteinMatrix, 0);
}

// Three runs: OK with only the first page shown must leave every byte; showing all pages makes
// each page store what it shows, so the unmatched threshold 45 becomes 0; Escape after an edit
// must store nothing.
TEST_F(AlignOptionsSheet, OnlyShownPagesWriteAndCancelWritesNothing) {
    // Values no page would show as they are: a page that ran its OK would change them.
    Stored().dnaTransitionWeight = 0.55f;
    Stored().gapSeparationDistance = 8;
    Stored().conservedThreshold = 45;
    theApp.m_strHydrophilicResidues = QString::fromUtf8("GP\u00e9");
    const QByteArray before = Stored().Encode();
    Run([](fw::PropertySheet& sheet) { sheet.PressOK(); });
    EXPECT_EQ(Stored().Encode(), before);
    Run([](fw::PropertySheet& sheet) {
        Type(sheet, IDC_ALIGN_GAP_EXTENSION, "3");
        VisitAllAndOK(sheet);
        (void)sheet;
    });
    EXPECT_EQ(Stored().conservedThreshold, 0); // shown, no choice: 0 as the page stores it
    // Put back so the Escape run starts from a value that would change if the Color page stored.
    Stored().conservedThreshold = 45;
    const QByteArray again = Stored().Encode();
    Run([](fw::PropertySheet& sheet) {
        Type(sheet, IDC_ALIGN_GAP_EXTENSION, "7");
        sheet.SetActivePage(3);
        // Escape on the sheet ends it like Cancel: neither the typed 7 nor the shown Color page
        // reaches the record.
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(Stored().Encode(), again);
}

// While CommaLocale is alive, the field still shows "0.10" and "0.25" still stores 0.25, so
// reading and showing numbers do not follow the current locale.
TEST_F(AlignOptionsSheet, NumbersReadAndShowInTheCLocaleWhateverTheLocale) {
    CommaLocale comma;
    Run([](fw::PropertySheet& sheet) {
        EXPECT_EQ(Item<QLineEdit>(sheet, IDC_ALIGN_GAP_EXTENSION)->text(), "0.10");
        Type(sheet, IDC_ALIGN_GAP_EXTENSION, "0.25");
        sheet.PressOK();
    });
    EXPECT_EQ(FloatAt(44), 0.25f);
}

// ---- The colour button ---------------------------------------------------------------------------------------

class ColorButtonTest : public OptionsTest {
protected:
    // Builds a colour button on its own with the identical-foreground id, sizes and shows it, then
    // processes events so it has its real size before any painting or clicking.
    void SetUp() override {
        OptionsTest::SetUp();
        button = std::make_unique<CColorButton>(IDC_ALIGN_IDENTICAL_FOREGROUND);
        button->resize(80, 24);
        button->show();
        QCoreApplication::processEvents();
    }
    // Clears any custom-colour responder a test installed, so its lambda cannot reach later tests.
    void TearDown() override {
        button.reset();
        CColorPalettePopup::SetCustomColorResponder({});
        OptionsTest::TearDown();
    }
    // The pixel at the middle of the colour area (left of the arrow).
    QColor AreaColor() {
        // Paints the button through DrawItem into a transparent image of its size and samples one
        // third across, half down; for the 80 by 24 button that is pixel (26, 12).
        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        button->DrawItem(painter);
        painter.end();
        return image.pixelColor(image.width() / 3, image.height() / 2);
    }
    // Turns each colorMessage emission into (message, colour) from arguments 0 and 1, and checks
    // on every one that argument 2 is the button's id.
    std::vector<std::pair<int, unsigned>> Messages(const QSignalSpy& spy) {
        std::vector<std::pair<int, unsigned>> messages;
        for (const QList<QVariant>& call : spy) {
            EXPECT_EQ(call.at(2).toInt(), IDC_ALIGN_IDENTICAL_FOREGROUND);
            messages.emplace_back(call.at(0).toInt(), call.at(1).toUInt());
        }
        return messages;
    }
    std::unique_ptr<CColorButton> button;
};

// A plain colour paints as itself; kAutomaticColor paints the palette's Dark colour, allowed a
// summed channel difference of at most 3; a disabled button does not paint its colour.
TEST_F(ColorButtonTest, ColourAreaShowsTheColourAutomaticTheWorkspaceAndDisabledNone) {
    button->SetColor(Rgb(0, 128, 192));
    EXPECT_EQ(AreaColor(), QColor(0, 128, 192));
    button->SetColor(kAutomaticColor);
    const QColor workspace = QApplication::palette().color(QPalette::Dark);
    const QColor drawn = AreaColor();
    EXPECT_LE(std::abs(drawn.red() - workspace.red()) + std::abs(drawn.green() - workspace.green()) +
                  std::abs(drawn.blue() - workspace.blue()),
              3)
        << drawn.name().toStdString() << " " << workspace.name().toStdString();
    button->SetColor(Rgb(255, 0, 255));
    button->setEnabled(false);
    EXPECT_NE(AreaColor(), QColor(255, 0, 255));
}

// Choosing swatch 16 emits dropdown with the colour held before, then closeup, selendok and
// selchange with the new colour; choosing the same swatch again leaves out the selchange.
TEST_F(ColorButtonTest, AChoiceReportsOpenCloseChosenChanged) {
    button->SetColor(Rgb(0, 0, 0));
    QSignalSpy spy(button.get(), &CColorButton::colorMessage);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    CColorPalettePopup* popup = button->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(button->IsPopupOpen());
    // At the button's bottom-left (the offscreen desktop adds a small frame offset).
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_LE((popup->frameGeometry().topLeft() - corner).manhattanLength(), 4);
    const ColorRef red = CColorPalettePopup::Colors()[16];
    QTest::mouseClick(popup->Swatch(16), Qt::LeftButton);
    EXPECT_EQ(button->GetColor(), red);
    EXPECT_FALSE(button->IsPopupOpen());
    using M = std::vector<std::pair<int, unsigned>>;
    EXPECT_EQ(
        Messages(spy),
        (M{{WM_COLOR_DROPDOWN, 0}, {WM_COLOR_CLOSEUP, red}, {WM_COLOR_SELENDOK, red}, {WM_COLOR_SELCHANGE, red}}));
    // The popup is gone only once deferred deletions are delivered, so the null check needs this
    // flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(button->Popup(), nullptr); // the palette deleted itself
    // The same colour again: no change message.
    spy.clear();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    QTest::mouseClick(button->Popup()->Swatch(16), Qt::LeftButton);
    EXPECT_EQ(Messages(spy), (M{{WM_COLOR_DROPDOWN, red}, {WM_COLOR_CLOSEUP, red}, {WM_COLOR_SELENDOK, red}}));
}

// Hovering a swatch previews it with a selchange; Escape then sends closeup and selendcancel with
// the colour held before and puts that colour back on the button.
TEST_F(ColorButtonTest, EscapeRestoresTheColourAfterHovering) {
    button->SetColor(Rgb(1, 2, 3));
    QSignalSpy spy(button.get(), &CColorButton::colorMessage);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    CColorPalettePopup* popup = button->Popup();
    popup->Hover(CColorPalettePopup::Colors()[3]);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(button->GetColor(), Rgb(1, 2, 3));
    using M = std::vector<std::pair<int, unsigned>>;
    EXPECT_EQ(Messages(spy), (M{{WM_COLOR_DROPDOWN, Rgb(1, 2, 3)},
                                {WM_COLOR_SELCHANGE, CColorPalettePopup::Colors()[3]},
                                {WM_COLOR_CLOSEUP, Rgb(1, 2, 3)},
                                {WM_COLOR_SELENDCANCEL, Rgb(1, 2, 3)}}));
}

// The responder answers the More Colors request with (10, 20, 30) and accepts it; the button of
// the fixture is destroyed first so only the sheet's buttons exist.
TEST_F(ColorButtonTest, AutomaticAndMoreColorsThroughTheColorPageStore) {
    CColorPalettePopup::SetCustomColorResponder([](QColor& color) {
        color = QColor(10, 20, 30);
        return true;
    });
    button.reset();
    RunSheet(ID_OPTIONS_ALIGNMENT, [](fw::PropertySheet& sheet) {
        sheet.SetActivePage(3);
        auto* foreground = Item<CColorButton>(sheet, IDC_ALIGN_IDENTICAL_FOREGROUND);
        QTest::mouseClick(foreground, Qt::LeftButton);
        QTest::mouseClick(foreground->Popup()->AutomaticButton(), Qt::LeftButton);
        auto* background = Item<CColorButton>(sheet, IDC_ALIGN_CONSERVED_BACKGROUND);
        QTest::mouseClick(background, Qt::LeftButton);
        QTest::mouseClick(background->Popup()->CustomButton(), Qt::LeftButton);
        sheet.PressOK();
    });
    // Automatic stores the value 0xFF000000 and the custom colour stores Rgb(10, 20, 30), both
    // written by the Color page on OK.
    EXPECT_EQ(theApp.GetAlignOptions().identicalForeground, 0xFF000000u);
    EXPECT_EQ(theApp.GetAlignOptions().conservedBackground, Rgb(10, 20, 30));
}

} // namespace
