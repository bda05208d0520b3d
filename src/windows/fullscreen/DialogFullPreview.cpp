/*
 * Shows one list item at a time, picture or movie, over the whole screen, with zoom, panning,
 * rotation, a caption, a help panel and a slideshow. A change of item sets IndexPreview_ and calls
 * Load, which reads the file; FitToScreenIfPossible then takes its natural size and picks
 * zoomratio, and LireImage turns both into a place on screen. That order matters, since the
 * placing relies on the natural size and the zoom being set. Keys, mouse clicks and the slideshow
 * clock lead into these same steps. The modal entries run their own event loop until the window,
 * which deletes itself on closing, is destroyed.
 */
#include "windows/fullscreen/DialogFullPreview.h"

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/KeyCodes.h"
#include "controls/MagnifyCursor.h"
#include "controls/MediaBackend.h"
#include "controls/MovieController.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/RegularFiles.h"
#include "pictures/PictureWork.h"
#include "platform/MovieInfo.h"
#include "settings/FileFilters.h"
#include "settings/RizadiInterfacePrefs.h"
#include "texts/Constantes.h"
#include "windows/MenuBarView.h"
#include "windows/fullscreen/FullScreenRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QScreen>
#include <QTransform>
#include <QVideoSink>
#include <QWindow>

#include <array>
#include <climits>

using fullscreen::Pixels;

namespace {

// Empties itself when the window is deleted after closing, so Get makes a new window next time and
// Existing returns null meanwhile.
QPointer<DialogFullPreview> g_instance;

using controls::ControlRow;
using controls::Locks;
using controls::Property;

// These wrappers take no argument, so a row of the table can hold the function itself rather than
// a loaded image.
QImage AppIcon256() { return RizadiFichiers::GetAppIcon(256); }
QImage AppIcon257() { return RizadiFichiers::GetAppIcon(257); }
QImage AppIcon259() { return RizadiFichiers::GetAppIcon(259); }
QImage AppIcon264() { return RizadiFichiers::GetAppIcon(264); }

// The window's design (615 x 361, before it takes the screen's size): its
// controls in creation order, which is their stacking order from the bottom.
// The four buttons lie above the window's top edge and never show.
const std::array<ControlRow, 8>& Rows() {
    // Built at the first call and shared by later windows, so nothing belonging to one window may
    // be stored in it.
    static const std::array<ControlRow, 8> rows = [] {
        std::array<ControlRow, 8> r;
        r[0] = {.kind = QStringLiteral("FullPreviewMovie"), .name = QStringLiteral("MoviePlayerFullPreview"),
                .geometry = {20, 68, 215, 169},
                .properties = Locks(true, true, false, false) << Property{QStringLiteral("Visible"), false}};
        // Lies above the movie in the stacking order, which is why LireImage shrinks it to nothing
        // while a movie is shown.
        r[1] = {.kind = QStringLiteral("FullPreviewCanvas"), .name = QStringLiteral("CVPreview"),
                .geometry = {217, 133, 143, 115}, .events = {QStringLiteral("Paint")},
                .properties = Locks(true, true, false, false) << Property{QStringLiteral("AcceptFocus"), false}};
        // Shared by the four buttons. At y -59 and 20 high they end at -39, outside the window
        // even if made visible.
        const controls::PropertyList hidden = Locks(false, true, true, false)
                                              << Property{QStringLiteral("Visible"), false}
                                              << Property{QStringLiteral("AcceptFocus"), false};
        r[2] = {.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelRemove"),
                .geometry = {528, -59, 20, 20}, .helpTag = Constantes::TextClose, .icon = AppIcon259,
                .properties = hidden};
        r[3] = {.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelPrevious"),
                .geometry = {549, -59, 20, 20}, .helpTag = Constantes::PrecedentHTML, .icon = AppIcon257,
                .events = {QStringLiteral("Action")}, .properties = hidden};
        r[4] = {.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelNext"),
                .geometry = {569, -59, 20, 20}, .helpTag = Constantes::SuivantHTML, .icon = AppIcon256,
                .events = {QStringLiteral("Action")}, .properties = hidden};
        r[5] = {.kind = QStringLiteral("BevelButton"), .name = QStringLiteral("BevelClose"),
                .geometry = {589, -59, 20, 20}, .helpTag = Constantes::TextClose, .icon = AppIcon264,
                .events = {QStringLiteral("Action")}, .properties = hidden};
        r[6] = {.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CvLabel"), .geometry = {0, 0, 615, 20},
                .events = {QStringLiteral("Paint")},
                .properties = Locks(true, true, true, false) << Property{QStringLiteral("AcceptFocus"), false}};
        r[7] = {.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CanvasHelp"),
                .geometry = {384, 32, 199, 309}, .events = {QStringLiteral("Paint")},
                .properties = Locks(true, true, false, false) << Property{QStringLiteral("AcceptFocus"), false}};
        return r;
    }();
    return rows;
}

// Text drawn white with a one-pixel black shadow towards the lower right,
// one line per entry from the baseline `y`.
void DrawShadowed(QPainter& g, const QStringList& lines, int x, int y) {
    // The whole text is drawn in black first and then in white, so no shadow covers a letter of a
    // neighbouring line. With x 5 and y 10, the shadow's first baseline starts at (6, 11) and the
    // white one at (5, 10); line i lies i * step lower.
    const int step = g.fontMetrics().lineSpacing();
    for (const auto& [color, offset] : {std::pair{QColor(Qt::black), 1}, std::pair{QColor(Qt::white), 0}}) {
        g.setPen(color);
        for (int i = 0; i < lines.size(); ++i) g.drawText(x + offset, y + offset + i * step, lines[i]);
    }
}

// Asks the system for the keys held now rather than those of the last event, so the pointer timer
// notices a key that sent this window no event.
Qt::KeyboardModifiers LiveModifiers() { return QGuiApplication::queryKeyboardModifiers(); }

}  // namespace

// ---------------------------------------------------------------- the picture canvas

void FullPreviewCanvas::mousePressEvent(QMouseEvent* event) {
    // Stored before the base class takes the press: Event_MouseDown receives a position but no
    // button, and reads the kind of click from here.
    contextual_ = event->button() == Qt::RightButton;
    Canvas::mousePressEvent(event);
}

// Without a handler the press is reported as not taken. Positions are in the canvas's own
// coordinates; the window's handlers map them.
bool FullPreviewCanvas::Event_MouseDown(int x, int y) { return pressed ? pressed({x, y}, contextual_) : false; }

void FullPreviewCanvas::Event_MouseDrag(int x, int y) {
    if (dragged) dragged({x, y});
}

void FullPreviewCanvas::Event_MouseUp(int x, int y) {
    if (released) released({x, y});
}

// ---------------------------------------------------------------- the movie's picture

FullPreviewMovie::FullPreviewMovie(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
    // Promises Qt that each paint covers the whole widget, so nothing is erased beforehand.
    // paintEvent keeps this by filling with black when there is no picture and by stretching the
    // frame over the full rectangle otherwise.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // The mouse's moves over the movie go on to the view (a widget that does
    // not track the mouse drops them), which shows the pointer as it does
    // over a picture.
    setMouseTracking(true);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // Just the newest frame is kept. Since update() merges pending repaints, frames that
        // arrive faster than the widget paints are skipped rather than queued.
        frame_ = frame;
        update();
    });
}

void FullPreviewMovie::Clear() {
    // An invalid frame makes paintEvent fill with black; without this the last frame of the
    // stopped movie would stay on screen.
    frame_ = QVideoFrame();
    update();
}

void FullPreviewMovie::SetTurn(int degrees) {
    // The angle is applied while painting, so it affects the frame already held as well as later
    // ones. It stays in force until the next call; Load sets it for each movie it can read.
    turn_ = degrees;
    update();
}

void FullPreviewMovie::paintEvent(QPaintEvent* event) {
    QPainter g(this);
    QImage picture = frame_.isValid() ? frame_.toImage() : QImage();
    // Turned before it is stretched: with 90 degrees a 1920 x 1080 frame becomes 1080 x 1920.
    if (turn_ != 0 && !picture.isNull()) picture = picture.transformed(QTransform().rotate(turn_));
    if (picture.isNull()) {
        g.fillRect(event->rect(), Qt::black);
        return;
    }
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Stretches without regard to proportions; the widget's geometry, set by LireImage, has to
    // carry the right shape.
    g.drawImage(rect(), picture);
}

// ---------------------------------------------------------------- the window

DialogFullPreview& DialogFullPreview::Get() {
    // The reference is good until the window closes and deletes itself, so callers that go on
    // running events should hold a QPointer, as RunModal does.
    if (!g_instance) g_instance = new DialogFullPreview();
    return *g_instance;
}

// Makes no window: the result is null when none exists.
DialogFullPreview* DialogFullPreview::Existing() { return g_instance.data(); }

DialogFullPreview::DialogFullPreview() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    // Closing leads to deletion, and the deletion is what ends the loop in RunModal.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setObjectName(QStringLiteral("DialogFullPreview"));
    setWindowTitle(Constantes::FullPreviewTitle());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Base, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);
    // Moves without a pressed button have to arrive too, as they bring back a hidden pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    controls::ApplyWindowProperties(this, {{QStringLiteral("Width"), 615},
                                           {QStringLiteral("Height"), 361},
                                           {QStringLiteral("MinWidth"), 64},
                                           {QStringLiteral("MinHeight"), 64}});

    // Before the movie control, which starts the media backend.
    controls::UseFfmpegMediaBackend();
    // The kinds named in Rows() must be registered before CreateControls runs, because the rows
    // refer to them by name.
    controls::RegisterControlKind(QStringLiteral("FullPreviewCanvas"),
                                  [](QWidget* parent) { return new FullPreviewCanvas(parent); });
    controls::RegisterControlKind(QStringLiteral("FullPreviewMovie"),
                                  [](QWidget* parent) { return new FullPreviewMovie(parent); });
    controls::ControlHandlers handlers;
    // Wraps a painting method as a control handler; an event that carries no painter is dropped.
    const auto paint = [](void (DialogFullPreview::*handler)(QPainter&), DialogFullPreview* self) {
        return [self, handler](const controls::ControlEvent& e) {
            if (e.graphics) (self->*handler)(*e.graphics);
        };
    };
    handlers.Add(QStringLiteral("CVPreview_Paint"), paint(&DialogFullPreview::CVPreview_Paint, this));
    handlers.Add(QStringLiteral("CvLabel_Paint"), paint(&DialogFullPreview::CvLabel_Paint, this));
    handlers.Add(QStringLiteral("CanvasHelp_Paint"), paint(&DialogFullPreview::CanvasHelp_Paint, this));
    handlers.Add(QStringLiteral("BevelPrevious_Action"), [this](const controls::ControlEvent&) { Decrement(); });
    handlers.Add(QStringLiteral("BevelNext_Action"), [this](const controls::ControlEvent&) { Increment(); });
    handlers.Add(QStringLiteral("BevelClose_Action"), [this](const controls::ControlEvent&) { CloseTheWindow(); });
    controls::CreateControls(this, Rows(), handlers, controls_);

    // The canvases are named for what they show, and erased to the
    // window's black before each paint.
    CVPreview()->setAccessibleName(Constantes::FullPreviewPicture());
    MoviePlayerFullPreview()->setAccessibleName(Constantes::FullPreviewMovie());
    CvLabel()->setAccessibleName(Constantes::FullPreviewCaption());
    CanvasHelp()->setAccessibleName(Constantes::FullPreviewHelp());
    // Both lie over the picture. Letting the mouse through keeps clicks and drags on the text
    // working as if on the picture below.
    for (QWidget* canvas : {static_cast<QWidget*>(CvLabel()), static_cast<QWidget*>(CanvasHelp())}) {
        canvas->setAutoFillBackground(true);
        canvas->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    // The movie's controller bar, above the movie and under the caption
    // and the help, in the desktop's colours rather than the view's black.
    // Its controls take no focus: typed keys stay the view's.
    controller_ = new controls::MovieController(this);
    controller_->setObjectName(QStringLiteral("MovieController"));
    QPalette desktop = QApplication::palette();
    desktop.setResolveMask(~QPalette::ResolveMask(0));  // every colour its own, none the view's
    controller_->setPalette(desktop);
    controller_->setAutoFillBackground(true);
    controller_->stackUnder(CvLabel());
    controller_->hide();
    // Reaches just the children that exist by now, so it has to follow the controller's
    // construction.
    for (QWidget* control : controller_->findChildren<QWidget*>()) control->setFocusPolicy(Qt::NoFocus);

    FullPreviewCanvas* canvas = CVPreview();
    // Positions are mapped to the window because a drag moves the canvas itself: in canvas
    // coordinates the starting point would shift along with the picture.
    canvas->pressed = [this](QPoint at, bool contextual) {
        return CVPreview_MouseDown(CVPreview()->mapTo(this, at), contextual);
    };
    canvas->dragged = [this](QPoint at) { CVPreview_MouseDrag(CVPreview()->mapTo(this, at)); };
    canvas->released = [this](QPoint at) { CVPreview_MouseUp(CVPreview()->mapTo(this, at)); };
    connect(canvas, &controls::Canvas::MouseMove, this, &DialogFullPreview::ShowPointerIfMoved);
    connect(canvas, &controls::Canvas::MouseEnter, this, &DialogFullPreview::ShowPointerIfMoved);
    connect(canvas, &controls::Canvas::MouseExit, this, [this] { setCursor(Qt::ArrowCursor); });

    // The pointer follows the modifier keys, which move no mouse.
    timerMouse_.setInterval(100);
    connect(&timerMouse_, &QTimer::timeout, this, &DialogFullPreview::ApplyPointer);
    timerMouse_.start();
    // The slideshow clock runs as long as the window, slideshow or not.
    if (SlideshowClock) {
        SlideshowClock(this, [self = QPointer<DialogFullPreview>(this)] {
            if (self) self->TimerDiaporamaAuto_Action();
        });
    } else {
        clock_.setInterval(1000);
        connect(&clock_, &QTimer::timeout, this, &DialogFullPreview::TimerDiaporamaAuto_Action);
        clock_.start();
    }

    // The menu's close goes straight to close(), unlike CloseTheWindow, which first selects the
    // shown item in the main list.
    Handlers().Add(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
}

QMediaPlayer* DialogFullPreview::Player() {
    // Built on demand, so showing pictures alone starts no player. Later calls return the same
    // one, which the window owns.
    if (player_) return player_;
    // Made at the first movie.
    player_ = new QMediaPlayer(this);
    controls::FollowAudioOutputs(player_);
    player_->setVideoOutput(MoviePlayerFullPreview()->VideoSink());
    controller_->SetPlayer(player_);
    // A pause on the controller is a stop, as the movie's end is.
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::PlayingState)
            MoviePlayerFullPreview_Play();
        else if (!stoppingMovie_)
            MoviePlayerFullPreview_Stop();
    });
    return player_;
}

DialogFullPreview::~DialogFullPreview() {
    // Covers a window deleted without being closed. The flag keeps the state change sent by stop()
    // from calling back into the slideshow during destruction.
    if (player_) {
        stoppingMovie_ = true;
        player_->stop();
    }
}

// Looked up by name on each call, so the string and the class must agree with the row in Rows()
// and its registered kind.
FullPreviewCanvas* DialogFullPreview::CVPreview() const {
    return controls_.As<FullPreviewCanvas>(QStringLiteral("CVPreview"));
}
FullPreviewMovie* DialogFullPreview::MoviePlayerFullPreview() const {
    return controls_.As<FullPreviewMovie>(QStringLiteral("MoviePlayerFullPreview"));
}
controls::Canvas* DialogFullPreview::CvLabel() const { return controls_.As<controls::Canvas>(QStringLiteral("CvLabel")); }
controls::Canvas* DialogFullPreview::CanvasHelp() const {
    return controls_.As<controls::Canvas>(QStringLiteral("CanvasHelp"));
}

// ---------------------------------------------------------------- entries

namespace {

void RunModal(qint32 index, bool automatic) {
    // Opening can run events that close the window. The guarded pointer then turns null, and
    // waiting would have no end, as the destroyed signal has already gone out.
    QPointer<DialogFullPreview> window = &DialogFullPreview::Get();
    window->Open(index, automatic);
    if (!window) return;
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void DialogFullPreview::ShowPreview(qint32 index) { RunModal(index, false); }

void DialogFullPreview::showAutomaticDiaporama(qint32 index) { RunModal(index, true); }

void DialogFullPreview::Open(qint32 index, bool automatic) {
    IndexPreview_ = index;
    // The flag only switches the slideshow on: false does not end one already running in an open
    // window.
    if (automatic) IsAutoDiaporama = true;
    // The screen of the window in front (the main window), else the main one.
    const QWidget* front = QApplication::activeWindow();
    QScreen* screen = front && front != this ? front->screen() : QGuiApplication::primaryScreen();
    setWindowModality(Qt::ApplicationModal);
    if (screen) {
        // Makes the native window now; before that windowHandle() is null and the screen could not
        // be chosen. The geometry follows, so that going full screen happens on the chosen screen.
        create();
        if (QWindow* handle = windowHandle()) handle->setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    // The help and the item are placed once the window has been shown. Should the final size
    // arrive later, resizeEvent places both again.
    PlaceHelp();
    Load();
}

// ---------------------------------------------------------------- items

void DialogFullPreview::Increment() {
    // Next decides what follows at the end of the list, and Previous does so at its start; an
    // index without an item is shown as unreadable.
    IndexPreview_ = fullscreen::Next(IndexPreview_, RizadiFichiers::n);
    Load();
}

void DialogFullPreview::Decrement() {
    IndexPreview_ = fullscreen::Previous(IndexPreview_, RizadiFichiers::n);
    Load();
}

void DialogFullPreview::GoFirst() {
    IndexPreview_ = 0;
    Load();
}

void DialogFullPreview::GoLast() {
    // The last item has index n itself, so n is not a count here: with n = 9 the items run from 0
    // to 9. A negative n gives index 0.
    IndexPreview_ = std::max<qint32>(RizadiFichiers::n, 0);
    Load();
}

void DialogFullPreview::Load() {
    // Cleared on every load, so that returning to the window reads the item once and not again at
    // the next activation event.
    deactivated_ = false;
    const MyImageItemRef item = RizadiFichiers::ItemAt(IndexPreview_);
    const framework::FolderItem file = item ? item->Chemin : framework::FolderItem();
    QString movie;
    QImage picture;
    QSize movieSize;
    // A missing item or file shows as an unreadable one.
    if (!file.IsNil()) {
        const QString path = file.AbsolutePath();
        // The filter decides which reader is used. A movie whose information can't be read, or a
        // picture that fails to decode, leaves both results empty and is shown as unreadable.
        if (RizadiFichiers::FiltrerMovie(file)) {
            const platform::MovieInfo info = platform::readMovieInfo(path);
            if (info.ok) {
                movie = path;
                // Narrows 64-bit sizes without wrapping round: a negative width becomes 0 and one
                // above 2147483647 becomes 2147483647.
                movieSize = QSize(int(std::clamp<qint64>(info.width, 0, INT_MAX)),
                                  int(std::clamp<qint64>(info.height, 0, INT_MAX)));
                MoviePlayerFullPreview()->SetTurn(info.turn);
            }
        } else {
            picture = pictures::decodePicture(path);
        }
    }
    // Compared before MyMovie is replaced. Reading the same movie again, for example on returning
    // to the window, lets it go on from where it is, while a picture or another movie stops it.
    if (movie.isEmpty() || movie != MyMovie) StopMovie();
    // At most one of PicPreview and MyMovie is set from here on. The other methods tell picture,
    // movie and unreadable item apart by testing the picture first, then the path.
    PicPreview = picture;
    MyMovie = movie;
    movieSize_ = movieSize;
    // The painter recognises its reduced copy by size alone, so a new picture shown at the same
    // size would otherwise appear as the old one.
    scaled_ = QImage();
    FitToScreenIfPossible();
    LireImage();
    CVPreview()->update();
    CvLabel()->update();
}

bool DialogFullPreview::ReadNaturalSize() {
    // With nothing readable the previous size stays and false is returned, which makes the callers
    // leave zoomratio alone.
    if (PicPreview.isNull() && MyMovie.isEmpty()) return false;
    const QSize natural = PicPreview.isNull() ? movieSize_ : PicPreview.size();
    DeltaW = natural.width();
    DeltaH = natural.height();
    return true;
}

void DialogFullPreview::FitToScreenIfPossible() {
    // The opening zoom takes the fit preferences into account; FitToScreen, behind the fit
    // command, does not consult them.
    if (ReadNaturalSize())
        zoomratio = fullscreen::InitialZoom(Screen(), {DeltaW, DeltaH}, fullscreen::CurrentFitPrefs());
}

void DialogFullPreview::LireImage() {
    const QSize window = Screen();
    if (!PicPreview.isNull() || !MyMovie.isEmpty()) {
        // Place is not told where the canvas stands now, so panning is given up at each new
        // layout, whether after a zoom, a turn or a resize.
        const fullscreen::Shown shown = fullscreen::Place(window, {DeltaW, DeltaH}, zoomratio);
        DestW = shown.width;
        DestH = shown.height;
        l = shown.left;
        t = shown.top;
    }
    FullPreviewMovie* player = MoviePlayerFullPreview();
    if (!PicPreview.isNull()) {
        // The canvas takes the full scaled size even where that exceeds the window. Panning is
        // then just a matter of moving the widget.
        CVPreview()->setGeometry(l, t, Pixels(DestW), Pixels(DestH));
        player->setVisible(false);
        controller_->hide();
        ObscureCursor();
    } else if (!MyMovie.isEmpty()) {
        // The media library opens the file itself: only a regular file is
        // given to it (a pipe or a device would hold it up).
        const QUrl source = framework::IsRegularFile(MyMovie) ? QUrl::fromLocalFile(MyMovie) : QUrl();
        // Setting the source again would start the movie over, so a zoom or a resize leaves it
        // untouched. Player() creates the player if needed, which makes the direct uses of player_
        // below valid. The flag hides the state changes that a new source causes.
        if (Player()->source() != source) {
            stoppingMovie_ = true;
            player_->setSource(source);
            stoppingMovie_ = false;
        }
        player->setGeometry(l, t, Pixels(DestW), Pixels(DestH));
        player->setVisible(true);
        controller_->setGeometry(
            fullscreen::ControllerPlace(window, player->geometry(), controls::MovieController::BarHeight()));
        controller_->SetPlayable(true);
        controller_->show();
        // The canvas lies above the movie and would otherwise cover it and take its mouse events.
        CVPreview()->resize(0, 0);
        ObscureCursor();
        player_->play();
    } else {
        // Fills the window so that the message for an unreadable item can be centred in it. The
        // pointer is not hidden in this case.
        CVPreview()->setGeometry(0, 0, window.width(), window.height());
        player->resize(0, 0);
        controller_->hide();
    }
}

void DialogFullPreview::Turn(bool clockwise) {
    // A movie is not turned, nor an unreadable item.
    if (MoviePlayerFullPreview()->isVisible() || PicPreview.isNull()) return;
    // Turns the copy in memory; the file stays as it is, and the next Load brings back the
    // original orientation. A 4000 x 3000 picture becomes 3000 x 4000, so it has to be fitted
    // anew.
    PicPreview = PicPreview.transformed(QTransform().rotate(clockwise ? 90 : -90));
    // Needed even where the shown size doesn't change: a square picture keeps its size when
    // turned, and the painter would go on using the unturned copy.
    scaled_ = QImage();
    FitToScreenIfPossible();
    LireImage();
    CVPreview()->update();
    CvLabel()->update();
}

void DialogFullPreview::Rotation() { Turn(true); }
void DialogFullPreview::RotationBack() { Turn(false); }

void DialogFullPreview::CloseTheWindow() {
    // The main list follows to the item last shown. The port may be absent, in which case the
    // window just closes.
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->imageListSelectRow(IndexPreview_);
    close();
}

// ---------------------------------------------------------------- zoom, fit and pan

void DialogFullPreview::ZoomPlus() {
    // The caption states the zoom and is repainted explicitly; the canvas repaints through its
    // change of size.
    zoomratio = fullscreen::ZoomIn(zoomratio);
    LireImage();
    CvLabel()->update();
}

void DialogFullPreview::ZoomMoins() {
    zoomratio = fullscreen::ZoomOut(zoomratio);
    LireImage();
    CvLabel()->update();
}

void DialogFullPreview::ZoomZero() {
    zoomratio = 1.0;
    LireImage();
    CvLabel()->update();
}

void DialogFullPreview::ZoomFull() {
    FitToScreen();
    LireImage();
    CvLabel()->update();
}

void DialogFullPreview::FitToScreen() {
    if (ReadNaturalSize()) zoomratio = fullscreen::FitRatio(Screen(), {DeltaW, DeltaH});
}

void DialogFullPreview::MoveUp() {
    // Panning moves the canvas and leaves l and t as they are. The step is worked out from the
    // position, the window's extent and the shown extent along one axis; the other coordinate is
    // kept.
    QWidget* c = CVPreview();
    c->move(c->x(), fullscreen::StepTowardsStart(c->y(), Screen().height(), DestH));
}

void DialogFullPreview::MoveDown() {
    QWidget* c = CVPreview();
    c->move(c->x(), fullscreen::StepTowardsEnd(c->y(), Screen().height(), DestH));
}

void DialogFullPreview::MoveLeft() {
    QWidget* c = CVPreview();
    c->move(fullscreen::StepTowardsStart(c->x(), Screen().width(), DestW), c->y());
}

void DialogFullPreview::MoveRight() {
    QWidget* c = CVPreview();
    c->move(fullscreen::StepTowardsEnd(c->x(), Screen().width(), DestW), c->y());
}

void DialogFullPreview::GoHome() {
    QWidget* c = CVPreview();
    // An empty result means there is no edge to go to, and the canvas stays where it is.
    if (const auto left = fullscreen::EdgeStart(Screen().width(), DestW)) c->move(*left, c->y());
}

void DialogFullPreview::GoEnd() {
    QWidget* c = CVPreview();
    if (const auto left = fullscreen::EdgeEnd(Screen().width(), DestW)) c->move(*left, c->y());
}

void DialogFullPreview::GoPageUp() {
    QWidget* c = CVPreview();
    if (const auto top = fullscreen::EdgeStart(Screen().height(), DestH)) c->move(c->x(), *top);
}

void DialogFullPreview::GoPageDown() {
    QWidget* c = CVPreview();
    if (const auto top = fullscreen::EdgeEnd(Screen().height(), DestH)) c->move(c->x(), *top);
}

bool DialogFullPreview::Overflows() const { return fullscreen::Overflows(Screen(), DestW, DestH); }

// ---------------------------------------------------------------- slideshow and movies

void DialogFullPreview::StartStopDiaporama() {
    // The first call starts the slideshow and later ones switch between paused and running: off,
    // running, paused, running. It is not switched off again while the window lives.
    if (IsAutoDiaporama) {
        Pause = !Pause;
    } else {
        IsAutoDiaporama = true;
        Pause = false;
    }
    CvLabel()->update();
}

void DialogFullPreview::TimerDiaporamaAuto_Action() {
    // Ticks during a pause or a playing movie aren't counted, so the item's remaining time is kept
    // over a pause.
    if (Pause || MoovieIsPlaying || !IsAutoDiaporama) return;
    if (fullscreen::SlideshowTick(secondes, fullscreen::SlideshowSeconds(RizadiInterface::DiaporamaPeriod))) {
        Increment();
        // Reset after the new item is loaded, so that its full period begins now, whatever the
        // loading did to the count.
        secondes = 0;
    }
}

void DialogFullPreview::MoviePlayerFullPreview_Play() {
    if (IsAutoDiaporama) MoovieIsPlaying = true;
}

void DialogFullPreview::MoviePlayerFullPreview_Stop() {
    // Outside a slideshow the end of a movie leaves it on screen.
    if (!IsAutoDiaporama) return;
    MoovieIsPlaying = false;
    // The next tick moves on.
    secondes = fullscreen::SlideshowSeconds(RizadiInterface::DiaporamaPeriod);
}

void DialogFullPreview::StopMovie() {
    // There is no player before the first movie, yet the steps after this block apply to pictures
    // as well.
    if (player_) {
        stoppingMovie_ = true;
        player_->stop();
        // Lets go of the file. It also makes the source differ in LireImage, so the same movie
        // chosen again later is loaded from its start.
        player_->setSource(QUrl());
        stoppingMovie_ = false;
    }
    MoviePlayerFullPreview()->Clear();
    controller_->SetPlayable(false);
    // A movie the view stops is no longer playing.
    MoovieIsPlaying = false;
}

// ---------------------------------------------------------------- labels and help

QString DialogFullPreview::CaptionText() const {
    fullscreen::CaptionState state;
    const MyImageItemRef item = RizadiFichiers::ItemAt(IndexPreview_);
    // Without an item the path stays empty; the index and the count are passed on regardless.
    if (item && !item->Chemin.IsNil()) state.path = item->Chemin.AbsolutePath();
    state.index = IndexPreview_;
    state.n = RizadiFichiers::n;
    state.readable = !PicPreview.isNull() || !MyMovie.isEmpty();
    state.zoom = zoomratio;
    state.slideshow = IsAutoDiaporama;
    state.paused = Pause;
    return fullscreen::Caption(state);
}

void DialogFullPreview::CVPreview_Paint(QPainter& g) {
    if (!PicPreview.isNull()) {
        const QSize shown(Pixels(DestW), Pixels(DestH));
        // Nothing to draw at a zero size, which would also be a zero divisor further down.
        if (shown.isEmpty()) return;
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSize window = Screen();
        // The reduced copy may hold at most four windows' worth of pixels. On 1920 x 1080 that is
        // 8294400: a 6000 x 4000 picture at half size has 6000000 and is copied, at full size it
        // has 24000000 and is drawn in part. The products are 64-bit, as a large zoom would
        // overflow an int.
        if (shown.width() <= PicPreview.width() && shown.height() <= PicPreview.height() &&
            qint64(shown.width()) * shown.height() <= 4 * qint64(window.width()) * window.height()) {
            // Reduced: an area-averaged copy at the shown size, made once.
            if (scaled_.size() != shown)
                scaled_ = PicPreview.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            g.drawImage(0, 0, scaled_);
            return;
        }
        // Enlarged (or too large to copy whole): only the part on screen,
        // scaled from the picture.
        QWidget* canvas = CVPreview();
        // The window's area seen from the canvas: with the canvas at (-500, -200) it starts at
        // (500, 200). Cutting it to the canvas leaves what can be seen.
        const QRect visible = QRect(-canvas->pos(), window).intersected(canvas->rect());
        if (visible.isEmpty()) return;
        // Picture pixels per shown pixel. At twice the natural size this is 0.5, so the visible x
        // of 500 reads from x 250 in the picture.
        const double sx = DeltaW / DestW, sy = DeltaH / DestH;
        const QRectF source(visible.x() * sx, visible.y() * sy, visible.width() * sx, visible.height() * sy);
        g.drawImage(QRectF(visible), PicPreview, source);
    } else if (!MyMovie.isEmpty()) {
        g.eraseRect(QRectF(0, 0, DestW, DestH));
    } else {
        const QString text = Constantes::TextUnreadable();
        const QSize window = Screen();
        g.setPen(Qt::white);
        g.drawText(Pixels((window.width() - g.fontMetrics().horizontalAdvance(text)) / 2.0),
                   Pixels(window.height() / 2.0), text);
    }
}

void DialogFullPreview::CvLabel_Paint(QPainter& g) { DrawShadowed(g, {CaptionText()}, 5, 10); }

void DialogFullPreview::PlaceHelp() {
    QWidget* help = CanvasHelp();
    const QFontMetrics metrics(help->font());
    const QStringList lines = fullscreen::HelpLines();
    int widest = 0;
    // The panel is as wide as its longest line, measured in its own font, plus 25 pixels. With a
    // widest line of 300 and 20 lines of 16 pixels it becomes 325 x 345.
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = widest + 25;
    const int height = metrics.lineSpacing() * int(lines.size()) + 25;
    // 50 pixels in from the right and bottom edges of the screen's
    // available area, in the window's coordinates.
    QRect available(QPoint(0, 0), Screen());
    // The available area comes in desktop coordinates and is shifted by the screen's corner. On a
    // second screen at (1920, 0), an area starting at (1920, 25) becomes (0, 25); with 1920 x 1055
    // available, a 325 x 345 panel lands at (1545, 685).
    if (const QScreen* screen = this->screen())
        available = screen->availableGeometry().translated(-screen->geometry().topLeft());
    // Adds left and width rather than using right(), which in QRect lies one pixel further in.
    help->setGeometry(available.left() + available.width() - width - 50,
                      available.top() + available.height() - height - 50, width, height);
    help->setVisible(!RizadiInterface::DoNotShowFullscreenHelp);
    help->update();
}

void DialogFullPreview::CanvasHelp_Paint(QPainter& g) {
    if (RizadiInterface::DoNotShowFullscreenHelp) return;
    DrawShadowed(g, fullscreen::HelpLines(), 5, 10);
}

void DialogFullPreview::ShowHideHelp() {
    // Changes the setting shared by the program, not a state of this window, so the next
    // full-screen view opens with the same choice.
    RizadiInterface::DoNotShowFullscreenHelp = !RizadiInterface::DoNotShowFullscreenHelp;
    PlaceHelp();
}

// ---------------------------------------------------------------- keyboard

bool DialogFullPreview::Event_KeyDown(int code) {
    using fullscreen::Command;
    // The result is false for handled keys too; keyPressEvent has accepted the event by then and
    // ignores it.
    switch (fullscreen::CommandForKey(code)) {
    case Command::Next: Increment(); break;
    case Command::Previous: Decrement(); break;
    case Command::MoveLeft: MoveLeft(); break;
    case Command::MoveRight: MoveRight(); break;
    case Command::MoveUp: MoveUp(); break;
    case Command::MoveDown: MoveDown(); break;
    case Command::GoHome: GoHome(); break;
    case Command::GoEnd: GoEnd(); break;
    case Command::GoPageUp: GoPageUp(); break;
    case Command::GoPageDown: GoPageDown(); break;
    case Command::ZoomIn: ZoomPlus(); break;
    case Command::ZoomOut: ZoomMoins(); break;
    case Command::ActualSize: ZoomZero(); break;
    case Command::Close: CloseTheWindow(); break;
    case Command::Help: ShowHideHelp(); break;
    case Command::Fit: ZoomFull(); break;
    case Command::Slideshow: StartStopDiaporama(); break;
    case Command::RotateClockwise: Rotation(); break;
    case Command::RotateBack: RotationBack(); break;
    case Command::None: break;
    }
    return false;
}

void DialogFullPreview::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // Any key held with Control ends in this branch, so it can't trigger a view command such as
    // next or zoom.
    if (event->modifiers() & Qt::ControlModifier) {
        // The menu bar is hidden behind the view: its shortcuts are taken
        // here, each after the menu update, as the bar's own are.
        framework::MenuBar* bar = framework::ApplicationMenuBar();
        framework::MenuItem* close = bar ? bar->FindItem(QStringLiteral("FileClose")) : nullptr;
        if (close && QKeySequence(event->keyCombination()) == MenuBarView::Shortcut(close->KeyboardShortcut())) {
            // The item's enabled state may still be that of another window, so it is brought up to
            // date before being asked for.
            framework::EnableMenuItems(this);
            if (close->Enabled()) framework::ChooseMenuItem(*close, this);
        }
        return;
    }
    // Alt with R gets its code here, without going through KeyCode. A negative code stands for a
    // key that has no meaning to the view.
    const bool turnBack = (event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_R;
    const int code = turnBack ? 174 : controls::KeyCode(event);
    if (code >= 0) Event_KeyDown(code);
}

void DialogFullPreview::Event_EnableMenuItems() {
    // Menu bar and items are looked up by name and may be absent. While this view answers for the
    // menu, closing is possible and quitting is not.
    framework::MenuBar* bar = framework::ApplicationMenuBar();
    if (!bar) return;
    if (framework::MenuItem* item = bar->FindItem(QStringLiteral("FileClose"))) item->SetEnabled(true);
    if (framework::MenuItem* item = bar->FindItem(QStringLiteral("FileQuit"))) item->SetEnabled(false);
    if (framework::MenuItem* item = bar->FindItem(QStringLiteral("EditHelpReload"))) item->SetEnabled(false);
}

// ---------------------------------------------------------------- mouse

bool DialogFullPreview::CVPreview_MouseDown(QPoint at, bool contextual) {
    // Taken without noting a starting point: these clicks zoom, and CVPreview_MouseUp does that on
    // release.
    if (LiveModifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
    if (Overflows()) {
        CVPreview()->setCursor(Qt::ClosedHandCursor);
        // Stopped for the length of the drag, as the next poll would replace the closed hand;
        // PointerFor is not told that a button is down.
        timerMouse_.stop();
    } else {
        CVPreview()->setCursor(Qt::ArrowCursor);
    }
    // Pointer and canvas positions at the press, from which the whole drag is computed.
    OldX = at.x();
    OldY = at.y();
    OldTop = CVPreview()->y();
    OldLeft = CVPreview()->x();
    // A right press is not taken, which leaves it to the window's mousePressEvent and so shows the
    // previous item.
    return !contextual;
}

void DialogFullPreview::CVPreview_MouseDrag(QPoint at) {
    // Small movements don't count, so a slightly shaky click remains a click. CVPreview_MouseUp
    // applies the same test.
    if (!fullscreen::MovedFrom(at, {OldX, OldY})) return;
    QWidget* c = CVPreview();
    const QSize window = Screen();
    // Computed from the press and not from the last move, so rounding can't add up. With the
    // canvas at -200 and the pointer going from 900 to 850, the shift is -50, towards -250. An
    // axis on which the item fits the window stays put.
    if (window.width() < DestW) c->move(fullscreen::DragTo(OldLeft, at.x(), OldX, window.width(), DestW), c->y());
    if (window.height() < DestH) c->move(c->x(), fullscreen::DragTo(OldTop, at.y(), OldY, window.height(), DestH));
}

void DialogFullPreview::CVPreview_MouseUp(QPoint at) {
    // The keys count as they are at release, and Control wins if Alt is held too.
    const Qt::KeyboardModifiers keys = LiveModifiers();
    if (keys & Qt::ControlModifier) {
        ZoomPlus();
        return;
    }
    if (keys & Qt::AltModifier) {
        ZoomMoins();
        return;
    }
    // Ends a pan without changing the item. A drag on a picture that fits the window moves nothing
    // and falls through to the click below, which shows the next item.
    if (fullscreen::MovedFrom(at, {OldX, OldY}) && Overflows()) {
        CVPreview()->setCursor(Qt::OpenHandCursor);
        timerMouse_.start();
        return;
    }
    CVPreview()->setCursor(Qt::ArrowCursor);
    timerMouse_.start();
    Increment();
}

void DialogFullPreview::mousePressEvent(QMouseEvent* event) {
    // The black area around the item: a right click shows the previous one.
    event->accept();
    if (event->button() == Qt::RightButton) Decrement();
}

void DialogFullPreview::mouseMoveEvent(QMouseEvent* event) {
    ShowPointerIfMoved();
    QWidget::mouseMoveEvent(event);
}

void DialogFullPreview::ShowPointerIfMoved() {
    // Only a move of the mouse brings the pointer back: the window or a
    // canvas appearing under a still pointer reports an entry or a move too.
    if (obscured_) {
        if (QCursor::pos() == obscuredAt_) return;
        obscured_ = false;
        // ApplyPointer sets just the canvas's cursor, so the blank ones of the window and the
        // movie are undone here.
        setCursor(Qt::ArrowCursor);
        MoviePlayerFullPreview()->setCursor(Qt::ArrowCursor);
    }
    ApplyPointer();
}

void DialogFullPreview::ApplyPointer() {
    // Without this the timer would bring a hidden pointer back within 100 ms.
    if (obscured_) return;
    const Qt::KeyboardModifiers keys = LiveModifiers();
    switch (fullscreen::PointerFor(keys & Qt::ControlModifier, keys & Qt::AltModifier, Overflows())) {
    case fullscreen::Pointer::MagnifyLarger: CVPreview()->setCursor(controls::MagnifyCursor(true)); break;
    case fullscreen::Pointer::MagnifySmaller: CVPreview()->setCursor(controls::MagnifyCursor(false)); break;
    case fullscreen::Pointer::OpenHand: CVPreview()->setCursor(Qt::OpenHandCursor); break;
    case fullscreen::Pointer::ClosedHand: CVPreview()->setCursor(Qt::ClosedHandCursor); break;
    case fullscreen::Pointer::Arrow: CVPreview()->setCursor(Qt::ArrowCursor); break;
    }
}

void DialogFullPreview::ObscureCursor() {
    obscured_ = true;
    // The position is what ShowPointerIfMoved compares with to tell a real move from an event sent
    // under a resting mouse.
    obscuredAt_ = QCursor::pos();
    setCursor(Qt::BlankCursor);
    // Canvas and movie get cursors of their own elsewhere and then no longer inherit the window's,
    // so each is blanked separately.
    CVPreview()->setCursor(Qt::BlankCursor);
    MoviePlayerFullPreview()->setCursor(Qt::BlankCursor);
}

// ---------------------------------------------------------------- window events

void DialogFullPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Coming back to the window reads the item again, at its fitted scale.
    if (!isActiveWindow())
        deactivated_ = true;
    else if (deactivated_)
        Load();
}

void DialogFullPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The screen's size arrives: the item is fitted to it anew.
    if (!isVisible()) return;
    FitToScreenIfPossible();
    LireImage();
    PlaceHelp();
}

void DialogFullPreview::closeEvent(QCloseEvent* event) {
    // Deletion comes later, from the event loop, so sound, polling and slideshow are ended here
    // rather than left to the destructor. Stopping clock_ is harmless where it was not started.
    StopMovie();
    timerMouse_.stop();
    clock_.stop();
    event->accept();
}
