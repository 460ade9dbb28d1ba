// Results when memory is short. A result that would need more than the machine has available opens no window
// and says what it needs; an allocation that fails anyway, in an analysis or while a window is laid out, is
// reported and closes only the window it was making. The available figure is set through the helper's test
// hook; the failing allocation comes from AllocationHook.h. The lower bounds of the needs are the growth measured
// with bench/bench_window_memory for 1 Mb: 99.6 MB for a restriction window and 38.1 MB for its scan, 9.4 MB for
// a listing, 22.7 MB for six frames, 6.4 MB for a profile or a nucleosome plot.
#include "test_options_fixture.h"

#include "AllocationHook.h"
#include "ChildFrame.h"
#include "DrewPlotDoc.h"
#include "FailureBoundary.h"
#include "MemoryBudget.h"
#include "RandomText.h"
#include "ResultDoc.h"
#include "ResultView.h"
#include "SiteScan.h"
#include "WindowTemplates.h"

#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace {

using namespace optionstest;

constexpr std::uint64_t kMB = 1024 * 1024;
constexpr std::size_t kMegabase = 1'000'000;

// A command of the sequence window and what the sequence is.
struct Command {
    int id;
    char type;  // 'D' or 'P'
    bool sheet; // answered by pressing OK in its sheet
};

const Command kRestriction{ID_ANALYZE_RESTRICTION_MAPPING, 'D', true};
const Command kList{ID_ANALYZE_LIST, 'D', false};
const Command kSixFrames{ID_ANALYZE_TRANSLATE_6PHASE, 'D', false};
const Command kHydrophobicity{ID_ANALYZE_HYDROPHOBICITY, 'P', false};
const Command kNucleosomes{ID_ANALYZE_NUCLEOSOME_POSITIONS, 'D', false};

class MemoryLimits : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        if (HasFatalFailure())
            return;
        theApp.m_strEnzymeFile = QStringLiteral(TARVELLE_DATA_DIR "/Enzymes/default.txt");
        theApp.m_transFacFormat = TransFacFormat{1, 0, 0, 0}; // all formats: a graphic map and a text window
        theApp.GetEnzymeOptions().allEnzymes = 1;
        theApp.GetEnzymeOptions().selectedOnly = 0;
        // A small listing open before the command, which must come through whatever the command does.
        Load("ACGTTGCAACGTAGGCCT");
        ASSERT_TRUE(Router().Execute(ID_ANALYZE_LIST));
        ASSERT_EQ(Titles().size(), 2u);
        m_earlier = CResultView::Of(Main().GetChildFrames().back()->GetActiveDocument());
        ASSERT_NE(m_earlier, nullptr);
        m_earlierRows = m_earlier->Rows().size();
        m_earlierTitle = Titles()[1];
        m_editor = Main().GetChildFrames().front();
    }
    void TearDown() override {
        SetAvailableMemoryForTesting(std::nullopt);
        OptionsTest::TearDown();
    }

    // The editor window in front with a fresh sequence of the command's type, Mb letters long.
    void LoadBig(const Command& command, std::size_t letters) {
        m_editor->ActivateFrame();
        Settle();
        m_sequence = command.type == 'P' ? testtools::RandomText(letters, 77, "ACDEFGHIKLMNPQRSTVWY")
                                         : testtools::RandomDna(letters, 77);
        Load(m_sequence, command.type);
    }
    static void Run(const Command& command) {
        if (command.sheet)
            RunSheet(command.id, [](fw::PropertySheet& sheet) { sheet.PressOK(); });
        else
            EXPECT_TRUE(Router().Execute(command.id));
    }
    // The titles of the windows open now, the editor's first.
    static std::vector<QString> Titles() {
        std::vector<QString> titles;
        for (fw::ChildFrame* frame : Main().GetChildFrames())
            if (fw::Document* doc = frame->GetActiveDocument())
                titles.push_back(doc->GetTitle());
        return titles;
    }
    // The editor and the earlier listing as they were, the listing still drawable.
    void ExpectEarlierWindowsIntact() {
        EXPECT_EQ(Main().GetChildFrames().front(), m_editor);
        CTarvelleDoc* doc = dynamic_cast<CTarvelleDoc*>(m_editor->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->GetSequence() == m_sequence);
        EXPECT_FALSE(doc->IsModified());
        ASSERT_EQ(Titles().at(1), m_earlierTitle);
        EXPECT_EQ(m_earlier->Rows().size(), m_earlierRows);
        m_earlier->resize(400, 300);
        EXPECT_FALSE(m_earlier->grab().isNull());
    }

    fw::ChildFrame* m_editor = nullptr;
    CResultView* m_earlier = nullptr;
    std::size_t m_earlierRows = 0;
    QString m_earlierTitle;
    std::string m_sequence;
};

// The need named in a refusal, in megabytes; -1 when the message is not one.
double NamedNeedMB(const QString& message) {
    static const QRegularExpression need(QStringLiteral("^This result needs about ([0-9.]+) (MB|GB) of memory"));
    const QRegularExpressionMatch match = need.match(message);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toDouble() * (match.captured(2) == "GB" ? 1024 : 1);
}

struct RefusalCase {
    const char* name;
    Command command;
    std::uint64_t availableMB;
    double leastNeedMB; // the growth measured for 1 Mb
    double mostNeedMB;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class Refusal : public MemoryLimits, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, NamesTheNeedAndOpensNothing) {
    const RefusalCase& c = GetParam();
    LoadBig(c.command, kMegabase);
    const std::vector<QString> before = Titles();
    SetAvailableMemoryForTesting(c.availableMB * kMB);
    Messages().clear();
    Run(c.command);
    ASSERT_EQ(Messages().size(), 1u);
    const double need = NamedNeedMB(Messages()[0]);
    EXPECT_GE(need, c.leastNeedMB) << Messages()[0].toStdString();
    EXPECT_LE(need, c.mostNeedMB) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("only %1 MB is available").arg(c.availableMB)))
        << Messages()[0].toStdString();
    EXPECT_EQ(Titles(), before);
    ExpectEarlierWindowsIntact();
}

INSTANTIATE_TEST_SUITE_P(OneMegabase, Refusal,
                         testing::Values(RefusalCase{"RestrictionMapping", kRestriction, 50, 99.6 + 38.1, 400},
                                         RefusalCase{"List", kList, 5, 9.4, 100},
                                         RefusalCase{"SixFrameTranslation", kSixFrames, 20, 22.7, 200},
                                         RefusalCase{"Hydrophobicity", kHydrophobicity, 2, 6.4, 100},
                                         RefusalCase{"NucleosomePositions", kNucleosomes, 2, 6.4, 100}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    Command command;
    std::size_t letters;
    std::size_t totalKB;                 // the user-interface thread's budget while the command runs
    std::size_t largestKB;               // of every thread
    std::vector<const char*> newWindows; // the title beginnings of the windows the command leaves open
    // The command's words when nothing was made yet and its boundary reports the failure; null when the window
    // being made closes and names what it asked for.
    const char* reportedAs = nullptr;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class AllocationFailure : public MemoryLimits, public testing::WithParamInterface<FailureCase> {};

TEST_P(AllocationFailure, ClosesOnlyTheWindowBeingMade) {
    const FailureCase& c = GetParam();
    LoadBig(c.command, c.letters);
    const std::vector<QString> before = Titles();
    CTarvelleView* view = View();
    const SiteHitSet* hitsBefore = view->GetHitSet();
    Messages().clear();
    {
        const AllocationBudget budget(c.totalKB << 10, c.largestKB << 10);
        Run(c.command);
    }
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1u);
    if (c.reportedAs)
        EXPECT_EQ(Messages()[0], fw::OutOfMemoryText(QLatin1String(c.reportedAs)));
    else
        EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Not enough memory for this result: it asked for about ")))
            << Messages()[0].toStdString();
    const std::vector<QString> after = Titles();
    ASSERT_EQ(after.size(), before.size() + c.newWindows.size());
    for (std::size_t i = 0; i < c.newWindows.size(); ++i)
        EXPECT_TRUE(after[before.size() + i].startsWith(QLatin1String(c.newWindows[i]))) << after[i].toStdString();
    if (c.command.id == ID_ANALYZE_RESTRICTION_MAPPING) {
        EXPECT_EQ(view->GetHitSet(), hitsBefore); // a failed scan leaves the view's last one
    }
    // What is left open draws.
    for (fw::ChildFrame* frame : Main().GetChildFrames())
        if (auto* result = CResultView::Of(frame->GetActiveDocument())) {
            result->resize(400, 300);
            EXPECT_FALSE(result->grab().isNull());
        }
    ExpectEarlierWindowsIntact();
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, AllocationFailure,
    testing::Values(
        // The copy of the text to scan, the first allocation as large as the text.
        FailureCase{"RestrictionScan", kRestriction, 400'000, kNoLimit >> 10, 300, {}, "Restriction Mapping"},
        FailureCase{"ListLayout", kList, 1'000'000, 4 << 10, kNoLimit >> 10, {}},
        FailureCase{"TranslationLayout", kSixFrames, 400'000, 3 << 10, kNoLimit >> 10, {}},
        // The profile's values (4 bytes a residue) after the command's copy of the text.
        FailureCase{"ProfileValues", kHydrophobicity, 1'000'000, kNoLimit >> 10, 2 << 10, {}},
        // The copies of the text: the nucleosome command's own, made before anything else,
        // is reported by the command's boundary; the others are made in their windows.
        FailureCase{"TranslationText", kSixFrames, 1'000'000, kNoLimit >> 10, 512, {}},
        FailureCase{"ProfileText", kHydrophobicity, 1'000'000, kNoLimit >> 10, 512, {}},
        FailureCase{"NucleosomeText", kNucleosomes, 1'000'000, kNoLimit >> 10, 512, {}, "Nucleosome Positions"},
        // The scores, allocated on the run's own thread.
        FailureCase{"NucleosomeScores", kNucleosomes, 1'000'000, kNoLimit >> 10, 2 << 10, {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The windows of one scan as the site commands open them: the graphic map is made first and stays, the text
// window's layout fails and only it closes. (Opened from a scan made beforehand: the share of a scan's
// allocations that falls on this thread depends on its team.)
TEST_F(MemoryLimits, ALayoutThatFailsClosesOnlyItsWindow) {
    LoadBig(kRestriction, 400'000);
    const std::vector<QString> before = Titles();
    SiteList enzymes;
    enzymes.path = TARVELLE_DATA_DIR "/Enzymes/default.txt";
    enzymes.Load();
    auto hits = std::make_shared<SiteHitSet>();
    ScanRestrictionSites(m_sequence, 'D', 'L', enzymes, *hits, 2 | 4 | 8 | 64 | 128 | 512 | 1024 | 2048);
    CResultDoc* last = nullptr;
    {
        const AllocationBudget budget(2 << 20, kNoLimit);
        last = OpenResultWindow(
            {.title = {.kind = QStringLiteral("Restriction Map - "), .sequenceTitle = QStringLiteral("big")},
             .graphicMapKind = QStringLiteral("Graphic Map - "),
             .content = {
                 .text = m_sequence, .displayFlags = kShowEveryFormat, .mapOptions = kMapUniqueSites, .hits = hits}});
    }
    QApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Not enough memory for this result: it asked for about ")))
        << Messages()[0].toStdString();
    std::vector<QString> expected = before;
    expected.push_back(QStringLiteral("Graphic Map - big"));
    EXPECT_EQ(Titles(), expected);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetTitle(), "Graphic Map - big");
    CResultView* map = CResultView::Of(last);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsLaidOut());
    map->resize(400, 300);
    EXPECT_FALSE(map->grab().isNull());
    ExpectEarlierWindowsIntact();
}

struct SizeCase {
    std::uint64_t bytes;
    const char* text;
};

TEST(MemorySizeText, RoundsToTheUnitThatReadsBest) {
    const SizeCase cases[] = {{0, "0 KB"},
                              {350 * 1024, "350 KB"},
                              {1023 * 1024, "1023 KB"},
                              {100 * kMB, "100 MB"},
                              {kMB * 1023 + kMB / 3, "1023 MB"},
                              {1503238554, "1.4 GB"}, // 1.4 x 2^30
                              {150ull * 1024 * kMB, "150.0 GB"}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(MemorySizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
}

// The machine's figure is at most its whole memory; under an address-space limit, at most the room left
// below it (tried in a child process, which the limit then binds alone).
TEST(AvailableMemory, IsBoundedByTheMachineAndTheAddressSpaceLimit) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::uint64_t totalKB = 0;
    while (meminfo >> name >> totalKB && name != "MemTotal:")
        meminfo.ignore(256, '\n');
    ASSERT_EQ(name, "MemTotal:");
    const std::uint64_t available = AvailableMemoryBytes();
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, totalKB * 1024);

    // The address sanitizer maps its shadow memory past any address-space limit: its builds check the rest.
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::uint64_t mappedKB = 0;
        while (status >> name && name != "VmSize:")
            status.ignore(4096, '\n');
        status >> mappedKB;
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = mappedKB * 1024 + 64 * kMB;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        const std::uint64_t room = AvailableMemoryBytes();
        ::_exit(room <= 64 * kMB && room >= 32 * kMB ? 0 : 1);
    }
    int result = 0;
    ASSERT_EQ(::waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_EQ(WEXITSTATUS(result), 0);
}

} // namespace
