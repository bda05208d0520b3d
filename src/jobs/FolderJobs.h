#pragma once
// One job at a time per picture folder.
//
// Every job that changes a picture folder or writes into it (the batch jobs,
// and the generation job with the thumbnail job, decoration copies and
// banner that making the site starts with it) is started through Start with
// the folder it works on. When no other job works on that folder it starts
// at once; otherwise it waits for its turn behind the jobs sent for that
// folder before it, in the order they were sent, and the progress area says
// how many jobs wait on which folder. Jobs on different folders run side by
// side as before. The folder-reading and document-reading jobs only read
// and are started directly.
//
// Folders are told apart by their resolved real path: a folder reached
// through a symbolic link, or spelt with "..", is the same folder.
//
// Whether a job may work on its folder at all is checked here, for every
// job, when its turn comes: a folder of originals (the backups of another
// folder's pictures) gets no job, nor does a folder whose special folders
// that the job writes into or takes files from are links to other places
// (RizadiFichiers::FolderRefusal). A job so refused does not run: its report
// takes its turn, and the next job follows. Nothing is done on the folder
// before that check: the temporary files an earlier run left there are
// looked for once a job passes it.
#include "framework/FolderItem.h"
#include "framework/Thread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace FolderJobs {

// What a job does with its folder, for the check made when its turn comes.
struct Use {
    // The location code its refusal is reported under.
    QString code;
    // The folder-name settings of the special folders it writes into or
    // takes files from (originals, thumbnails, pages...), as they stand when
    // its turn comes; none when empty.
    std::function<QStringList()> specialFolders;
};

// The special folders of a job that keeps the originals of the pictures it
// rewrites: the originals folder, none while backups are switched off.
QStringList OriginalsWhenKept();
// The same for a job that works with the originals folder in every case
// (the rename takes the backups along, the restore puts them back).
QStringList Originals();

// The key the queue knows `folder` by: its real path with every symbolic
// link resolved; the cleaned absolute path when it cannot be resolved (a
// folder that does not exist); empty for a nil item.
QString FolderKey(const framework::FolderItem& folder);

// Starts `job` (created with std::make_shared, its properties set) on
// `folder`, now or when its turn comes, unless the check of `use` refuses it
// then; returns at once either way. A job for a nil folder starts at once
// (it reports its own failure).
void Start(const std::shared_ptr<framework::Thread>& job, const framework::FolderItem& folder, Use use);

// The jobs at work on `folder` and waiting for it, counted together (0 when
// the folder is free).
int Pending(const framework::FolderItem& folder);

// The jobs waiting for their turn, all folders together.
int Waiting();

// What the progress area shows about the waiting jobs ("Waiting for their
// turn: 3 jobs on “Holiday”"); empty when none waits.
QString WaitingText();

// A step of a request that must wait its turn like a job, but is not a job
// class of its own: runs `body` on the folder's turn.
class Step : public framework::Thread {
public:
    explicit Step(std::function<void()> body) : body_(std::move(body)) {}

protected:
    void Event_Run() override
    {
        if (body_)
            body_();
    }

private:
    std::function<void()> body_;
};

}  // namespace FolderJobs
