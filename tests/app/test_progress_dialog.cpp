// The modal progress dialog: polled on the UI thread at its period, ends only when a poll says so.
#include "AppTestSupport.h"
#include "ProgressDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(ProgressDialog, PollsOnShowAndAtItsPeriodUntilFinishedAndIgnoresEscapeAndClose) {
    std::vector<fw::ProgressLogEntry> log;
    fw::ProgressDialog::SetLog(&log);
    std::atomic<int> counter{0};
    std::atomic<int> polls{0};
    // Each step waits for a poll of the one before, so a slow first show (a sanitizer build) loses no step.
    auto awaitPoll = [&](int seen) {
        while (polls.load() <= seen)
            std::this_thread::sleep_for(1ms);
    };
    std::thread worker([&] {
        awaitPoll(0);
        for (int i = 1; i <= 4; ++i) {
            std::this_thread::sleep_for(40ms);
            counter = i * 25;
            awaitPoll(polls.load());
        }
        std::this_thread::sleep_for(40ms);
        counter = 101;
    });
    const auto uiThread = std::this_thread::get_id();
    bool pollOffThread = false;
    fw::ProgressDialog dialog(nullptr, "Calculating..", 20ms, [&] {
        pollOffThread |= std::this_thread::get_id() != uiThread;
        const int value = counter;
        ++polls;
        return fw::ProgressState{value > 100 ? "Done" : "Working", std::min(value, 100), value > 100};
    });
    bool titleSeen = false;
    QTimer::singleShot(5, [&] {
        titleSeen = dialog.isVisible() && dialog.windowTitle() == "Please wait..";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        dialog.close();
    });
    const auto start = std::chrono::steady_clock::now();
    dialog.Run();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    worker.join();
    fw::ProgressDialog::SetLog(nullptr);

    EXPECT_TRUE(titleSeen);
    EXPECT_FALSE(pollOffThread);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_GE(elapsed, 190ms); // neither Escape nor close ended it early
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log.front().text, "Calculating..");
    EXPECT_EQ(log[1].text, "Working");
    EXPECT_EQ(log.back().text, "Done");
    EXPECT_EQ(log.back().percent, 100);
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_LE(log[i - 1].percent, log[i].percent);
}

TEST(ProgressDialog, AFinishedRunAtTheFirstPollEndsAtOnce) {
    // A sentinel of the dialog's own period, started first, fires before any wait of a period would end: it
    // must not fire while the dialog runs. The period is long, so no busy machine makes it fire in time.
    constexpr auto kPeriod = 60s;
    std::vector<fw::ProgressLogEntry> log;
    fw::ProgressDialog::SetLog(&log);
    int polls = 0;
    bool periodPassed = false;
    fw::ProgressDialog dialog(nullptr, "Calculating..", kPeriod, [&] {
        ++polls;
        return fw::ProgressState{periodPassed ? "Late" : "Done", 100, true};
    });
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.setInterval(kPeriod);
    QObject::connect(&sentinel, &QTimer::timeout, [&] { periodPassed = true; });
    sentinel.start();
    dialog.Run();
    const bool passedDuringRun = periodPassed;
    sentinel.stop();
    fw::ProgressDialog::SetLog(nullptr);

    EXPECT_FALSE(passedDuringRun);
    EXPECT_EQ(polls, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "Calculating..");
    EXPECT_EQ(log[1].text, "Done");
    EXPECT_EQ(log[1].percent, 100);
    EXPECT_FALSE(dialog.isVisible());
}
