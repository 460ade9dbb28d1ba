// What other programs get from an alignment window: LibreOffice reads the RTF export with each residue's mark
// colour, and printed A4 pages read back with pdftotext; the screen shows the mark colours where the marks are.
#include "AlignTestSupport.h"
#include "RandomText.h"
#include "windows/OfficeSupport.h"
#include "engine/ToolSupport.h"
#include "windows/OfficeSupport.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <random>

using namespace aligntest;

namespace {

using office::LineText;
using office::StyledLine;

// An empty, transparent or white background counts as unmarked, since a reader may report an
// unmarked residue in any of these forms.
bool IsNoBackground(const QString& bg) {
    return bg.isEmpty() || bg == "transparent" || bg.compare("#ffffff", Qt::CaseInsensitive) == 0;
}

class AlignExport : public AlignWindow {
protected:
    // The first three globin records are used unchecked, as protein documents aligned in list
    // order.
    CAlignDoc* AlignGlobins() {
        const std::vector<FastaRecord> globins = ReadFasta(Globins());
        for (int i = 0; i < 3; ++i)
            NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P');
        return Align({0, 1, 2});
    }
};

TEST_F(AlignExport, LibreOfficeReadsTheRtfWithTheTextOfThePlainExportAndEveryMarkColour) {
    TARVELLE_NEED_PROGRAM("soffice", "libreoffice-writer-nogui");
    // Conserved marks as well: identical at 100%, conserved at 50%.
    theApp.GetAlignOptions().conservedThreshold = 50;
    CAlignDoc* doc = AlignGlobins();
    ASSERT_NE(doc, nullptr);
    CAlignView* view = ViewOf(doc);
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath("globins.rtf");
    ASSERT_TRUE(doc->OnSaveDocument(rtfPath));
    const std::string text = view->GetAlignmentText();

    const office::Conversion conversion = office::ConvertAll(dir.path(), "fodt", {"globins.rtf"});
    ASSERT_TRUE(conversion.ok) << conversion.log.toStdString();
    const std::vector<StyledLine> read = office::ReadFodt(dir.filePath("out/globins.fodt"));
    ASSERT_FALSE(read.empty());

    // The text export is Latin-1 with CRLF line ends. Trailing empty lines are dropped on both
    // sides, so a final line break is not counted as a line.
    QStringList expected = QString::fromLatin1(text.data(), qsizetype(text.size())).split("\r\n");
    std::vector<StyledLine> got = read;
    while (!expected.isEmpty() && expected.back().isEmpty())
        expected.removeLast();
    while (!got.empty() && got.back().empty())
        got.pop_back();
    ASSERT_EQ(got.size(), std::size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        ASSERT_EQ(LineText(got[i]), expected[i]) << "line " << i;

    const AlignLayout& layout = *view->Layout();
    const QString identical = view->m_identicalBackground.name();
    const QString conserved = view->m_conservedBackground.name();
    int marked[3] = {0, 0, 0};
    for (int b = 0; b < layout.m_blockCount; ++b) {
        for (int r = 0; r + 1 < layout.m_rowCount; ++r) {
            const StyledLine& line = got[b * (layout.m_rowCount + 1) + r];
            const AlignLine al = layout.Line(b, r);
            for (int k = 0; k < al.columnCount; ++k) {
                const int mark = doc->GetMarks()[r][al.firstColumn + k];
                // The columns before m_residueColumn hold the name and number, so residue k sits
                // at that offset.
                const QString bg = line[layout.m_residueColumn + k].background;
                // Counts each kind of mark by its value.
                ++marked[mark];
                if (mark == kMarkIdentical)
                    ASSERT_EQ(bg.toLower(), identical) << "block " << b << " row " << r << " residue " << k;
                else if (mark == kMarkConserved)
                    ASSERT_EQ(bg.toLower(), conserved) << "block " << b << " row " << r << " residue " << k;
                else
                    ASSERT_TRUE(IsNoBackground(bg)) << bg.toStdString() << " block " << b << " row " << r;
            }
        }
    }
    // Every kind of mark has to appear, so each of the three checks above really ran.
    EXPECT_GT(marked[kMarkIdentical], 0);
    EXPECT_GT(marked[kMarkConserved], 0);
    EXPECT_GT(marked[kMarkNone], 0);
}

TEST_F(AlignExport, PrintedA4PagesHoldEveryRowInOrderWithHeaderAndFooter) {
    // Twelve related DNA sequences of 500 bases: many blocks of 13 lines, so several pages.
    std::mt19937 random(7);
    const char bases[] = "ACGT";
    const std::string root = testtools::RandomText(random, 500, bases);
    std::vector<std::string> sequences;
    for (int i = 0; i < 12; ++i) {
        std::string s = root;
        // Each copy gets 25 random substitutions and then loses 1 to 3 bases (1 + i % 3). The rows
        // therefore differ in length, and the alignment needs gaps.
        for (int m = 0; m < 25; ++m)
            s[random() % s.size()] = bases[random() % 4];
        s.erase(random() % s.size(), 1 + i % 3);
        sequences.push_back(s);
        NewSequence(QString("seq%1").arg(char('a' + i)), s, 'D');
    }
    std::vector<int> rows(12);
    for (int i = 0; i < 12; ++i)
        rows[i] = i;
    CAlignDoc* doc = Align(rows);
    ASSERT_NE(doc, nullptr);
    // Twelve sequence rows plus the conservation line.
    ASSERT_EQ(doc->GetRowCount(), 13);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("align.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A4 portrait with 0.75-inch margins on every side.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0.75, 0.75, 0.75, 0.75), QPageLayout::Inch));
    ASSERT_TRUE(ViewOf(doc)->Print(printer));

    QProcess tool;
    tool.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // pdftotext separates pages with form feeds. Empty parts are skipped, so the size of the list
    // is the page total checked in each footer.
    const QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    std::map<QString, QString> residues;
    // Matches a row line: the name seqa to seql, the start number, the residues, then the end
    // number. The residues, with spaces and gaps removed, are joined per name in page order, so
    // each name must rebuild its input sequence exactly.
    const QRegularExpression line(R"(^\s*(seq[a-l])\s+(\d+)\s+(.*?)\s+(\d+)\s*$)");
    for (int p = 0; p < pages.size(); ++p) {
        if (pages[p].trimmed().isEmpty())
            continue;
        EXPECT_TRUE(pages[p].contains("Tarvelle")) << "page " << p + 1;
        // The footer reads "page of total", for example "1 of 3".
        EXPECT_TRUE(pages[p].contains(QString("%1 of %2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
        for (const QString& text : pages[p].split('\n')) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch())
                residues[m.captured(1)] += m.captured(3).remove(' ').remove('-');
        }
    }
    ASSERT_EQ(residues.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(residues[QString("seq%1").arg(char('a' + i))].toStdString(), sequences[i]) << i;
}

TEST_F(AlignExport, TheScreenShowsMarkColoursOnlyWhereTheMarksAreAndOnlyTheBackgroundBeforeTheRun) {
    CAlignDoc* doc = AlignGlobins();
    ASSERT_NE(doc, nullptr);
    CAlignView* view = ViewOf(doc);
    view->resize(900, 600);
    const QImage image = view->viewport()->grab().toImage();
    const AlignLayout& layout = *view->Layout();
    const AlignLine first = layout.Line(0, 0);
    int checked = 0;
    // Stops before a residue whose cell would pass the image's right edge. Each residue is sampled
    // at the top-left pixel of its cell in the first line.
    for (int k = 0; k < first.columnCount && (k + layout.m_residueColumn + 1) * layout.m_charWidth < image.width();
         ++k) {
        const int mark = doc->GetMarks()[0][first.firstColumn + k];
        const QColor pixel = image.pixelColor((layout.m_residueColumn + k) * layout.m_charWidth, 0);
        const QColor expected = mark == kMarkIdentical   ? view->m_identicalBackground
                                : mark == kMarkConserved ? view->m_conservedBackground
                                                         : view->m_backgroundColor;
        EXPECT_EQ(pixel.rgb(), expected.rgb()) << "residue " << k;
        ++checked;
    }
    // At least 21 residues must fit within 900 pixels for the check to count.
    EXPECT_GT(checked, 20);
    // No painted band is more than one line taller than the viewport.
    EXPECT_LE(view->LargestBandSize().height(), view->viewport()->height() + layout.m_lineHeight);
}

} // namespace
