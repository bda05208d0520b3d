// The main window's toolbar commands, by the items' short names, and the
// three steps.
#include "windows/main/DialogPrev.h"

#include "windows/dialogs/SizeDialog.h"
#include "windows/dialogs/ZoomWindow.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/ImageListModel.h"
#include "windows/prefs/WindowPrefs.h"
#include "windows/dialogs/ContrastDialog.h"
#include "windows/dialogs/DialogCrop.h"

#include "app/App.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/AppleEvent.h"
#include "framework/Failure.h"
#include "pictures/Decorations.h"
#include "pictures/PictureOps.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QMessageBox>

#include <functional>

namespace {

// The corrections that replace the picture by a function of it.
const QHash<QString, std::function<QImage(const QImage&)>>& Corrections() {
    // Built once, on the first call, and shared by later ones. The two rotations need lambdas
    // because an entry takes nothing but a picture, so the angle (90 or 270) has to be fixed here;
    // the other functions fit as they are. A correction added to this table works from
    // ToolbarCommand without a branch of its own.
    static const QHash<QString, std::function<QImage(const QImage&)>> table{
        {QStringLiteral("rotate90"), [](const QImage& p) { return pictures::rotate(p, 90); }},
        {QStringLiteral("rotate270"), [](const QImage& p) { return pictures::rotate(p, 270); }},
        {QStringLiteral("horizontal"), pictures::flipHorizontal},
        {QStringLiteral("vertical"), pictures::flipVertical},
        {QStringLiteral("bw"), pictures::makeBlackAndWhite},
        {QStringLiteral("sepia"), pictures::makeSepia},
    };
    return table;
}

}  // namespace

// Runs the command with the given short name; a name that matches no branch does nothing. The
// correction table is tried first, so a name added there would hide a branch below that tests for
// the same name.
void DialogPrev::ToolbarCommand(const QString& shortName) {
    // A reference to the shared preview, not a copy: once a branch assigns PicPreview, `picture`
    // reads as the new image. Whatever needs the old image has to use it before that.
    const QImage& picture = RizadiStrings::PicPreview;
    try {
        if (const auto correction = Corrections().constFind(shortName); correction != Corrections().constEnd()) {
            if (picture.isNull()) return;
            // The corrected image is finished before ReplacePicture is entered, so a correction
            // that throws leaves the preview as it was.
            ReplacePicture((*correction)(picture));
            CommitCorrection(true);
        } else if (shortName == QLatin1String("resize") || shortName == QLatin1String("resizecanvas") ||
                   shortName == QLatin1String("contrast")) {
            if (picture.isNull()) return;
            if (shortName == QLatin1String("resize")) {
                SizeDialog::Run(this);
            } else if (shortName == QLatin1String("resizecanvas")) {
                DialogCrop::ShowOn(*this, this);
            } else {
                ContrastDialog::ShowOn(*this, this);
            }
            // Reached after each of the three dialogs, whatever was done in it. With
            // AutomaticSaving on, ChargerImage runs only when ListIndex() is not negative; with it
            // off, ReChargerImage runs without that test.
            if (RizadiStrings::AutomaticSaving) {
                if (ListIndex() >= 0) ChargerImage();
            } else {
                ReChargerImage();
            }
        } else if (shortName == QLatin1String("crop")) {
            // Crop takes two presses, and cropping_ tells them apart: the first arms the mode,
            // marks the button and returns; the second cuts the band between start_ and last_ and
            // disarms the mode.
            if (!cropping_) {
                if (picture.isNull()) return;
                cropping_ = true;
                RizadiInterface::SelectToolbarItem(QStringLiteral("crop"), true);
                // Both corners go back to one point, so that a band left from an earlier crop is
                // not cut by the next press.
                start_ = last_ = QPoint(0, 0);
                return;
            }
            // Cut from the picture itself, never from what the canvas draws
            // (its outline stays out of the picture).
            if (!picture.isNull()) {
                const QRect band = CropRectangle(start_, last_, fit_);
                if (!band.isEmpty()) ReplacePicture(pictures::crop(picture, band));
            }
            // Stands outside the picture test, so the mode also ends when the band was empty or
            // the picture has gone since the first press.
            cropping_ = false;
            RizadiInterface::SelectToolbarItem(QStringLiteral("crop"), false);
            if (!RizadiStrings::PicPreview.isNull()) CommitCorrection(true);
        } else if (shortName == QLatin1String("save")) {
            // Only corrections are written: a picture as it is on disk is
            // never encoded again (each JPEG encoding loses a little).
            if (picture.isNull() || !RizadiStrings::Dirty) return;
            // The mark falls only when the save succeeded. After a failed one the picture still
            // counts as changed, and the test above lets the next save through.
            if (SavePreviewImage()) MakeDirty(false);
        } else if (shortName == QLatin1String("cancel")) {
            if (picture.isNull()) return;
            Undo();
        } else if (shortName == QLatin1String("restore")) {
            if (picture.isNull() || !shownItem_ || shownItem_->Chemin.IsNil()) return;
            if (!RizadiFichiers::IsThereOriginal(shownItem_->Chemin)) return;
            const framework::FolderItem originals =
                RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, RizadiFichiers::SelectedFolder);
            // A nil folder is handed on as the backup, so Child is not called on it and the single
            // test below covers both cases.
            const framework::FolderItem backup = originals.IsNil() ? originals : originals.Child(shownItem_->Chemin.Name());
            if (backup.IsNil() || !backup.Exists()) return;
            // The backup is loaded before anything is changed: if it cannot be read, the preview
            // and PicTravail both stay as they are.
            const QImage original = pictures::loadPicture(backup.AbsolutePath());
            if (original.isNull()) return;
            // The order matters because `picture` is PicPreview itself. With these two lines
            // swapped, PicTravail would receive the original and the picture being replaced would
            // be lost.
            RizadiStrings::PicTravail = picture;
            RizadiStrings::PicPreview = original;
            CommitCorrection(false);
        } else if (shortName == QLatin1String("back") || shortName == QLatin1String("next")) {
            // With 5 rows and LastIndex at 4, "next" gives 5 and is refused below; at 0, "back"
            // gives -1 and is refused too. From -1, "next" gives row 0.
            const int row = RizadiStrings::LastIndex + (shortName == QLatin1String("back") ? -1 : 1);
            // Past either end the selection stays.
            if (row >= 0 && row < ImageList()->rowCount()) SetListIndex(row);
        } else if (shortName == QLatin1String("slideshow")) {
            FullScreen(OptionKey());
        } else if (shortName == QLatin1String("zoom")) {
            SetPreviewPointer(int(ZoomWindow::ToggleFromToolbar()));
        } else if (shortName == QLatin1String("checkall") || shortName == QLatin1String("uncheckall")) {
            if (RizadiFichiers::SelectedFolder.IsNil()) return;
            const bool checked = shortName == QLatin1String("checkall");
            // The bound is inclusive, so n serves as the last index and not as a count: 4 visits
            // rows 0 to 4, and -1 visits none.
            for (qint32 i = 0; i <= RizadiFichiers::n; ++i) {
                PictureInclusion::ActionCell(i, checked);
                ImageList()->RowChanged(i);
            }
        } else if (shortName == QLatin1String("delete")) {
            PictureInclusion::DeleteThisPicture(*this);
        } else if (shortName == QLatin1String("step1")) {
            Step1();
        } else if (shortName == QLatin1String("step2")) {
            Step2();
        } else if (shortName == QLatin1String("step3")) {
            Step3();
        } else if (shortName == QLatin1String("preferences")) {
            WindowPrefs::ShowWithin(this);
        } else if (shortName == QLatin1String("settings")) {
            FloatSettings::Toggle(this);
        }
    } catch (const std::exception&) {
        // The exception is fetched inside the handler, the place where std::current_exception
        // still refers to it. The progress display is reset afterwards, since the command may have
        // broken off halfway.
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("MNIMHT"));
        RizadiInterface::FixNullProgress();
    }
}

// ---------------------------------------------------------------- the steps

// The choose-folder command: the folder chosen becomes the picture folder
// and the folder browser opens down to it.
void DialogPrev::Step1() { RizadiFichiers::SelectOrigin(); }

// The make-pages and show-pages commands of the Edit menu.
void DialogPrev::Step2() { App::Instance()._EditMakeAllHTML_Action(); }
// When a step is run from ToolbarCommand, a standard exception thrown in it ends in that method's
// handler; a direct caller receives the exception itself.
void DialogPrev::Step3() { App::Instance()._EditHelpShowPages_Action(); }
