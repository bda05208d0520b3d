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

#include "framework/Thread.h"

namespace RizadiFichiers {

// Takes the rebuild turn: every earlier rebuild is superseded.
quint64 BeginItemListRebuild();
// Whether `ticket` is still the current rebuild.
bool IsCurrentRebuild(quint64 ticket);
// Whether a rebuild job is running now.
bool RebuildRunning();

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
class ReadDocument : public framework::Thread {
public:
    ReadDocument();

protected:
    void Event_Run() override;

private:
    quint64 ticket_;
};
