// The editor view: where residues, groups and line numbers go for several lengths and groups per line, the
// caret and the status panes after moves and scrolls, the font wheel, and what the window really shows.
#include "AppTestSupport.h"
#include "MainFrame.h"
#include "MainFrm.h"
#include "MemoryDC.h"
#include "PainterDC.h"
#include "ProgramRun.h"
#include "RandomText.h"
#include "SequenceLayout.h"
#include "StatusBar.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// ---- Layout figures, worked out by hand from the rules: residue k of a line at column k + k / 10, the text
// area (number width + 3) cells in, a line G x 10 letters and G - 1 blanks wide, length / L + 1 lines.

struct LayoutRow {
    const char* name;
    std::uint64_t length;
    unsigned groups;
    std::uint64_t lines;
    int numberWidth;
    int lineCharacters;
    int lastSlotOfLastLine;
    const char* firstNumber;
    const char* lastNumber;
};

class LayoutFigures : public testing::TestWithParam<LayoutRow> {};

TEST_P(LayoutFigures, LinesNumbersAndRectangles) {
    const LayoutRow& row = GetParam();
    const unsigned groups = std::max(1u, row.groups);
    SequenceLayout layout;
    layout.Recalc(row.length, row.groups, 8, 16);
    EXPECT_EQ(layout.ResiduesPerLine(), groups * 10u);
    EXPECT_EQ(layout.Lines(), row.lines);
    EXPECT_EQ(layout.NumberWidth(), row.numberWidth);
    EXPECT_EQ(layout.LineCharacters(), row.lineCharacters);
    EXPECT_EQ(layout.LastSlot(row.lines - 1), row.lastSlotOfLastLine);
    if (row.lines > 1) {
        EXPECT_EQ(layout.LastSlot(0), static_cast<int>(groups * 10 - 1));
    }
    EXPECT_EQ(layout.LineNumberText(0), row.firstNumber);
    EXPECT_EQ(layout.LineNumberText(row.lines - 1), row.lastNumber);
    EXPECT_EQ(layout.MarginRect(), QRect(0, 0, (row.numberWidth + 1) * 8, static_cast<int>(row.lines) * 16));
    const QRect text = layout.TextRect();
    EXPECT_EQ(text.left(), (row.numberWidth + 3) * 8);
    EXPECT_EQ(text.right() + 1, text.left() + 8 * row.lineCharacters);
    EXPECT_EQ(text.bottom() + 1, static_cast<int>(row.lines + 1) * 16);
    ASSERT_EQ(layout.Columns().size(), groups * 10u);
    for (int k = 0; k < static_cast<int>(layout.Columns().size()); ++k)
        ASSERT_EQ(layout.Columns()[k], k + k / 10) << k;
}

INSTANTIATE_TEST_SUITE_P(Editor, LayoutFigures,
                         testing::Values(
                             // Empty: one line numbered 01, the caret at its start.
                             LayoutRow{"Empty", 0, 8, 1, 2, 87, 0, "01:", "01:"},
                             // 80 residues: one full line and an empty second line, numbered 001 and 081.
                             LayoutRow{"EightyResidues", 80, 8, 2, 3, 87, 0, "001:", "081:"},
                             LayoutRow{"EightyOneResidues", 81, 8, 2, 3, 87, 1, "001:", "081:"},
                             LayoutRow{"ThousandInFiveGroups", 1000, 5, 21, 5, 54, 0, "00001:", "01001:"},
                             LayoutRow{"OneGroupPerLine", 25, 1, 3, 3, 10, 5, "001:", "021:"},
                             LayoutRow{"HundredGroupsPerLine", 1234567, 100, 1235, 8, 1099, 567,
                                       "00000001:", "01234001:"},
                             LayoutRow{"TenMegabases", 10000000, 8, 125001, 9, 87, 0, "000000001:", "010000001:"},
                             // A stored 0 would divide by zero: it lays out as one group.
                             LayoutRow{"ZeroGroupsAsOne", 15, 0, 2, 3, 10, 5, "001:", "011:"}),
                         [](const testing::TestParamInfo<LayoutRow>& info) { return std::string(info.param.name); });

TEST(EditorLayout, CaretPointsAndNearestSlots) {
    SequenceLayout layout;
    layout.Recalc(200, 8, 8, 16);
    const int left = layout.TextRect().left(); // 4 + 3 cells = 56
    EXPECT_EQ(left, 56);
    EXPECT_EQ(layout.CaretPoint(0), QPoint(56, 0));
    // 85: line 1, slot 5, column 5.
    EXPECT_EQ(layout.CaretPoint(85), QPoint(56 + 5 * 8, 16));
    // 99: slot 19 sits after one group blank, column 20.
    EXPECT_EQ(layout.CaretPoint(99), QPoint(56 + 20 * 8, 16));
    EXPECT_EQ(layout.CaretPoint(160), QPoint(56, 32));
    // The blank column 10 is as near to slot 9 (column 9) as to slot 10 (column 11): the first wins.
    EXPECT_EQ(layout.NearestSlot(10), 9);
    EXPECT_EQ(layout.NearestSlot(11), 10);
    EXPECT_EQ(layout.NearestSlot(500), 79);
}

struct FormatRow {
    const char* name;
    const char* sequence;
    std::uint64_t length;
    const char* formatted;
};

class FormatText : public testing::TestWithParam<FormatRow> {};

TEST_P(FormatText, GroupsOfTenWithOneBlank) {
    std::string out = "x"; // it appends
    FormatSequenceText(out, GetParam().sequence, GetParam().length);
    EXPECT_EQ(out, std::string("x") + GetParam().formatted);
}

INSTANTIATE_TEST_SUITE_P(Editor, FormatText,
                         testing::Values(FormatRow{"Empty", "", 0, ""}, FormatRow{"Short", "GATC", 4, "GATC"},
                                         FormatRow{"OneWholeGroup", "AAAAAAAAAA", 10, "AAAAAAAAAA "},
                                         FormatRow{"GroupAndAHalf", "AAAAAAAAAACCCCC", 15, "AAAAAAAAAA CCCCC"},
                                         FormatRow{"FirstResiduesOnly", "AAAAAAAAAACCCCC", 12, "AAAAAAAAAA CC"},
                                         FormatRow{"LengthPastTheText", "ACG", 10, "ACG"}),
                         [](const testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

TEST(EditorLayout, SelectionSplitsIntoDisplayLines) {
    SequenceLayout layout;
    const std::string seq = "AAAAAAAAAACCCCCCCCCCGGGGGGGGGGTTTTT";
    layout.Recalc(seq.size(), 1, 8, 16); // ten residues a line
    EXPECT_EQ(layout.SplitIntoLines(seq, 5, 25), (std::vector<std::string>{"AAAAA ", "CCCCCCCCCC ", "GGGGG"}));
    layout.Recalc(seq.size(), 8, 8, 16);
    EXPECT_EQ(layout.SplitIntoLines(seq, 10, 20), (std::vector<std::string>{"CCCCCCCCCC "}));
    EXPECT_EQ(layout.SplitIntoLines(seq, 33, 99), (std::vector<std::string>{"TT"}));
    EXPECT_TRUE(layout.SplitIntoLines(seq, 7, 7).empty());
}

// The printed page is painted by the same routine as the window: a layout without line numbers starts its
// residues at the left edge, and its letters on the paper are the pixels of the window's text area.
TEST(EditorLayout, PrintedLinesArePaintedByTheWindowsRenderer) {
    const std::string seq = "GATTACAGATTACAGATTACAGATTACAGATTACA";
    const QFont font = FontOnWholePixels(QFont(QStringLiteral("Courier New"), 12), nullptr);
    const QFontMetrics metrics(font);
    const int cx = metrics.horizontalAdvance(QLatin1Char('A'));
    const int cy = metrics.height();
    SequenceLayout screen;
    screen.Recalc(seq.size(), 2, cx, cy);
    SequenceLayout page;
    page.Recalc(seq.size(), 2, cx, cy, false);
    EXPECT_EQ(page.TextRect().left(), 0);
    EXPECT_TRUE(page.MarginRect().isEmpty());
    EXPECT_EQ(page.Lines(), screen.Lines());

    const int width = page.TextRect().width();
    const int height = static_cast<int>(page.Lines()) * cy;
    auto paint = [&](const SequenceLayout& layout, const SequenceColors& colors, int x0) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            fw::PainterDC dc(&image);
            dc.SelectFont(font);
            layout.PaintLines(dc, seq, 0, layout.Lines() - 1, x0, 0, 0, 0, colors);
        }
        return image;
    };
    const SequenceColors window{Qt::gray, Qt::darkGray, Qt::white, Qt::black, Qt::blue, Qt::white};
    const SequenceColors ink{Qt::transparent, Qt::black, Qt::transparent, Qt::black, Qt::transparent, Qt::black};
    const QImage onScreen = paint(screen, window, -screen.TextRect().left());
    const QImage onPaper = paint(page, ink, 0);
    EXPECT_EQ(onPaper, onScreen);
    // And letters were drawn at all.
    int dark = 0;
    for (int y = 0; y < onPaper.height(); ++y)
        for (int x = 0; x < onPaper.width(); ++x)
            dark += qGray(onPaper.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

// ---- The real window.

using testtools::RandomDna;

class EditorView : public SequenceWindowRun {
protected:
    EditorView() : SequenceWindowRun(QSize(1000, 700)) {}
    void SetSequence(const std::string& s) {
        doc->SetSequence(s);
        QApplication::processEvents();
    }
    static QString Pane(int pane) { return theApp.m_pStatusBar->GetPaneText(pane); }
    QImage Render() {
        const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QApplication::processEvents(); // the caret message and pane updates
        return image;
    }
    // Cell of slot `slot` on the window row `row`.
    QRect Cell(int row, int slot) const {
        const SequenceLayout& l = view->GetLayout();
        return QRect(l.TextRect().left() + l.Columns()[slot] * l.CharWidth() - view->horizontalScrollBar()->value(),
                     row * l.CharHeight(), l.CharWidth(), l.CharHeight());
    }
    static int Pixels(const QImage& image, const QRect& rect, const QColor& color, bool equal) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left() + 2; x <= rect.right(); ++x) // the caret may blink on the first two columns
                n += (image.pixelColor(x, y).rgb() == color.rgb()) == equal;
        return n;
    }
    static QColor Base() { return QApplication::palette().color(QPalette::Base); }
    static QColor Highlight() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }
    static QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }
};

TEST_F(EditorView, EmptySequenceShowsOneNumberedLineAndTheCaretAtItsStart) {
    SetSequence("");
    EXPECT_EQ(view->GetLayout().Lines(), 1u);
    EXPECT_EQ(view->GetLayout().NumberWidth(), 2);
    EXPECT_EQ(view->CaretIndex(), 0u);
    const QImage image = Render();
    const int cx = view->GetLayout().CharWidth();
    const int cy = view->GetLayout().CharHeight();
    // "01:" in the margin (grey on the button face), nothing in the text area.
    EXPECT_GT(Pixels(image, QRect(0, 0, 3 * cx, cy), ButtonFace(), false), 10);
    EXPECT_EQ(Pixels(image, QRect(Cell(0, 0).left(), 0, 20 * cx, 2 * cy), Base(), false), 0);
    // Below the text area: button face.
    EXPECT_EQ(image.pixelColor(Cell(0, 5).center().x(), image.height() - 2).rgb(), ButtonFace().rgb());
}

TEST_F(EditorView, ResiduesGapsAndNumbersWhereTheyMustBe) {
    SetSequence(RandomDna(80, 1));
    ASSERT_EQ(view->GetLayout().Lines(), 2u);
    view->MoveCaretTo(80); // out of the way: the start of the empty second line
    const QImage image = Render();
    for (int slot : {0, 9, 10, 45, 79})
        EXPECT_GT(Pixels(image, Cell(0, slot), Base(), false), 5) << "letter at slot " << slot;
    // The blank between the first two groups and the empty second line hold no ink.
    const SequenceLayout& l = view->GetLayout();
    const QRect gap(Cell(0, 9).right() + 1, 0, l.CharWidth(), l.CharHeight());
    EXPECT_EQ(Pixels(image, gap, Base(), false), 0);
    // The letters stay on the cell grid: nothing drawn past the text area's right edge.
    const QRect beyond(l.TextRect().right() + 1, 0, 4 * l.CharWidth(), l.CharHeight());
    EXPECT_EQ(Pixels(image, beyond, ButtonFace(), false), 0);
    EXPECT_EQ(Pixels(image, Cell(1, 20).united(Cell(1, 79)), Base(), false), 0);
    // Both lines are numbered ("001:", "081:") in the margin, on the button face.
    for (int row : {0, 1}) {
        const QRect margin(0, row * l.CharHeight(), 4 * l.CharWidth(), l.CharHeight());
        EXPECT_GT(Pixels(image, margin, ButtonFace(), false), 10) << row;
    }
    EXPECT_EQ(Pane(kPaneSelection), "");
}

TEST_F(EditorView, SelectionHighlightsTheSecondGroupAndFillsPaneOne) {
    SetSequence(RandomDna(300, 2));
    for (auto [start, end] : {std::pair<std::uint64_t, std::uint64_t>{10, 20}, {20, 10}}) {
        view->m_nSelStart = start;
        view->m_nSelEnd = end;
        view->MoveCaretTo(200);
        const QImage image = Render();
        EXPECT_EQ(Pane(kPaneSelection), "Selection: 11 - 20; Length: 10");
        for (int slot : {10, 15, 19})
            EXPECT_GT(Pixels(image, Cell(0, slot), Highlight(), true), 10) << slot;
        for (int slot : {9, 20, 30})
            EXPECT_EQ(Pixels(image, Cell(0, slot), Highlight(), true), 0) << slot;
    }
    view->m_nSelStart = view->m_nSelEnd = 5;
    Render();
    EXPECT_EQ(Pane(kPaneSelection), "");
    // The same selection again writes the pane again.
    view->m_nSelStart = 10;
    view->m_nSelEnd = 20;
    Render();
    EXPECT_EQ(Pane(kPaneSelection), "Selection: 11 - 20; Length: 10");
}

TEST_F(EditorView, SelectionAcrossLinesHighlightsFromItsFirstSlot) {
    SetSequence(RandomDna(400, 3));
    view->m_nSelStart = 75;
    view->m_nSelEnd = 165; // to slot 5 of the third line
    view->MoveCaretTo(300);
    const QImage image = Render();
    EXPECT_EQ(Pixels(image, Cell(0, 74), Highlight(), true), 0);
    EXPECT_GT(Pixels(image, Cell(0, 75), Highlight(), true), 10);
    EXPECT_GT(Pixels(image, Cell(1, 0), Highlight(), true), 10);
    EXPECT_GT(Pixels(image, Cell(1, 79), Highlight(), true), 10);
    EXPECT_GT(Pixels(image, Cell(2, 4), Highlight(), true), 10);
    EXPECT_EQ(Pixels(image, Cell(2, 5), Highlight(), true), 0);
    EXPECT_EQ(Pane(kPaneSelection), "Selection: 76 - 165; Length: 90");
}

TEST_F(EditorView, CaretMovesAndThePositionPane) {
    SetSequence(RandomDna(170, 4));
    view->MoveCaretTo(85);
    view->PostCaretMessage();
    QApplication::processEvents();
    EXPECT_EQ(Pane(kPanePosition), "Ln: 1  Pos: 86"); // the line is the lower selection end's (0)
    view->m_nSelStart = view->m_nSelEnd = 85;
    view->OnCaretMessage();
    EXPECT_EQ(Pane(kPanePosition), "Ln: 2  Pos: 86");

    view->MoveCaretTo(80);
    EXPECT_TRUE(view->MoveCaretLeft()); // from the first slot of a line to the last of the one before
    EXPECT_EQ(view->CaretIndex(), 79u);
    EXPECT_TRUE(view->MoveCaretRight());
    EXPECT_EQ(view->CaretIndex(), 80u);
    EXPECT_TRUE(view->MoveCaretDown()); // slot 0 of the last line (10 residues there)
    EXPECT_EQ(view->CaretIndex(), 160u);
    view->MoveCaretTo(75);
    EXPECT_TRUE(view->MoveCaretDown());
    EXPECT_EQ(view->CaretIndex(), 155u);
    EXPECT_TRUE(view->MoveCaretDown()); // the last line keeps the caret within the text
    EXPECT_EQ(view->CaretIndex(), 170u);
    EXPECT_FALSE(view->MoveCaretDown());
    EXPECT_FALSE(view->MoveCaretRight());
    EXPECT_TRUE(view->MoveCaretUp());
    EXPECT_EQ(view->CaretIndex(), 90u);
    view->MoveCaretTo(0);
    EXPECT_FALSE(view->MoveCaretLeft());
    EXPECT_FALSE(view->MoveCaretUp());
    view->MoveCaretTo(171); // past the end: ignored
    EXPECT_EQ(view->CaretIndex(), 0u);
}

TEST_F(EditorView, ClicksPutTheCaretOnTheNearestSlot) {
    SetSequence(RandomDna(170, 5));
    const SequenceLayout& l = view->GetLayout();
    view->CaretFromPoint(Cell(1, 12).topLeft() + QPoint(1, 1));
    EXPECT_EQ(view->CaretIndex(), 92u);
    // Far right of the last line: the end of the sequence; far below: the last line.
    view->CaretFromPoint(QPoint(Cell(0, 79).right() + 40, 50 * l.CharHeight()));
    EXPECT_EQ(view->CaretIndex(), 170u);
    // Left of the text area: slot 0.
    view->CaretFromPoint(QPoint(1, 1));
    EXPECT_EQ(view->CaretIndex(), 0u);
}

TEST_F(EditorView, LayoutKeepsTheCaretWithinTheText) {
    SetSequence(RandomDna(170, 6));
    view->MoveCaretTo(170);
    SetSequence(RandomDna(30, 6));
    EXPECT_EQ(view->CaretIndex(), 30u);
}

TEST_F(EditorView, InfoPanesShowTypeAndTopology) {
    SetSequence(RandomDna(20, 7));
    view->SetInfoPanes();
    EXPECT_EQ(Pane(kPaneType), "DNA");
    EXPECT_EQ(Pane(kPaneTopology), "Linear");
    doc->SetTopology('C');
    doc->SetType('G');
    view->SetInfoPanes();
    EXPECT_EQ(Pane(kPaneType), "Degenerate DNA");
    EXPECT_EQ(Pane(kPaneTopology), "Circular");
}

TEST_F(EditorView, GroupsPerLineApplyAtTheNextLayout) {
    SetSequence(RandomDna(120, 8));
    EXPECT_EQ(view->ResiduesPerLine(), 80u);
    theApp.m_nGroupsPerLine = 5;
    view->RecalcLayout();
    EXPECT_EQ(view->ResiduesPerLine(), 50u);
    EXPECT_EQ(view->GetLayout().Lines(), 3u);
    theApp.m_nGroupsPerLine = 1;
    view->RecalcLayout();
    EXPECT_EQ(view->GetLayout().Lines(), 13u);
    view->MoveCaretTo(115);
    EXPECT_EQ(view->CaretLine(), 11u);
    const QImage image = Render();
    EXPECT_GT(Pixels(image, Cell(0, 9), Base(), false), 5);
}

TEST_F(EditorView, ScrollingShowsWholeLinesAndRefreshesThePositionPane) {
    SetSequence(RandomDna(100000, 9)); // 1251 lines
    const std::uint64_t visible = view->VisibleLineCount();
    ASSERT_GT(visible, 5u);
    EXPECT_EQ(view->FirstVisibleLine(), 0u);
    EXPECT_TRUE(view->ScrollLines(10));
    EXPECT_EQ(view->FirstVisibleLine(), 10u);
    EXPECT_EQ(view->verticalScrollBar()->value() % view->GetLayout().CharHeight(), 0);
    // Residues 800 to 879 (line 10) selected show on the window's first row only.
    view->m_nSelStart = 800;
    view->m_nSelEnd = 880;
    view->MoveCaretTo(0);
    QImage image = Render();
    const int liveBitmaps = CMemoryDC::LiveBitmaps();
    EXPECT_GT(Pixels(image, Cell(0, 40), Highlight(), true), 10);
    EXPECT_EQ(Pixels(image, Cell(1, 40), Highlight(), true), 0);
    EXPECT_EQ(Pane(kPanePosition), "Ln: 11  Pos: 1");

    // Down below the window: the caret's line comes first.
    view->MoveCaretTo(50000);
    EXPECT_FALSE(view->EnsureCaretVisible(false));
    EXPECT_EQ(view->FirstVisibleLine(), 625u);
    // Above the window without scrolling: the caret comes onto the first line shown, keeping its slot.
    view->MoveCaretTo(8005);
    EXPECT_TRUE(view->EnsureCaretVisible(false));
    EXPECT_EQ(view->CaretIndex(), 625u * 80 + 5);
    // With scrolling: the view goes up to the caret.
    view->MoveCaretTo(8005);
    EXPECT_TRUE(view->EnsureCaretVisible(true));
    EXPECT_EQ(view->FirstVisibleLine(), 100u);
    EXPECT_EQ(view->CaretIndex(), 8005u);

    // The end of the range still shows the last line.
    view->ScrollToLine(1u << 30);
    const std::uint64_t first = view->FirstVisibleLine();
    EXPECT_LE(first, 1251u);
    EXPECT_GE(first + visible, 1251u);
    view->m_nSelStart = view->m_nSelEnd = 0;
    image = Render();
    // 100000 = 1250 x 80: line 1249 is the last full one, line 1250 the empty one after it.
    const int lastFullRow = static_cast<int>(1249 - first);
    EXPECT_GT(Pixels(image, Cell(lastFullRow, 39), Base(), false), 5);
    EXPECT_EQ(Pixels(image, Cell(lastFullRow + 1, 39), Base(), false), 0);
    // Each repaint's off-screen bitmap is gone with it.
    EXPECT_EQ(CMemoryDC::LiveBitmaps(), liveBitmaps);
}

TEST_F(EditorView, CtrlWheelChangesTheFontBetweenTwelveAndTwenty) {
    SetSequence(RandomDna(100, 10));
    const int before = view->GetLayout().CharHeight();
    auto turn = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    };
    for (int i = 0; i < 12; ++i)
        turn(120);
    EXPECT_EQ(theApp.m_editorFont.height, 20);
    EXPECT_GT(view->GetLayout().CharHeight(), before);
    for (int i = 0; i < 12; ++i)
        turn(-120);
    EXPECT_EQ(theApp.m_editorFont.height, 12);
    EXPECT_LT(view->GetLayout().CharHeight(), before);
    // Without Ctrl the wheel scrolls the long text and leaves the font alone.
    SetSequence(RandomDna(100000, 10));
    const QPointF at(50, 50);
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->FirstVisibleLine(), 0u);
    EXPECT_EQ(theApp.m_editorFont.height, 12);
}

TEST_F(EditorView, RightKeyMovesTheCaretAndThePositionPaneFollows) {
    SetSequence(RandomDna(100, 11));
    view->setFocus();
    view->MoveCaretTo(0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(view->CaretIndex(), 3u);
    EXPECT_EQ(Pane(kPanePosition), "Ln: 1  Pos: 4");
}

TEST_F(EditorView, ClosingTheWindowClearsThePanes) {
    SetSequence(RandomDna(100, 12));
    view->SetInfoPanes();
    ASSERT_EQ(Pane(kPaneType), "DNA");
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    QApplication::processEvents();
    for (int pane : {kPaneSelection, kPanePosition, kPaneType, kPaneTopology})
        EXPECT_EQ(Pane(pane), "") << pane;
}

} // namespace
