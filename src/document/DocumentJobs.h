#pragma once

// The two jobs that rebuild the document's item list: reading the picture
// folder (ReadOrigin) and reading a document file (ReadDocument).
//
// Only one rebuild of the item list is current at a time: starting a new
// one (a job, or a document read on the main thread) supersedes the one
// that is running, which stops at its next yield without touching the list
// again.

#include <QString>
#include <QtGlobal>

#include "framework/FolderItem.h"
#include "framework/Thread.h"

namespace RizadiFichiers {

// Takes the rebuild turn: every earlier rebuild is superseded.
quint64 BeginItemListRebuild();
// Whether `ticket` is still the current rebuild.
bool IsCurrentRebuild(quint64 ticket);
// Whether a rebuild job is running now.
bool RebuildRunning();
// Counts a rebuild job while it runs (RebuildRunning).
struct RebuildScope {
    RebuildScope();
    ~RebuildScope();
    RebuildScope(const RebuildScope&) = delete;
    RebuildScope& operator=(const RebuildScope&) = delete;
};
// Called by a job about to work on the document's items: lets a rebuild of
// the item list that is under way (the folder given at start-up, still being
// read) finish first, so the job takes every item and not those read so far.
// Outside a job it does nothing.
void AwaitItemList();

// Reads the document file Doc under the rebuild turn `ticket` (LireDoc with
// a turn taken by its caller).  True when the document was taken into
// memory; false when nothing was changed (no file, a file that is no
// gallery document or a damaged one, a failure before the items were
// swapped in, or a newer rebuild took over).
bool LireDocWithTicket(quint64 ticket);

// Opens `file` as the document on the calling thread (the Finder's open):
// Doc becomes the file and is read; when the file cannot be read, Doc goes
// back to what it was.  True when the document was read.
bool OpenDocumentNow(const framework::FolderItem& file);

} // namespace RizadiFichiers

// Reads the picture folder into the document's items: every accepted file
// of the folder checked, every accepted file of the skipped-pictures folder
// unchecked, descriptions from the folder's "descriptions.plist".
class ReadOrigin : public framework::Thread {
public:
    ReadOrigin();
    static QString EventTitle();
    static QString EventDescription();

protected:
    void Event_Run() override;

private:
    quint64 ticket_;
};

// Reads the document file RizadiFichiers::Doc (RizadiFichiers::LireDoc).
// When the file cannot be read, Doc goes back to `previous` (the document
// file before the open command chose this one).
class ReadDocument : public framework::Thread {
public:
    ReadDocument();
    explicit ReadDocument(const framework::FolderItem& previous);

protected:
    void Event_Run() override;

private:
    quint64 ticket_;
    framework::FolderItem previous_;
    bool restore_ = false;
};
