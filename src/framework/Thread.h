#pragma once
// Cooperative jobs on the GUI thread. Each job runs its Event_Run on a stack
// of its own (a fiber); only one job runs at a time and control changes hands
// only at Yield(). The event loop resumes the ready jobs round-robin, one per
// turn, so the interface stays responsive between yields.
//
// Launching: create the job with std::make_shared, set its properties, call
// Run() and forget it: the scheduler keeps it alive until Event_Run returns.
// (A job not owned by a shared_ptr must be kept alive by its starter until it
// ends; destroying it earlier kills it first.)
//
// A failure escaping Event_Run does not cross the event loop: it goes to the
// unhandled-failure handler (Failure.h).
//
// Nested loops: a job that runs an event loop of its own (a modal dialog) is
// never resumed from inside that loop, while the other jobs go on in it. A
// Yield reached from inside such a loop of the running job does nothing;
// Await and Sleep there wait in a local loop.
#include "framework/Failure.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace framework {

enum class ThreadState { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

// Thrown at a killed job's yield to unwind its stack. It is no std::exception,
// so handlers that catch std::exception let it pass; a handler that swallows
// it anyway is met by it again at the next yield.
struct ThreadKilled {};

namespace detail {
enum class WaitMode;
void AwaitFuture(QFuture<void> future);
WaitMode CurrentWaitMode(uint64_t* serial);
void ParkCurrentJob();
void WakeJob(uint64_t serial);
}

class Thread : public std::enable_shared_from_this<Thread> {
public:
    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the job: Event_Run begins at a coming turn of the event loop,
    // after Run has returned. Does nothing when the job was already started.
    void Run();
    // Ends the job at its next yield (its stack unwinds through ThreadKilled).
    // A job that has not started yet never starts.
    void Kill();
    // A suspended job is not resumed until Resume.
    void Suspend();
    void Resume();
    // Runs `callback` once when the job has ended (Event_Run returned or
    // failed, or the job was killed), from the event loop after the job's
    // stack has been left; the job is still alive then. Set before Run; an
    // empty function removes it. A failure escaping it goes to the
    // unhandled-failure handler.
    void WhenEnded(std::function<void()> callback);
    // Called by the running job on itself: lets the others run for at least
    // `milliseconds`. Outside a job it does nothing.
    void Sleep(int milliseconds);

    ThreadState State() const;
    bool IsRunning() const { return State() != ThreadState::NotRunning; }
    bool Killed() const { return killed_; }

    // Hands control back to the event loop; the calling job goes on at a later
    // turn. Outside a job, does nothing. Throws ThreadKilled in a killed job.
    static void Yield();
    // The job whose stack is running now, nullptr outside a job.
    static Thread* Current();
    // Jobs started and not yet ended.
    static int ActiveCount();

protected:
    virtual void Event_Run() = 0;

private:
    friend class Scheduler;
    friend void detail::AwaitFuture(QFuture<void> future);
    friend detail::WaitMode detail::CurrentWaitMode(uint64_t* serial);
    friend void detail::ParkCurrentJob();
    friend void detail::WakeJob(uint64_t serial);
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool killed_ = false;
};

// Work on the main thread outside a job, which keeps the event loop from
// answering SIGTERM while it runs, and which the program may drop without
// losing anything (reading the preferences at the start, before anything is
// written): while one lives, the work's TimeSlices end the program at their
// next Pass() once SIGTERM has come, the way the program ends on it.
class TerminableWork {
public:
    TerminableWork();
    ~TerminableWork();
    TerminableWork(const TerminableWork&) = delete;
    TerminableWork& operator=(const TerminableWork&) = delete;
    // Notes the signal; safe in a signal handler.
    static void NoteSignal();
    // How the program ends on SIGTERM (it does not return).
    static void SetEnd(void (*end)());
};

// A long piece of work done by a job on its own stack (reading a large
// file, say) that gives the event loop a turn every `milliseconds` of it:
// Pass(), called often, yields once that long has gone by since the last
// turn, so that the interface, the bus and the signals are answered
// meanwhile. Outside a job Pass() does nothing, but end the program on
// SIGTERM inside a TerminableWork. Like Yield, Pass() throws ThreadKilled in
// a killed job.
class TimeSlices {
public:
    explicit TimeSlices(int milliseconds = 20);
    void Pass() {
        if (!inJob_) {
            if (terminable_) EndIfSignalled();
            return;
        }
        if (!clock_.hasExpired(milliseconds_)) return;
        Thread::Yield();
        clock_.restart();
    }

private:
    static void EndIfSignalled();
    int milliseconds_;
    bool inJob_;
    bool terminable_;  // made inside a TerminableWork, on the main thread
    QElapsedTimer clock_;
};

namespace detail {
// Waits until `future` is finished: a job yields meanwhile (parked until the
// future is done, so the loop sleeps rather than spins); outside a job it
// simply waits. In a killed job it waits for the work to end, then throws
// ThreadKilled.
void AwaitFuture(QFuture<void> future);

// Waiting for work on other threads without a future (framework/PoolWork.h).
// How the caller may wait:
enum class WaitMode {
    Block,      // not in a job (or a job being destroyed): sleep on the condition
    Park,       // a job that may switch out: park it, the event loop goes on
    LocalLoop,  // a job inside an event loop of its own: run that loop meanwhile
};
// The mode for the calling code, and the serial of the running job (0 when
// there is none) to pass to WakeJob.
WaitMode CurrentWaitMode(uint64_t* serial);
// Parks the running job until WakeJob(its serial) or Kill. The caller checks
// its condition again afterwards (and parks again when it does not hold yet):
// the condition must be made true before WakeJob is called.
void ParkCurrentJob();
// From any thread: makes the parked job `serial` ready to run again. Does
// nothing for a job that is not parked or no longer exists.
void WakeJob(uint64_t serial);

template <class R>
struct AwaitBox {
    std::optional<R> value;
    std::exception_ptr error;
    template <class F>
    void run(F& fn) {
        try {
            value.emplace(fn());
        } catch (...) {
            error = std::current_exception();
        }
    }
    R take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};
template <>
struct AwaitBox<void> {
    std::exception_ptr error;
    template <class F>
    void run(F& fn) {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
    }
    void take() {
        if (error) std::rethrow_exception(error);
    }
};
}  // namespace detail

// Runs `fn` on the Qt thread pool and returns its result (or rethrows its
// failure). Inside a job the job yields until the result is ready, so the
// interface and the other jobs go on; outside a job it simply waits.
// `fn` must be pure work on values it owns: no globals, no widgets.
template <class F>
auto Await(F fn) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    auto box = std::make_shared<detail::AwaitBox<R>>();
    QFuture<void> future = QtConcurrent::run([box, fn = std::move(fn)]() mutable { box->run(fn); });
    detail::AwaitFuture(future);
    return box->take();
}

// A pool of its own for work that mostly waits for the disk (flushing files
// to it): such work never holds a thread of the global pool, which stays
// busy with pictures.
QThreadPool* FileSystemPool();

// Await for work that waits for the disk: runs `fn` on FileSystemPool().
template <class F>
auto AwaitFileSystem(F fn) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    auto box = std::make_shared<detail::AwaitBox<R>>();
    QFuture<void> future =
        QtConcurrent::run(FileSystemPool(), [box, fn = std::move(fn)]() mutable { box->run(fn); });
    detail::AwaitFuture(future);
    return box->take();
}

}  // namespace framework
