#include "framework/PoolWork.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace framework {

namespace {

std::atomic<qint64> budgetOverride{0};
std::atomic<qint64> inUse{0};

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

int DefaultPiecesAhead() {
    // Enough queued behind the running pieces that a thread never waits for
    // the job to hand it the next one, whatever their sizes.
    return std::max(2, 4 * QThreadPool::globalInstance()->maxThreadCount());
}

}  // namespace detail

}  // namespace framework
