#include "windows/main/PictureInclusion.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

namespace PictureInclusion {

namespace {

MyImageItemRef ItemOfRow(qint32 row) {
    const MyImageItemRef item = RizadiFichiers::ItemAt(row);
    if (!item) throw framework::NilObjectException(QStringLiteral("no item at row %1").arg(row));
    if (item->Chemin.IsNil()) throw framework::NilObjectException(QStringLiteral("the item has no file"));
    return item;
}

// Moves `file` into `folder` under its own name; never over another file.
framework::FolderItem MoveInto(const framework::FolderItem& file, const framework::FolderItem& folder) {
    framework::FolderItem moving = file;
    if (!moving.MoveFileTo(folder))
        throw framework::IOError(QStringLiteral("\"%1\" cannot be moved into \"%2\": %3")
                                     .arg(file.Name(), folder.AbsolutePath(), moving.LastErrorMessage()));
    return folder.Child(file.Name());
}

}  // namespace

void ActionCell(qint32 row, bool box) {
    const MyImageItemRef item = ItemOfRow(row);
    if (!box && item->Checked) {
        // Left out: into the skipped folder. The thumbnail stays where it is.
        framework::FolderItem skipped = RizadiFichiers::SkippedFolderItem;
        if (skipped.IsNil()) throw framework::NilObjectException(QStringLiteral("no skipped folder"));
        if (!skipped.Exists() && !skipped.CreateAsFolder())
            throw framework::IOError(QStringLiteral("the folder \"%1\" cannot be made: %2")
                                         .arg(skipped.AbsolutePath(), skipped.LastErrorMessage()));
        item->Chemin = MoveInto(item->Chemin, skipped);
        item->Checked = false;
    } else if (box && !item->Checked) {
        // Taken in: back into the picture folder, with its thumbnail.
        const framework::FolderItem folder = RizadiFichiers::SelectedFolder;
        if (folder.IsNil()) throw framework::NilObjectException(QStringLiteral("no picture folder"));
        item->Chemin = MoveInto(item->Chemin, folder);
        item->Checked = true;
        item->Mini = RizadiFichiers::TheMini(item->Chemin);
        if (RizadiStrings::ThumbsAvailable && !item->Mini.IsNil() && !item->Mini.Exists())
            RizadiFichiers::CreateOneMini(item->Mini, item->Chemin, RizadiFichiers::ImageQuality,
                                          RizadiStrings::Taille, RizadiStrings::Size4Thumbs);
        framework::FolderItem skipped = RizadiFichiers::SkippedFolderItem;
        if (!skipped.IsNil() && skipped.Exists() && skipped.Directory() && skipped.Count() == 0) skipped.Delete();
    }
}

qint32 SelectionAfterDelete(qint32 last, qint32 remaining) {
    if (remaining <= 0 || last < 0) return -1;
    if (last < remaining) return last;
    return remaining - 1;
}

bool DeleteThisPicture(ImageListRows& list) {
    const qint32 h = list.ListIndex();
    if (h == -1) return false;
    const MyImageItemRef item = RizadiFichiers::ItemAt(h);
    if (!item) throw framework::OutOfBoundsException(QStringLiteral("no item at row %1").arg(h));
    if (item->Chemin.IsNil() || !item->Chemin.Exists()) return false;

    const QString place = item->Chemin.AbsolutePath();
    RizadiFichiers::MoveFileToTrash(item->Chemin);
    // Whatever the move answered, the file must be gone from its place.
    if (framework::GetFolderItem(place).Exists()) {
        RizadiErreurs::Message(1, Constantes::TextUnableDelete(), QStringLiteral("BVLRMV"));
        return false;
    }

    framework::FolderItem mini = item->Mini;
    if (!mini.IsNil() && mini.Exists()) mini.Delete();
    // The corrections of the picture just deleted have no file left to go
    // to; dropped now, they can never be saved over the next item's file.
    if (RizadiStrings::Dirty && RizadiStrings::LastIndex == h) list.MakeDirty(false);

    const qint32 last = RizadiStrings::LastIndex;
    list.RemoveItem(h);
    RizadiStrings::LastIndex = last;
    const qint32 remaining = RizadiFichiers::n + 1;
    RizadiStrings::LastIndex = SelectionAfterDelete(last, remaining);
    list.SelectRow(RizadiStrings::LastIndex);

    // The document has changed whatever happens to the descriptions file.
    const auto finish = [&list] {
        list.ResizeThenRefreshPicture();
        RizadiStrings::DirtyDoc = true;
        RizadiInterface::SetTheDocWindowModified(RizadiStrings::DirtyDoc);
    };
    try {
        RizadiFichiers::DescriptionsSaveToFile();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

}  // namespace PictureInclusion
