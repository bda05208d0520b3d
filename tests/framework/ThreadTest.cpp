/*
 * Checks cooperative jobs that share the GUI thread with Qt's event loop: how they take turns,
 * wait for pool work, are killed or suspended, and report failures. A test wraps a lambda in a
 * job, starts it with Run, then turns the event loop until a condition holds. The lambdas write to
 * the test's local variables by reference, so a job has to end before those variables go; that is
 * why endless bodies are killed and waited for. The last part covers time slices, which let long
 * loops give way inside a job and can end the process outside one.
 */
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

using framework::Thread;
using framework::ThreadState;
using testsupport::waitUntil;

namespace {

// A job whose body is a function.
class Job : public Thread {
public:
    explicit Job(std::function<void()> body) : body_(std::move(body)) {}
    ~Job() override {
        // The count goes through a pointer because the job is gone by the time a test reads it.
        // Null means the test does not count; otherwise the int must outlive the job.
        if (destroyed) ++*destroyed;
    }
    int* destroyed = nullptr;

protected:
    // Whatever the body throws leaves through here into the framework, which the failure tests
    // rely on.
    void Event_Run() override { body_(); }

private:
    std::function<void()> body_;
};

// Restores the default failure handler when a test ends.
struct HookGuard {
    // Being a destructor, this also runs when a failed ASSERT returns early. A handler that holds
    // references to a test's locals must not stay installed after them.
    ~HookGuard() { framework::SetUnhandledFailureHandler({}); }
};

TEST(Thread, TwoJobsInterleaveAtTheirYields) {
    QStringList trace;
    auto a = std::make_shared<Job>([&] {
        for (int i = 1; i <= 3; ++i) {
            trace << QStringLiteral("A%1").arg(i);
            Thread::Yield();
        }
    });
    auto b = std::make_shared<Job>([&] {
        for (int i = 1; i <= 3; ++i) {
            trace << QStringLiteral("B%1").arg(i);
            Thread::Yield();
        }
    });
    a->Run();
    b->Run();
    EXPECT_TRUE(trace.isEmpty());  // Run returns before the body starts
    EXPECT_EQ(a->State(), ThreadState::Running);
    // The wait is what gives the jobs their turns. Both must be over before the test returns, as
    // they write to its trace.
    ASSERT_TRUE(waitUntil([&] { return !a->IsRunning() && !b->IsRunning(); }));
    // A was started first and each yield hands the turn to the other job, so A1 is followed by B1,
    // not by A2.
    EXPECT_EQ(trace, (QStringList{"A1", "B1", "A2", "B2", "A3", "B3"}));
    EXPECT_EQ(a->State(), ThreadState::NotRunning);
}

// The end callback: once per job however it ends, after the job has left
// its stack, with the job still alive.
TEST(Thread, TheEndCallbackComesOnceAfterTheJobWhateverEndedIt) {
    HookGuard guard;
    framework::SetUnhandledFailureHandler([](std::exception_ptr) {});
    struct Case {
        const char* name;
        std::function<void()> body;
        // Here Kill follows Run with no turn of the event loop between them, so the body has not
        // begun.
        bool killBeforeStart;
        bool killWhileRunning;
    };
    const Case cases[] = {
        {"runs to its end", [] { Thread::Yield(); }, false, false},
        {"fails", [] { throw std::runtime_error("broken"); }, false, false},
        {"killed before it started", [] {}, true, false},
        {"killed at a yield", [] { for (;;) Thread::Yield(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ended = 0;
        int destroyed = 0;
        bool aliveAtEnd = false;
        // A marker that is neither null nor a job, and is never dereferenced. Finding null later
        // proves that the callback wrote it.
        Thread* currentAtEnd = reinterpret_cast<Thread*>(1);
        {
            auto job = std::make_shared<Job>(c.body);
            job->destroyed = &destroyed;
            // The callback holds the job weakly. A shared pointer in it would keep the job alive
            // by itself, and aliveAtEnd would then prove nothing about the framework.
            std::weak_ptr<Job> weak = job;
            job->WhenEnded([&, weak] {
                ++ended;
                aliveAtEnd = !weak.expired();
                currentAtEnd = Thread::Current();
            });
            job->Run();
            if (c.killBeforeStart) job->Kill();
            if (c.killWhileRunning) {
                // Lets the body start and reach its yield, so that the kill meets a job already
                // under way.
                QCoreApplication::processEvents();
                job->Kill();
            }
        }
        // The test's own shared pointer went with the block above, so the destructor runs once the
        // framework lets go too. Waiting for both counts covers the callback and the release.
        ASSERT_TRUE(waitUntil([&] { return ended > 0 && destroyed == 1; }));
        // The wait stops at the first callback; this further pass gives a wrongly repeated one the
        // chance to show in the count.
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(aliveAtEnd);
        EXPECT_EQ(currentAtEnd, nullptr);
    }
}

TEST(Thread, YieldOutsideAJobDoesNothing) {
    EXPECT_EQ(Thread::Current(), nullptr);
    Thread::Yield();
    EXPECT_EQ(Thread::Current(), nullptr);
}

TEST(Thread, CurrentIsTheRunningJob) {
    Thread* seen = nullptr;
    auto job = std::make_shared<Job>([&] { seen = Thread::Current(); });
    EXPECT_EQ(job->State(), ThreadState::NotRunning);
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_EQ(seen, job.get());
    EXPECT_EQ(Thread::Current(), nullptr);
}

TEST(Thread, ALaunchedAndForgottenJobLivesUntilItsRunEnds) {
    int destroyed = 0;
    int steps = 0;
    {
        auto job = std::make_shared<Job>([&] {
            for (int i = 0; i < 5; ++i) {
                ++steps;
                Thread::Yield();
            }
        });
        job->destroyed = &destroyed;
        job->Run();
    }  // the starter lets go at once
    // No shared pointer is left in the test, so a count of zero here means that the started run
    // itself holds the job.
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(waitUntil([&] { return destroyed == 1; }));
    EXPECT_EQ(steps, 5);
}

TEST(Thread, KillEndsTheJobAtItsNextYieldAndUnwinds) {
    struct Guard {
        bool* flag;
        // Runs only if the killed job's stack is unwound, as the body's loop has no exit of its
        // own.
        ~Guard() { *flag = true; }
    };
    bool unwound = false;
    int steps = 0;
    auto job = std::make_shared<Job>([&] {
        Guard g{&unwound};
        for (;;) {
            ++steps;
            Thread::Yield();
        }
    });
    job->Run();
    // Three steps mean the job has been resumed after a yield at least twice, so the kill strikes
    // in the middle of its loop.
    ASSERT_TRUE(waitUntil([&] { return steps >= 3; }));
    job->Kill();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(unwound);
    // The count is taken after the end; a job resumed once more would raise it during the next
    // pass.
    const int at = steps;
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, at);

    bool ran = false;
    auto never = std::make_shared<Job>([&] { ran = true; });
    // A kill that comes before Run is remembered: the later Run must neither start the body nor
    // leave the job running.
    never->Kill();
    never->Run();
    QCoreApplication::processEvents();
    EXPECT_FALSE(never->IsRunning());
    EXPECT_FALSE(ran);
}

TEST(Thread, AFailureInAJobGoesToTheUnhandledHandler) {
    HookGuard guard;
    QString reported;
    framework::SetUnhandledFailureHandler([&](std::exception_ptr e) { reported = framework::DescribeFailure(e); });
    bool after = false;
    auto job = std::make_shared<Job>([&] {
        // Yielding first makes the failure happen on a resumed turn, when the other job has
        // started as well.
        Thread::Yield();
        throw framework::NilObjectException("no picture folder");
    });
    auto other = std::make_shared<Job>([&] {
        Thread::Yield();
        // The second yield places the assignment behind the throw: both jobs yield once, the first
        // throws, and this one still needs two more turns to finish.
        Thread::Yield();
        after = true;
    });
    job->Run();
    other->Run();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning() && !other->IsRunning(); }));
    EXPECT_EQ(reported, QStringLiteral("no picture folder"));
    EXPECT_TRUE(after);  // the other job and the loop went on
}

TEST(Thread, AwaitingPoolWorkLeavesTheEventLoopResponsive) {
    // Atomic because the GUI thread writes it while a pool thread polls it.
    std::atomic<bool> timerFired{false};
    bool timerSawLoop = false;
    int result = 0;
    auto job = std::make_shared<Job>([&] {
        // The work ends only once the GUI thread's timer has fired; a job that
        // blocked the loop while waiting would never see it.
        result = framework::Await([&timerFired] {
            // The bound turns a blocked loop into a result of -1 and a failed test, where an
            // unbounded wait would hang.
            const auto bound = std::chrono::steady_clock::now() + testsupport::kPatience;
            while (!timerFired && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return timerFired ? 42 : -1;
        });
    });
    job->Run();
    QTimer::singleShot(20, [&] {
        timerSawLoop = true;
        timerFired = true;
    });
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(timerSawLoop);
    EXPECT_EQ(result, 42);
}

TEST(Thread, PoolWorkIsNeverAJob) {
    bool noJobInPool = false;
    int nested = 0;
    auto job = std::make_shared<Job>([&] {
        noJobInPool = framework::Await([] {
            Thread::Yield();  // a no-op off the GUI thread
            return Thread::Current() == nullptr;
        });
        // The inner Await is called from pool work, which is no job, so it has to wait in place
        // and still hand back its value: 7 times 6 gives 42.
        nested = framework::Await([] { return framework::Await([] { return 7; }) * 6; });
    });
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(noJobInPool);
    EXPECT_EQ(nested, 42);
}

TEST(Thread, AwaitedWorkStateAndFailures) {
    ThreadState whileWaiting = ThreadState::NotRunning;
    // Holds the work open until the test has seen the waiting state; otherwise the work could end
    // before anyone looked.
    std::atomic<bool> release{false};
    QString caught;
    auto job = std::make_shared<Job>([&] {
        framework::Await([&release] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        try {
            // The exception is thrown on a pool thread and must come out of Await inside the job
            // with its type kept, or the catch below would not match. The return type is spelled
            // out because a body that only throws would be deduced as void.
            framework::Await([]() -> int { throw std::runtime_error("decoding failed"); });
        } catch (const std::runtime_error& e) {
            caught = QString::fromUtf8(e.what());
        }
    });
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return job->State() == ThreadState::Waiting; }));
    whileWaiting = job->State();
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_EQ(whileWaiting, ThreadState::Waiting);
    EXPECT_EQ(caught, QStringLiteral("decoding failed"));
    // Outside a job Await simply waits.
    EXPECT_EQ(framework::Await([] { return QStringLiteral("done"); }), QStringLiteral("done"));
}

TEST(Thread, KillingAWaitingJobLetsTheWorkEndFirst) {
    std::atomic<bool> workEnded{false};
    std::atomic<bool> release{false};
    bool unwoundAfterWork = false;
    struct Guard {
        std::function<void()> f;
        ~Guard() { f(); }
    };
    auto job = std::make_shared<Job>([&] {
        // Reads workEnded at the moment the job's stack unwinds. Work may hold references into
        // that stack, so unwinding before the work has ended would leave them dangling.
        Guard g{[&] { unwoundAfterWork = workEnded; }};
        framework::Await([&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            workEnded = true;
        });
    });
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return job->State() == ThreadState::Waiting; }));
    job->Kill();
    // The release comes after the kill, so the job is certainly killed while its work is still
    // going on.
    QTimer::singleShot(10, [&] { release = true; });
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(unwoundAfterWork);
}

TEST(Thread, AJobInANestedLoopIsNotResumedFromInsideItself) {
    // Job A runs a nested event loop (as a modal dialog would); job B keeps
    // running meanwhile, and A goes on only after its loop ends.
    QStringList trace;
    int bSteps = 0;
    int yieldsInLoop = 0;
    // Declared before it is assigned so that the body can refer to it and compare it with the
    // current job.
    std::shared_ptr<Job> a;
    a = std::make_shared<Job>([&] {
        trace << "A:before";
        Thread::Yield();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Code reached from the dialog's loop may yield: that must not
            // switch A out from under its own loop.
            Thread::Yield();
            // Counts the timeouts at which A is still the current job after the yield, which shows
            // that the yield returned without a switch.
            if (Thread::Current() == a.get()) ++yieldsInLoop;
            // B's third step is what closes A's loop. If B could not run under that loop, A would
            // never get past it.
            if (bSteps >= 3) loop.quit();
        });
        poll.start(1);
        trace << "A:modal";
        loop.exec();
        trace << "A:after";
    });
    auto b = std::make_shared<Job>([&] {
        for (int i = 0; i < 3; ++i) {
            ++bSteps;
            trace << QStringLiteral("B%1").arg(bSteps);
            Thread::Yield();
        }
    });
    a->Run();
    b->Run();
    ASSERT_TRUE(waitUntil([&] { return !a->IsRunning() && !b->IsRunning(); }));
    // A yields once, B takes its first step, and A opens its loop. B2 and B3 then happen inside
    // that loop, and A goes on after it has quit.
    EXPECT_EQ(trace, (QStringList{"A:before", "B1", "A:modal", "B2", "B3", "A:after"}));
    EXPECT_GT(yieldsInLoop, 0);
}

TEST(Thread, ABusyJobLeavesTimersRunning) {
    int steps = 0;
    auto job = std::make_shared<Job>([&] {
        for (;;) {
            ++steps;
            Thread::Yield();
        }
    });
    job->Run();
    bool fired = false;
    int stepsWhenFired = 0;
    QTimer::singleShot(5, [&] {
        fired = true;
        // Keeping the count at the time of firing shows that the job had turns before the timer
        // did, not just afterwards.
        stepsWhenFired = steps;
    });
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();  // a plain loop, as the application's
    job->Kill();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(fired);
    EXPECT_GT(stepsWhenFired, 0);
}

// A job's long loop that passes its time slices lets the event loop run:
// a timer fires again and again while the loop goes on, and a killed job
// ends at its next turn. Outside a job passing a slice never runs the loop.
TEST(Thread, ALongLoopPassingItsTimeSlicesLetsTheEventLoopRun) {
    bool fired = false;
    int turns = 0;  // of the loop while the job ran
    bool endless = false;
    auto job = std::make_shared<Job>([&] {
        framework::TimeSlices slices(5);
        QElapsedTimer clock;
        clock.start();
        while (!fired && clock.elapsed() < 10000) slices.Pass();
        // Reached when the timer has fired or ten seconds have passed; the check of fired at the
        // end tells the two apart.
        endless = true;
        for (;;) slices.Pass();
    });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        fired = true;
        // Firings after the job's end are left out, so more than 20 turns can only come from a
        // loop that ran between the job's slices.
        if (job->IsRunning()) ++turns;
    });
    timer.start(1);
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return endless && turns > 20; }));
    job->Kill();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
    EXPECT_TRUE(fired);

    framework::TimeSlices outside(0);
    bool ran = false;
    // A zero timer is due at the first turn of the event loop, so any turn made by the passes
    // below would set ran.
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20) outside.Pass();
    EXPECT_FALSE(ran) << "outside a job nothing yields";
    ASSERT_TRUE(waitUntil([&] { return ran; }));
}

// Outside a job, work on the main thread inside a TerminableWork (reading
// the preferences, with the event loop waiting) ends the program at its
// next slice once SIGTERM was noted; nothing else ends there. Each case runs
// in a child process, which the end quits with its own code.
TEST(Thread, TerminableWorkEndsAtItsNextSliceOnceSigtermCame) {
    constexpr int kEnded = 7;
    // Leaves at once with _exit, skipping exit handlers and static destructors. The code 7 differs
    // from the 0 of a case that runs through, so the exit code tells which way it went.
    framework::TerminableWork::SetEnd([] { ::_exit(kEnded); });
    struct Case {
        const char* label;
        bool signalled;
        bool scope;
        bool otherThread;
        int exit;
    } cases[] = {
        {"signalled, in the work", true, true, false, kEnded},
        {"signalled, outside any such work", true, false, false, 0},
        {"signalled, in the work, slices of another thread", true, true, true, 0},
        {"not signalled, in the work", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(testsupport::inBoundedMemory([&c] {
                      // Optional, so that one body serves the cases with and without the scope.
                      // When made, it lives to the end of the lambda and so covers the passes.
                      std::optional<framework::TerminableWork> work;
                      if (c.scope) work.emplace();
                      if (c.signalled) framework::TerminableWork::NoteSignal();
                      auto pass = [] {
                          // Passing three times gives the end several chances to strike; if none
                          // does, the child goes on to return 0.
                          framework::TimeSlices slices(0);
                          for (int i = 0; i < 3; ++i) slices.Pass();
                      };
                      // The scope stays on the child's main thread while the slices pass on
                      // another, which must not end the process even though the signal was noted.
                      if (c.otherThread)
                          std::thread(pass).join();
                      else
                          pass();
                      return 0;
                  }),
                  c.exit);
    }
    framework::TerminableWork::SetEnd(nullptr);
}

TEST(Thread, SuspendAndResume) {
    int steps = 0;
    auto job = std::make_shared<Job>([&] {
        for (;;) {
            ++steps;
            Thread::Yield();
        }
    });
    job->Run();
    ASSERT_TRUE(waitUntil([&] { return steps >= 2; }));
    job->Suspend();
    // No event is processed after Suspend, so the state has to change within the call itself.
    EXPECT_EQ(job->State(), ThreadState::Suspended);
    const int at = steps;
    // Twenty passes would give a job that was still scheduled plenty of turns, and the count would
    // move.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(steps, at);
    job->Resume();
    EXPECT_EQ(job->State(), ThreadState::Running);
    // Ten further steps show that the job is back in regular turns, not resumed for a single one.
    ASSERT_TRUE(waitUntil([&] { return steps >= at + 10; }));
    job->Kill();
    ASSERT_TRUE(waitUntil([&] { return !job->IsRunning(); }));
}

}  // namespace
