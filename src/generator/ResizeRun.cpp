#include "generator/ResizeRun.h"

#include "app/base/RizadiInterface.h"
#include "framework/PoolWork.h"
#include "framework/Thread.h"
#include "pictures/ThumbnailRecord.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <vector>

namespace generator {

namespace {

// Pictures whose new versions wait in memory for their backups to be put in
// place together, at most (a batch is put in place at the latest then).
constexpr size_t kBatchPictures = 32;
constexpr qint64 kBatchBytes = 64 * 1024 * 1024;
constexpr size_t kBatchesAtOnce = 3;
// What reading a header and copying a file in the kernel hold at most.
constexpr qint64 kPlanMemory = 4 * 1024 * 1024;

}  // namespace

void ResizePictures(const QStringList& pictures, const QString& originalsFolder,
                    const pictures::ResizeSettings& settings, pictures::LeftAlone& leftAlone,
                    const std::function<void()>& beforeRewrites, const QHash<QString, QString>& thumbnails)
{
    const qsizetype count = pictures.size();
    RizadiInterface::FixMaxProgress(static_cast<int>(2 * count));

    // 1. Headers, decisions and the copies of the originals.
    using Plan = std::shared_ptr<pictures::ResizePlan>;
    std::vector<Plan> plans(static_cast<size_t>(count));
    framework::RunPipeline<Plan>(
        count,
        [&](qsizetype i) -> framework::PoolStep<Plan> {
            const QString picture = pictures.at(i);
            return {[picture, originalsFolder, settings] {
                        return std::make_shared<pictures::ResizePlan>(
                            pictures::planResize(picture, originalsFolder, settings));
                    },
                    kPlanMemory};
        },
        [&](qsizetype i, qsizetype position, Plan* plan) {
            RizadiInterface::FixValueProgress(static_cast<int>(position));
            plans[static_cast<size_t>(i)] = *plan;
        });

    // 2. New versions, backups in place, writes.
    if (beforeRewrites)
        beforeRewrites();
    RizadiInterface::FixMaxProgress(static_cast<int>(2 * count));
    // Each batch is put in place and written on the file-system pool while
    // the next pictures are made; the run waits for them all at its end.
    std::vector<Plan> batch;
    qint64 batchBytes = 0;
    std::vector<QFuture<void>> writing;
    size_t oldest = 0;  // of the batches that may still be at work
    const auto putInPlaceAndWrite = [&] {
        if (batch.empty())
            return;
        // A few batches at a time: their new versions wait in memory.
        for (; writing.size() - oldest >= kBatchesAtOnce; ++oldest)
            framework::detail::AwaitFuture(writing[oldest]);
        writing.push_back(
            QtConcurrent::run(framework::FileSystemPool(), [batch, originalsFolder, settings, thumbnails] {
                std::vector<pictures::ResizePlan*> each;
                for (const Plan& plan : batch)
                    each.push_back(plan.get());
                pictures::settleBackups(each);
                pictures::writeResizes(each, originalsFolder, settings);
                for (const Plan& plan : batch) {
                    const pictures::ResizeStep& step = plan->step;
                    const auto thumbnail = thumbnails.constFind(step.picture);
                    if (step.rewritten() && thumbnail != thumbnails.constEnd())
                        pictures::carryThumbnailOrigin(*thumbnail, step.picture, step.read, step.written);
                }
            }));
        batch.clear();
        batchBytes = 0;
    };
    // The pool finishes the pictures in any order; each plan handed over
    // goes back to its place in `plans`, so the report names them in the
    // list's.
    const auto waitForWrites = [&] {
        for (QFuture<void>& batchDone : writing)
            framework::detail::AwaitFuture(batchDone);
        writing.clear();
        for (const Plan& plan : plans)
            if (plan)
                leftAlone.add(plan->step);
    };
    try {
        framework::RunPipeline<Plan>(
            count,
            [&](qsizetype i) -> framework::PoolStep<Plan> {
                const Plan plan = plans[static_cast<size_t>(i)];
                plans[static_cast<size_t>(i)].reset();
                return {[plan, settings] {
                            pictures::renderResize(*plan, settings);
                            return plan;
                        },
                        // A picture kept as it is is only passed on, or read through.
                        plan->rewrite        ? pictures::workingMemoryEstimate(
                                                   pictures::rewriteRequest(plan->step.picture, settings))
                        : plan->readThrough ? pictures::workingMemoryEstimate(plan->step.picture)
                                             : 0};
            },
            [&](qsizetype i, qsizetype position, Plan* plan) {
                RizadiInterface::FixValueProgress(static_cast<int>(count + position));
                plans[static_cast<size_t>(i)] = *plan;
                batchBytes += (*plan)->step.rewrite.jpeg.size();
                batch.push_back(*plan);
                if (batch.size() >= kBatchPictures || batchBytes >= kBatchBytes)
                    putInPlaceAndWrite();
            });
        putInPlaceAndWrite();
    } catch (...) {
        // What was handed over is finished before the failure goes on.
        for (QFuture<void>& done : writing)
            done.waitForFinished();
        throw;
    }
    waitForWrites();
}

}  // namespace generator
