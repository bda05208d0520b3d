#include "framework/PoolWork.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <mutex>
#include <unistd.h>

namespace framework {

namespace {

std::atomic<qint64> budgetOverride{0};
std::atomic<qint64> inUse{0};
std::atomic<int> pipelines{0};
std::atomic<quint64> lastEnd{0};

// Memory given back to the system once the pictures are done: pipelines
// that follow soon (the next job of the same site) find it still there.
constexpr int kTrimAfterMs = 3000;

qint64 defaultBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    const qint64 MiB = 1024 * 1024;
    return std::clamp<qint64>(memory / 16, 128 * MiB, 768 * MiB);
}

}  // namespace

qint64 PoolMemoryBudget() {
    static const qint64 standard = defaultBudget();
    const qint64 set = budgetOverride.load();
    return set > 0 ? set : standard;
}

void SetPoolMemoryBudgetForTesting(qint64 bytes) { budgetOverride.store(std::max<qint64>(0, bytes)); }

qint64 PoolMemoryInUse() { return inUse.load(); }

namespace detail {

bool ReservePoolMemory(qint64 bytes, bool force) {
    bytes = std::max<qint64>(0, bytes);
    const qint64 budget = PoolMemoryBudget();
    qint64 now = inUse.load();
    do {
        if (!force && now + bytes > budget) return false;
    } while (!inUse.compare_exchange_weak(now, now + bytes));
    return true;
}

void ReleasePoolMemory(qint64 bytes) { inUse.fetch_sub(std::max<qint64>(0, bytes)); }

void PipelineStarts() {
    // Decoding a picture takes buffers of several megabytes (the pixels, and
    // the coefficients of a progressive JPEG); by default each comes fresh
    // from the system and every page of it is faulted in and zeroed again,
    // which costs as much as the decoding on some machines. Keeping freed
    // memory in the process lets the next picture reuse it. What pictures
    // take is bounded by the pool's budget; it is given back once no
    // pipeline has run for a while.
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        ::mallopt(M_MMAP_MAX, 0);
        ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    });
    ++pipelines;
}

void PipelineEnds() {
    if (--pipelines > 0) return;
    const quint64 serial = ++lastEnd;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QTimer::singleShot(kTrimAfterMs, app, [serial] {
        if (pipelines.load() > 0 || lastEnd.load() != serial) return;
        QThreadPool::globalInstance()->start([] { ::malloc_trim(0); });
    });
}

int DefaultPiecesAhead() {
    // Enough queued behind the running pieces that a thread never waits for
    // the job to hand it the next one, whatever their sizes.
    return std::max(2, 4 * QThreadPool::globalInstance()->maxThreadCount());
}

}  // namespace detail

}  // namespace framework
