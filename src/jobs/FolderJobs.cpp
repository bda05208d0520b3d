#include "jobs/FolderJobs.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <deque>
#include <map>

using framework::FolderItem;

namespace FolderJobs {

namespace {

struct Queued {
    std::shared_ptr<framework::Thread> job;
    FolderItem folder;
    Use use;
};

struct Queue {
    QString name;  // the folder's name, for the progress area
    // The front job is the one at work; the others wait, in order.
    std::deque<Queued> jobs;
    // The leftovers of earlier runs have been looked for (before the first
    // job that passed the folder's check).
    bool tidied = false;
};

// By folder key; a folder with no job has no entry.
std::map<QString, Queue>& Queues()
{
    static std::map<QString, Queue> queues;
    return queues;
}

QString Quoted(const QString& name)
{
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

void ShowWaiting()
{
    RizadiInterface::FixProgressMessage(WaitingText());
}

// Removes what earlier runs left where a job on `folder` writes.
void RemoveLeftovers(const FolderItem& folder);
void StartFront(const QString& key);

void Ended(const QString& key)
{
    auto it = Queues().find(key);
    if (it != Queues().end() && !it->second.jobs.empty())
        it->second.jobs.pop_front();
    StartFront(key);
    ShowWaiting();
}

// The job that takes the turn of `queued`: itself, or, when the folder may
// not get it, a step that reports why. (A job ended before its turn is
// passed over as it is.) Nothing is done on the folder before its check: a
// job that passes it has the folder's leftovers looked for first, once for
// the queue.
std::shared_ptr<framework::Thread> TakingTheTurn(const Queued& queued, Queue& queue)
{
    if (queued.job->Killed())
        return queued.job;
    QString refusal;
    try {
        refusal = RizadiFichiers::FolderRefusal(queued.folder, queued.use.specialFolders ? queued.use.specialFolders()
                                                                                         : QStringList());
    } catch (...) {
        // What cannot be looked at now, the job itself finds and reports.
    }
    if (refusal.isEmpty()) {
        if (!queue.tidied)
            RemoveLeftovers(queued.folder);
        queue.tidied = true;
        return queued.job;
    }
    return std::make_shared<Step>([refusal, code = queued.use.code] {
        RizadiErreurs::Message(1, refusal, code);
        RizadiInterface::FixNullProgress();
    });
}

// Starts the job at the front of the folder's queue; a job that will not
// start (it was ended before its turn) gives its turn to the next one.
void StartFront(const QString& key)
{
    auto it = Queues().find(key);
    while (it != Queues().end() && !it->second.jobs.empty()) {
        Queued& front = it->second.jobs.front();
        front.job = TakingTheTurn(front, it->second);
        const std::shared_ptr<framework::Thread> job = front.job;
        job->WhenEnded([key] { Ended(key); });
        job->Run();
        if (job->IsRunning())
            return;
        job->WhenEnded({});
        it->second.jobs.pop_front();
    }
    if (it != Queues().end())
        Queues().erase(it);
}

// The temporary files an earlier run left where a job on `folder` writes go
// before the first job there that its check lets work: in the folder and
// the folders it holds (the originals, thumbnails and pages folders named
// inside it; never in a place a link inside it leads to), and in the folders
// the settings name elsewhere. In the background: nothing of the folder
// holds up the program, and the files of this program's own work under way
// are never touched.
void RemoveLeftovers(const FolderItem& folder)
{
    QStringList elsewhere;
    for (const QString* setting : {&RizadiFichiers::FilesFolderName, &RizadiFichiers::SkippedFolderName,
                                   &RizadiFichiers::OriginalsFolderName, &RizadiFichiers::IndexFolder,
                                   &RizadiStrings::htmldir, &RizadiStrings::minidir, &RizadiFichiers::MovieDir}) {
        if (!setting->startsWith(QLatin1Char('/')))
            continue;  // inside the folder, or the folder itself
        try {
            const FolderItem special = RizadiFichiers::CalculerDossierSpecial(*setting, folder);
            if (!special.IsNil())
                elsewhere << special.AbsolutePath();
        } catch (...) {
        }
    }
    const QString path = folder.AbsolutePath();
    (void)QtConcurrent::run(framework::FileSystemPool(), [path, elsewhere] {
        QStringList folders{path};
        const QDir::Filters realFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;
        for (const QString& name : QDir(path).entryList(realFolders))
            folders << path + QLatin1Char('/') + name;
        framework::RemoveLeftoverTemporaryFiles(folders + elsewhere);
    });
}

}  // namespace

QStringList OriginalsWhenKept()
{
    // The setting is named for the question "backups off?".
    return RizadiStrings::BackupImages ? QStringList() : Originals();
}

QStringList Originals()
{
    return {RizadiFichiers::OriginalsFolderName};
}

QString FolderKey(const FolderItem& folder)
{
    if (folder.IsNil())
        return {};
    const QString path = folder.AbsolutePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

void Start(const std::shared_ptr<framework::Thread>& job, const FolderItem& folder, Use use)
{
    if (!job)
        return;
    const QString key = FolderKey(folder);
    if (key.isEmpty()) {
        job->Run();
        return;
    }
    Queue& queue = Queues()[key];
    queue.name = folder.Name().isEmpty() ? key : folder.Name();
    queue.jobs.push_back({job, folder, std::move(use)});
    if (queue.jobs.size() == 1)
        StartFront(key);
    ShowWaiting();
}

int Pending(const FolderItem& folder)
{
    const auto it = Queues().find(FolderKey(folder));
    return it == Queues().end() ? 0 : static_cast<int>(it->second.jobs.size());
}

int Waiting()
{
    int waiting = 0;
    for (const auto& [key, queue] : Queues())
        if (queue.jobs.size() > 1)
            waiting += static_cast<int>(queue.jobs.size()) - 1;
    return waiting;
}

QString WaitingText()
{
    QStringList parts;
    for (const auto& [key, queue] : Queues()) {
        const qsizetype waiting = static_cast<qsizetype>(queue.jobs.size()) - 1;
        if (waiting < 1)
            continue;
        parts << QString::number(waiting) +
                     (waiting == 1 ? texts::Localized(QStringLiteral("FolderJobs.TextJobOn"), QStringLiteral(" job on "))
                                   : texts::Localized(QStringLiteral("FolderJobs.TextJobsOn"), QStringLiteral(" jobs on "))) +
                     Quoted(queue.name);
    }
    if (parts.isEmpty())
        return {};
    return texts::Localized(QStringLiteral("FolderJobs.TextWaiting"), QStringLiteral("Waiting for their turn: ")) +
           parts.join(QStringLiteral(", "));
}

}  // namespace FolderJobs
