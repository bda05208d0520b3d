#pragma once
// Item-by-item work on the thread pool, driven by a job.
//
// A job hands the heavy part of each item (decoding, scaling, encoding a
// picture) to the thread pool as a pure function and takes the results back
// on its own thread, where it changes the disk, the globals and the window.
// Only the job waits (parked, so the interface and the other jobs go on),
// never a pool thread: work on the pool never waits for other work on the
// pool, so a single pool thread is enough to finish everything, whatever
// else is running.
//
// How far ahead a job starts work is bounded by memory rather than by the
// number of cores: each piece says how much memory it holds at most while it
// runs, and the pieces of all jobs together stay within one budget for the
// process. A piece keeps its share until the job has finished its result, so
// results waiting for their turn (or for the job) count too. A job with
// nothing running or waiting always gets its next piece started, so a picture
// larger than the whole budget is still done, alone.
#include "framework/Thread.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace framework {

// Bytes that the work started on the pool may hold at once, over all jobs:
// a sixteenth of the memory, between 128 MiB and 768 MiB.
qint64 PoolMemoryBudget();
// Replaces the budget (tests, benchmarks); 0 restores the default.
void SetPoolMemoryBudgetForTesting(qint64 bytes);
// Bytes held now by running work (tests, benchmarks).
qint64 PoolMemoryInUse();

namespace detail {
// Takes `bytes` of the budget when they fit, or always when `force`.
bool ReservePoolMemory(qint64 bytes, bool force);
void ReleasePoolMemory(qint64 bytes);
// Pieces a pipeline keeps started ahead of the results it has taken.
int DefaultPiecesAhead();
// A pipeline begins or ends (the memory of picture work is kept between
// pictures while pipelines run, and given back a while after the last).
void PipelineStarts();
void PipelineEnds();
}  // namespace detail

// Pieces of work started on the pool whose results come back in the order
// they finish. Used from one thread (a job's, usually); the pieces run on the
// global thread pool.
template <class R>
class WorkSet {
public:
    struct Done {
        qsizetype key = 0;
        std::optional<R> value;    // empty when the work failed
        std::exception_ptr error;  // the work's failure
        qint64 held = 0;           // memory still reserved for it (Release)
    };

    // Gives back the memory reserved for a result taken from Next().
    static void Release(Done& done) {
        detail::ReleasePoolMemory(done.held);
        done.held = 0;
    }

    WorkSet() : s_(std::make_shared<Shared>()) {}
    // Waits (without switching out) for pieces still running; their results
    // are dropped.
    ~WorkSet() {
        std::unique_lock<std::mutex> lock(s_->mutex);
        s_->changed.wait(lock, [this] { return s_->running == 0; });
        for (Done& done : s_->done) Release(done);
    }
    WorkSet(const WorkSet&) = delete;
    WorkSet& operator=(const WorkSet&) = delete;

    // Starts `work` on the pool; `bytes` of the memory budget were reserved
    // for it (detail::ReservePoolMemory) and are given back once its result
    // is released (Release), or dropped.
    //
    // `heldByResult`, when given, says how much of that memory the finished
    // result still holds (a picture's encoded bytes, say): the rest goes
    // back to the budget as soon as the work ends, so results waiting for
    // their turn do not keep the pool from starting more work.
    void Start(qsizetype key, std::function<R()> work, qint64 bytes,
               std::function<qint64(const R&)> heldByResult = {}) {
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            ++s_->running;
        }
        ++untaken_;
        std::shared_ptr<Shared> s = s_;
        QThreadPool::globalInstance()->start([s, key, bytes, work = std::move(work),
                                              heldByResult = std::move(heldByResult)]() mutable {
            Done done;
            done.key = key;
            try {
                done.value.emplace(work());
            } catch (...) {
                done.error = std::current_exception();
            }
            work = nullptr;  // what the work held goes before the job hears of it
            done.held = bytes;
            if (done.value && heldByResult) {
                done.held = std::clamp<qint64>(heldByResult(*done.value), 0, bytes);
                detail::ReleasePoolMemory(bytes - done.held);
            }
            uint64_t waiter = 0;
            {
                std::lock_guard<std::mutex> lock(s->mutex);
                s->done.push_back(std::move(done));
                --s->running;
                waiter = s->waiter;
            }
            s->changed.notify_all();
            detail::WakeJob(waiter);
        });
    }

    // Pieces started and not yet taken by Next().
    qsizetype Untaken() const { return untaken_; }

    // Waits for the next piece to finish and hands it over. Inside a job the
    // job is parked meanwhile. Must not be called with nothing untaken.
    Done Next() {
        WaitUntil([this] { return !s_->done.empty(); });
        std::lock_guard<std::mutex> lock(s_->mutex);
        Done done = std::move(s_->done.front());
        s_->done.pop_front();
        --untaken_;
        return done;
    }

    // Waits until no piece runs any more; results not taken are dropped.
    void Drain() {
        WaitUntil([this] { return s_->running == 0; });
        std::lock_guard<std::mutex> lock(s_->mutex);
        untaken_ -= static_cast<qsizetype>(s_->done.size());
        for (Done& done : s_->done) Release(done);
        s_->done.clear();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Done> done;
        int running = 0;
        uint64_t waiter = 0;  // the job parked on this set, 0 when none
    };

    // `ready` is asked with the mutex held.
    template <class Pred>
    void WaitUntil(Pred ready) {
        uint64_t serial = 0;
        const detail::WaitMode mode = detail::CurrentWaitMode(&serial);
        std::unique_lock<std::mutex> lock(s_->mutex);
        if (ready()) return;
        switch (mode) {
        case detail::WaitMode::Block:
            s_->changed.wait(lock, ready);
            return;
        case detail::WaitMode::Park:
            // The waiter is known before the condition is asked, so a piece
            // that ends in between still wakes the job.
            s_->waiter = serial;
            while (!ready()) {
                lock.unlock();
                detail::ParkCurrentJob();
                lock.lock();
            }
            s_->waiter = 0;
            return;
        case detail::WaitMode::LocalLoop:
            while (!ready()) {
                lock.unlock();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                lock.lock();
                s_->changed.wait_for(lock, std::chrono::milliseconds(5), ready);
            }
            return;
        }
    }

    std::shared_ptr<Shared> s_;
    qsizetype untaken_ = 0;
};

// What the pool does for one item.
template <class R>
struct PoolStep {
    std::function<R()> work;  // empty: nothing to do on the pool for this item
    qint64 bytes = 0;         // the most memory the work holds while it runs
    // What the finished result still holds of it (WorkSet::Start); empty:
    // all of it, until the result is finished.
    std::function<qint64(const R&)> heldByResult = {};
};

enum class ResultOrder {
    AsFinished,  // each result as soon as it is there
    ListOrder,   // results in the order of the items
};

struct PipelineOptions {
    ResultOrder order = ResultOrder::AsFinished;
    int piecesAhead = 0;  // pieces started and not yet taken, at most; 0: the default
};

// Runs the items 0 .. count-1 through the pool. On the calling thread, in
// list order: `prepare(i)` reads what the item needs (settings, names) and
// gives its pure work, started as soon as it fits in the memory budget and
// the look-ahead. As results arrive, in the chosen order, on the calling
// thread: `finish(i, position, result)`, then one yield. `position` counts
// the items finished before this one (0, 1, 2 ...: a progress value);
// `result` is null for an item without work.
//
// A failure of `prepare`, of `finish` or of a piece of work (rethrown when its
// result is taken) ends the run: the work already started is waited for, then
// the failure goes on to the caller.
template <class R>
void RunPipeline(qsizetype count, const std::function<PoolStep<R>(qsizetype)>& prepare,
                 const std::function<void(qsizetype, qsizetype, R*)>& finish, PipelineOptions options = {})
{
    const qsizetype ahead = options.piecesAhead > 0 ? options.piecesAhead : detail::DefaultPiecesAhead();
    const bool listOrder = options.order == ResultOrder::ListOrder;
    detail::PipelineStarts();
    struct EndGuard {
        ~EndGuard() { detail::PipelineEnds(); }
    } endGuard;
    WorkSet<R> set;
    qsizetype next = 0;       // next item to prepare
    qsizetype position = 0;   // items finished
    qsizetype head = 0;       // list order: next item due
    std::optional<PoolStep<R>> prepared;  // prepared, waiting for room
    qsizetype preparedIndex = 0;
    using Done = typename WorkSet<R>::Done;
    std::map<qsizetype, Done> early;  // list order: results before their turn

    // The result's memory is given back once it is finished, or failed.
    const auto deliver = [&](Done& done) {
        {
            struct Releasing {
                Done& done;
                ~Releasing() { WorkSet<R>::Release(done); }
            } releasing{done};
            finish(done.key, position++, done.value ? &*done.value : nullptr);
        }
        Thread::Yield();
    };
    const auto deliverDue = [&] {
        for (auto it = early.find(head); it != early.end(); it = early.find(head)) {
            Done done = std::move(it->second);
            early.erase(it);
            ++head;
            deliver(done);
        }
    };

    std::exception_ptr failure;
    try {
        while (position < count) {
            // Start what fits.
            while (next < count || prepared) {
                if (!prepared) {
                    preparedIndex = next++;
                    prepared.emplace(prepare(preparedIndex));
                }
                if (!prepared->work) {
                    Done none;
                    none.key = preparedIndex;
                    prepared.reset();
                    if (listOrder) {
                        early.emplace(none.key, std::move(none));
                        deliverDue();
                    } else {
                        deliver(none);
                    }
                    continue;
                }
                const qsizetype outstanding = set.Untaken() + static_cast<qsizetype>(early.size());
                const bool alone = outstanding == 0;
                if (!alone && outstanding >= ahead) break;
                if (!detail::ReservePoolMemory(prepared->bytes, alone)) break;
                set.Start(preparedIndex, std::move(prepared->work), prepared->bytes,
                          std::move(prepared->heldByResult));
                prepared.reset();
            }
            if (position >= count) break;
            if (set.Untaken() == 0) continue;  // only items without work were left
            Done done = set.Next();
            if (done.error) {
                WorkSet<R>::Release(done);
                std::rethrow_exception(done.error);
            }
            if (listOrder) {
                early.emplace(done.key, std::move(done));
                deliverDue();
            } else {
                deliver(done);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        for (auto& waiting : early) WorkSet<R>::Release(waiting.second);
        early.clear();
        // Outside the handler: waiting may switch the job out.
        set.Drain();
        std::rethrow_exception(failure);
    }
}

}  // namespace framework
