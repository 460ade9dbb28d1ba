// Result and alignment windows printed to PDF through their print path and read back word by word with
// pdftotext -bbox (poppler-utils): every text keeps its size relative to the others as on screen and stays on the
// paper, and the pages of a text map hold whole lines.
#include "AlignTestSupport.h"
#include "AppTestSupport.h"
#include "DrewPlotDoc.h"
#include "DrewPlotView.h"
#include "EditorOptionsSheet.h"
#include "FontPage.h"
#include "FontTestSupport.h"
#include "MainFrame.h"
#include "OptionsIds.h"
#include "Printout.h"
#include "ProgramRun.h"
#include "RecognitionSite.h"
#include "RestrictionScan.h"
#include "ResultDisplayOptionsSheet.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "ResultWindowSupport.h"
#include "SequenceFile.h"
#include "SiteScan.h"
#include "TarvelleApp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

using namespace aligntest;
using namespace apptest;

namespace {

void PrintInLiberationMono() {
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "pdftotext is missing: scripts/deps.sh installs poppler-utils";
    const QString face = fonttest::LiberationMono();
    ASSERT_FALSE(face.isEmpty()) << fonttest::kLiberationMonoFile
                                 << " cannot be loaded: scripts/deps.sh installs fonts-liberation2";
    theApp.m_strPrintFace = face;
}

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double Height() const { return yMax - yMin; }
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

QString Unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    return s.replace("&amp;", "&");
}

// The pages of pdftotext -bbox's XHTML.
std::vector<Page> ReadWords(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<Page> pages;
    for (auto it = tag.globalMatch(xhtml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back(Page{m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back(Word{Unescape(m.captured(7)), m.captured(3).toDouble(),
                                              m.captured(4).toDouble(), m.captured(5).toDouble(),
                                              m.captured(6).toDouble()});
        }
    }
    return pages;
}

bool IsFrame(const QString& row) {
    static const QRegularExpression footer(QStringLiteral("^\\d+of\\d+$"));
    return row == "Tarvelle" || footer.match(row).hasMatch();
}

// The printed rows of a page, top to bottom, blanks removed, without the header and the footer.
std::vector<QString> PrintedRows(const Page& page) {
    std::vector<Word> words = page.words;
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
    std::vector<std::pair<double, std::vector<Word>>> lines;
    for (const Word& w : words) {
        if (lines.empty() || w.yMin - lines.back().first > 1.0)
            lines.push_back({w.yMin, {}});
        lines.back().second.push_back(w);
    }
    std::vector<QString> rows;
    for (auto& [y, line] : lines) {
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        QString row;
        for (const Word& w : line)
            row += w.text;
        if (!IsFrame(row))
            rows.push_back(row);
    }
    return rows;
}

// One failure a page at most: the words that break a rule, and how many.
void ExpectNoneOnPage(std::size_t page, const std::vector<Word>& words, const std::function<bool(const Word&)>& bad,
                      const char* rule) {
    int count = 0;
    std::string shown;
    for (const Word& w : words) {
        if (bad(w) && ++count <= 3)
            shown += " \"" + w.text.toStdString() + "\" at " + std::to_string(w.xMin) + ", " + std::to_string(w.yMin) +
                     " to " + std::to_string(w.xMax) + ", " + std::to_string(w.yMax);
    }
    EXPECT_EQ(count, 0) << "page " << page + 1 << ", " << rule << ":" << shown;
}

void ExpectOnThePaper(const std::vector<Page>& pages) {
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const Page& page = pages[k];
        ExpectNoneOnPage(
            k, page.words,
            [&](const Word& w) { return w.xMin < 0 || w.yMin < 0 || w.xMax > page.width || w.yMax > page.height; },
            "off the paper");
    }
}

// The header and footer are set in a font of their own, outside the picture.
std::vector<Word> PictureWords(const Page& page) {
    double footer = page.height;
    for (const Word& w : page.words)
        if (w.text == "of")
            footer = std::min(footer, w.yMin - 1.0);
    std::vector<Word> words;
    for (const Word& w : page.words)
        if (w.text != "Tarvelle" && w.yMin < footer)
            words.push_back(w);
    return words;
}

// Each text is about as tall as the pitch of the rows it stands in, as on screen: the character cell's height is
// the font's own, and pdftotext boxes a word by its font's ascent and descent.
void ExpectTextAsTallAsItsRows(const std::vector<Page>& pages) {
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::vector<Word> words = PictureWords(pages[k]);
        std::vector<double> tops;
        for (const Word& w : words)
            tops.push_back(w.yMin);
        std::sort(tops.begin(), tops.end());
        double pitch = 0;
        for (std::size_t i = 1; i < tops.size(); ++i)
            if (tops[i] - tops[i - 1] > 1.0 && (pitch == 0 || tops[i] - tops[i - 1] < pitch))
                pitch = tops[i] - tops[i - 1];
        if (pitch == 0)
            continue; // a single row: no pitch to compare with
        ExpectNoneOnPage(
            k, words, [&](const Word& w) { return w.Height() < 0.7 * pitch || w.Height() > 1.3 * pitch; },
            "not as tall as the rows");
    }
}

// The letters of a row stand on its character cells, as on screen: in the print format's blocks of 10 letters
// and 2 blanks, a block spans 9 cells and its last letter, 10/12 of the step from one block to the next.
void ExpectBlocksOnTheirCells(const std::vector<Page>& pages) {
    static const QRegularExpression block(QStringLiteral("^[ACGT]{10}$"));
    int pairs = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        std::vector<Word> blocks;
        for (const Word& w : pages[k].words)
            if (block.match(w.text).hasMatch())
                blocks.push_back(w);
        std::sort(blocks.begin(), blocks.end(),
                  [](const Word& a, const Word& b) { return std::tie(a.yMin, a.xMin) < std::tie(b.yMin, b.xMin); });
        int off = 0;
        std::string shown;
        for (std::size_t i = 1; i < blocks.size(); ++i) {
            if (std::abs(blocks[i].yMin - blocks[i - 1].yMin) > 1.0)
                continue;
            const double share = (blocks[i - 1].xMax - blocks[i - 1].xMin) / (blocks[i].xMin - blocks[i - 1].xMin);
            if (std::abs(share - 10.0 / 12) > 0.035 && ++off <= 3)
                shown += " " + blocks[i - 1].text.toStdString() + " " + std::to_string(share);
            ++pairs;
        }
        EXPECT_EQ(off, 0) << "page " << k + 1 << ", blocks off their cells:" << shown;
    }
    EXPECT_GT(pairs, 0);
}

QString Compact(QString row) {
    return row.remove(QRegularExpression(QStringLiteral("\\s")));
}

const Word* Find(const Page& page, const QString& text) {
    for (const Word& w : page.words)
        if (w.text == text)
            return &w;
    return nullptr;
}

class ResultPrint : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        PrintInLiberationMono();
        QApplication::processEvents();
        ASSERT_TRUE(folder.isValid());
    }

    CResultView* Open(const Scan& scan, std::uint16_t flags, int options, char topology, const QString& title) {
        return OpenResultView(scan, flags, options, topology, title);
    }

    std::vector<Page> Print(CResultView& view, const QString& name) {
        const QString pdf = folder.filePath(name + ".pdf");
        EXPECT_TRUE(fw::Printout::PrintToPdf(view, pdf, name));
        return ReadWords(pdf);
    }

    QTemporaryDir folder;
};

// The length text is drawn in the interface font and the title in the print font; on paper they keep the
// proportion they have on screen (the fault printed "4923bp" twelve times too large, off the page).
TEST_F(ResultPrint, GraphicMapTitleAndLengthKeepTheirScreenProportion) {
    const Scan scan = ScanFile("pBAD30.gb");
    for (char topology : {'C', 'L'}) {
        SCOPED_TRACE(std::string("topology ") + topology);
        CResultView* view = Open(scan, kShowGraphicMap, 0x9000, topology, "Graphic Map - pBAD30.gb");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsLaidOut());
        const std::vector<Page> pages = Print(*view, QStringLiteral("map%1").arg(topology));
        ASSERT_EQ(pages.size(), 1u);
        ExpectOnThePaper(pages);
        const Word* title = Find(pages[0], "pBAD30");
        const Word* length = Find(pages[0], "4923bp");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(length, nullptr);
        QFont titleFont = view->PrintFont();
        titleFont.setWeight(QFont::Bold);
        QFont lengthFont = QApplication::font();
        lengthFont.setWeight(QFont::Bold);
        const double onScreen = static_cast<double>(QFontMetrics(lengthFont, view->viewport()).height()) /
                                QFontMetrics(titleFont, view->viewport()).height();
        const double onPaper = length->Height() / title->Height();
        EXPECT_GT(onPaper, onScreen / 1.5) << onPaper << " against " << onScreen;
        EXPECT_LT(onPaper, onScreen * 1.5) << onPaper << " against " << onScreen;
        // The labels are in the title's font: all about as tall as the title.
        for (const Word& w : pages[0].words) {
            if (w.text != "Tarvelle" && w.text != "4923bp" && !w.text.contains(QRegularExpression("^\\d+$|^of$"))) {
                EXPECT_NEAR(w.Height(), title->Height(), title->Height() * 0.2) << w.text.toStdString();
            }
        }
    }
}

// The pages of a text map end only where a line of the map ends (after its empty row), so no page shows the name
// rows of a line whose letters are on the next; the tables follow from the row after the map, each table's title
// on top of its page. The rows of the window's text export are the reference for what each row holds.
struct PrintFontCase {
    const char* name;
    int height; // the stored print font's; 0 asks for the font's default size, in points
};

class ResultPrintFont : public ResultPrint, public testing::WithParamInterface<PrintFontCase> {};

TEST_P(ResultPrintFont, TextMapPagesHoldWholeLinesAndTheTablesFollow) {
    theApp.m_printFont = FontSettings{400, GetParam().height};
    const Scan scan = ScanFile("pBAD30.gb");
    CResultView* view = Open(scan, kShowSequenceList | kShowTables, 0x5000, 'C', "Restriction Map - pBAD30");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsLaidOut());
    const std::vector<Page> pages = Print(*view, "text");
    ASSERT_EQ(static_cast<int>(pages.size()), view->PrintPages());
    ASSERT_GT(pages.size(), 3u);
    ExpectOnThePaper(pages);
    ExpectTextAsTallAsItsRows(pages);
    ExpectBlocksOnTheirCells(pages);

    const std::string text = view->WriteText();
    std::vector<QString> rows;
    for (const QString& row : QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split("\r\n"))
        rows.push_back(Compact(row));
    const auto title = std::find(rows.begin(), rows.end(), QStringLiteral("Numberofrecognitionsites"));
    ASSERT_NE(title, rows.end());
    const std::size_t tablesStart = static_cast<std::size_t>(title - rows.begin()) - 1; // its empty row
    ASSERT_TRUE(rows[tablesStart].isEmpty());

    std::size_t next = 0; // the export row after the last one printed
    bool titleOnTop = false;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        const std::vector<QString> printed = PrintedRows(pages[k]);
        ASSERT_FALSE(printed.empty());
        std::size_t first = rows.size();
        for (const QString& row : printed) {
            while (next < rows.size() && rows[next].isEmpty())
                ++next;
            ASSERT_LT(next, rows.size()) << row.toStdString();
            first = std::min(first, next);
            ASSERT_EQ(row.toStdString(), rows[next].toStdString());
            ++next;
        }
        if (first < tablesStart) {
            EXPECT_TRUE(first == 0 || rows[first - 1].isEmpty()) << "begins inside a line";
            EXPECT_TRUE(next == rows.size() || rows[next].isEmpty())
                << "ends inside a line, before " << rows[next].toStdString();
            EXPECT_LE(next, tablesStart) << "the tables begin on the map's last page";
        }
        if (printed.front() == "Numberofrecognitionsites")
            titleOnTop = true;
    }
    EXPECT_TRUE(titleOnTop);
    while (next < rows.size() && rows[next].isEmpty())
        ++next;
    EXPECT_EQ(next, rows.size()) << "rows left unprinted";
}

INSTANTIATE_TEST_SUITE_P(Fonts, ResultPrintFont,
                         testing::Values(PrintFontCase{"StoredSize", -12}, PrintFontCase{"DefaultSize", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An editor font stored without a size takes the font's default size, which is given in points; the printed rows
// keep it in proportion to their pitch like every other size.
TEST_F(AlignWindow, PrintedAlignmentAtTheFontsDefaultSizeStaysInProportion) {
    PrintInLiberationMono();
    if (HasFatalFailure())
        return;
    theApp.m_editorFont = FontSettings{400, 0};
    const std::vector<FastaRecord> globins = ReadFasta(Globins());
    ASSERT_GE(globins.size(), 3u);
    for (int i = 0; i < 3; ++i)
        NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P');
    CAlignDoc* doc = Align({0, 1, 2});
    ASSERT_NE(doc, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("align.pdf");
    ASSERT_TRUE(fw::Printout::PrintToPdf(*ViewOf(doc), pdf, "align"));
    const std::vector<Page> pages = ReadWords(pdf);
    ASSERT_FALSE(pages.empty());
    ExpectOnThePaper(pages);
    ExpectTextAsTallAsItsRows(pages);
    EXPECT_NE(Find(pages[0], QString::fromStdString(globins[0].name).section(' ', 0, 0)), nullptr);
}

// The size a font page shows is the size of every output: the RTF's \fs, in half-points, 2 x points by hand; the
// screen font's pixels, points x the screen's dots per inch / 72; and the printed letters, whose words pdftotext
// boxes by Liberation Mono's ascent and descent, (1705 + 615) / 2048 of an em. The page reads the stored heights
// at 96 dpi: an old settings file's cell height 21 is the 16 points it was chosen as, the editor's default 14 is
// 10.5 points, shown as 11. (The fault gave 16 points 21 in RTF and about 13 on paper and screen.)
struct ShownSizeCase {
    const char* name;
    bool printer;       // the Result Display font (a result window), else the Editor font (an alignment window)
    int stored;         // the height stored before the page is opened
    const char* chosen; // the size clicked in the page's list, "" for none
    int points;         // the size the page shows at last
    friend void PrintTo(const ShownSizeCase& c, std::ostream* out) { *out << c.name; }
};

class ShownSize : public AlignWindow, public testing::WithParamInterface<ShownSizeCase> {
protected:
    void TearDown() override {
        CFontPage::SetDotsPerInch(0);
        AlignWindow::TearDown();
    }
    // Opens the page, checks the size it shows, clicks the size asked for and presses OK.
    static void ChooseOnThePage(const ShownSizeCase& c) {
        std::unique_ptr<fw::PropertySheet> sheet;
        if (c.printer)
            sheet = std::make_unique<CResultDisplayOptionsPropertySheet>();
        else
            sheet = std::make_unique<CEditorOptionsPropertySheet>();
        fw::PropertySheet::SetResponder([&](fw::PropertySheet& open) {
            open.SetActivePage(c.printer ? 1 : 0);
            auto* sizes = qobject_cast<CEditList*>(open.GetActivePage()->GetDlgItem(IDC_FONT_SIZE));
            ASSERT_NE(sizes, nullptr);
            if (!*c.chosen) {
                EXPECT_EQ(sizes->Text(), QString::number(c.points));
            } else {
                QListWidgetItem* item = sizes->List()->findItems(c.chosen, Qt::MatchExactly).value(0);
                ASSERT_NE(item, nullptr);
                sizes->List()->scrollToItem(item);
                const QRect rect = sizes->List()->visualItemRect(item);
                ASSERT_TRUE(sizes->List()->viewport()->rect().contains(rect.center()))
                    << rect.x() << "," << rect.y() << " in " << sizes->List()->viewport()->width() << "x"
                    << sizes->List()->viewport()->height();
                QTest::mouseClick(sizes->List()->viewport(), Qt::LeftButton, {}, rect.center());
                EXPECT_EQ(sizes->Text(), c.chosen);
            }
            open.PressOK();
        });
        sheet->DoModal();
        fw::PropertySheet::SetResponder({});
    }
    // The middle height of the printed words, in points.
    static double MiddleHeight(const std::vector<Page>& pages, const QRegularExpression& word) {
        std::vector<double> heights;
        for (const Page& page : pages)
            for (const Word& w : PictureWords(page))
                if (word.match(w.text).hasMatch())
                    heights.push_back(w.Height());
        EXPECT_FALSE(heights.empty());
        if (heights.empty())
            return 0;
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        return heights[heights.size() / 2];
    }
};

constexpr double kLiberationMonoBox = (1705.0 + 615.0) / 2048.0;

TEST_P(ShownSize, IsTheSizeInRichTextOnPaperAndOnTheScreen) {
    const ShownSizeCase& c = GetParam();
    PrintInLiberationMono();
    if (HasFatalFailure())
        return;
    CFontPage::SetDotsPerInch(96);
    (c.printer ? theApp.m_printFont : theApp.m_editorFont) = FontSettings{400, c.stored};
    ChooseOnThePage(c);
    if (HasFatalFailure())
        return;
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const double expectedPixels = c.points * dpi / 72.0;
    int screenPixels = 0;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("size.pdf");
    if (c.printer) {
        CResultView* view = OpenResultView(
            ScanText(std::string(30, 'C') + "GAATTC" + std::string(400, 'T') + "GGATCC" + std::string(300, 'A'), 'L'),
            kShowSequenceList, 0x5000, 'L', "Restriction Map - sizes");
        ASSERT_NE(view, nullptr);
        const std::string rtf = view->WriteRtf();
        const std::size_t fs = rtf.find("\\fs");
        ASSERT_NE(fs, std::string::npos);
        EXPECT_EQ(rtf.substr(fs, rtf.find(' ', fs) - fs), "\\fs" + std::to_string(2 * c.points));
        screenPixels = QFontInfo(view->PrintFont()).pixelSize();
        ASSERT_TRUE(fw::Printout::PrintToPdf(*view, pdf, "size"));
    } else {
        const std::vector<FastaRecord> globins = ReadFasta(Globins());
        ASSERT_GE(globins.size(), 3u);
        for (int i = 0; i < 3; ++i)
            NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P');
        CAlignDoc* doc = Align({0, 1, 2});
        ASSERT_NE(doc, nullptr);
        // The rich text takes the Result Display font, the default's 12 points.
        const std::string rtf = ViewOf(doc)->GetAlignmentRtf();
        EXPECT_NE(rtf.find("\\fs24 "), std::string::npos);
        screenPixels = QFontInfo(ViewOf(doc)->DisplayFont()).pixelSize();
        ASSERT_TRUE(fw::Printout::PrintToPdf(*ViewOf(doc), pdf, "size"));
    }
    const std::vector<Page> pages = ReadWords(pdf);
    ASSERT_FALSE(pages.empty());
    // Letters only: the rows of residues or bases, not the numbers beside them.
    const double points = MiddleHeight(pages, QRegularExpression(QStringLiteral("^[A-Z]{5,}$"))) / kLiberationMonoBox;
    // The screen takes the whole pixels nearest to the size; the paper takes the screen's letters at their size
    // on the screen, and so the size within that rounding.
    EXPECT_NEAR(screenPixels, expectedPixels, 0.5 + 1e-9);
    EXPECT_NEAR(points, screenPixels * 72.0 / dpi, 0.015 * c.points);
    EXPECT_NEAR(points, c.points, 0.05 * c.points);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShownSize,
                         testing::Values(ShownSizeCase{"Result16Chosen", true, -12, "16", 16},
                                         ShownSizeCase{"Result9Chosen", true, -12, "9", 9},
                                         ShownSizeCase{"ResultDefault12", true, -12, "", 12},
                                         ShownSizeCase{"ResultOldCellHeight", true, 21, "", 16},
                                         ShownSizeCase{"Alignment16Chosen", false, 14, "16", 16},
                                         ShownSizeCase{"AlignmentDefault11", false, 14, "", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sequence whose unique sites crowd its first few hundred letters: the plain six-letter sites of the enzyme file,
// one after another, then a long run of A that spreads the bar far beyond them.
std::string CrowdedSites() {
    SiteList list;
    list.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    list.Load();
    static const QRegularExpression plain(QStringLiteral("^[ACGT]{6}$"));
    std::string text;
    std::vector<std::string> used;
    for (const RecognitionSite& site : list.sites) {
        if (!plain.match(QString::fromStdString(site.site)).hasMatch() ||
            std::find(used.begin(), used.end(), site.site) != used.end())
            continue;
        used.push_back(site.site);
        text += site.site + "A";
        if (used.size() == 90)
            break;
    }
    return text + std::string(6000, 'A');
}

// An EcoRI site near the start and a BamHI site past 400 letters, each also read by many other enzymes of the
// list: two short stacks of labels, a map much shorter than the page.
std::string SparseSites() {
    return std::string(30, 'C') + "GAATTC" + std::string(400, 'T') + "GGATCC" + std::string(300, 'A');
}

// Every printout keeps inside the margins of its own header and page numbers: no word left of the header's left
// edge or nearer the right edge than that, none above the header's bottom or below the page numbers' top. A map
// stands in the middle of the room between them, whatever its labels: as much room above it as below. The maps
// of pBAD30 and the crowded one fill that room and are scaled into it; the sparse ones are shorter than it.
struct PrintoutCase {
    const char* name;
    enum Kind {
        Alignment,
        TextMap,
        CircularMap,
        LinearMap,
        CrowdedLinearMap,
        SparseCircularMap,
        SparseLinearMap,
        Plot
    } kind;
    bool IsMap() const { return kind >= CircularMap && kind <= SparseLinearMap; }
};

class PrintoutMargins : public AlignWindow, public testing::WithParamInterface<PrintoutCase> {
protected:
    fw::Printable* Open() {
        const Scan pBAD30 = ScanFile("pBAD30.gb");
        switch (GetParam().kind) {
        case PrintoutCase::Alignment: {
            const std::vector<FastaRecord> globins = ReadFasta(Globins());
            for (int i = 0; i < 3; ++i)
                NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P');
            return ViewOf(Align({0, 1, 2}));
        }
        case PrintoutCase::TextMap:
            return OpenResultView(pBAD30, kShowSequenceList | kShowTables, 0x5000, 'C', "Restriction Map - pBAD30");
        case PrintoutCase::CircularMap:
            return OpenResultView(pBAD30, kShowGraphicMap, 0x5000, 'C', "Graphic Map - pBAD30.gb");
        case PrintoutCase::LinearMap:
            return OpenResultView(pBAD30, kShowGraphicMap, 0x5000, 'L', "Graphic Map - pBAD30.gb");
        case PrintoutCase::CrowdedLinearMap: {
            CResultView* view =
                OpenResultView(ScanText(CrowdedSites(), 'L'), kShowGraphicMap, 0x4000, 'L', "Graphic Map - crowded");
            EXPECT_GE(view->Map().labelTexts.size(), 70u);
            return view;
        }
        case PrintoutCase::SparseCircularMap:
            return OpenResultView(ScanText(SparseSites(), 'C'), kShowGraphicMap, 0x5000, 'C', "Graphic Map - sparse");
        case PrintoutCase::SparseLinearMap:
            return OpenResultView(ScanText(SparseSites(), 'L'), kShowGraphicMap, 0x5000, 'L', "Graphic Map - sparse");
        case PrintoutCase::Plot: {
            auto* doc = dynamic_cast<CDrewPlotDoc*>(theApp.m_pPlotTemplate->OpenDocumentFile(QString()));
            std::vector<float> values(900);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = 1.5f + 1.4f * std::sin(static_cast<float>(i) * 0.3f);
            doc->SetValues(FloatValues(values.begin(), values.end()));
            doc->SetAxes("Residue Number", "Hydrophobicity", 0);
            doc->SetTitle("Plot");
            QApplication::processEvents();
            return dynamic_cast<CDrewPlotView*>(doc->GetViews().front());
        }
        }
        return nullptr;
    }
};

TEST_P(PrintoutMargins, EveryWordStandsWithinTheHeadersMargins) {
    PrintInLiberationMono();
    if (HasFatalFailure())
        return;
    fw::Printable* printout = Open();
    ASSERT_NE(printout, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printout.pdf");
    ASSERT_TRUE(fw::Printout::PrintToPdf(*printout, pdf, GetParam().name));
    const std::vector<Page> pages = ReadWords(pdf);
    ASSERT_FALSE(pages.empty());
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const Page& page = pages[k];
        const Word* header = Find(page, "Tarvelle");
        const Word* footer = nullptr; // the page numbers: the lowest "of"
        for (const Word& w : page.words)
            if (w.text == "of" && (!footer || w.yMin > footer->yMin))
                footer = &w;
        ASSERT_TRUE(header && footer) << "page " << k + 1;
        const double margin = header->xMin;
        ASSERT_GT(margin, 5.0);
        std::vector<Word> picture;
        for (const Word& w : page.words)
            if (&w != header && std::abs(w.yMin - footer->yMin) > 1.0)
                picture.push_back(w);
        ASSERT_FALSE(picture.empty()) << "page " << k + 1;
        ExpectNoneOnPage(
            k, picture,
            [&](const Word& w) {
                return w.xMin < margin - 0.5 || w.xMax > page.width - margin + 0.5 || w.yMin < header->yMax ||
                       w.yMax > footer->yMin;
            },
            "outside the margins");
        if (GetParam().IsMap()) {
            // The map's top is its highest label and its bottom the length under the title (the circles of the
            // circular maps lie between labels), so the words bound all it draws.
            double top = page.height, bottom = 0;
            for (const Word& w : picture) {
                top = std::min(top, w.yMin);
                bottom = std::max(bottom, w.yMax);
            }
            // The room is set in whole layout units (three quarters of a point, less on a scaled map) and the
            // map moved by whole units, which leaves each gap off by a unit or two; the boxes pdftotext reads
            // come from the fonts' ascent and descent, as the layout's do, within a fraction of a point.
            const double above = top - header->yMax;
            const double below = footer->yMin - bottom;
            EXPECT_NEAR(above, below, 3.0) << "the map's words stand from " << top << " to " << bottom << " between "
                                           << header->yMax << " and " << footer->yMin;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Printouts, PrintoutMargins,
                         testing::Values(PrintoutCase{"Alignment", PrintoutCase::Alignment},
                                         PrintoutCase{"TextMap", PrintoutCase::TextMap},
                                         PrintoutCase{"CircularMap", PrintoutCase::CircularMap},
                                         PrintoutCase{"LinearMap", PrintoutCase::LinearMap},
                                         PrintoutCase{"CrowdedLinearMap", PrintoutCase::CrowdedLinearMap},
                                         PrintoutCase{"SparseCircularMap", PrintoutCase::SparseCircularMap},
                                         PrintoutCase{"SparseLinearMap", PrintoutCase::SparseLinearMap},
                                         PrintoutCase{"Plot", PrintoutCase::Plot}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
