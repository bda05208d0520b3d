#pragma once
// The common frame of the batch jobs (thumbnails, decoration copies, resizing,
// restoring originals, renaming, creator codes, icons, copyright, movie).
//
// A job is a cooperative framework::Thread. A launcher of RizadiInterface
// creates it with std::make_shared, sets MyImagesFolder (and the one further
// property of its class, if any), calls Run() and forgets it:
//
//     auto job = std::make_shared<ChangeNameImages>();
//     job->MyImagesFolder = folder;
//     job->Reference = name;
//     job->Run();
//
// A job class derives from BatchJob, passes its six-letter location code to
// the constructor and writes its work in Body(). The frame's Event_Run runs
// Body() inside the one failure handler every job shares:
//   - a nil object is reported with Constantes::ErreurNil() and the code,
//   - an index out of range with Constantes::ErreurOutOfBounds() and the code,
//   - then (unless the class said otherwise) the progress bar is hidden,
//   - any other failure is swallowed without a report,
//   - a killed job's unwinding (framework::ThreadKilled) passes through.
// After a failure the job ends: no notice, no refresh, nothing rolled back.
// A job reports once: its first report is shown, later ones are only counted
// (RizadiErreurs::JobReports), and a job that reported anything posts no
// success notice at its end.
//
// Body() usually builds its file list with BuildFileList() (or works while
// scanning with ScanFiles()), works through it with WorkThroughList(), and
// ends with EndJob(). Every loop of the frame yields once per iteration, at
// the end of the iteration.
#include "framework/FolderItem.h"
#include "framework/Thread.h"

#include <QString>
#include <QStringList>

#include "framework/PoolWork.h"

#include <functional>
#include <vector>

#include "app/base/RizadiInterface.h"

class BatchJob : public framework::Thread {
public:
    ~BatchJob() override;

    // The picture folder the job works on.
    framework::FolderItem MyImagesFolder;

    // The job's six-letter location code ("MAKMIN", "CHNMIM", ...).
    const QString& LocationCode() const { return locationCode_; }

    // True when RizadiFichiers::SelectedFolder is set and its absolute path
    // equals the absolute path of `folder` (text equality). Nil `folder`:
    // false.
    static bool IsSelectedFolder(const framework::FolderItem& folder);

    // Hands control to the event loop (the once-per-iteration yield).
    static void YieldToOthers();

protected:
    // `hideProgressOnFailure` false for the jobs whose failure handler leaves
    // the progress bar alone (the decoration copy jobs).
    explicit BatchJob(QString locationCode, bool hideProgressOnFailure = true);

    // The job's own work, run inside the frame's failure handler.
    virtual void Body() = 0;

    // Runs Body() inside the shared failure handler. Final: jobs write Body().
    void Event_Run() final;

    // Whether MyImagesFolder is the selected folder at this moment.
    bool IsSelectedFolder() const { return IsSelectedFolder(MyImagesFolder); }

    // Works through `files` with the heavy part of each file on the thread
    // pool (framework::RunPipeline): on the job's thread, in list order,
    // `prepare(file)` reads what it needs of the settings and gives the pure
    // work with the memory it holds (no work: nothing to do for that file);
    // as results come back, in the order they finish (or in list order when
    // asked), FixValueProgress(count of files done), `finish(file, j,
    // result)` and one yield. Work already handed to the pool is waited for
    // before a failure leaves, so nothing runs on behind the job.
    template <class R>
    static void PipelineThroughList(const std::vector<framework::FolderItem>& files,
                                    const std::function<framework::PoolStep<R>(const framework::FolderItem&)>& prepare,
                                    const std::function<void(const framework::FolderItem&, int, R&)>& finish,
                                    framework::ResultOrder order = framework::ResultOrder::AsFinished);

    // The job's file list, with the progress bar driven and one yield per
    // item:
    //  - MyImagesFolder is the selected folder: the files (Chemin) of the
    //    document's checked items, maximum RizadiFichiers::n;
    //  - any other folder: the folder's items that RizadiFichiers::Filtrer
    //    accepts, taken from one listing made when the scan starts (files
    //    that the job or others add or move meanwhile do not shift it).
    // Throws NilObjectException when MyImagesFolder is nil.
    std::vector<framework::FolderItem> BuildFileList();

    // The same scan, for the jobs that work on each file as it is found and
    // keep no list: `step(file)` runs for each accepted file, the progress
    // value counts the accepted files. Same snapshot rule as BuildFileList.
    void ScanFiles(const std::function<void(const framework::FolderItem&)>& step);

    // For each list index j: FixValueProgress(j), step(file, j), yield.
    static void WorkThroughList(const std::vector<framework::FolderItem>& files,
                                const std::function<void(const framework::FolderItem&, int)>& step);

    // The end of a job that ran to its end.
    struct EndSteps {
        bool callRefresh = true;    // call RefreshDialogPrev at all
        bool refreshList = false;   // RefreshDialogPrev's refresh-list flag
        bool reload = false;        // RefreshDialogPrev's reload flag
        bool markChanged = false;   // DirtyDoc = true and the modified mark
        bool notice = true;         // post the notice
        bool noticeFirst = false;   // notice before FixNullProgress (the movie job)
        QString notificationName;   // e.g. "Images renamed"
        QString title;              // EventTitle()
        QString description;        // EventDescription()
    };
    // In this order: FixNullProgress; RefreshDialogPrev(MyImagesFolder,
    // refreshList, reload) when callRefresh; DirtyDoc and the modified mark
    // when markChanged; the notice (DeclareLib::StartNotify) when notice and
    // the job made no report.
    void EndJob(const EndSteps& steps);

    // Marks the document changed: RizadiStrings::DirtyDoc = true and the main
    // window's modified mark.
    static void MarkDocumentChanged();

    // The job's one report of the files it left as they were: `heading`
    // (localized under `key`), then one line per file. Nothing when `lines`
    // is empty. A report stands in place of the success notice (EndJob).
    void ReportFilesLeft(const char* key, const char* heading, const QStringList& lines) const;
    // The same with a heading already looked up (a text of the table).
    void ReportFilesLeft(const QString& heading, const QStringList& lines) const;
    // The same report's text, with a heading already localized: the
    // heading, then one line per file; empty when `lines` is. For a report
    // of several parts.
    static QString FilesLeftText(const QString& heading, const QStringList& lines);

private:
    void Scan(const std::function<void(const framework::FolderItem&)>& accept);

    QString locationCode_;
    bool hideProgressOnFailure_;
};

template <class R>
void BatchJob::PipelineThroughList(const std::vector<framework::FolderItem>& files,
                                   const std::function<framework::PoolStep<R>(const framework::FolderItem&)>& prepare,
                                   const std::function<void(const framework::FolderItem&, int, R&)>& finish,
                                   framework::ResultOrder order)
{
    framework::PipelineOptions options;
    options.order = order;
    framework::RunPipeline<R>(
        static_cast<qsizetype>(files.size()),
        [&](qsizetype i) { return prepare(files[static_cast<size_t>(i)]); },
        [&](qsizetype i, qsizetype position, R* result) {
            RizadiInterface::FixValueProgress(static_cast<int>(position));
            if (result)
                finish(files[static_cast<size_t>(i)], static_cast<int>(i), *result);
        },
        options);
}
