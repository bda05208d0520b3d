// New, Open, Save and Save As, and the document-reading job.

#include <QScopedValueRollback>

#include <memory>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFile.h"
#include "document/DocumentFiles.h"
#include "document/DocumentJobs.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "settings/NamedSettings.h"
#include "settings/RecentDocuments.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"

namespace RI = RizadiInterface;

namespace {

const QString kDocumentFileType = QStringLiteral("document");

// The picture question: false when the user cancels the command.
bool AskAboutPicture() {
    if (!RizadiStrings::Dirty) return true;
    const MyImageItemRef shown = RizadiFichiers::ItemAt(RizadiStrings::LastIndex);
    const QString name = (shown && !shown->Chemin.IsNil()) ? shown->Chemin.Name() : QString();
    const int answer = RI::AskUserWithin(Constantes::savemessage(),
                                         Constantes::StaticSaveModifiedImage() + name + QStringLiteral(" ?"),
                                         Constantes::Oui(), Constantes::Non(), Constantes::TextUndo());
    if (answer == -1) return false;
    // A picture that could not be saved stops the command: its corrections
    // would be lost.
    if (answer == 1)
        if (RI::WindowPort* port = RI::Port(); port && !port->savePreviewImage())
            return false;
    return true;
}

}  // namespace

namespace RizadiFichiers {

SaveAnswer AskToSaveDocument(const QString& ending) {
    if (!RizadiStrings::DirtyDoc || RizadiStrings::NeverSaveQLPDocs) return SaveAnswer::NothingToSave;
    const QString name = Doc.IsNil() ? Constantes::TextUntitledDoc() : Doc.Name();
    const int answer = RI::AskUserWithin(Constantes::savemessage(), Constantes::StaticSaveThisDoc() + name + ending,
                                         Constantes::Oui(), Constantes::Non(), Constantes::TextUndo());
    if (answer == 0) return SaveAnswer::DontSave;
    if (answer != 1) return SaveAnswer::Cancelled;
    SauverDoc();
    // No file chosen, or the save failed (the document is still marked
    // changed): the changes are not on disk.
    if (Doc.IsNil() || RizadiStrings::DirtyDoc) return SaveAnswer::Cancelled;
    return SaveAnswer::Saved;
}

bool MayLeaveDocument(const QString& ending, bool askAboutDocument) {
    // One question at a time: a request that comes while the user answers
    // (a second launch, say) is not taken.
    static bool asking = false;
    if (asking) return false;
    const QScopedValueRollback<bool> answering(asking, true);
    if (!AskAboutPicture()) return false;
    if (!askAboutDocument || RizadiStrings::Quitting) return true;
    return AskToSaveDocument(ending) != SaveAnswer::Cancelled;
}

bool DocumentChangedByUser() {
    return RizadiStrings::DirtyDoc && RizadiStrings::DirtyDoc.MarkCount() != FolderAsReadMarks;
}

void NewDoc() {
    if (!MayLeaveDocument(QStringLiteral("?"))) return;
    // A read still filling the list belongs to the document being left.
    BeginItemListRebuild();
    ReadSettings();
    RI::InitWindow(false);
}

void OpenDoc() {
    if (!MayLeaveDocument(QStringLiteral(" ?"))) return;
    const framework::FolderItem chosen = RI::MyOpenFolderItemMethod(kDocumentFileType, Constantes::HelpOpenDocument());
    // Cancelling the sheet leaves the current document as it is; so does a
    // file that is no gallery document (chosen among all files), and the
    // user is told.
    if (chosen.IsNil()) return;
    if (!IsGalleryDocument(chosen)) {
        RizadiErreurs::Message(1, Constantes::OpenRefusedNotDocument() + QLatin1Char('\n') + chosen.AbsolutePath(),
                               QStringLiteral("OPNDOC"));
        return;
    }
    const framework::FolderItem previous = Doc;
    Doc = chosen;
    auto job = std::make_shared<ReadDocument>(previous);
    job->Run();
    AddMenuItemFor(Doc);
}

void SauverDoc() {
    if (!Doc.IsNil())
        EcrireDoc();
    else
        EcrireDocSous();
}

void EcrireDocSous() {
    QString suggested = Constantes::TextUntitledDoc();
    if (!Doc.IsNil()) {
        QString name = Doc.Name();
        if (name.endsWith(kDocumentExtension, Qt::CaseInsensitive) && name.size() > kDocumentExtension.size())
            name.chop(kDocumentExtension.size());
        suggested = name + Constantes::FileCopy();
    }
    suggested += kDocumentExtension;
    framework::FolderItem chosen =
        RI::MySaveFolderitemMethod(kDocumentFileType, suggested, Constantes::HelpSaveDocument());
    if (!chosen.IsNil() && !chosen.Name().endsWith(kDocumentExtension, Qt::CaseInsensitive)) {
        // Saved documents carry the extension; a name the user confirmed
        // without it is kept when the extended name is taken.
        const framework::FolderItem extended = framework::GetFolderItem(chosen.AbsolutePath() + kDocumentExtension);
        if (!extended.IsNil() && !extended.Exists()) chosen = extended;
    }
    Doc = chosen;
    if (!Doc.IsNil()) EcrireDoc();
}

bool OpenDocumentNow(const framework::FolderItem& file) {
    const framework::FolderItem previous = Doc;
    Doc = file;
    const bool read = LireDocWithTicket(BeginItemListRebuild());
    if (!read && Doc == file) Doc = previous;
    return read;
}

}  // namespace RizadiFichiers

// ------------------------------------------------------------------ job

ReadDocument::ReadDocument() : ticket_(RizadiFichiers::BeginItemListRebuild()) {}

ReadDocument::ReadDocument(const framework::FolderItem& previous)
    : ticket_(RizadiFichiers::BeginItemListRebuild()), previous_(previous), restore_(true) {}

void ReadDocument::Event_Run() {
    using namespace RizadiFichiers;
    if (!IsCurrentRebuild(ticket_)) return;
    RebuildScope running;
    const framework::FolderItem file = Doc;
    try {
        const bool read = LireDocWithTicket(ticket_);
        if (!read && restore_ && !file.IsNil() && Doc == file && IsCurrentRebuild(ticket_)) Doc = previous_;
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("READOC"));
        RI::FixNullProgress();
    }
}
