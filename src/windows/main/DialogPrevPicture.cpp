// The main window's preview: loading the shown item (picture or movie, and
// the sound that goes with a picture), fitting it into the canvas with its
// caption, saving a corrected picture, the undo toggle, and the canvas's
// crop band, magnifier and painting.
#include "windows/main/DialogPrev.h"

#include "windows/dialogs/ZoomWindow.h"
#include "windows/main/ImageListModel.h"
#include "windows/fullscreen/DialogFullPreview.h"
#include "windows/main/MoviePlayer.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "controls/MagnifyCursor.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "pictures/RizadiFichiersPictures.h"
#include "pictures/Decorations.h"
#include "pictures/Originals.h"
#include "pictures/PictureWork.h"
#include "platform/MovieInfo.h"
#include "settings/FileFilters.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace {

// The room kept free at each side of the caption.
constexpr int kCaptionMargin = 4;

// The picture the canvas draws: the picture with a one-pixel black outline.
QImage WithOutline(const QImage& picture) {
    // The copy has an alpha channel and starts transparent, so see-through parts of the picture
    // stay see-through under the outline.
    QImage src(picture.size(), QImage::Format_ARGB32_Premultiplied);
    src.fill(Qt::transparent);
    QPainter p(&src);
    p.drawImage(0, 0, picture);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset runs the pen through pixel centres. For a 100 x 80 picture the
    // rectangle spans 0.5 to 99.5 and 0.5 to 79.5, so the line covers columns 0 and 99 and rows 0
    // and 79, inside the image.
    p.drawRect(QRectF(0.5, 0.5, picture.width() - 1, picture.height() - 1));
    return src;
}

}  // namespace

// ---------------------------------------------------------------- state

void DialogPrev::MakeDirty(bool value) {
    RizadiStrings::Dirty = value;
    RizadiInterface::EnableToolbarItem(QStringLiteral("save"), value);
    RizadiInterface::EnableToolbarItem(QStringLiteral("cancel"), value);
    // Setting the state either way starts the undo toggle over: the next Undo goes to the file's
    // picture, not back to PicTravail.
    cancelState_ = false;
}

const QImage& DialogPrev::PictureSrc() const { return pictureSrc_; }

void DialogPrev::ReplacePicture(const QImage& picture) {
    // A null result is ignored, so a correction that gave no picture leaves the shown one in
    // place.
    if (!picture.isNull()) RizadiStrings::PicPreview = picture;
}

void DialogPrev::CommitCorrection(bool reload) {
    ::CommitCorrection(*this);
    // Dirty still set after the commit means PicPreview holds corrections the file lacks.
    // ChargerImage would read the file over them, so the picture in memory is fitted and drawn
    // again instead.
    if (RizadiStrings::Dirty) {
        ReChargerImage();
        return;
    }
    if (reload)
        ChargerImage();
    else
        ResizeThenRefreshPicture();
}

// ---------------------------------------------------------------- saving

bool DialogPrev::SavePreviewImage() {
    try {
        // The item is found by identity, not by the selected row: ListPreview_Change calls this
        // when the selection has already moved to another row, and the corrections belong to the
        // item left behind.
        const int index = ShownIndex();
        if (!shownItem_ || index < 0)
            throw framework::OutOfBoundsException(QStringLiteral("no item is shown"));
        if (RizadiStrings::PicPreview.isNull()) throw framework::NilObjectException(QStringLiteral("no picture"));
        const framework::FolderItem file = shownItem_->Chemin;
        if (file.IsNil()) throw framework::NilObjectException(QStringLiteral("the item has no file"));
        // Read this setting by its use: when BackupImages is true no originals folder is prepared
        // and the save is told to keep no backup.
        const bool noBackups = RizadiStrings::BackupImages;
        QString originals;
        if (!noBackups) {
            originals = RizadiFichiers::PrepareOriginalsFolder(RizadiFichiers::SelectedFolder.IsNil()
                                                                   ? file.Parent()
                                                                   : RizadiFichiers::SelectedFolder)
                            .AbsolutePath();
        }
        QString error;
        // The corrected picture keeps what its file carried (camera, date,
        // colour profile), upright as it now is.
        const QByteArray jpeg = pictures::encodeJpeg(RizadiStrings::PicPreview, RizadiFichiers::ImageQualitySave,
                                                     &error, file.AbsolutePath());
        // The JPEG is encoded in memory before saveJpegWithBackup is called, so a failed encoding
        // returns here with the picture's file not yet written and Dirty still set.
        if (jpeg.isEmpty()) {
            RizadiErreurs::Message(1, error.isEmpty() ? Constantes::ErreurNil() : error, QStringLiteral("SAVPRV"));
            return false;
        }
        const QString creator = RizadiFichiers::ImagesKind.isEmpty() ? QStringLiteral("prvw") : RizadiFichiers::ImagesKind;
        const pictures::JpegSave save =
            pictures::saveJpegWithBackup(file.AbsolutePath(), originals, noBackups, jpeg, creator);
        if (!save.written) {
            RizadiErreurs::Message(1, save.error, QStringLiteral("SAVPRV"));
            return false;
        }
        // The item takes the path the save reports. This comes before FollowShownFile, which reads
        // the size and looks for the original through the item's Chemin.
        shownItem_->Chemin = framework::FolderItem(save.path);
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::Dirty = false;
        ImageList()->RowChanged(index);
        // The caption gives the size of the file now written, and the
        // original kept can be restored.
        FollowShownFile();
        ResizePicture();
        CvPreview()->update();
        return true;
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("SAVPRV"));
        return false;
    }
}

// ---------------------------------------------------------------- loading

void DialogPrev::ChargerImage() {
    // All that belongs to the previous item is dropped before the new one is looked up, so no old
    // picture or movie remains if the lookup throws. Corrections not saved are lost here too: a
    // caller has to settle them first, as ListPreview_Change does with its question.
    RizadiStrings::PicPreview = QImage();
    pictureSrc_ = QImage();
    moviePreview_.clear();
    MoviePlayerPreview()->SetMovie({});
    MakeDirty(false);
    const int row = ListIndex();
    const MyImageItemRef item = RizadiFichiers::ItemAt(row);
    if (!item) throw framework::OutOfBoundsException(QStringLiteral("no item at row %1").arg(row));
    // Set before any fitting: ResizePicture takes a LastIndex other than -1, with neither picture
    // nor movie loaded, as an item that could not be read. FollowShownFile likewise needs
    // shownItem_ set first.
    RizadiStrings::LastIndex = row;
    shownItem_ = item;
    const framework::FolderItem file = item->Chemin;
    FollowShownFile();
    if (!file.IsNil() && RizadiFichiers::FiltrerMovie(file)) {
        const platform::MovieInfo info = platform::readMovieInfo(file.AbsolutePath());
        // When the movie's information cannot be read, moviePreview_ stays empty. The player then
        // gets an empty address, ResizeMoviePlayer leaves its place alone, and ResizePicture sets
        // the unreadable text as the caption.
        if (info.ok) {
            moviePreview_ = file.AbsolutePath();
            movieSize_ = QSize(int(info.width), int(info.height));
        }
        // The sound of the last picture does not go on under a movie.
        WavePlayerPreview()->SetMovie({});
        WavePlayerPreview()->hide();
        CvPreview()->hide();
        MoviePlayerPreview()->show();
        // Has to run before ResizePicture, because it sets the zoomratio_ that a movie's caption
        // shows as a percentage.
        ResizeMoviePlayer();
        MoviePlayerPreview()->SetMovie(moviePreview_.isEmpty() ? QUrl() : QUrl::fromLocalFile(moviePreview_));
        ResizePicture();
    } else {
        if (!file.IsNil()) RizadiStrings::PicPreview = pictures::loadPicture(file.AbsolutePath());
        const framework::FolderItem wav = file.IsNil() ? framework::FolderItem() : RizadiFichiers::GiveMeWav(file);
        if (!wav.IsNil() && wav.Exists()) {
            WavePlayerPreview()->SetMovie(QUrl::fromLocalFile(wav.AbsolutePath()));
            WavePlayerPreview()->show();
            WavePlayerPreview()->raise();
        } else {
            WavePlayerPreview()->SetMovie({});
            WavePlayerPreview()->hide();
        }
        MoviePlayerPreview()->hide();
        CvPreview()->show();
        ResizeThenRefreshPicture();
    }
}

void DialogPrev::FollowShownFile() {
    // With no item shown, or an item without a file, the size is that of 0 bytes and the restore
    // item is disabled. The size text goes into the caption, so ResizePicture has to run after
    // this for a change to show.
    const framework::FolderItem file = shownItem_ ? shownItem_->Chemin : framework::FolderItem();
    myPictureOrMovieSize_ = RizadiStrings::FormatSize(file.IsNil() ? 0 : file.Length());
    RizadiInterface::EnableToolbarItem(QStringLiteral("restore"), !file.IsNil() && RizadiFichiers::IsThereOriginal(file));
}

void DialogPrev::RefreshShownItem() {
    // Every item's file may have been rewritten: each row is drawn again.
    ImageList()->AllRowsChanged();
    const int row = ShownIndex();
    if (row < 0) return;
    // ChargerImage loads the selected row and discards corrections, so it is used just when the
    // shown item is the selected one, has nothing unsaved and is not a movie. In the other cases
    // the picture in memory stays, and its size, restore item and caption are brought up to date.
    if (row == ListIndex() && !RizadiStrings::Dirty && moviePreview_.isEmpty()) {
        // The crop band was drawn over the picture as it was.
        CropReset();
        ChargerImage();
        return;
    }
    FollowShownFile();
    ResizeThenRefreshPicture();
}

void DialogPrev::ReChargerImage() {
    // Shows again what is already loaded, without reading a picture file: a movie is given to the
    // player once more, a picture is fitted from PicPreview.
    if (!moviePreview_.isEmpty()) {
        CvPreview()->hide();
        MoviePlayerPreview()->show();
        MoviePlayerPreview()->SetMovie(QUrl::fromLocalFile(moviePreview_));
        return;
    }
    MoviePlayerPreview()->hide();
    CvPreview()->show();
    ResizeThenRefreshPicture();
}

// ---------------------------------------------------------------- fitting

void DialogPrev::ResizeMoviePlayer() {
    if (moviePreview_.isEmpty()) return;
    // The canvas is hidden while a movie shows, but its geometry still marks the area the movie is
    // fitted into.
    const MovieFit fit = FitMovie(movieSize_.width(), movieSize_.height(), CvPreview()->geometry());
    zoomratio_ = fit.zoomratio;
    // The controller bar comes below the movie's own height.
    MoviePlayerPreview()->setGeometry(fit.player.adjusted(0, 0, 0, MoviePlayer::BarHeight()));
}

void DialogPrev::ResizePicture() {
    stg_.clear();
    const int row = ListIndex();
    const MyImageItemRef item = RizadiFichiers::ItemAt(row);
    const QString name = item && !item->Chemin.IsNil() ? item->Chemin.Name() : QString();
    const qint32 count = RizadiFichiers::n + 1;
    if (!RizadiStrings::PicPreview.isNull()) {
        const QImage& picture = RizadiStrings::PicPreview;
        // The picture stands above its caption: fitted for one line, then
        // again for two when the caption needs them.
        const QFontMetrics metrics = CvPreview()->fontMetrics();
        // At most two passes. With a row selected, the first leaves room for one line; if the
        // caption then wraps to two, the second fits the picture above two lines and stops
        // whatever the wrap gives. The caption is rebuilt in each pass because it contains figures
        // from fit_, which the second pass changes. With no row there is no caption, and the loop
        // starts with no room for one.
        for (int lines = row != -1 ? 1 : 0;; lines = 2) {
            fit_ = FitPicture(picture.width(), picture.height(), CvPreview()->width(), CvPreview()->height(),
                              CaptionBand(lines, metrics));
            if (row != -1)
                stg_ = PreviewCaption(name, row, count, fit_.w, fit_.h, myPictureOrMovieSize_, PicturePercent(fit_));
            if (lines == 2 || CaptionShown().size() <= lines) break;
        }
        pictureSrc_ = WithOutline(picture);
    } else if (!moviePreview_.isEmpty() && row != -1) {
        // The percentage is cut, not rounded: a ratio of 0.756 shows as 75.
        stg_ = PreviewCaption(name, row, count, movieSize_.width(), movieSize_.height(), myPictureOrMovieSize_,
                              qint32(zoomratio_ * 100));
    } else if (RizadiStrings::LastIndex != -1) {
        stg_ = Constantes::TextUnreadable();
    }
    // The caption is the canvas's help tag, as plain text.
    CvPreview()->setToolTip(stg_.isEmpty() ? QString() : Qt::convertFromPlainText(stg_, Qt::WhiteSpaceNormal));
    CvPreview()->setAccessibleDescription(stg_);
}

void DialogPrev::ResizeThenRefreshPicture() {
    ResizePicture();
    CvPreview()->update();
    // The magnifier's content came from the picture as it was before this refresh, so it is
    // cleared when its window is open.
    if (RizadiInterface::ZoomWindowVisible) ZoomWindow::Clear();
}

void DialogPrev::DrawMask() {
    // The mask has the picture's size on the canvas, not its full size, and CvPreview_Paint lays
    // it at the picture's corner. The minimum of 1 keeps the image from being null when the fit is
    // empty.
    pictureMask_ = QImage(qMax(1, fit_.ww), qMax(1, fit_.hh), QImage::Format_ARGB32_Premultiplied);
    // (20, 20, 20) at a quarter of its strength: the mask's grey 192 lets
    // three quarters of what is below show through.
    pictureMask_.fill(QColor(20, 20, 20, 255 - 192));
}

// ---------------------------------------------------------------- undo

void DialogPrev::Undo() {
    // Undo switches between two pictures. The first call puts the corrected picture into
    // PicTravail and shows the file's; the next brings the corrected one back and marks it unsaved
    // again. Dirty is written directly because MakeDirty would reset cancelState_ and disable the
    // toolbar's cancel item, which the way back needs.
    if (cancelState_) {
        if (!RizadiStrings::PicTravail.isNull()) {
            RizadiStrings::PicPreview = RizadiStrings::PicTravail;
            RizadiStrings::Dirty = true;
        }
    } else if (!RizadiFichiers::SelectedFolder.IsNil() && !RizadiStrings::PicPreview.isNull() && shownItem_ &&
               ShownIndex() >= 0) {
        const QImage fromFile = pictures::loadPicture(shownItem_->Chemin.AbsolutePath());
        if (!fromFile.isNull()) {
            RizadiStrings::PicTravail = RizadiStrings::PicPreview;
            RizadiStrings::PicPreview = fromFile;
            RizadiStrings::Dirty = false;
        }
    }
    ResizeThenRefreshPicture();
    cancelState_ = !cancelState_;
}

// ---------------------------------------------------------------- the canvas

void DialogPrev::CvPreview_Paint(QPainter& g) {
    if (!pictureSrc_.isNull())
        g.drawImage(QRect(fit_.l, fit_.t, fit_.ww, fit_.hh), pictureSrc_, QRect(0, 0, fit_.w, fit_.h));
    // The crop band: the picture darkened around it, its inside clear.
    if (cropping_ && !pictureSrc_.isNull() && !pictureMask_.isNull() && BandDrawn(start_, last_)) {
        // A drag can go in any direction, so the band's corner is the smaller of each coordinate
        // and its size the absolute difference.
        const int x0 = qMin(start_.x(), last_.x()), y0 = qMin(start_.y(), last_.y());
        const int bw = qAbs(last_.x() - start_.x()), bh = qAbs(last_.y() - start_.y());
        g.drawImage(QPoint(fit_.l, fit_.t), pictureMask_);
        if (bw > 1 && bh > 1) {
            // Canvas positions become picture positions by taking off the picture's corner and
            // multiplying by dratio. With fit_.l 10, dratio 2 and a band from x 30 to 80, the
            // clear inside starts at canvas x 31 and is 49 wide; its source starts at (30 - 10 +
            // 1) * 2 = 42 and is 98 wide. The pixel left out at each edge is where the band's
            // outline goes.
            const QRectF source((x0 - fit_.l + 1) * fit_.dratio, (y0 - fit_.t + 1) * fit_.dratio,
                                (bw - 1) * fit_.dratio, (bh - 1) * fit_.dratio);
            g.drawImage(QRectF(x0 + 1, y0 + 1, bw - 1, bh - 1), pictureSrc_, source);
        }
        g.setPen(QColor(200, 200, 200));
        g.setBrush(Qt::NoBrush);
        g.drawRect(x0, y0, bw, bh);
    }
    // The caption, centred, its last line's base ten pixels above the
    // bottom, each line drawn black over a white shadow.
    const QStringList lines = CaptionShown();
    const QFontMetrics metrics = CvPreview()->fontMetrics();
    g.setFont(CvPreview()->font());
    const int cw = CvPreview()->width();
    // Starts at the first line's base and steps down. On a canvas 400 high with a line spacing of
    // 16, two lines stand at 374 and 390.
    int base = CvPreview()->height() - kCaptionBaseline - int(lines.size() - 1) * metrics.lineSpacing();
    for (const QString& line : lines) {
        const int left = int((cw - metrics.horizontalAdvance(line)) / 2.0);
        g.setPen(Qt::white);
        g.drawText(left + 1, base + 1, line);
        g.setPen(Qt::black);
        g.drawText(left, base, line);
        base += metrics.lineSpacing();
    }
}

QStringList DialogPrev::CaptionShown() const {
    // ResizePicture counts these lines to reserve room and CvPreview_Paint draws them, so both
    // wrap at the same width: 292 for a canvas 300 wide.
    return CaptionLines(stg_, CvPreview()->fontMetrics(), CvPreview()->width() - 2 * kCaptionMargin);
}

void DialogPrev::SetPreviewPointer(int pointer) {
    // The int carries a ZoomWindow::PreviewPointer value; one that matches no case leaves the
    // pointer as it is.
    switch (ZoomWindow::PreviewPointer(pointer)) {
    case ZoomWindow::PreviewPointer::Unchanged:
        break;
    case ZoomWindow::PreviewPointer::Arrow:
        CvPreview()->unsetCursor();
        break;
    case ZoomWindow::PreviewPointer::MagnifyLarger:
        CvPreview()->setCursor(controls::MagnifyCursor(true));
        break;
    case ZoomWindow::PreviewPointer::MagnifySmaller:
        CvPreview()->setCursor(controls::MagnifyCursor(false));
        break;
    }
}

void DialogPrev::CvPreview_MouseMove(int x, int y) {
    if (RizadiInterface::ZoomWindowVisible) {
        CvPreview()->setCursor(controls::MagnifyCursor(!OptionKey()));
        // The magnifier is told the place in the picture's own pixels: with fit_.l 10 and dratio
        // 2, canvas x 35 gives 50. The point is not limited here, so beside the picture it can be
        // negative or past the edge.
        ZoomWindow::Follow(QPoint(qint32((x - fit_.l) * fit_.dratio), qint32((y - fit_.t) * fit_.dratio)));
        return;
    }
    CvPreview()->unsetCursor();
}

bool DialogPrev::CvPreview_MouseDown(int x, int y, bool contextual) {
    // The magnifier comes before the crop: while its window is open a click goes to it and starts
    // no band. A contextual click counts as one with the Option key.
    if (RizadiInterface::ZoomWindowVisible) {
        SetPreviewPointer(int(ZoomWindow::PreviewClicked(OptionKey() || contextual)));
        return false;
    }
    if (cropping_) {
        // A press beside the picture leaves an earlier band as it was. One on the picture starts a
        // new band with both ends at the same point, and makes the mask for the current fit.
        if (!OnPicture(x, y, fit_)) return false;
        start_ = last_ = QPoint(x, y);
        DrawMask();
        return true;
    }
    return true;
}

void DialogPrev::CvPreview_MouseDrag(int x, int y) {
    if (!cropping_ || QPoint(x, y) == last_) return;
    // The moving end is held to the picture, as the press already was, so the area CvPreview_Paint
    // copies from stays within it.
    last_ = ClampToPicture(QPoint(x, y), fit_);
    CvPreview()->update();
    // Drawing a band already counts as a correction: save and cancel become available, and
    // selecting another item brings up the save question.
    MakeDirty(true);
}

void DialogPrev::CvPreview_DoubleClik() {
    // A movie leaves PicPreview null, so a double click does not open the full-screen view for it.
    // With the magnifier open, the clicks belong to the magnifier.
    if (cropping_ || RizadiStrings::PicPreview.isNull()) return;
    if (RizadiInterface::ZoomWindowVisible) return;
    DialogFullPreview::ShowPreview(RizadiStrings::LastIndex);
}
