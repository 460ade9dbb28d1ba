// Printing a sequence window to PDF, read back with pdftotext (poppler-utils): every residue in order, a
// "Tarvelle" header and an "n of m" footer on every page, on letter, small and tiny pages.
#include "AppTestSupport.h"
#include "FontTestSupport.h"
#include "MainFrame.h"
#include "ProgramRun.h"
#include "RandomText.h"
#include "TarvelleApp.h"
#include "TarvelleDoc.h"
#include "TarvelleView.h"
#include "engine/ToolSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

struct PrintedPage {
    bool header = false;
    int footerPage = 0;
    int footerCount = 0;
    std::vector<std::string> residueLines; // blanks removed
};

using testtools::RandomDna;

class Printing : public SequenceWindowRun {
protected:
    void SetUp() override {
        TARVELLE_NEED_PROGRAM("pdftotext", "poppler-utils");
        SequenceWindowRun::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
    }

    // Prints on a PDF page of that size in inches (no margins) and reads the pages back.
    std::vector<PrintedPage> PrintAndRead(const std::string& sequence, QSizeF inches, const QString& name = "out") {
        doc->SetSequence(sequence);
        QApplication::processEvents();
        const QString pdf = folder.filePath(name + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(
            QPageLayout(QPageSize(inches, QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        EXPECT_TRUE(view->Print(printer));
        QProcess process;
        process.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        const QString text = QString::fromLatin1(process.readAllStandardOutput());
        std::vector<PrintedPage> pages;
        QStringList sheets = text.split(QLatin1Char('\f'));
        if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
            sheets.removeLast();
        static const QRegularExpression footer(QStringLiteral("^\\s*(\\d+) of (\\d+)\\s*$"));
        for (const QString& sheet : sheets) {
            PrintedPage page;
            for (const QString& line : sheet.split(QLatin1Char('\n'))) {
                const QString trimmed = line.trimmed();
                if (trimmed.isEmpty())
                    continue;
                if (trimmed == "Tarvelle") {
                    page.header = true;
                } else if (const auto m = footer.match(trimmed); m.hasMatch()) {
                    page.footerPage = m.captured(1).toInt();
                    page.footerCount = m.captured(2).toInt();
                } else {
                    QString residues = trimmed;
                    residues.remove(QLatin1Char(' '));
                    page.residueLines.push_back(residues.toStdString());
                }
            }
            pages.push_back(std::move(page));
        }
        return pages;
    }

    static std::string Joined(const std::vector<PrintedPage>& pages) {
        std::string all;
        for (const PrintedPage& page : pages)
            for (const std::string& line : page.residueLines)
                all += line;
        return all;
    }

    static void ExpectHeadersAndFooters(const std::vector<PrintedPage>& pages) {
        const int count = static_cast<int>(pages.size());
        for (int k = 0; k < count; ++k) {
            EXPECT_TRUE(pages[k].header) << "page " << k + 1;
            EXPECT_EQ(pages[k].footerPage, k + 1);
            EXPECT_EQ(pages[k].footerCount, count);
        }
    }

    // The editor prints in Liberation Mono, whatever the machine's fonts; false, failing the test, when the font
    // file is missing.
    static bool PrintInCourierMetrics() {
        const QString face = fonttest::LiberationMono();
        if (face.isEmpty()) {
            ADD_FAILURE() << fonttest::kLiberationMonoFile << " cannot be loaded: scripts/deps.sh installs fonts-liberation2";
            return false;
        }
        theApp.m_strEditorFace = face;
        EXPECT_EQ(QFontInfo(QFont(face)).family(), face);
        return true;
    }

    QTemporaryDir folder;
};

TEST_F(Printing, LongSequenceOnLetterPagesKeepsEveryResidueAndEveryFooter) {
    ASSERT_TRUE(PrintInCourierMetrics());
    const std::string sequence = RandomDna(30000, 42);
    const auto pages = PrintAndRead(sequence, QSizeF(8.5, 11));
    ASSERT_GT(pages.size(), 1u);
    ExpectHeadersAndFooters(pages);
    EXPECT_EQ(Joined(pages), sequence);
    // By hand: 14-point Courier letters are 8.4 points wide, so 7.5 inches hold 64 of them; a group and its
    // blank take 11, and five groups (54 characters) fit where six (65) do not. Lines are 1.133 em (15.9
    // points), so 10 inches hold 45 of them: 2250 residues a page, 14 pages for 30000.
    ASSERT_FALSE(pages[0].residueLines.empty());
    EXPECT_EQ(pages[0].residueLines[0].size(), 50u);
    EXPECT_EQ(pages[0].residueLines.size(), 45u);
    EXPECT_EQ(pages.size(), 14u);
    // The same window printed again gives the same pages.
    const auto again = PrintAndRead(sequence, QSizeF(8.5, 11), "again");
    ASSERT_EQ(again.size(), pages.size());
    EXPECT_EQ(Joined(again), sequence);
}

TEST_F(Printing, SmallPagesPrintOneGroupALine) {
    ASSERT_TRUE(PrintInCourierMetrics());
    const std::string sequence = RandomDna(500, 7);
    const auto pages = PrintAndRead(sequence, QSizeF(2, 3));
    ExpectHeadersAndFooters(pages);
    EXPECT_EQ(Joined(pages), sequence);
    ASSERT_FALSE(pages.empty());
    for (const PrintedPage& page : pages)
        for (const std::string& line : page.residueLines)
            EXPECT_LE(line.size(), 10u);
    // By hand: an inch of width holds 8 letters (one group of 10 is let through whole), two inches of height 9
    // lines: 90 residues a page, 6 pages for 500.
    EXPECT_EQ(pages.size(), 6u);
}

TEST_F(Printing, TinyPageNeverDividesByZero) {
    doc->SetSequence(RandomDna(25, 3));
    QApplication::processEvents();
    const QString pdf = folder.filePath("tiny.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(0.5, 0.5), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    ASSERT_TRUE(view->Print(printer));
    EXPECT_EQ(view->GetPrintLines(), 1u);
    EXPECT_EQ(view->GetPrintColumns(), 1u);
    // One group a page: 25 residues take three pages.
    TARVELLE_NEED_PROGRAM("pdfinfo", "poppler-utils");
    const QString out = QString::fromStdString(testtools::RunTool("pdfinfo '" + pdf.toStdString() + "'"));
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+3\\b"))) << out.toStdString();
}

TEST_F(Printing, EmptySequencePrintsOnePage) {
    const auto pages = PrintAndRead("", QSizeF(8.5, 11));
    ASSERT_EQ(pages.size(), 1u);
    ExpectHeadersAndFooters(pages);
    EXPECT_EQ(Joined(pages), "");
}

} // namespace
