// The index page run: the page loop that writes every index page of a
// generation run, one file per page, and the frame of each page around its
// thumbnails.

#include "generator/IndexPages.h"

#include <algorithm>
#include <memory>

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "generator/IndexRun.h"
#include "generator/Lightbox.h"
#include "generator/MakeAllHTML.h"
#include "generator/RizadiHTML.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"

namespace IndexPages {

PageRange ItemsOfPage(qint32 pageIndex, qint32 numberPages, qint32 z) {
    PageRange range;
    const qint64 perPage = RizadiStrings::NumberImagePage;
    if (RizadiStrings::LimitImagePage && perPage >= 1) {
        // 64-bit products, and never past the last item: no overflow and no
        // index beyond the list, whatever the settings say.
        const qint64 first = std::min<qint64>(qint64(pageIndex) * perPage, qint64(z) + 1);
        qint64 last = (pageIndex == numberPages - 1) ? z : (qint64(pageIndex) + 1) * perPage - 1;
        last = std::min<qint64>(last, z);
        range.first = static_cast<qint32>(first);
        range.last = static_cast<qint32>(last);
    } else {
        range.first = 0;
        range.last = z;
    }
    return range;
}

namespace {

// A page file could not be had: the run's own report, with the system's
// reason when there is one, after which no later page is written.
void ReportUnableToCreate(const QString& cause = QString()) {
    RizadiErreurs::Message(1,
                           cause.isEmpty() ? Constantes::ErreurUnableCreateFile()
                                           : Constantes::ErreurUnableCreateFile() + QStringLiteral("\n\n") + cause,
                           kIndexErrorCode);
}

// The page file of `name` in the index folder, ready to be written. An
// index page of an earlier run stays until the new one, complete, takes its
// place; any other item of that name goes to the Trash first. Nil when the
// page cannot be had (the name is not one file name, the index folder is
// missing, or an item that is not ours could not be moved out of the way:
// it is never written over). `names` is the index folder read once for the
// run's pages, which are named apart without regard to case.
framework::FolderItem PageFile(const IndexRun& run, const framework::FolderNames& names, const QString& name) {
    framework::FolderItem file = names.Child(name);
    if (file.IsNil()) return file;
    try {
        const QString moved = generator::MakeRoomForPage(
            file, run.MoveFileToTrash ? run.MoveFileToTrash
                                      : generator::TrashFunction([](const auto&, QString*) { return false; }));
        if (!moved.isEmpty() && run.NoteMovedToTrash) run.NoteMovedToTrash(file, moved);
    } catch (const framework::NilObjectException&) {
        return framework::FolderItem();
    }
    // The Trash may have renamed the item before it took it.
    return names.Child(name);
}

// Header and footer: the user's HTML as it is, or plain text escaped.
QString UserText(const QString& text) { return RizadiStrings::HTMLinEntetePiedPage ? text : RizadiHTML::Htmlize(text); }

// Writes page `pageIndex`. False when its file could not be had (reported).
bool WritePage(IndexRun& run, const framework::FolderNames& names, qint32 pageIndex,
               std::unique_ptr<RizadiHTML::PageStream>& stream) {
    const PageRange range = ItemsOfPage(pageIndex, run.NumberPages, run.z);

    QString previousAddress, nextAddress;
    if (RizadiStrings::LimitImagePage && run.NumberPages > 1) {
        run.PageNum = RizadiHTML::NumeroIndex(run.NumberPages, pageIndex + 1);
        if (pageIndex > 0)
            previousAddress =
                RizadiHTML::OSize(RizadiHTML::NumeroteIndex(RizadiHTML::NumeroIndex(run.NumberPages, pageIndex)));
        if (pageIndex < run.NumberPages - 1)
            nextAddress =
                RizadiHTML::OSize(RizadiHTML::NumeroteIndex(RizadiHTML::NumeroIndex(run.NumberPages, pageIndex + 2)));
    }

    const framework::FolderItem file = PageFile(run, names, RizadiHTML::NumeroteIndex(run.PageNum));
    stream = std::make_unique<RizadiHTML::PageStream>();
    if (file.IsNil() || !stream->Open(file.AbsolutePath())) {
        const QString cause = file.IsNil() ? QString() : stream->LastError();
        stream.reset();
        ReportUnableToCreate(cause);
        return false;
    }
    RizadiHTML::PageStream& page = *stream;

    page.WriteLine(QStringLiteral("<HTML>"));
    if (!run.EcrireHEAD || !run.EcrireTitle || !run.EcrireSupport)
        throw framework::NilObjectException(QStringLiteral("no shared page parts"));
    run.EcrireHEAD(page, RizadiStrings::PageTitle, true, QString(), 0);
    page.WriteLine(RizadiHTML::EcrireCouleurs(run.Dif_IdxF_PictF));
    if (!RizadiHTML::Entete.isEmpty()) page.WriteLine(UserText(RizadiHTML::Entete));
    run.EcrireTitle(run.MyImagesFolder, page, true, run.Dif_IdxF_PictF);
    page.WriteLine(QStringLiteral("<div align=\"center\">"));

    RizadiInterface::FixMaxProgress(run.maxi);
    if (RizadiStrings::ThumbsInTable)
        WriteThumbTable(run, page, range.first, range.last);
    else
        page.WriteLine(ListLine(run, range.first, range.last));

    if (run.NumberPages > 1) {
        const QString navigation = NavigationLine(run, pageIndex, previousAddress, nextAddress);
        if (!navigation.isEmpty()) page.WriteLine(navigation);
    }
    // A gallery without items has no slideshow page to link to.
    if (RizadiStrings::MakeSlideshow && run.z >= 0) page.WriteLine(SlideshowLine(run));
    if (!RizadiHTML::PiedPage.isEmpty()) page.WriteLine(UserText(RizadiHTML::PiedPage));
    run.EcrireSupport(page, run.MyImagesFolder, true, run.Dif_IdxF_PictF);
    page.WriteLine(QStringLiteral("</BODY>"));
    page.WriteLine(QStringLiteral("</HTML>"));

    const bool written = page.Close();
    const QString cause = page.LastError();
    stream.reset();
    if (!written) {
        // The page never reached the disk: as good as a file that could not
        // be created.
        RizadiInterface::FixNullProgress();
        ReportUnableToCreate(cause);
        return false;
    }
    framework::FolderItem(file).SetMacCreator(RizadiStrings::Brows);
    return true;
}

void CloseQuietly(std::unique_ptr<RizadiHTML::PageStream>& stream) {
    if (stream) {
        stream->Close();
        stream.reset();
    }
}

}  // namespace

void WriteIndexPages(IndexRun& run) {
    std::unique_ptr<RizadiHTML::PageStream> stream;
    try {
        if (RizadiHTML::ImagesInHTML == 4 || RizadiHTML::ImagesInHTML == 5) {
            const auto& copy = RizadiHTML::ImagesInHTML == 4 ? run.CreateLightbox : run.CreateLightbox2;
            if (!copy) throw framework::NilObjectException(QStringLiteral("no lightbox copy"));
            copy(run.MyImagesFolder);
        }
        const framework::FolderNames names(run.MyIndexFolder);
        for (qint32 pageIndex = 0; pageIndex < run.NumberPages; ++pageIndex) {
            if (!WritePage(run, names, pageIndex, stream)) return;
            RizadiInterface::FixNullProgress();
            framework::Thread::Yield();
        }
    } catch (...) {
        // Keep what was written; a job being ended unwinds on from the report.
        const std::exception_ptr failure = std::current_exception();
        RizadiInterface::FixNullProgress();
        CloseQuietly(stream);
        RizadiErreurs::ReportFailure(failure, kIndexErrorCode);
    }
}

IndexRun RunOf(MakeAllHTML& job) {
    IndexRun run;
    run.MyImagesFolder = job.MyImagesFolder;
    run.MyIndexFolder = job.MyIndexFolder;
    run.MyImgFiles = job.MyImgFiles;
    run.NumberPages = job.NumberPages;
    run.z = job.z;
    run.maxi = job.maxi;
    run.MaxWidth = job.MaxWidth;
    run.MaxHeight = job.MaxHeight;
    run.Dif_IdxF_HTMLF = job.Dif_IdxF_HTMLF;
    run.Dif_IdxF_PictF = job.Dif_IdxF_PictF;
    run.PageNum = job.PageNum;

    MakeAllHTML* j = &job;
    run.DifFold = [j](const framework::FolderItem& from, const framework::FolderItem& to) {
        return j->DifFold(from, to);
    };
    run.EcrireHEAD = [j](RizadiHTML::PageStream& s, const QString& title, bool indexPage, const QString& refresh,
                         qint32 delay) { j->EcrireHEAD(s, title, indexPage, refresh, delay); };
    run.EcrireTitle = [j](const framework::FolderItem& folder, RizadiHTML::PageStream& s, bool indexPage,
                          const QString& prefix) { j->EcrireTitle(folder, s, indexPage, prefix); };
    run.EcrireSupport = [j](RizadiHTML::PageStream& s, const framework::FolderItem& folder, bool indexPage,
                            const QString& prefix) { j->EcrireSupport(s, folder, indexPage, prefix); };
    run.TheMini = [j](const framework::FolderItem& picture) { return j->MiniFile(picture); };
    run.PageName = [j](const MyImageItemType& item) {
        const auto named = j->PageNameOf.constFind(&item);
        return named != j->PageNameOf.constEnd() ? *named : RizadiHTML::NewNameHTML(item.Chemin.Name());
    };
    run.GetDestinationCadreName = [](const QString& piece) { return RizadiFichiers::GetDestinationCadreName(piece); };
    run.GetDestinationNextPreviousName = [](const QString& which) {
        return RizadiFichiers::GetDestinationNextPreviousName(which);
    };
    run.MoveFileToTrash = [](const framework::FolderItem& file, QString* whereInTrash) {
        return RizadiFichiers::MoveFileToTrash(file, whereInTrash);
    };
    run.NoteMovedToTrash = [j](const framework::FolderItem& file, const QString& whereInTrash) {
        j->NoteMovedToTrash(file, whereInTrash);
    };
    run.CreateLightbox = [](const framework::FolderItem& folder) { RizadiFichiers::CreateLightbox(folder); };
    run.CreateLightbox2 = [](const framework::FolderItem& folder) { RizadiFichiers::CreateLightbox2(folder); };
    return run;
}

void MakeIndexPages(MakeAllHTML& job) {
    IndexRun run = RunOf(job);
    WriteIndexPages(run);
    job.PageNum = run.PageNum;
}

}  // namespace IndexPages
