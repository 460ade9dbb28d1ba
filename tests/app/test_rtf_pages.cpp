// A word processor shows every line of an RTF export whole: LibreOffice lays out the saved and the copied RTF of
// a restriction window (pBAD30) and of an alignment window as PDF, and pdftotext finds each line of the window's
// text export unbroken and in order on pages of a real paper size.
#include "AlignTestSupport.h"
#include "RecognitionSite.h"
#include "RestrictionScan.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SequenceFile.h"
#include "SiteScan.h"
#include "engine/ToolSupport.h"
#include "windows/OfficeSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace aligntest;

namespace {

// An exported RTF and the text export of the same window.
struct Export {
    QString name;
    std::string rtf;
    std::string text;
};

struct Shared {
    bool made = false;
    std::unique_ptr<QTemporaryDir> folder;
    std::vector<Export> exports;
    office::Conversion conversion;
};

Shared& Pages() {
    static Shared shared;
    return shared;
}

std::string Clipboard() {
    const QByteArray rtf = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    return rtf.toStdString();
}

bool WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class RtfPages : public AlignWindow {
protected:
    void SetUp() override {
        AlignWindow::SetUp();
        TARVELLE_NEED_PROGRAM("soffice", "libreoffice-writer-nogui");
        TARVELLE_NEED_PROGRAM("pdftotext", "poppler-utils");
        Shared& shared = Pages();
        if (!shared.made) {
            shared.made = true;
            MakeAndConvert(shared);
        }
        ASSERT_TRUE(shared.conversion.ok) << shared.conversion.log.toStdString();
    }

    // Both windows' RTF, saved and copied, converted to PDF in one LibreOffice start.
    void MakeAndConvert(Shared& shared) {
        shared.conversion.log = QStringLiteral("the exports were not made");
        // A4 whatever the machine's locale, so that the paper is known.
        struct LocaleGuard {
            QLocale saved;
            ~LocaleGuard() { QLocale::setDefault(saved); }
        } guard;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        shared.folder = std::make_unique<QTemporaryDir>();

        const apptest::Scan content = apptest::ScanFile("pBAD30.gb");
        const std::shared_ptr<const SiteHitSet>& hits = content.hits;
        CResultDoc* result = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
        ASSERT_NE(result, nullptr);
        result->SetResults({.text = content.sequence,
                            .start = 1,
                            .displayFlags = 2 | 8,
                            .mapOptions = 0x5000,
                            .hits = hits,
                            .type = 'D',
                            .topology = 'C'});
        result->SetTitle(QStringLiteral("Restriction Map - pBAD30"));
        CResultView* map = CResultView::Of(result);
        map->resize(800, 600);
        map->grab();
        const QString mapPath = shared.folder->filePath(QStringLiteral("map.rtf"));
        ASSERT_TRUE(result->OnSaveDocument(mapPath));
        map->OnEditCopy();
        shared.exports.push_back({QStringLiteral("map"), ReadAll(mapPath), map->WriteText()});
        shared.exports.push_back({QStringLiteral("map-copied"), Clipboard(), map->WriteText()});

        const std::vector<FastaRecord> globins = ReadFasta(Globins());
        for (int i = 0; i < 3; ++i)
            NewSequence(QString::fromStdString(globins[i].name), globins[i].sequence, 'P');
        CAlignDoc* alignment = Align({0, 1, 2});
        ASSERT_NE(alignment, nullptr);
        CAlignView* view = ViewOf(alignment);
        const QString alignPath = shared.folder->filePath(QStringLiteral("globins.rtf"));
        ASSERT_TRUE(alignment->OnSaveDocument(alignPath));
        view->OnEditCopy();
        shared.exports.push_back({QStringLiteral("globins"), ReadAll(alignPath), view->GetAlignmentText()});
        shared.exports.push_back({QStringLiteral("globins-copied"), Clipboard(), view->GetAlignmentText()});

        QStringList files;
        for (const Export& e : shared.exports) {
            ASSERT_TRUE(WriteBytes(shared.folder->filePath(e.name + QStringLiteral(".rtf")), e.rtf));
            files << e.name + QStringLiteral(".rtf");
        }
        shared.conversion = office::ConvertAll(shared.folder->path(), QStringLiteral("pdf"), files);
    }

    static std::string ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    static QString Pdf(const Export& e) {
        return Pages().folder->filePath(QStringLiteral("out/") + e.name + QStringLiteral(".pdf"));
    }
};

TEST_F(RtfPages, EveryLineOfTheTextExportStandsWholeAndInOrderOnThePages) {
    for (const Export& e : Pages().exports) {
        SCOPED_TRACE(e.name.toStdString());
        ASSERT_TRUE(QByteArray::fromStdString(e.rtf).startsWith("{\\rtf1"));
        // pdftotext guesses the blanks between words from the gaps, so blanks count as one here; the columns are
        // checked from the words' positions below.
        QStringList pdf;
        for (const QString& line : office::TextLines(
                 Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(e), QStringLiteral("-")})))
            if (!line.simplified().isEmpty())
                pdf << line.simplified();
        QStringList text;
        for (const QString& line : office::TextLines(QString::fromLatin1(e.text.data(), qsizetype(e.text.size()))))
            if (!line.simplified().isEmpty())
                text << line.simplified();
        ASSERT_GE(text.size(), 8); // the globins: two blocks of three rows and the marks
        // A wrapped line would stand as two lines of the PDF, and every later line one further down.
        for (qsizetype i = 0; i < text.size(); ++i) {
            ASSERT_LT(i, pdf.size()) << "the PDF ends before \"" << text[i].toStdString() << "\"";
            ASSERT_EQ(pdf[i].toStdString(), text[i].toStdString()) << "line " << i;
        }
        EXPECT_EQ(pdf.size(), text.size());
    }
}

// Every word of the PDF stands at its column of the text export, one pitch a column from one left edge for the
// whole page: the numbers and marks stay above and below their letters. The pitch is the font's advance, 7.2 pt
// for 12-point Courier and its metric twins, a little more for other fixed-pitch faces a machine may substitute.
TEST_F(RtfPages, EveryWordStandsAtItsColumnUnderTheOthers) {
    struct Word {
        QString text;
        double x = 0;
        double right = 0;
    };
    for (const Export& e : Pages().exports) {
        SCOPED_TRACE(e.name.toStdString());
        // The PDF's lines: words of one page and height, left to right.
        std::vector<std::vector<Word>> pdfLines;
        std::vector<int> pageOf;
        QXmlStreamReader xml(
            Output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf(e), QStringLiteral("-")}).toUtf8());
        std::map<std::pair<int, long long>, std::vector<Word>> byLine;
        int page = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"page") {
                ++page;
            } else if (xml.isStartElement() && xml.name() == u"word") {
                const double x = xml.attributes().value("xMin").toDouble();
                const double right = xml.attributes().value("xMax").toDouble();
                const double y = xml.attributes().value("yMin").toDouble();
                byLine[{page, std::llround(y * 10)}].push_back({xml.readElementText(), x, right});
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        for (auto& [key, words] : byLine) {
            std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
            pdfLines.push_back(words);
            pageOf.push_back(key.first);
        }
        // The text export's lines: each word with its column.
        std::vector<std::vector<std::pair<QString, int>>> textLines;
        for (const QString& line : office::TextLines(QString::fromLatin1(e.text.data(), qsizetype(e.text.size())))) {
            std::vector<std::pair<QString, int>> words;
            for (qsizetype k = 0; k < line.size(); ++k) {
                if (line[k] != u' ' && (k == 0 || line[k - 1] == u' '))
                    words.push_back({QString(), static_cast<int>(k)});
                if (line[k] != u' ')
                    words.back().first += line[k];
            }
            if (!words.empty())
                textLines.push_back(words);
        }
        ASSERT_EQ(pdfLines.size(), textLines.size());
        const Word* longest = nullptr;
        for (const std::vector<Word>& words : pdfLines)
            for (const Word& word : words)
                if (!longest || word.text.size() > longest->text.size())
                    longest = &word;
        ASSERT_NE(longest, nullptr);
        const double pitch = (longest->right - longest->x) / static_cast<double>(longest->text.size());
        EXPECT_NEAR(pitch, 7.2, 0.2) << "the letters keep their size";
        double left = 0;
        for (std::size_t i = 0; i < textLines.size(); ++i) {
            ASSERT_EQ(pdfLines[i].size(), textLines[i].size()) << "line " << i;
            if (i == 0 || pageOf[i] != pageOf[i - 1])
                left = pdfLines[i][0].x - pitch * textLines[i][0].second;
            for (std::size_t w = 0; w < textLines[i].size(); ++w) {
                ASSERT_EQ(pdfLines[i][w].text.toStdString(), textLines[i][w].first.toStdString()) << "line " << i;
                ASSERT_NEAR(pdfLines[i][w].x, left + pitch * textLines[i][w].second, pitch / 4)
                    << "line " << i << ", " << textLines[i][w].first.toStdString();
            }
        }
    }
}

TEST_F(RtfPages, ThePaperIsA4UprightOrTurnedAsTheLongestLineNeeds) {
    for (const Export& e : Pages().exports) {
        const QString info = Output(QStringLiteral("pdfinfo"), {Pdf(e)});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        qsizetype longest = 0;
        for (const QString& line : office::TextLines(QString::fromLatin1(e.text.data(), qsizetype(e.text.size()))))
            longest = std::max(longest, line.size());
        // A4 is 595.3 by 841.9 pt; a character of 12-point Courier is 7.2 pt wide.
        const double line = 7.2 * static_cast<double>(longest);
        const bool upright = std::abs(width - 595.3) < 1 && std::abs(height - 841.9) < 1;
        const bool turned = std::abs(width - 841.9) < 1 && std::abs(height - 595.3) < 1;
        EXPECT_TRUE(upright || turned) << e.name.toStdString() << ": " << width << " x " << height;
        EXPECT_LT(line, width) << e.name.toStdString();
        // Upright when the line leaves an inch each side; turned when it cannot leave a quarter inch.
        if (line <= 595.3 - 144) {
            EXPECT_TRUE(upright) << e.name.toStdString() << ", longest line " << longest;
        }
        if (line > 595.3 - 36) {
            EXPECT_TRUE(turned) << e.name.toStdString() << ", longest line " << longest;
        }
    }
}

} // namespace
