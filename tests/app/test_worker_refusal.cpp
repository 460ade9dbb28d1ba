// Worker threads and helpers the system will not start (a process limit, no memory for a thread's stack), in
// the running program: Analyze > Align... and Nucleosome Positions close the window they were making and say
// so, every other window as it was, and the next run works; a plot's text saved with its helpers refused is
// the text of one thread.
#include "AlignTestSupport.h"

#include "DrewPlotDoc.h"
#include "RandomText.h"
#include "WorkerThread.h"
#include "engine/HelperRefusal.h"
#include "engine/ThreadCost.h"

#include <QApplication>

#include <cerrno>
#include <functional>
#include <new>
#include <system_error>

using namespace aligntest;

namespace {

struct WorkerRefusalCase {
    const char* name;
    std::function<void()> refuse; // throws as the system's refusal of a thread does
};

void PrintTo(const WorkerRefusalCase& c, std::ostream* out) {
    *out << c.name;
}

const WorkerRefusalCase kWorkerRefusals[] = {
    {"NoThread", [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }},
    {"NoMemory", [] { throw std::bad_alloc(); }},
};

class WorkerRefused : public AlignWindow, public testing::WithParamInterface<WorkerRefusalCase> {
protected:
    void TearDown() override {
        fw::WorkerThread::SetBeforeStartHook({});
        AlignWindow::TearDown();
    }
    static std::vector<QString> Titles() {
        std::vector<QString> titles;
        for (fw::Document* doc : theApp.GetDocManager()->GetDocuments())
            titles.push_back(doc->GetTitle());
        return titles;
    }
    static int PlotCount() {
        int plots = 0;
        for (fw::Document* doc : theApp.GetDocManager()->GetDocuments())
            plots += dynamic_cast<CDrewPlotDoc*>(doc) != nullptr;
        return plots;
    }
};

TEST_P(WorkerRefused, AnAlignmentClosesItsWindowAndSaysSo) {
    NewSequence("a", "MKVLAAGHWQR", 'P');
    NewSequence("b", "MRVLAGHWQK", 'P');
    const std::vector<QString> before = Titles();
    fw::WorkerThread::SetBeforeStartHook(GetParam().refuse);
    EXPECT_EQ(Align({0, 1}), nullptr);
    EXPECT_TRUE(AlignDocuments().empty());
    EXPECT_EQ(Titles(), before);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "Not enough memory for Align: it was stopped.\nEvery window is as it was.");
    EXPECT_TRUE(m_log.empty()) << "a progress dialog watched a run that never started";

    // Once threads can be made again, the same command aligns.
    fw::WorkerThread::SetBeforeStartHook({});
    m_messages.clear();
    CAlignDoc* doc = Align({0, 1});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetRowCount(), 3);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_P(WorkerRefused, NucleosomePositionsClosesItsWindowAndSaysSo) {
    NewSequence("dna", testtools::RandomDna(400, 3), 'D');
    QApplication::processEvents();
    const std::vector<QString> before = Titles();
    fw::WorkerThread::SetBeforeStartHook(GetParam().refuse);
    ASSERT_TRUE(theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    EXPECT_EQ(PlotCount(), 0);
    EXPECT_EQ(Titles(), before);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "Not enough memory for Nucleosome Positions: it was stopped.\nEvery window is as it was.");
    EXPECT_TRUE(m_log.empty()) << "a progress dialog watched a run that never started";

    fw::WorkerThread::SetBeforeStartHook({});
    m_messages.clear();
    ASSERT_TRUE(theApp.GetMainWnd()->Router().Execute(ID_ANALYZE_NUCLEOSOME_POSITIONS));
    ASSERT_EQ(PlotCount(), 1);
    EXPECT_TRUE(m_messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Refused, WorkerRefused, testing::ValuesIn(kWorkerRefusals),
                         [](const testing::TestParamInfo<WorkerRefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// A long plot's text is formatted in pieces on the team: with every helper refused it is the same text.
TEST(PlotTextHelpersRefused, IsTheTextOfOneThread) {
    std::vector<float> values(3 * (1 << 20) + 7);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i % 1009) * 0.37f - 100.0f;
    std::string serial;
    {
        const testtools::ThreadSetting one(1);
        serial = CDrewPlotDoc::ValuesText(values);
    }
    const testtools::ThreadSetting eight(8);
    testtools::HelperRefusal refusal(testtools::Refusal::kThread);
    std::string refused;
    testtools::OnNewThread([&] { refused = CDrewPlotDoc::ValuesText(values); });
    EXPECT_GT(refusal.Refused(), 0);
    EXPECT_TRUE(refused == serial);
}

} // namespace
