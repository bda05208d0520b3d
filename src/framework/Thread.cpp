#include "framework/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <boost/context/fiber.hpp>
#include <boost/context/preallocated.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <utility>

namespace ctx = boost::context;

namespace framework {

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {
constexpr std::size_t kStackSize = 8 * 1024 * 1024;  // like a main thread's; pages are touched lazily

// AddressSanitizer must be told of every stack switch, or it takes the
// fibers' stacks for overflows. No-ops in other builds.
void sanitizerStartSwitch([[maybe_unused]] void** save, [[maybe_unused]] const void* bottom,
                          [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(save, bottom, size);
#endif
}
void sanitizerFinishSwitch([[maybe_unused]] void* save, [[maybe_unused]] const void** fromBottom,
                           [[maybe_unused]] std::size_t* fromSize) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(save, fromBottom, fromSize);
#endif
}
}  // namespace

struct Thread::Impl {
    ctx::fiber fiber;  // the job's own context while it is switched out
    ctx::fiber back;   // where the job goes back to at a yield, while it runs
    uint64_t serial = 0;
    bool started = false;
    bool finished = false;
    bool onStack = false;
    bool queued = false;
    bool parked = false;     // waiting for pool work
    bool sleeping = false;
    bool suspended = false;
    bool dying = false;      // being destroyed: waits may block
    int loopLevel = 0;       // the event-loop depth it was resumed at
    const void* stackBottom = nullptr;  // the job's stack
    std::size_t stackSize = 0;
    const void* backBottom = nullptr;   // the resumer's stack
    std::size_t backSize = 0;
    std::shared_ptr<Thread> keep;  // holds a launched-and-forgotten job alive
    std::function<void()> whenEnded;
};

// Resumes the ready jobs round-robin from the event loop, one per turn.
class Scheduler : public QObject {
public:
    static Scheduler& instance() {
        // Deliberately never destroyed: jobs still alive at exit are left as they are.
        static Scheduler* s = [] {
            auto* created = new Scheduler;
            if (QCoreApplication* app = QCoreApplication::instance()) created->moveToThread(app->thread());
            return created;
        }();
        return *s;
    }

    // Jobs live on the GUI thread only; elsewhere (pool work) there is no job.
    static bool onGuiThread() {
        QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

    Thread* current = nullptr;
    std::deque<Thread*> queue;
    std::unordered_map<uint64_t, Thread*> live;
    uint64_t nextSerial = 1;

    static bool runnable(const Thread::Impl& d) {
        return d.started && !d.finished && !d.parked && !d.sleeping && !d.suspended;
    }

    void makeReady(Thread* t) {
        Thread::Impl& d = *t->d_;
        if (d.queued || !runnable(d)) return;
        d.queued = true;
        queue.push_back(t);
        scheduleTick();
    }

    void wake(uint64_t serial) {
        auto it = live.find(serial);
        if (it == live.end()) return;
        makeReady(it->second);
    }

    // A parked job whose condition may now hold.
    void unpark(uint64_t serial) {
        auto it = live.find(serial);
        if (it == live.end()) return;
        Thread::Impl& d = *it->second->d_;
        if (!d.parked) return;
        d.parked = false;
        makeReady(it->second);
    }

    void forget(Thread* t) {
        for (auto it = queue.begin(); it != queue.end();) it = (*it == t) ? queue.erase(it) : it + 1;
        live.erase(t->d_->serial);
    }

    // Switches into `t` until it yields, parks or ends.
    void resume(Thread* t) {
        Thread::Impl& d = *t->d_;
        std::shared_ptr<Thread> hold = d.keep;  // alive for the whole switch
        Thread* previous = current;
        current = t;
        d.onStack = true;
        d.loopLevel = QThread::currentThread()->loopLevel();
        void* save = nullptr;
        sanitizerStartSwitch(&save, d.stackBottom, d.stackSize);
        d.fiber = std::move(d.fiber).resume();
        sanitizerFinishSwitch(save, nullptr, nullptr);
        d.onStack = false;
        current = previous;
        if (d.finished) {
            forget(t);
            d.keep.reset();  // `hold` releases it when this returns
            if (std::function<void()> ended = std::exchange(d.whenEnded, {})) {
                try {
                    ended();
                } catch (...) {
                    ReportUnhandledFailure(std::current_exception());
                }
            }
        }
        if (!queue.empty()) scheduleTick();
    }

    // True when the running job `t` may switch out now: not from inside an
    // event loop it started itself (a modal dialog), whose frames must end
    // before the stack it was resumed from goes on.
    static bool canSwitch(const Thread* t) {
        return QThread::currentThread()->loopLevel() == t->d_->loopLevel;
    }

    // The job `t`, running now, goes back to whoever resumed it.
    static void switchOut(Thread* t) {
        Thread::Impl& d = *t->d_;
        void* save = nullptr;
        sanitizerStartSwitch(&save, d.backBottom, d.backSize);
        d.back = std::move(d.back).resume();
        sanitizerFinishSwitch(save, &d.backBottom, &d.backSize);
    }

private:
    Scheduler() = default;

    // One turn is posted at a time. A posted call rather than a timer: Qt does
    // not fire a timer again while its handler runs, and a job in a nested
    // loop (a modal dialog) is inside that handler.
    void scheduleTick() {
        if (tickPosted_) return;
        tickPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                tickPosted_ = false;
                tick();
            },
            Qt::QueuedConnection);
    }

    void tick() {
        // Take the first queued job that may run here: not ended, not waiting,
        // and not already on the stack below us (a job inside a nested loop).
        const std::size_t n = queue.size();
        for (std::size_t i = 0; i < n && !queue.empty(); ++i) {
            Thread* t = queue.front();
            queue.pop_front();
            Thread::Impl& d = *t->d_;
            d.queued = false;
            if (!runnable(d)) continue;
            if (d.onStack) {
                d.queued = true;
                queue.push_back(t);
                continue;
            }
            // The next turn is asked for before switching: the job may run a
            // nested loop (a modal dialog) in which the others must go on.
            if (!queue.empty()) scheduleTick();
            resume(t);
            break;
        }
        for (Thread* t : queue)
            if (!t->d_->onStack) {
                scheduleTick();
                break;
            }
    }

    bool tickPosted_ = false;
};

Thread::Thread() : d_(std::make_unique<Impl>()) {}

Thread::~Thread() {
    Scheduler& s = Scheduler::instance();
    if (d_->started && !d_->finished) {
        if (d_->onStack) {
            std::fprintf(stderr, "framework::Thread destroyed while it runs\n");
            std::abort();
        }
        // Unwind the job's stack before its memory goes; whoever waited for
        // its end let go of it already.
        d_->whenEnded = nullptr;
        killed_ = true;
        d_->dying = true;
        d_->parked = d_->sleeping = d_->suspended = false;
        for (int attempt = 0; attempt < 100 && !d_->finished && d_->fiber; ++attempt) s.resume(this);
    }
    s.forget(this);
}

void Thread::Run() {
    if (d_->started || killed_) return;
    Scheduler& s = Scheduler::instance();
    d_->started = true;
    d_->serial = s.nextSerial++;
    d_->keep = weak_from_this().lock();
    s.live.emplace(d_->serial, this);
    ctx::protected_fixedsize_stack allocator(kStackSize);
    const ctx::stack_context stack = allocator.allocate();
    d_->stackBottom = static_cast<const char*>(stack.sp) - stack.size;
    d_->stackSize = stack.size;
    d_->fiber = ctx::fiber(std::allocator_arg, ctx::preallocated(stack.sp, stack.size, stack), allocator,
                           [this](ctx::fiber&& back) {
                               sanitizerFinishSwitch(nullptr, &d_->backBottom, &d_->backSize);
                               d_->back = std::move(back);
                               try {
                                   if (!killed_) Event_Run();
                               } catch (const ThreadKilled&) {
                                   // Killed: the stack is unwound, the job ends.
                               } catch (const ctx::detail::forced_unwind&) {
                                   throw;
                               } catch (...) {
                                   ReportUnhandledFailure(std::current_exception());
                               }
                               d_->finished = true;
                               sanitizerStartSwitch(nullptr, d_->backBottom, d_->backSize);
                               return std::move(d_->back);
                           });
    s.makeReady(this);
}

void Thread::WhenEnded(std::function<void()> callback) { d_->whenEnded = std::move(callback); }

void Thread::Kill() {
    killed_ = true;
    if (!d_->started || d_->finished) return;
    d_->parked = d_->sleeping = d_->suspended = false;
    if (!d_->onStack) Scheduler::instance().makeReady(this);
}

void Thread::Suspend() {
    if (!d_->started || d_->finished) return;
    d_->suspended = true;
    if (Current() == this && Scheduler::canSwitch(this)) {
        Scheduler::switchOut(this);
        if (killed_) throw ThreadKilled{};
    }
}

void Thread::Resume() {
    if (!d_->suspended) return;
    d_->suspended = false;
    if (d_->started && !d_->finished && !d_->onStack) Scheduler::instance().makeReady(this);
}

void Thread::Sleep(int milliseconds) {
    if (Current() != this) return;
    Scheduler& s = Scheduler::instance();
    if (killed_) throw ThreadKilled{};
    if (!Scheduler::canSwitch(this)) {
        QEventLoop loop;
        QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    d_->sleeping = true;
    const uint64_t serial = d_->serial;
    QTimer::singleShot(std::max(0, milliseconds), &s, [serial, &s] {
        auto it = s.live.find(serial);
        if (it == s.live.end()) return;
        it->second->d_->sleeping = false;
        s.makeReady(it->second);
    });
    Scheduler::switchOut(this);
    d_->sleeping = false;
    if (killed_) throw ThreadKilled{};
}

QThreadPool* FileSystemPool() {
    // Deliberately never destroyed, like the scheduler: work still waiting
    // for the disk at exit is left to end with the process.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

ThreadState Thread::State() const {
    if (!d_->started || d_->finished) return ThreadState::NotRunning;
    if (d_->suspended) return ThreadState::Suspended;
    if (d_->sleeping) return ThreadState::Sleeping;
    if (d_->parked) return ThreadState::Waiting;
    return ThreadState::Running;
}

void Thread::Yield() {
    if (!Scheduler::onGuiThread()) return;
    Scheduler& s = Scheduler::instance();
    Thread* t = s.current;
    if (!t) return;
    if (t->killed_) throw ThreadKilled{};
    if (!Scheduler::canSwitch(t)) return;  // inside its own nested loop: the loop lets the others run
    s.makeReady(t);
    Scheduler::switchOut(t);
    if (t->killed_) throw ThreadKilled{};
}

namespace {
std::atomic<bool> g_terminationSignalled{false};
std::atomic<void (*)()> g_end{nullptr};
int g_terminableWork = 0;  // open on the main thread
}  // namespace

TerminableWork::TerminableWork() {
    if (Scheduler::onGuiThread()) ++g_terminableWork;
}

TerminableWork::~TerminableWork() {
    if (Scheduler::onGuiThread()) --g_terminableWork;
}

void TerminableWork::NoteSignal() { g_terminationSignalled.store(true, std::memory_order_relaxed); }

void TerminableWork::SetEnd(void (*end)()) { g_end.store(end); }

TimeSlices::TimeSlices(int milliseconds)
    : milliseconds_(milliseconds),
      inJob_(Thread::Current() != nullptr),
      terminable_(!inJob_ && g_terminableWork > 0 && Scheduler::onGuiThread()) {
    if (inJob_) clock_.start();
}

void TimeSlices::EndIfSignalled() {
    if (!g_terminationSignalled.load(std::memory_order_relaxed)) return;
    if (void (*end)() = g_end.load()) end();
}

Thread* Thread::Current() { return Scheduler::onGuiThread() ? Scheduler::instance().current : nullptr; }

int Thread::ActiveCount() { return int(Scheduler::instance().live.size()); }

namespace detail {

void AwaitFuture(QFuture<void> future) {
    Thread* t = Thread::Current();
    Scheduler& s = Scheduler::instance();
    if (!t) {
        future.waitForFinished();
        return;
    }
    if (!Scheduler::canSwitch(t)) {
        // Inside the job's own nested loop: wait in a loop of our own.
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
        future.waitForFinished();
        if (t->Killed()) throw ThreadKilled{};
        return;
    }
    Thread::Impl& d = *t->d_;
    const uint64_t serial = d.serial;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &s, [serial, &s] {
        auto it = s.live.find(serial);
        if (it == s.live.end()) return;
        it->second->d_->parked = false;
        s.makeReady(it->second);
    });
    watcher.setFuture(future);
    // Even a killed job waits for its work (which may use what the job handed
    // it) before it unwinds; it waits parked, so the loop goes on meanwhile.
    while (!future.isFinished()) {
        if (d.dying) {
            future.waitForFinished();
            break;
        }
        d.parked = true;
        Scheduler::switchOut(t);
        d.parked = false;
    }
    if (t->Killed()) throw ThreadKilled{};
}

WaitMode CurrentWaitMode(uint64_t* serial) {
    Thread* t = Thread::Current();
    if (serial) *serial = t ? t->d_->serial : 0;
    if (!t || t->d_->dying) return WaitMode::Block;
    return Scheduler::canSwitch(t) ? WaitMode::Park : WaitMode::LocalLoop;
}

void ParkCurrentJob() {
    Thread* t = Thread::Current();
    if (!t || t->d_->dying || !Scheduler::canSwitch(t)) return;
    Thread::Impl& d = *t->d_;
    d.parked = true;
    Scheduler::switchOut(t);
    d.parked = false;
}

void WakeJob(uint64_t serial) {
    if (serial == 0) return;
    Scheduler& s = Scheduler::instance();
    QMetaObject::invokeMethod(&s, [serial, &s] { s.unpark(serial); }, Qt::QueuedConnection);
}

}  // namespace detail

}  // namespace framework
