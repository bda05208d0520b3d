// Work handed to the thread pool by a job: results in the order they finish
// or in list order, look-ahead bounded by memory, failures, and no hang
// however few pool threads there are.
#include "framework/PoolWork.h"
#include "framework/Thread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

using framework::PipelineOptions;
using framework::PoolStep;
using framework::ResultOrder;
using framework::RunPipeline;
using framework::Thread;
using testsupport::waitUntil;

namespace {

class Job : public Thread {
public:
    explicit Job(std::function<void()> body) : body_(std::move(body)) {}

protected:
    void Event_Run() override { body_(); }

private:
    std::function<void()> body_;
};

// Sets the global pool's thread count and the memory budget for one test.
struct PoolLimits {
    explicit PoolLimits(int threads, qint64 budget = 0) : saved(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        framework::SetPoolMemoryBudgetForTesting(budget);
    }
    ~PoolLimits() {
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(saved);
        framework::SetPoolMemoryBudgetForTesting(0);
    }
    int saved;
};

// Runs `body` in a job (and waits for it) or directly, as asked.
void RunAs(bool inJob, const std::function<void()>& body) {
    if (!inJob) {
        body();
        return;
    }
    auto job = std::make_shared<Job>(body);
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
}

// Counts how many pieces run at once.
struct Concurrency {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    void enter() {
        const int n = ++now;
        int m = most.load();
        while (n > m && !most.compare_exchange_weak(m, n)) {}
    }
    void leave() { --now; }
};

TEST(PoolWork, EveryItemIsFinishedOnceWithConsecutivePositionsInBothOrders) {
    PoolLimits limits(3);
    struct Case {
        const char* name;
        ResultOrder order;
        bool inJob;
    };
    for (const Case& c : {Case{"as finished, in a job", ResultOrder::AsFinished, true},
                          Case{"list order, in a job", ResultOrder::ListOrder, true},
                          Case{"as finished, outside a job", ResultOrder::AsFinished, false},
                          Case{"list order, outside a job", ResultOrder::ListOrder, false}}) {
        SCOPED_TRACE(c.name);
        const qsizetype count = 40;
        std::vector<qsizetype> indexes, positions;
        std::vector<int> values;
        RunAs(c.inJob, [&] {
            PipelineOptions options;
            options.order = c.order;
            RunPipeline<int>(
                count,
                [](qsizetype i) -> PoolStep<int> {
                    if (i % 7 == 3) return {};  // nothing to do on the pool for this one
                    // Later items finish sooner, so the order of finishing differs from the list.
                    return {[i] {
                                QThread::usleep(static_cast<unsigned long>((40 - i) * 150));
                                return static_cast<int>(i * i);
                            },
                            1};
                },
                [&](qsizetype i, qsizetype position, int* result) {
                    indexes.push_back(i);
                    positions.push_back(position);
                    values.push_back(result ? *result : -1);
                },
                options);
        });
        ASSERT_EQ(indexes.size(), size_t(count));
        for (size_t k = 0; k < indexes.size(); ++k) {
            EXPECT_EQ(positions[k], qsizetype(k));
            EXPECT_EQ(values[k], indexes[k] % 7 == 3 ? -1 : int(indexes[k] * indexes[k])) << indexes[k];
        }
        std::vector<qsizetype> sorted = indexes;
        std::sort(sorted.begin(), sorted.end());
        for (qsizetype i = 0; i < count; ++i) EXPECT_EQ(sorted[size_t(i)], i);
        if (c.order == ResultOrder::ListOrder) {
            EXPECT_EQ(indexes, sorted);
        }
    }
}

TEST(PoolWork, ASlowFirstItemDoesNotHoldBackTheOthersWhenOrderDoesNotMatter) {
    PoolLimits limits(2);
    std::atomic<bool> release{false};
    std::vector<qsizetype> finished;
    RunAs(true, [&] {
        RunPipeline<int>(
            12,
            [&](qsizetype i) -> PoolStep<int> {
                return {[i, &release] {
                            // The first picture is the large one: it ends only once
                            // the others have come back.
                            if (i == 0)
                                while (!release.load()) QThread::usleep(200);
                            return 0;
                        },
                        1};
            },
            [&](qsizetype i, qsizetype, int*) {
                finished.push_back(i);
                if (finished.size() == 11) release = true;
            });
    });
    release = true;
    ASSERT_EQ(finished.size(), 12u);
    EXPECT_EQ(finished.back(), 0);
}

TEST(PoolWork, OnePoolThreadFinishesSeveralPipelinesAtOnce) {
    // Every pool thread but one is taken: the pipelines of three jobs still
    // end, and the event loop keeps running while they wait.
    PoolLimits limits(1);
    std::atomic<int> done{0};
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    std::vector<std::shared_ptr<Job>> jobs;
    for (int j = 0; j < 3; ++j) {
        jobs.push_back(std::make_shared<Job>([&] {
            RunPipeline<int>(
                20,
                [](qsizetype) -> PoolStep<int> {
                    return {[] {
                                QThread::usleep(500);
                                return 1;
                            },
                            1};
                },
                [&](qsizetype, qsizetype, int* r) { done += *r; });
        }));
        jobs.back()->Run();
    }
    ASSERT_TRUE(
        waitUntil([&] { return std::none_of(jobs.begin(), jobs.end(), [](auto& j) { return j->IsRunning(); }); }));
    EXPECT_EQ(done.load(), 60);
    EXPECT_GT(ticks, 5);
}

TEST(PoolWork, LookAheadIsBoundedByTheMemoryBudgetAndTheCount) {
    struct Case {
        const char* name;
        qint64 budget;
        qint64 bytes;
        int piecesAhead;
        int most;  // pieces running at once, at most
    };
    const std::vector<Case> cases = {
        {"two fit in the budget", 100, 45, 0, 2},
        {"one fits in the budget", 100, 60, 0, 1},
        {"larger than the budget: still done, one at a time", 100, 1000, 0, 1},
        {"the look-ahead count", 1 << 30, 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolLimits limits(6, c.budget);
        Concurrency running;
        int finished = 0;
        qint64 heldAtMost = 0;
        PipelineOptions options;
        options.piecesAhead = c.piecesAhead;
        const auto sideBySideBy = std::chrono::steady_clock::now() + testsupport::kPatience;
        RunAs(true, [&] {
            RunPipeline<int>(
                16,
                [&](qsizetype) -> PoolStep<int> {
                    return {[&running, &c, sideBySideBy] {
                                running.enter();
                                // Where two may run at once, a piece also waits until a second one
                                // has started (as long as a loaded machine needs).
                                while (c.most > 1 && running.most.load() < 2 &&
                                       std::chrono::steady_clock::now() < sideBySideBy)
                                    QThread::usleep(200);
                                QThread::usleep(2000);
                                running.leave();
                                return 0;
                            },
                            c.bytes};
                },
                [&](qsizetype, qsizetype, int*) {
                    ++finished;
                    heldAtMost = std::max(heldAtMost, framework::PoolMemoryInUse());
                },
                options);
        });
        EXPECT_EQ(finished, 16);
        EXPECT_LE(running.most.load(), c.most);
        if (c.most > 1) {
            EXPECT_GE(running.most.load(), 2);  // the look-ahead does run pieces side by side
        }
        EXPECT_LE(heldAtMost, std::max(c.budget, c.bytes));
        EXPECT_EQ(framework::PoolMemoryInUse(), 0);
    }
}

TEST(PoolWork, ResultsWaitingForTheirTurnCountWhatTheyStillHold) {
    // Room for two pieces; the first is slow. In list order the results of
    // the others wait for it. Holding all they reserved, no third piece
    // starts before the first is finished; holding only a little once done
    // (heldByResult), further pieces start meanwhile.
    struct Case {
        const char* name;
        std::function<qint64(const int&)> heldByResult;
        int startedAtLeast, startedAtMost;  // pieces started when the first is finished
    };
    const Case cases[] = {
        {"results hold all they reserved", {}, 2, 2},
        {"results hold a little", [](const int&) { return qint64(5); }, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolLimits limits(4, 100);
        std::atomic<int> started{0};
        int startedBeforeFirst = -1;
        qint64 heldAtMost = 0;
        std::vector<qsizetype> order;
        RunAs(true, [&] {
            RunPipeline<int>(
                8,
                [&](qsizetype i) -> PoolStep<int> {
                    return {[i, &started, least = c.startedAtLeast] {
                                ++started;
                                if (i == 0) {
                                    // Ends once the pieces that may start beside it have
                                    // (as long as a loaded machine needs), and then once
                                    // four have, or after a moment for one that should not.
                                    const QDeadlineTimer bound(testsupport::kPatience);
                                    while (started.load() < least && !bound.hasExpired()) QThread::usleep(500);
                                    const QDeadlineTimer moment(300);
                                    while (started.load() < 4 && !moment.hasExpired()) QThread::usleep(500);
                                }
                                return int(i);
                            },
                            45, c.heldByResult};
                },
                [&](qsizetype i, qsizetype, int*) {
                    if (i == 0) startedBeforeFirst = started.load();
                    order.push_back(i);
                    heldAtMost = std::max(heldAtMost, framework::PoolMemoryInUse());
                },
                PipelineOptions{ResultOrder::ListOrder, 0});
        });
        EXPECT_EQ(order, (std::vector<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_GE(startedBeforeFirst, c.startedAtLeast);
        EXPECT_LE(startedBeforeFirst, c.startedAtMost);
        EXPECT_LE(heldAtMost, 100);
        EXPECT_EQ(framework::PoolMemoryInUse(), 0);
    }
}

TEST(PoolWork, AFailureEndsTheRunAfterTheStartedWorkHasEnded) {
    PoolLimits limits(4);
    struct Case {
        const char* name;
        int failingWork;     // item whose work throws, -1: none
        int failingFinish;   // item whose finish throws, -1: none
        int failingPrepare;  // item whose prepare throws, -1: none
    };
    for (const Case& c : {Case{"work", 5, -1, -1}, Case{"finish", -1, 5, -1}, Case{"prepare", -1, -1, 9}}) {
        SCOPED_TRACE(c.name);
        Concurrency running;
        bool caught = false;
        int runningWhenCaught = -1;
        std::vector<qsizetype> finished;
        RunAs(true, [&] {
            try {
                RunPipeline<int>(
                    30,
                    [&](qsizetype i) -> PoolStep<int> {
                        if (i == c.failingPrepare) throw std::runtime_error("prepare");
                        return {[&running, i, &c] {
                                    running.enter();
                                    QThread::usleep(3000);
                                    running.leave();
                                    if (i == c.failingWork) throw std::runtime_error("work");
                                    return int(i);
                                },
                                1};
                    },
                    [&](qsizetype i, qsizetype, int*) {
                        if (i == c.failingFinish) throw std::runtime_error("finish");
                        finished.push_back(i);
                    },
                    PipelineOptions{ResultOrder::ListOrder, 0});
            } catch (const std::runtime_error& e) {
                caught = QString::fromLatin1(e.what()) == QString::fromLatin1(c.name);
                runningWhenCaught = running.now.load();
            }
        });
        EXPECT_TRUE(caught);
        EXPECT_EQ(runningWhenCaught, 0);
        EXPECT_EQ(framework::PoolMemoryInUse(), 0);
        // In list order nothing at or after the failure was finished.
        const int failedAt = std::max({c.failingWork, c.failingFinish, c.failingPrepare});
        for (qsizetype i : finished) EXPECT_LT(i, failedAt);
    }
}

}  // namespace
