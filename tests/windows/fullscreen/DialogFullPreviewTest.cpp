// The full-screen view as a window: it covers the screen, fits and places
// each item, moves through the items with the keys and the mouse, pans and
// zooms, turns the picture in its own copy only, shows the unreadable
// message, runs the slideshow on an injected clock, and closes back to the
// main window.
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/MovieController.h"
#include "document/DocumentState.h"
#include "document/TinyMovie.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/AccessibleCheck.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/fullscreen/DialogFullPreview.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVideoSink>
#include <QWindow>

#include <functional>

namespace {

class SelectionPort : public RizadiInterface::WindowPort {
public:
    QList<int> selected;
    void imageListSelectRow(int row) override { selected << row; }
};

class FullScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        screen = QGuiApplication::primaryScreen()->geometry().size();
        // Item 0 twice the screen each way, item 1 a quarter of it, item 2 a
        // damaged file.
        ASSERT_TRUE(testsupport::makePicture(Path("big.png"), 2 * screen.width(), 2 * screen.height(),
                                             QColor(30, 90, 200)));
        ASSERT_TRUE(testsupport::makePicture(Path("small.png"), screen.width() / 4, screen.height() / 4,
                                             QColor(220, 180, 30)));
        ASSERT_TRUE(testsupport::writeFile(Path("damaged.jpg"), QByteArray("\xFF\xD8 not a picture")));
        RizadiFichiers::MyImageFiles.clear();
        for (const char* name : {"big.png", "small.png", "damaged.jpg"}) {
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = framework::FolderItem(Path(name));
            RizadiFichiers::MyImageFiles.push_back(item);
        }
        RizadiFichiers::n = 2;
        RizadiInterface::ShowDiaporamaFitToScreen = true;
        RizadiInterface::FitIfBigger = true;
        RizadiInterface::FitIfSmaller = false;
        RizadiInterface::DiaporamaPeriod = 2;
        RizadiInterface::DoNotShowFullscreenHelp = false;
        DialogFullPreview::SlideshowClock = [this](QObject*, std::function<void()> tick) { this->tick = tick; };
        RizadiInterface::SetWindowPort(&port);
    }
    void TearDown() override {
        delete DialogFullPreview::Existing();
        DialogFullPreview::SlideshowClock = nullptr;
        RizadiInterface::SetWindowPort(nullptr);
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiInterface::DoNotShowFullscreenHelp = false;
        RizadiStrings::ExtMOV = false;
    }
    QString Path(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }
    DialogFullPreview& Open(qint32 index, bool automatic = false) {
        DialogFullPreview& window = DialogFullPreview::Get();
        window.Open(index, automatic);
        return window;
    }
    // A movie (with a sound track when asked) as item 3.
    void AddMovie(bool withSound = false, QSize size = {64, 48}) {
        ASSERT_TRUE(doctest::MakeTinyMovie(Path("clip.mov"), size.width(), size.height(), 5, withSound));
        auto movie = std::make_shared<MyImageItemType>();
        movie->Chemin = framework::FolderItem(Path("clip.mov"));
        RizadiFichiers::MyImageFiles.push_back(movie);
        RizadiFichiers::n = 3;
        RizadiStrings::ExtMOV = true;
    }
    static void Type(DialogFullPreview& window, const char* keys) {
        for (const char* k = keys; *k; ++k) window.Event_KeyDown(static_cast<unsigned char>(*k));
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) tick();
    }

    QTemporaryDir tmp;
    QSize screen;
    SelectionPort port;
    std::function<void()> tick;
};

}  // namespace

TEST_F(FullScreen, CoversTheScreenAndFitsTheItemByThePreferences) {
    DialogFullPreview& window = Open(0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));

    // Twice the screen: shrunk to it exactly.
    EXPECT_DOUBLE_EQ(window.ZoomRatio(), 0.5);
    EXPECT_EQ(window.CVPreview()->geometry(), QRect(QPoint(0, 0), screen));

    // A quarter of the screen: at its own size, centred.
    Type(window, " ");
    EXPECT_EQ(window.IndexPreview(), 1);
    EXPECT_DOUBLE_EQ(window.ZoomRatio(), 1.0);
    const QSize quarter(screen.width() / 4, screen.height() / 4);
    EXPECT_EQ(window.CVPreview()->geometry(),
              QRect(QPoint((screen.width() - quarter.width()) / 2, (screen.height() - quarter.height()) / 2), quarter));

    // Enlarged to fill the screen when the preferences say so.
    RizadiInterface::FitIfSmaller = true;
    Type(window, "\b ");
    EXPECT_DOUBLE_EQ(window.ZoomRatio(), 4.0);
    EXPECT_EQ(window.CVPreview()->geometry(), QRect(QPoint(0, 0), screen));

    // Every item at its own size with the fit off: the big one overflows evenly.
    RizadiInterface::ShowDiaporamaFitToScreen = false;
    Type(window, "\b");
    EXPECT_DOUBLE_EQ(window.ZoomRatio(), 1.0);
    EXPECT_EQ(window.CVPreview()->geometry(),
              QRect(-screen.width() / 2, -screen.height() / 2, 2 * screen.width(), 2 * screen.height()));
}

TEST_F(FullScreen, KeysMoveThroughTheItemsWrappingAround) {
    DialogFullPreview& window = Open(0);
    const struct {
        const char* keys;
        qint32 index;
    } cases[] = {
        {"\r", 1}, {"\x03", 2}, {" ", 0}, {"\b", 2}, {"\b\b\b", 2}, {"   ", 2}, {"\x7f", 2}, {"xyz=", 2},
    };
    for (const auto& c : cases) {
        Type(window, c.keys);
        EXPECT_EQ(window.IndexPreview(), c.index) << "after typing code " << int(c.keys[0]);
    }
}

TEST_F(FullScreen, ADamagedFileShowsTheMessageOverTheWholeScreen) {
    DialogFullPreview& window = Open(2);
    EXPECT_TRUE(window.Picture().isNull());
    EXPECT_FALSE(window.ShowsMovie());
    EXPECT_EQ(window.CVPreview()->geometry(), QRect(QPoint(0, 0), screen));
    const QString caption = window.CaptionText();
    EXPECT_TRUE(caption.startsWith(Path("damaged.jpg"))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" (3/3) [ ") + Constantes::TextUnreadable() + QStringLiteral(" ]")))
        << caption.toStdString();
    // The message is drawn white across the middle of the black screen.
    const QImage shot = window.CVPreview()->grab().toImage();
    bool white = false;
    for (int x = 0; x < shot.width() && !white; ++x)
        for (int y = screen.height() / 2 - 12; y <= screen.height() / 2 && !white; ++y)
            white = shot.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
    // The next key goes on as usual.
    Type(window, " ");
    EXPECT_EQ(window.IndexPreview(), 0);
    EXPECT_FALSE(window.Picture().isNull());
}

TEST_F(FullScreen, ZoomKeysMultiplyTheScaleWithinTheLimitsAndTheCaptionShowsIt) {
    DialogFullPreview& window = Open(1);  // actual size
    const struct {
        const char* keys;
        double zoom;
        const char* captionEnd;
    } cases[] = {
        {"+", 2, " (2/3) [x2]"}, {"++++", 16, " (2/3) [x16]"}, {"5", 1, " (2/3)"},
        {"-", 0.5, " (2/3) [x0.5]"}, {"-----", 0.0625, " (2/3) [x0.0625]"}, {"f", 4, " (2/3) [x4]"},
        {"F5", 1, " (2/3)"},
    };
    for (const auto& c : cases) {
        Type(window, c.keys);
        EXPECT_DOUBLE_EQ(window.ZoomRatio(), c.zoom) << c.keys;
        EXPECT_TRUE(window.CaptionText().endsWith(QString::fromLatin1(c.captionEnd))) << window.CaptionText().toStdString();
        // Every zoom puts the picture back in the centre at its new size.
        const QRect canvas = window.CVPreview()->geometry();
        EXPECT_EQ(canvas.width(), int(screen.width() / 4 * c.zoom)) << c.keys;
        EXPECT_EQ(canvas.left(), int((screen.width() - screen.width() / 4 * c.zoom) / 2)) << c.keys;
    }
}

TEST_F(FullScreen, PansAndEdgeJumpsKeepAnOverflowingPictureOverTheScreen) {
    DialogFullPreview& window = Open(0);
    Type(window, "5");  // actual size: twice the screen, centred at -W/2, -H/2
    QWidget* canvas = window.CVPreview();
    const QPoint centred(-screen.width() / 2, -screen.height() / 2);
    ASSERT_EQ(canvas->pos(), centred);
    const int stepX = screen.width() / 20;
    Type(window, "\x1c");  // left arrow: more of the left part shows
    EXPECT_EQ(canvas->x(), centred.x() + stepX);
    for (int i = 0; i < 40; ++i) Type(window, "\x1c");
    EXPECT_EQ(canvas->x(), 0);
    for (int i = 0; i < 60; ++i) Type(window, "\x1d");
    EXPECT_EQ(canvas->x(), -screen.width());
    Type(window, "4");
    EXPECT_EQ(canvas->pos(), QPoint(0, centred.y()));
    Type(window, "6");
    EXPECT_EQ(canvas->pos(), QPoint(-screen.width(), centred.y()));
    Type(window, "8");
    EXPECT_EQ(canvas->pos(), QPoint(-screen.width(), 0));
    Type(window, "\x0c");  // page down
    EXPECT_EQ(canvas->pos(), QPoint(-screen.width(), -screen.height()));
    // A zoom re-centres.
    Type(window, "+");
    EXPECT_EQ(canvas->pos(), QPoint(-3 * screen.width() / 2, -3 * screen.height() / 2));

    // A picture that fits: pans leave it centred and the jumps do nothing.
    Type(window, " ");
    const QPoint small = canvas->pos();
    Type(window, "\x1c\x1d\x1e\x1f" "4682");
    EXPECT_EQ(canvas->pos(), small);
}

TEST_F(FullScreen, ADragPansAnOverflowingPictureAndAClickShowsTheNextItem) {
    DialogFullPreview& window = Open(0);
    Type(window, "5");
    QWidget* canvas = window.CVPreview();
    const QPoint start = canvas->pos();
    // Press in the screen's middle, drag 100 right and 60 down.
    const QPoint press = canvas->mapFromParent(QPoint(screen.width() / 2, screen.height() / 2));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(100, 60)), canvas->mapToGlobal(QPointF(press + QPoint(100, 60))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    EXPECT_EQ(canvas->pos(), start + QPoint(100, 60));
    // The canvas moved under the pointer: release where the pointer is.
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, canvas->mapFromParent(QPoint(screen.width() / 2 + 100, screen.height() / 2 + 60)));
    EXPECT_EQ(window.IndexPreview(), 0);  // a pan, not a click

    // A drag far beyond the edge stops with the picture's edge at the screen's.
    const QPoint again = canvas->mapFromParent(QPoint(10, 10));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, again);
    QMouseEvent far(QEvent::MouseMove, QPointF(again + QPoint(5000, 5000)), canvas->mapToGlobal(QPointF(again + QPoint(5000, 5000))),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &far);
    EXPECT_EQ(canvas->pos(), QPoint(0, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, canvas->mapFromParent(QPoint(20, 20)));
    EXPECT_EQ(window.IndexPreview(), 0);

    // A click without moving shows the next item; a right click on the
    // black area around a small one the previous.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(window.IndexPreview(), 1);
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, QPoint(2, screen.height() - 2));
    EXPECT_EQ(window.IndexPreview(), 0);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(2, screen.height() - 2));
    EXPECT_EQ(window.IndexPreview(), 0);
}

TEST_F(FullScreen, TurnsChangeOnlyTheWindowsCopyAndAreRefittedFromTheTurnedSize) {
    DialogFullPreview& window = Open(0);
    const QByteArray before = testsupport::readFile(Path("big.png"));
    Type(window, "r");
    EXPECT_EQ(window.Picture().size(), QSize(2 * screen.height(), 2 * screen.width()));
    const double fit = std::min(double(screen.width()) / (2 * screen.height()), double(screen.height()) / (2 * screen.width()));
    EXPECT_DOUBLE_EQ(window.ZoomRatio(), fit);
    // Alt+R (the character 174) turns it back.
    window.Event_KeyDown(174);
    EXPECT_EQ(window.Picture().size(), QSize(2 * screen.width(), 2 * screen.height()));
    EXPECT_EQ(testsupport::readFile(Path("big.png")), before);
    // The next load shows the file's picture unturned.
    Type(window, "R \b");
    EXPECT_EQ(window.Picture().size(), QSize(2 * screen.width(), 2 * screen.height()));
}

TEST_F(FullScreen, TheSlideshowMovesOnEveryPeriodOfTheInjectedClock) {
    const struct {
        qint32 stored;
        int seconds;  // 0: never
    } periods[] = {{1, 1}, {2, 2}, {6, 10}, {7, 20}, {0, 0}};
    for (const auto& p : periods) {
        RizadiInterface::DiaporamaPeriod = p.stored;
        DialogFullPreview& window = Open(0, true);
        ASSERT_TRUE(bool(tick));
        EXPECT_TRUE(window.Slideshow());
        EXPECT_TRUE(window.CaptionText().endsWith(QStringLiteral(" auto "))) << window.CaptionText().toStdString();
        if (p.seconds == 0) {
            Ticks(100);
            EXPECT_EQ(window.IndexPreview(), 0) << "period 0";
        } else {
            Ticks(p.seconds - 1);
            EXPECT_EQ(window.IndexPreview(), 0) << p.stored;
            Ticks(1);
            EXPECT_EQ(window.IndexPreview(), 1) << p.stored;
            Ticks(2 * p.seconds);  // wraps from the last to the first
            EXPECT_EQ(window.IndexPreview(), 0) << p.stored;
        }
        delete &window;
        tick = nullptr;
    }
}

TEST_F(FullScreen, PauseFreezesTheCountAndKeysLeaveIt) {
    RizadiInterface::DiaporamaPeriod = 3;  // 3 seconds
    DialogFullPreview& window = Open(0);
    Ticks(10);
    EXPECT_EQ(window.IndexPreview(), 0);  // no slideshow, nothing counts
    Type(window, "p");                    // starts it from 0
    EXPECT_TRUE(window.Slideshow());
    Ticks(2);
    Type(window, "P");  // pause with one second left
    EXPECT_TRUE(window.Paused());
    EXPECT_TRUE(window.CaptionText().endsWith(QStringLiteral(" auto  - ") + Constantes::TextPaused() + QStringLiteral(" -")));
    Ticks(10);
    EXPECT_EQ(window.IndexPreview(), 0);
    Type(window, "p");
    EXPECT_FALSE(window.Paused());
    Ticks(1);
    EXPECT_EQ(window.IndexPreview(), 1);
    // Space one second before a change: the change still comes on time.
    Ticks(2);
    Type(window, " ");
    EXPECT_EQ(window.IndexPreview(), 2);
    Ticks(1);
    EXPECT_EQ(window.IndexPreview(), 0);
}

TEST_F(FullScreen, APlayingMovieHoldsTheSlideshowAndItsEndMovesOnAtTheNextTick) {
    RizadiInterface::DiaporamaPeriod = 2;
    DialogFullPreview& window = Open(0, true);
    window.MoviePlayerFullPreview_Play();
    Ticks(30);
    EXPECT_EQ(window.IndexPreview(), 0);
    window.MoviePlayerFullPreview_Stop();
    Ticks(1);
    EXPECT_EQ(window.IndexPreview(), 1);
    // Paused while the movie ends: the next item comes at the first tick after resuming.
    window.MoviePlayerFullPreview_Play();
    Type(window, "p");
    window.MoviePlayerFullPreview_Stop();
    Ticks(5);
    EXPECT_EQ(window.IndexPreview(), 1);
    Type(window, "p");
    Ticks(1);
    EXPECT_EQ(window.IndexPreview(), 2);
}

TEST_F(FullScreen, HelpShowsElevenLinesInTheCornerAndHTogglesItForLaterWindowsToo) {
    DialogFullPreview& window = Open(0);
    QWidget* help = window.CanvasHelp();
    EXPECT_TRUE(help->isVisible());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(help->geometry().right() + 1, available.width() - 50);
    EXPECT_EQ(help->geometry().bottom() + 1, available.height() - 50);
    Type(window, "h");
    EXPECT_TRUE(RizadiInterface::DoNotShowFullscreenHelp);
    EXPECT_FALSE(help->isVisible());
    delete &window;
    DialogFullPreview& next = Open(1);
    EXPECT_FALSE(next.CanvasHelp()->isVisible());
    Type(next, "H");
    EXPECT_FALSE(RizadiInterface::DoNotShowFullscreenHelp);
    EXPECT_TRUE(next.CanvasHelp()->isVisible());
}

TEST_F(FullScreen, EscapeSelectsTheLastItemShownInTheMainWindowAndCloses) {
    DialogFullPreview& window = Open(0);
    Type(window, " ");
    Type(window, "\x1b");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DialogFullPreview::Existing(), nullptr);
    EXPECT_EQ(port.selected, QList<int>{1});
}

TEST_F(FullScreen, EveryControlHasAnAccessibleName) {
    DialogFullPreview& window = Open(0);
    for (QWidget* control : window.Controls().All())
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
}

TEST_F(FullScreen, AMovieIsPlayedCentredUnderItsControllerAndAPictureAfterItStopsIt) {
    AddMovie();
    DialogFullPreview& window = Open(3);
    EXPECT_TRUE(window.ShowsMovie());
    EXPECT_TRUE(window.Picture().isNull());
    QWidget* player = window.MoviePlayerFullPreview();
    controls::MovieController* controller = window.MovieController();
    EXPECT_TRUE(player->isVisible());
    const QRect centred((screen.width() - 64) / 2, (screen.height() - 48) / 2, 64, 48);
    EXPECT_EQ(player->geometry(), centred);
    EXPECT_EQ(window.CVPreview()->size(), QSize(0, 0));
    EXPECT_FALSE(window.CaptionText().contains(QLatin1Char('[')));
    // The standard controller stands under the movie, ready to use.
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(testsupport::UnnamedControls(&window), QStringList());
    EXPECT_TRUE(controller->PlayButton()->isEnabled());
    EXPECT_TRUE(controller->Position()->isEnabled());
    EXPECT_EQ(controller->geometry().top(), centred.bottom() + 1);
    EXPECT_EQ(controller->geometry().center().x(), centred.center().x());
    // A movie is not turned; it zooms like a picture, its controller with it.
    Type(window, "r+");
    EXPECT_TRUE(window.Picture().isNull());
    const QRect zoomed((screen.width() - 128) / 2, (screen.height() - 96) / 2, 128, 96);
    EXPECT_EQ(player->geometry(), zoomed);
    EXPECT_EQ(controller->geometry().top(), zoomed.bottom() + 1);
    // The next item, a picture, stops and hides the player and its controller.
    Type(window, " ");
    EXPECT_EQ(window.IndexPreview(), 0);
    EXPECT_FALSE(window.ShowsMovie());
    EXPECT_FALSE(player->isVisible());
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(window.Player()->playbackState(), QMediaPlayer::StoppedState);
}

// The test machines have no sound output: the movie plays silent there.
TEST_F(FullScreen, AMovieWithASoundTrackPlaysToItsEndAndItsControllerPausesAndPlaysIt) {
    AddMovie(true);
    DialogFullPreview& window = Open(3);
    QMediaPlayer* player = window.Player();
    QToolButton* play = window.MovieController()->PlayButton();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->playbackState() == QMediaPlayer::PlayingState; }));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);
    EXPECT_EQ(play->accessibleName(), Constantes::PlayerPlay());
    // Played again through its accessible action, as a screen reader does.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(play);
    ASSERT_TRUE(button && button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(play->accessibleName(), Constantes::PlayerPause());
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->mediaStatus() == QMediaPlayer::EndOfMedia; }));
    EXPECT_NE(DialogFullPreview::Existing(), nullptr);
    EXPECT_GT(window.MovieController()->Position()->value(), 0);
}

TEST_F(FullScreen, APauseOnTheControllerEndsTheMovieForTheSlideshow) {
    AddMovie();
    RizadiInterface::DiaporamaPeriod = 2;
    DialogFullPreview& window = Open(3, true);
    QMediaPlayer* player = window.Player();
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->playbackState() == QMediaPlayer::PlayingState; }));
    Ticks(5);
    EXPECT_EQ(window.IndexPreview(), 3);
    QTest::mouseClick(window.MovieController()->PlayButton(), Qt::LeftButton);
    Ticks(1);
    EXPECT_EQ(window.IndexPreview(), 0);
}

TEST_F(FullScreen, TheCaptionAndTheHelpStayAboveAZoomedMovie) {
    AddMovie(false, {96, 72});
    DialogFullPreview& window = Open(3);
    Type(window, "++++");  // 16 times: over the whole screen
    FullPreviewMovie* movie = window.MoviePlayerFullPreview();
    ASSERT_TRUE(movie->geometry().contains(QRect(QPoint(0, 0), screen)));
    // No window of its own, which would be drawn over its siblings.
    EXPECT_FALSE(movie->testAttribute(Qt::WA_NativeWindow));
    for (QWidget* child : movie->findChildren<QWidget*>()) EXPECT_FALSE(child->testAttribute(Qt::WA_NativeWindow));
    const QRect help = window.CanvasHelp()->geometry();
    const QRect caption = window.CvLabel()->geometry();
    // The movie shows beside the help and under the caption (its colours are never black)...
    const QPoint besideHelp(help.left() - 10, help.bottom() - 2);
    const QPoint underCaption(caption.right() - 2, caption.bottom() + 10);
    QImage shot;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        shot = window.grab().toImage();
        return shot.pixelColor(besideHelp) != QColor(Qt::black) && shot.pixelColor(underCaption) != QColor(Qt::black);
    }));
    // ...and the help's and the caption's black, right of their texts, over it.
    EXPECT_EQ(shot.pixelColor(help.right() - 2, help.bottom() - 2), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(caption.right() - 2, caption.bottom() - 2), QColor(Qt::black));
}

// A phone's portrait movie (stored 64 x 48 on its side, darker to its left)
// is played standing: 48 x 64, its frames turned, darker at the top.
TEST_F(FullScreen, APortraitPhoneMovieIsPlayedStanding) {
    AddMovie();
    ASSERT_TRUE(testsupport::turnMovieAsAPhoneDoes(Path("clip.mov")));
    DialogFullPreview& window = Open(3);
    FullPreviewMovie* movie = window.MoviePlayerFullPreview();
    EXPECT_EQ(movie->size(), QSize(48, 64));
    const auto brightness = [](const QImage& shot, int x, int y) { return qGray(shot.pixel(x, y)); };
    QImage shot;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        shot = movie->grab().toImage();
        return brightness(shot, 24, 60) > 0;
    }));
    // The stored picture brightens three times faster to its right than
    // down: shown standing, it brightens mostly downwards.
    const int down = brightness(shot, 24, 60) - brightness(shot, 24, 4);
    const int across = std::abs(brightness(shot, 44, 32) - brightness(shot, 4, 32));
    EXPECT_GT(down, 2 * across) << down << " " << across;
}

TEST_F(FullScreen, ThePointerStaysHiddenOnEachItemUntilTheMouseReallyMoves) {
    const QPoint still = QGuiApplication::primaryScreen()->geometry().center();
    QCursor::setPos(still);
    DialogFullPreview& window = Open(0);
    FullPreviewCanvas* canvas = window.CVPreview();
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
    // The window appears under the still pointer: an entry and a move
    // are reported without a move of the mouse.
    const QPointF at = canvas->mapFromGlobal(QPointF(still));
    QEnterEvent enter(at, window.mapFromGlobal(QPointF(still)), QPointF(still));
    QCoreApplication::sendEvent(canvas, &enter);
    QMouseEvent move(QEvent::MouseMove, at, QPointF(still), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);
    // The mouse moves: the pointer comes back.
    QCursor::setPos(still + QPoint(5, 5));
    QMouseEvent moved(QEvent::MouseMove, at + QPointF(5, 5), QPointF(still + QPoint(5, 5)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &moved);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    // The next picture hides it again.
    Type(window, " ");
    ASSERT_EQ(window.IndexPreview(), 1);
    EXPECT_EQ(canvas->cursor().shape(), Qt::BlankCursor);
}

// The mouse moved over the screen as the window system reports it (to the
// widget under the pointer): over a picture and over a playing movie alike,
// the pointer stays hidden while the mouse stands still and shows at a real
// move; the next item hides it again.
TEST_F(FullScreen, ARealMoveShowsThePointerOverAPictureAndOverAPlayingMovie) {
    AddMovie(false, {96, 72});
    const struct {
        const char* what;
        qint32 item;
    } cases[] = {{"a picture", 0}, {"a playing movie", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The middle of the screen, where the item is shown.
        const QPoint still = QGuiApplication::primaryScreen()->geometry().center();
        QCursor::setPos(still);
        DialogFullPreview& window = Open(c.item);
        if (window.ShowsMovie()) {
            ASSERT_TRUE(
                testsupport::waitUntil([&] { return window.Player()->playbackState() == QMediaPlayer::PlayingState; }));
        }
        QWindow* screen = window.windowHandle();
        ASSERT_NE(screen, nullptr);
        const QPoint at = window.mapFromGlobal(still);
        QWidget* under = window.childAt(at);
        ASSERT_TRUE(under == window.CVPreview() || under == window.MoviePlayerFullPreview());
        EXPECT_EQ(under->cursor().shape(), Qt::BlankCursor);
        // Reported without a move of the mouse: still hidden.
        QTest::mouseMove(screen, at);
        EXPECT_EQ(under->cursor().shape(), Qt::BlankCursor);
        EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);
        // The mouse moves: the pointer shows.
        QCursor::setPos(still + QPoint(6, 4));
        QTest::mouseMove(screen, at + QPoint(6, 4));
        EXPECT_EQ(under->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
        // The next item, a picture, hides it until the next move.
        Type(window, " ");
        ASSERT_FALSE(window.Picture().isNull());
        EXPECT_EQ(window.CVPreview()->cursor().shape(), Qt::BlankCursor);
        EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);
        delete DialogFullPreview::Existing();
    }
}

TEST_F(FullScreen, InFrontItAllowsCloseAndNeitherQuitNorReloadAndCloseKeepsTheSelection) {
    Menu bar;
    framework::SetApplicationMenus(&bar, nullptr);
    DialogFullPreview& window = Open(0);
    Type(window, " ");
    framework::EnableMenuItems(&window);
    EXPECT_TRUE(Menu::FileClose()->Enabled());
    EXPECT_FALSE(Menu::FileQuit()->Enabled());
    EXPECT_FALSE(Menu::EditHelpReload()->Enabled());
    // The menu bar is behind the view: its Close shortcut is taken here,
    // and File > Close leaves the main window on its own item.
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DialogFullPreview::Existing(), nullptr);
    EXPECT_TRUE(port.selected.isEmpty());
    framework::SetApplicationMenus(nullptr, nullptr);
}
