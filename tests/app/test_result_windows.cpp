// Result windows opened the way the analysis commands open them (the template, SetResults, title), checked by
// what a user gets: files saved (read back by emf2svg-conv and LibreOffice), the clipboard, printed pages.
#include "AppTestSupport.h"
#include "ContextMenu.h"
#include "DocTemplate.h"
#include "FileDialog.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ProgramRun.h"
#include "RandomText.h"
#include "RecognitionSite.h"
#include "RestrictionScan.h"
#include "ResultWindowSupport.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SequenceFile.h"
#include "SiteScan.h"
#include "TarvelleApp.h"
#include "engine/ToolSupport.h"
#include "windows/OfficeSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

using namespace apptest;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ResultWindows : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::processEvents();
        ASSERT_TRUE(folder.isValid());
    }

    CResultView* Open(const Scan& scan, std::uint16_t flags, int options, char topology, const QString& title) {
        return OpenResultView(scan, flags, options, topology, title, [](CResultDoc& doc) {
            // A paint before the window is filled lays nothing out.
            CResultView::Of(&doc)->grab();
            EXPECT_FALSE(CResultView::Of(&doc)->IsLaidOut());
        });
    }

    QTemporaryDir folder;
};

TEST_F(ResultWindows, SaveAsFiltersAndFormats) {
    const Scan scan = ScanFile("pBAD30.gb");
    struct Case {
        std::uint16_t flags;
        QStringList filters;
        QString suffix;
    };
    const QString emf = "Enhanced Metafile (*.emf)", rtf = "Rich Text Format (RTF) (*.rtf)", txt = "Text file (*.txt)";
    for (const Case& c : {Case{4, {emf}, "emf"}, Case{4 | 8, {emf, rtf, txt}, "emf"}, Case{2 | 8, {rtf, txt}, "rtf"}}) {
        CResultView* view = Open(scan, c.flags, 0x5000, 'C', "Restriction Map - pBAD30.gb");
        ASSERT_NE(view, nullptr);
        fw::FileDialogRequest asked;
        fw::FileDialog::SetResponder([&](const fw::FileDialogRequest& r, QString& name) {
            asked = r;
            EXPECT_EQ(name, "Restriction Map - pBAD30.gb");
            return false;
        });
        EXPECT_FALSE(view->GetDocument()->DoSave(QString()));
        EXPECT_EQ(asked.filters, c.filters) << c.flags;
        EXPECT_EQ(asked.defaultSuffix, c.suffix);
        EXPECT_EQ(asked.selectedFilter, 0);
    }
    CResultView* text = Open(scan, 2 | 8, 0x5000, 'C', "Restriction Map - pBAD30");
    CResultDoc* doc = text->GetDocument();
    const std::string plain = text->WriteText();
    for (const char* name : {"x.rtf", "x.Rtf"}) {
        ASSERT_TRUE(doc->OnSaveDocument(folder.filePath(name)));
        EXPECT_TRUE(ReadAll(folder.filePath(name)).startsWith("{\\rtf1")) << name;
    }
    for (const char* name : {"x.txt", "x", "x.png"}) {
        ASSERT_TRUE(doc->OnSaveDocument(folder.filePath(name)));
        EXPECT_EQ(ReadAll(folder.filePath(name)).toStdString(), plain) << name;
    }
    EXPECT_NE(plain.find("\r\n"), std::string::npos);
    for (const char* name : {"x.emf", "x.EMF"}) {
        ASSERT_TRUE(doc->OnSaveDocument(folder.filePath(name)));
        EXPECT_EQ(ReadAll(folder.filePath(name)).mid(40, 4), QByteArray(" EMF")) << name;
    }
    CResultView* map = Open(scan, 4, 0x5000, 'C', "Graphic Map - pBAD30.gb");
    ASSERT_TRUE(map->GetDocument()->OnSaveDocument(folder.filePath("map.txt")));
    EXPECT_EQ(ReadAll(folder.filePath("map.txt")).mid(40, 4), QByteArray(" EMF"));

    // A missing folder: failure, the message, and the saved file keeps its path.
    fw::MessageBox::SetResponder([](const fw::MessageBoxRequest&) { return 1; });
    const QString bad = folder.filePath("missing/x.txt");
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        name = bad;
        return true;
    });
    ASSERT_TRUE(doc->OnSaveDocument(folder.filePath("kept.txt")));
    doc->SetPathName(folder.filePath("kept.txt"), false);
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(fw::MessageBox::LastRequest().text, "Failed to save document.");
    EXPECT_EQ(doc->GetPathName(), folder.filePath("kept.txt"));
    EXPECT_EQ(ReadAll(folder.filePath("kept.txt")).toStdString(), plain);
}

TEST_F(ResultWindows, SaveAgainWithoutAskingWhileTheFileExists) {
    const Scan scan = ScanFile("pBAD30.gb");
    CResultView* view = Open(scan, 2 | 8, 0x5000, 'C', "Restriction Map - pBAD30");
    CResultDoc* doc = view->GetDocument();
    int asked = 0;
    const QString path = folder.filePath("saved.rtf");
    fw::FileDialog::SetResponder([&](const fw::FileDialogRequest&, QString& name) {
        ++asked;
        name = path;
        return true;
    });
    ASSERT_TRUE(doc->DoSave(QString()));
    EXPECT_EQ(asked, 1);
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(folder.filePath("none") + "x", path) || QFile(path).open(QIODevice::WriteOnly));
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf1"));
    QFile::remove(path);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->GetTitle().contains(" *"));
    EXPECT_TRUE(doc->SaveModified()); // closing never asks
}

TEST_F(ResultWindows, FirstSingleCutterAndEmptySets) {
    auto doc = [&](std::vector<std::vector<std::int32_t>> positions) {
        auto set = std::make_shared<SiteHitSet>();
        for (auto& p : positions)
            set->hits.emplace_back("E", "GAATTC", "G^AATTC", 0, p, 'L', 100, false);
        set->IndexSitesByPosition();
        CResultDoc* d = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
        d->SetResults({.text = std::string(100, 'A'),
                       .start = 1,
                       .displayFlags = 4,
                       .mapOptions = 0x5000,
                       .hits = set,
                       .type = 'D',
                       .topology = 'L'});
        return d;
    };
    EXPECT_EQ(doc({})->FirstSingleCutter(), 0);
    EXPECT_EQ(doc({{1, 2}, {1, 2, 3}})->FirstSingleCutter(), 2);
    EXPECT_EQ(doc({{}, {5}, {6}, {1, 2, 3}})->FirstSingleCutter(), 1);
    // No hit: no layout, the background only, a valid empty metafile.
    CResultDoc* empty = doc({});
    CResultView* view = CResultView::Of(empty);
    view->grab();
    EXPECT_FALSE(view->IsLaidOut());
    EXPECT_EQ(view->RenderMetafile(kResultSaveInchesPerUnit).mid(40, 4), QByteArray(" EMF"));
}

TEST_F(ResultWindows, MapMetafileThroughEmf2Svg) {
    TARVELLE_NEED_PROGRAM("emf2svg-conv", "emf2svg");
    const Scan scan = ScanFile("pBAD30.gb");
    CResultView* view = Open(scan, 4, 0x5000, 'C', "Graphic Map - pBAD30.gb");
    ASSERT_TRUE(view->IsLaidOut());
    const GraphicMapGeometry& map = view->Map();
    const QString emf = folder.filePath("map.emf"), svg = folder.filePath("map.svg");
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(emf));
    QProcess p;
    p.start("emf2svg-conv", {"-i", emf, "-o", svg});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString text = QString::fromUtf8(ReadAll(svg));
    EXPECT_EQ(text.count("<ellipse"), 2);
    EXPECT_EQ(text.count("<text"), static_cast<qsizetype>(map.labelTexts.size()) + 2);
    EXPECT_TRUE(text.contains("[Graphic Map - pBAD30]"));
    EXPECT_TRUE(text.contains("[4923bp]"));
    // Radii 192 and 177 about (432, 528), at 1.152 metafile pixels per unit (0.012 in at 96 per inch).
    ASSERT_EQ(map.center, QPoint(432, 528));
    EXPECT_TRUE(text.contains("cx=\"497.6640\" cy=\"608.2560\" rx=\"221.1840\" ry=\"221.1840\""));
    EXPECT_TRUE(text.contains("cx=\"497.6640\" cy=\"608.2560\" rx=\"203.9040\" ry=\"203.9040\""));
}

TEST_F(ResultWindows, RestrictionWindowTextRtfCopyAndScroll) {
    const Scan scan = ScanFile("pBAD30.gb");
    CResultView* view = Open(scan, 2 | 8, 0x5000, 'C', "Restriction Map - pBAD30");
    ASSERT_TRUE(view->IsLaidOut());
    EXPECT_GT(view->Rows().size(), 100u);
    // Copy from the context menu, as a user does.
    QGuiApplication::clipboard()->clear();
    fw::SetPopupChooser([](QMenu& menu) { return menu.actions().isEmpty() ? nullptr : menu.actions().front(); });
    QApplication::processEvents();
    ASSERT_EQ(theApp.GetMainWnd()->GetActiveView(), view);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->viewport(), &event);
    fw::SetPopupChooser({});
    const QMimeData* fromMenu = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(fromMenu && fromMenu->hasFormat("text/rtf"));
    QGuiApplication::clipboard()->clear();
    view->OnEditCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The RTF, and beside it for plain-text programs the text export, each as the window saves it.
    const std::string rtf = view->WriteRtf();
    const std::string text = view->WriteText();
    EXPECT_TRUE(data->data("text/rtf") == QByteArray::fromStdString(rtf));
    ASSERT_TRUE(data->hasFormat("text/plain"));
    EXPECT_TRUE(data->text() == QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    EXPECT_FALSE(data->data("text/rtf").endsWith('\0'));
    // Wheel: one notch of 120 pages once; two of 60 page once the second arrives.
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int page = bar->pageStep();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    };
    const int start = bar->value();
    wheel(60);
    EXPECT_EQ(view->m_nWheelDelta, 60);
    wheel(60);
    EXPECT_EQ(view->m_nWheelDelta, 0);
    EXPECT_LE(bar->value(), start - page);
}

// LibreOffice reads the window's RTF as its plain text, with the unique sites underlined.
TEST_F(ResultWindows, RestrictionWindowRtfThroughLibreOffice) {
    TARVELLE_NEED_PROGRAM("soffice", "libreoffice-writer-nogui");
    const Scan scan = ScanFile("pBAD30.gb");
    CResultView* view = Open(scan, 2 | 8, 0x5000, 'C', "Restriction Map - pBAD30");
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(folder.filePath("map.rtf")));
    const office::Conversion conversion = office::ConvertAll(folder.path(), "fodt", {"map.rtf"});
    ASSERT_TRUE(conversion.ok) << conversion.log.toStdString();
    std::vector<office::StyledLine> read = office::ReadFodt(folder.filePath("out/map.fodt"));
    while (!read.empty() && read.back().empty())
        read.pop_back();
    const std::string plain = view->WriteText();
    const QStringList want = office::TextLines(QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size())));
    ASSERT_EQ(read.size(), std::size_t(want.size()));
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(office::LineText(read[i]).toStdString(), want[i].toStdString()) << "line " << i;
    // Every unique site's name stands underlined somewhere.
    auto underlinedSomewhere = [&read](const QString& name) {
        for (const office::StyledLine& line : read) {
            const QString text = office::LineText(line);
            for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
                bool all = true;
                for (qsizetype k = at; k < at + name.size(); ++k)
                    all = all && line[k].underlined;
                if (all)
                    return true;
            }
        }
        return false;
    };
    int unique = 0;
    for (const SiteHit& hit : scan.hits->hits) {
        if (hit.siteCount == 1) {
            ++unique;
            EXPECT_TRUE(underlinedSomewhere(QString::fromStdString(hit.name))) << hit.name;
        }
    }
    EXPECT_GT(unique, 0);
}

TEST_F(ResultWindows, HitSetOutlivesTheScanner) {
    Scan scan = ScanFile("pBAD30.gb");
    std::weak_ptr<const SiteHitSet> weak = scan.hits;
    CResultView* view =
        CResultView::Of(dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString())));
    view->GetDocument()->SetResults({.text = scan.sequence,
                                     .start = 1,
                                     .displayFlags = 2 | 8,
                                     .mapOptions = 0x5000,
                                     .hits = scan.hits,
                                     .type = 'D',
                                     .topology = 'C'});
    scan.hits = ScanFile("NC_005816_pPCP1.gb").hits; // the editor's second scan replaces its reference
    ASSERT_FALSE(weak.expired());
    view->resize(600, 400);
    view->grab();
    EXPECT_TRUE(view->IsLaidOut());
    // Half a line down shows the picture from the last whole line.
    const QImage whole = view->grab().toImage();
    view->verticalScrollBar()->setValue(view->LineHeight() / 2);
    const QImage half = view->grab().toImage();
    EXPECT_EQ(whole, half);
}

TEST_F(ResultWindows, PrintedPages) {
    TARVELLE_NEED_PROGRAM("pdftotext", "poppler-utils");
    const Scan scan = ScanFile("pBAD30.gb");
    struct Case {
        std::uint16_t flags;
        const char* title;
    };
    for (const Case& c : {Case{2 | 8, "Restriction Map - pBAD30"}, Case{4, "Graphic Map - pBAD30.gb"}}) {
        CResultView* view = Open(scan, c.flags, 0x5000, 'C', c.title);
        const QString pdf = folder.filePath("p.pdf");
        ASSERT_TRUE(fw::Printout::PrintToPdf(*view, pdf, c.title));
        const int pages = view->PrintPages();
        const int expected = c.flags == 4 ? 1 : std::max(1, static_cast<int>(view->PageBreaks().size()));
        EXPECT_EQ(pages, expected);
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished(30000);
        EXPECT_TRUE(QString::fromUtf8(info.readAll())
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))));
        for (int k = 1; k <= pages; ++k) {
            QProcess text;
            // In the order drawn: a map's stacked labels side by side would be read across by the layout analysis.
            text.start("pdftotext", {"-raw", "-f", QString::number(k), "-l", QString::number(k), pdf, "-"});
            text.waitForFinished(30000);
            const QString page = QString::fromUtf8(text.readAll());
            EXPECT_TRUE(page.contains("Tarvelle")) << k;
            EXPECT_TRUE(page.contains(QStringLiteral("%1 of %2").arg(k).arg(pages))) << k;
            if (c.flags == 4) {
                for (const std::string& label : view->Map().labelTexts) {
                    EXPECT_TRUE(page.contains(QString::fromLatin1(label.c_str()).trimmed())) << label;
                }
            }
        }
    }
}

} // namespace

// A random sequence of that many letters scanned with the default enzymes, as a genome-sized window is.
Scan ScanRandom(std::size_t length, char topology) {
    return ScanText(testtools::RandomDna(length, 20261216), topology);
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The rows of a crowded window cost a few bytes a run, so a genome's window fits in memory (the fault held each
// row as a vector and each run as a string: over 90 bytes a run, 1.1 GB for a 1 Mb window).
TEST_F(ResultWindows, RowsOfALargeWindowCostAFewBytesARun) {
    const Scan scan = ScanRandom(200'000, 'L');
    CResultDoc* doc = dynamic_cast<CResultDoc*>(theApp.m_pResultTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(doc, nullptr);
    doc->SetResults({.text = scan.sequence,
                     .start = 1,
                     .displayFlags = 2 | 8,
                     .mapOptions = 0x5000,
                     .hits = scan.hits,
                     .type = 'D',
                     .topology = 'L'});
    doc->SetTitle("Restriction Map - random");
    CResultView* view = CResultView::Of(doc);
    const std::size_t before = ResidentBytes();
    ASSERT_TRUE(view->LayOut());
    const std::size_t after = ResidentBytes();
    const std::size_t grown = after - std::min(before, after);
    std::size_t runs = 0;
    for (std::size_t i = 0; i < view->Rows().size(); ++i)
        runs += view->Rows()[i].size();
    ASSERT_GT(runs, 1'000'000u);
    // A run's record (12 bytes), its letters and its row's share, with the last chunks not yet full.
    EXPECT_LT(static_cast<double>(grown) / static_cast<double>(runs), 24.0)
        << grown << " bytes for " << runs << " runs";
}

// The saved text and RTF of a window many pieces long are the renderings byte for byte, and a save never holds
// the file whole: under an address-space limit far below the RTF's size the save still succeeds (the fault built
// the whole file in memory first).
TEST_F(ResultWindows, LargeSavesAreWrittenInPiecesAndMatchTheRenderings) {
    const Scan scan = ScanRandom(120'000, 'C');
    CResultView* view = Open(scan, 2 | 8, 0x5000, 'C', "Restriction Map - random");
    ASSERT_NE(view, nullptr);
    CResultDoc* doc = view->GetDocument();
    std::string rtf = view->WriteRtf();
    std::string text = view->WriteText();
    ASSERT_GT(rtf.size(), 20u << 20);
    ASSERT_TRUE(doc->OnSaveDocument(folder.filePath("large.rtf")));
    ASSERT_TRUE(doc->OnSaveDocument(folder.filePath("large.txt")));
    EXPECT_TRUE(ReadAll(folder.filePath("large.rtf")).toStdString() == rtf);
    EXPECT_TRUE(ReadAll(folder.filePath("large.txt")).toStdString() == text);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizers reserve address space of their own; elsewhere the limit counts only what the save maps.
    const std::size_t rtfSize = rtf.size();
    std::string().swap(rtf);
    std::string().swap(text);
    long pages = 0, resident = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages >> resident;
    }
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + rtfSize / 3;
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < limited.rlim_cur)
        limited.rlim_cur = old.rlim_cur;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    bool saved = false;
    try {
        saved = doc->OnSaveDocument(folder.filePath("limited.rtf"));
    } catch (const std::bad_alloc&) {
        saved = false;
    }
    ::setrlimit(RLIMIT_AS, &old);
    EXPECT_TRUE(saved);
    EXPECT_EQ(static_cast<std::size_t>(QFileInfo(folder.filePath("limited.rtf")).size()), rtfSize);
#endif
}

namespace {

// The process's peak resident size since the last reset; false where the kernel keeps no resettable peak.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

std::size_t PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
    return 0;
}

// The metafile a window copies is the file it saves at the same scale, byte for byte: a map copied by Edit > Copy,
// and a list window's picture many blocks of the writer long.
TEST_F(ResultWindows, CopiedMetafilesAreTheSavedFiles) {
    const Scan pBAD30 = ScanFile("pBAD30.gb");
    CResultView* map = Open(pBAD30, kShowGraphicMap, 0x9000, 'C', "Graphic Map - pBAD30.gb");
    ASSERT_NE(map, nullptr);
    QGuiApplication::clipboard()->clear();
    map->OnEditCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(map->SaveMetafile(folder.filePath("map.emf").toStdString(), kResultCopyInchesPerUnit));
    const QByteArray mapFile = ReadAll(folder.filePath("map.emf"));
    ASSERT_GT(mapFile.size(), 1000);
    EXPECT_TRUE(data->data("image/emf") == mapFile);
    EXPECT_TRUE(data->data("image/x-emf") == mapFile);

    CResultView* list = Open(ScanRandom(40'000, 'L'), 2 | 8, 0x5000, 'L', "Restriction Map - random");
    ASSERT_NE(list, nullptr);
    const QByteArray inMemory = list->RenderMetafile(kResultSaveInchesPerUnit);
    ASSERT_GT(inMemory.size(), 12 << 20);
    ASSERT_TRUE(list->SaveMetafile(folder.filePath("list.emf").toStdString(), kResultSaveInchesPerUnit));
    EXPECT_TRUE(ReadAll(folder.filePath("list.emf")) == inMemory);
}

// The metafile for the clipboard is built in the array it is handed over in: while it is made the process grows by
// about one picture (the fault kept every block of the picture and then copied them into a new array: two).
TEST_F(ResultWindows, MetafileInMemoryCostsOnePicture) {
    CResultView* view = Open(ScanRandom(100'000, 'L'), 2 | 8, 0x5000, 'L', "Restriction Map - random");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsLaidOut());
    const std::size_t before = ResidentBytes();
    if (!ResetPeak())
        GTEST_SKIP() << "no resettable peak resident size in /proc/self/clear_refs";
    const QByteArray emf = view->RenderMetafile(kResultSaveInchesPerUnit);
    const std::size_t peak = PeakBytes();
    ASSERT_GT(emf.size(), 40 << 20);
    const double grown = static_cast<double>(peak - std::min(peak, before));
    EXPECT_LT(grown, 1.3 * static_cast<double>(emf.size()) + (8 << 20))
        << grown / (1 << 20) << " MB grown for a picture of " << emf.size() / (1 << 20) << " MB";
}

} // namespace
