// The main window's image list: rebuilding it from the document, the
// selection (with the question about a corrected picture), the keys, the
// edits of its cells, reordering and its contextual menu.
#include "windows/main/DialogPrev.h"

#include "windows/MenuBarView.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/MoviePlayer.h"

#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "framework/RegularFiles.h"
#include "framework/Thread.h"
#include "framework/Ticks.h"
#include "pictures/PictureOps.h"
#include "pictures/RizadiFichiersPictures.h"
#include "platform/SystemChecks.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// The character that Option-r types on the Mac keyboard ("®").
constexpr char16_t kOptionR = 174;

// Makes a picture file the desktop picture through the desktop portal;
// answers why it could not, empty when it was asked.
QString SetDesktopPicture(const QString& file) {
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return texts::Localized(QStringLiteral("DesktopPicture.NoPortal"),
                                QStringLiteral("The desktop picture cannot be set here: no desktop portal runs."));
    QString unreadable;
    const std::unique_ptr<QFile> opened = framework::OpenRegularQFile(file, framework::kMaxPictureBytes, &unreadable);
    if (!opened) return unreadable;
    QFile& picture = *opened;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                      QStringLiteral("org.freedesktop.portal.Wallpaper"),
                                                      QStringLiteral("SetWallpaperFile"));
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(picture.handle()))
         << QVariantMap{{QStringLiteral("show-preview"), false}, {QStringLiteral("set-on"), QStringLiteral("background")}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

}  // namespace

void DialogPrev::ShowPreview() {
    RefreshPreview();
    show();
}

void DialogPrev::RefreshPreview() {
    try {
        RizadiStrings::LastIndex = -1;
        ImageList()->RemoveAllRows();
        RizadiStrings::PicPreview = QImage();
        RizadiStrings::PicTravail = QImage();
        MakeDirty(false);
        // Every item gets its row, so that row i stays item i; without a
        // picture folder the list is empty.
        if (!RizadiFichiers::SelectedFolder.IsNil()) {
            for (qint32 i = 0; i <= RizadiFichiers::n; ++i) {
                if (!RizadiFichiers::ItemAt(i)) break;
                ListPreview()->Model()->AddRow();
                if (i == 0) SetListIndex(0);
                framework::Thread::Yield();
            }
        }
        const QString title =
            RizadiFichiers::Doc.IsNil() ? Constantes::TextUntitledDoc() : RizadiFichiers::Doc.Name();
        setTitle(title);
        ResizeThenRefreshPicture();
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("RFRPRV"));
    }
}

void DialogPrev::ItemsChanged() {
    // The HTML preview shows the folder as it is now, and the drawer's
    // folder button counts the items the document has now.
    RizadiInterface::RefreshHTMLPreview();
    if (FloatSettings* drawer = FloatSettings::Existing()) drawer->ShowFolder();
}

qint32 DialogPrev::ListIndex() const { return ListPreview()->ListIndex(); }

void DialogPrev::RemoveItem(qint32 row) {
    ImageList()->RemoveItem(row);
    SyncLastIndex();
}

void DialogPrev::SetListIndex(int row) { ListPreview()->SetListIndex(row); }

int DialogPrev::ShownIndex() const {
    if (!shownItem_) return -1;
    const auto& items = RizadiFichiers::MyImageFiles;
    const auto end = items.begin() + std::min<qsizetype>(qsizetype(items.size()), RizadiFichiers::n + 1);
    const auto it = std::find(items.begin(), end, shownItem_);
    return it == end ? -1 : int(it - items.begin());
}

void DialogPrev::SyncLastIndex() {
    // The shown item keeps its picture, wherever its row went; its caption
    // (and the room the caption leaves the picture) tells its new place.
    if (shownItem_) RizadiStrings::LastIndex = ShownIndex();
    ResizePicture();
    CvPreview()->update();
}

// ---------------------------------------------------------------- selection

void DialogPrev::CropReset() {
    if (!cropping_) return;
    RizadiInterface::SelectToolbarItem(QStringLiteral("crop"), false);
    cropping_ = false;
}

void DialogPrev::ListPreview_Change() {
    const int row = ListIndex();
    if (row < 0) {
        RizadiStrings::LastIndex = -1;
        // The corrections of a picture no longer shown have no item to go
        // into: they are dropped with it.
        if (RizadiStrings::Dirty) MakeDirty(false);
        shownItem_.reset();
        pictureSrc_ = QImage();
        RizadiStrings::PicPreview = QImage();
        moviePreview_.clear();
        MoviePlayerPreview()->SetMovie({});
        MoviePlayerPreview()->hide();
        ResizeThenRefreshPicture();
        if (!cropping_) ReChargerImage();
        return;
    }
    // The shown item selected again (its row moved, or set back after
    // Cancel): nothing to load.
    const MyImageItemRef target = RizadiFichiers::ItemAt(row);
    if (target && target == shownItem_) return;
    if (RizadiStrings::Dirty && shownItem_ && ShownIndex() >= 0) {
        const int answer = RizadiInterface::AskUserWithin(
            Constantes::savemessage(),
            Constantes::StaticSaveModifiedImage() + shownItem_->Chemin.Name() + QStringLiteral(" ?"),
            Constantes::Oui(), Constantes::Non(), Constantes::TextUndo());
        // Cancel, or a save that failed: the corrected picture stays shown
        // and its row selected.
        if (answer == -1 || (answer == 1 && !SavePreviewImage())) {
            const QScopedValueRollback<bool> guard(reselecting_, true);
            SetListIndex(ShownIndex());
            return;
        }
    }
    CropReset();
    ChargerImage();
}

// ---------------------------------------------------------------- rows

void DialogPrev::DragReorderRows(int from, int to) {
    const int count = ImageList()->rowCount();
    if (from < 0 || from >= count || to < 0 || to > count) return;
    // A drop just above or below the dragged row leaves it where it is.
    const int target = to > from ? to - 1 : to;
    if (target == from) return;
    ImageList()->MoveItem(from, target);
    SyncLastIndex();
}

bool DialogPrev::ListPreview_KeyDown(const QKeyEvent& key) {
    const int row = ListIndex();
    if (row < 0) return false;
    const MyImageItemRef item = RizadiFichiers::ItemAt(row);
    if (!item) return false;
    const QString text = key.text();
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
        // The file follows the box, as for a click, but the document is not
        // marked changed.
        const bool checked = !item->Checked;
        // The row shows its item as it is, moved or not.
        struct Redraw {
            ImageListModel* list;
            int row;
            ~Redraw() { list->RowChanged(row); }
        } redraw{ImageList(), row};
        PictureInclusion::ActionCell(row, checked);
        return true;
    }
    if ((key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) && modifiers == Qt::NoModifier) {
        PictureInclusion::DeleteThisPicture(*this);
        return true;
    }
    if (text == QStringLiteral("r") && !(modifiers & Qt::AltModifier)) {
        if (!RizadiStrings::PicPreview.isNull()) {
            ReplacePicture(pictures::rotate(RizadiStrings::PicPreview, 90));
            CommitCorrection(true);
        }
        return true;
    }
    const bool optionR = text == QString(QChar(kOptionR)) ||
                         (key.key() == Qt::Key_R && modifiers == Qt::AltModifier);
    if (optionR) {
        if (framework::TicksBetween(previousTicks_, framework::Ticks()) > 5) {
            previousTicks_ = framework::Ticks();
            if (!RizadiStrings::PicPreview.isNull()) {
                ReplacePicture(pictures::rotate(RizadiStrings::PicPreview, 270));
                CommitCorrection(true);
            }
        }
        return true;
    }
    return false;
}

void DialogPrev::ListPreview_CellAction(int row, int column, const QVariant& value) {
    RizadiStrings::DirtyDoc = true;
    setModified(true);
    try {
        const MyImageItemRef item = RizadiFichiers::ItemAt(row);
        if (!item) throw framework::OutOfBoundsException(QStringLiteral("no item %1").arg(row));
        if (column == ImageListModel::CheckColumn) {
            PictureInclusion::ActionCell(row, value.toBool());
        } else if (column == ImageListModel::NameColumn) {
            // One file-name component, never over another file: a name the
            // file system refuses is reported and the file keeps its own.
            framework::FolderItem file = item->Chemin;
            if (file.IsNil()) throw framework::NilObjectException(QStringLiteral("the item has no file"));
            const QString name = value.toString();
            if (name != file.Name()) {
                if (!file.SetName(name)) {
                    RizadiErreurs::Message(1, file.LastErrorMessage(), QStringLiteral("SVDSCK"));
                } else {
                    item->Chemin = file;
                    if (!item->Mini.IsNil() && item->Mini.Exists()) {
                        framework::FolderItem mini = item->Mini;
                        if (mini.SetName(RizadiFichiers::TheMiniName(file))) {
                            item->Mini = mini;
                            RizadiFichiers::CreateOneMini(mini, file, RizadiFichiers::ImageQuality,
                                                          RizadiStrings::Taille, RizadiStrings::Size4Thumbs);
                        }
                    }
                }
            }
            ResizeThenRefreshPicture();
        } else if (column == ImageListModel::DescriptionColumn) {
            item->Description = value.toString();
        }
        RizadiFichiers::DescriptionsSaveToFile();
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("SVDSCK"));
    }
    RizadiInterface::FixNullProgress();
    ImageList()->RowChanged(row);
}

void DialogPrev::ListPreview_ContextMenu(const QPoint& at) {
    const int row = ListIndex();
    const MyImageItemRef item = RizadiFichiers::ItemAt(row);
    if (!item || item->Chemin.IsNil()) return;
    QMenu menu(this);
    QAction* desktop = menu.addAction(Constantes::TextMakeThisDesktopPicture());
    QAction* reveal = menu.addAction(Constantes::TextRevealInFinder());
    QAction* chosen = menu.exec(ListPreview()->viewport()->mapToGlobal(at));
    App::RunGuarded([&] {
        if (chosen == desktop) {
            const QString error = SetDesktopPicture(item->Chemin.AbsolutePath());
            if (!error.isEmpty()) RizadiErreurs::Message(1, error, QStringLiteral("DSKPIC"));
        } else if (chosen == reveal) {
            RizadiSysteme::RevealItemInFinder(item->Chemin);
            RizadiSysteme::BringFindertoFront();
        }
    });
}
