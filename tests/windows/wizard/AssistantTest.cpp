// The start-up wizard: its four pages turned by Next and Previous (and
// Return), the Finish and the Escape that close it, its do-not-show box,
// which sets the preference at once and reaches the preferences file at its
// next write, its layout beside the artwork, and its place above the main
// window.
#include "app/App.h"
#include "app/InterfacePictures.h"
#include "settings/Preferences.h"
#include "settings/RizadiInterfacePrefs.h"
#include "texts/Constantes.h"
#include "windows/Backdrop.h"
#include "windows/wizard/Assistant.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "support/AccessibleCheck.h"

#include <gtest/gtest.h>

namespace {

class Wizard : public ::testing::Test {
protected:
    void SetUp() override { RizadiInterface::DoNotShowAssistantAtStartup = false; }
    void TearDown() override {
        delete Assistant::Existing();
        RizadiInterface::DoNotShowAssistantAtStartup = false;
    }
    // Page index, caption of Next, Previous enabled.
    static std::tuple<int, QString, bool> State(const Assistant& w) {
        return {w.PagePanelAssistant()->currentIndex(), w.PushButtonNext()->text(),
                w.PushButtonPrevious()->isEnabled()};
    }
    static bool Closed(const QPointer<Assistant>& w) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }
};

TEST_F(Wizard, NextAndPreviousTurnTheFourPages) {
    Assistant& w = Assistant::Get();
    w.show();
    EXPECT_EQ(w.NumberOfSteps(), 4);
    EXPECT_EQ(w.PagePanelAssistant()->count(), 4);
    const QString next = Constantes::TextNext(), finish = Constantes::TextFinish();
    // Each press, and the state it leaves.
    const struct {
        const char* press;
        int page;
        QString caption;
        bool previous;
    } steps[] = {
        {"start", 0, next, false},   {"next", 1, next, true},     {"next", 2, next, true},
        {"next", 3, finish, true},   {"previous", 2, next, true}, {"next", 3, finish, true},
        {"previous", 2, next, true}, {"previous", 1, next, true}, {"previous", 0, next, false},
        {"previous", 0, next, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.press);
        if (QString(s.press) == "next") QTest::mouseClick(w.PushButtonNext(), Qt::LeftButton);
        if (QString(s.press) == "previous") w.PushButtonPrevious()->click();
        EXPECT_EQ(State(w), std::make_tuple(s.page, s.caption, s.previous));
        EXPECT_EQ(testsupport::AccessibleName(w.PushButtonNext()), s.caption) << "a screen reader reads the caption";
    }
}

TEST_F(Wizard, FinishOnTheLastPageClosesAndTheNextWizardStartsAgain) {
    QPointer<Assistant> w = &Assistant::Get();
    w->show();
    for (int i = 0; i < 3; ++i) w->PushButtonNext()->click();
    ASSERT_FALSE(Closed(w));
    EXPECT_EQ(&Assistant::Get(), w.data()) << "asked again while open: the same wizard, same page";
    EXPECT_EQ(w->PagePanelAssistant()->currentIndex(), 3);
    w->PushButtonNext()->click();
    ASSERT_TRUE(Closed(w));
    EXPECT_EQ(State(Assistant::Get()), std::make_tuple(0, Constantes::TextNext(), false));
}

TEST_F(Wizard, ReturnPressesNextOnEveryPage) {
    QPointer<Assistant> w = &Assistant::Get();
    w->show();
    for (int page = 1; page <= 3; ++page) {
        QTest::keyClick(w.data(), Qt::Key_Return);
        EXPECT_EQ(w->PagePanelAssistant()->currentIndex(), page);
    }
    QTest::keyClick(w.data(), Qt::Key_Return);
    EXPECT_TRUE(Closed(w));
}

// Escape closes the wizard on any page as its close button does, and the
// preference is what the box shows, ticked or not.
TEST_F(Wizard, EscapeClosesItAsItsCloseButtonDoesAndThePreferenceIsTheBoxs) {
    const struct {
        const char* how;
        bool escape;
    } closings[] = {{"Escape", true}, {"the close button", false}};
    for (const auto& c : closings) {
        for (const bool ticked : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.how << (ticked ? ", box ticked" : ", box not ticked"));
            RizadiInterface::DoNotShowAssistantAtStartup = !ticked;
            QPointer<Assistant> w = &Assistant::Get();
            w->show();
            w->PushButtonNext()->click();
            if (w->CheckBoxShowThisAssistant()->isChecked() != ticked) w->CheckBoxShowThisAssistant()->click();
            if (c.escape)
                QTest::keyClick(w.data(), Qt::Key_Escape);
            else
                w->close();
            ASSERT_TRUE(Closed(w));
            EXPECT_EQ(RizadiInterface::DoNotShowAssistantAtStartup, ticked);
        }
    }
}

// The artwork down the left side shows whole: the pages' panel starts where
// it ends, and the do-not-show box stands on the window's white under the
// panel, clear of the buttons.
TEST_F(Wizard, ThePanelAndTheBoxStandRightOfTheArtworkOnWhite) {
    Assistant& w = Assistant::Get();
    w.show();
    const QImage artwork = InterfacePictures::_x_wizardwindow::wizardwindow();
    ASSERT_FALSE(artwork.isNull());
    const QRect art = QRect(QPoint(0, 0), artwork.size()) & w.rect();
    QWidget* panel = w.Controls().Control("Canvas2");
    QCheckBox* box = w.CheckBoxShowThisAssistant();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry().left(), art.right() + 1);
    EXPECT_TRUE(w.rect().contains(panel->geometry()));
    for (QWidget* control : std::initializer_list<QWidget*>{box, w.PushButtonNext(), w.PushButtonPrevious()}) {
        SCOPED_TRACE(w.Controls().NameOf(control).first.toStdString());
        EXPECT_FALSE(control->geometry().intersects(art));
        EXPECT_FALSE(control->geometry().intersects(panel->geometry()));
        EXPECT_TRUE(w.rect().contains(control->geometry()));
    }
    EXPECT_FALSE(box->geometry().intersects(w.PushButtonPrevious()->geometry()));
    const QImage shot = w.grab().toImage();
    // The artwork's last columns, as the picture has them.
    for (const QPoint p : {QPoint(art.right(), 60), QPoint(art.right() - 8, 200), QPoint(art.right(), art.bottom())})
        EXPECT_EQ(shot.pixelColor(p), artwork.pixelColor(p)) << p.x() << "," << p.y();
    // The box's own background is the window's white, beside its caption
    // and all around it.
    const QRect around = box->geometry().adjusted(-2, -2, 2, 2);
    for (const QPoint p : {around.topLeft(), around.bottomLeft(), around.topRight(), around.bottomRight(),
                           box->geometry().topRight() - QPoint(2, -2)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

// A window of the main window: the window manager keeps it above the main
// window (it is transient for it, and of a kind X marks so), not above
// other programs.
TEST_F(Wizard, ItStaysAboveTheMainWindowAndOnlyAboveIt) {
    QWidget main;
    windows::SetMainWindow(&main);
    main.show();
    QPointer<Assistant> w = &Assistant::Get();
    w->show();
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool);
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->isModal()) << "the main window stays usable behind it";
    delete w.data();
    windows::SetMainWindow(nullptr);
}

TEST_F(Wizard, OpeningShowsThePackageInformationAndTheBoxAsThePreferenceStands) {
    Assistant& w = Assistant::Get();
    EXPECT_EQ(w.StaticTextHeading()->text(), App::PackageInfo());
    // Black on white: clear of the dark artwork down the left side.
    const QImage artwork = InterfacePictures::_x_wizardwindow::wizardwindow();
    ASSERT_FALSE(artwork.isNull());
    EXPECT_FALSE(QRect(QPoint(0, 0), artwork.size()).intersects(w.StaticTextHeading()->geometry()));
    EXPECT_FALSE(w.CheckBoxShowThisAssistant()->isChecked());
    EXPECT_FALSE(RizadiInterface::DoNotShowAssistantAtStartup) << "opening never changes the preference";
    delete &w;
    RizadiInterface::DoNotShowAssistantAtStartup = true;
    EXPECT_TRUE(Assistant::Get().CheckBoxShowThisAssistant()->isChecked());
    EXPECT_TRUE(RizadiInterface::DoNotShowAssistantAtStartup);
}

TEST_F(Wizard, TheBoxReachesThePreferencesFileAtItsNextWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/prefs.plist";
    RizadiFichiers::OpenPrefs(framework::FolderItem(file));
    RizadiFichiers::PrefsRead();
    RizadiFichiers::PrefsWrite();
    auto stored = [&] {
        // The preference as the file holds it, read back from the file.
        RizadiInterface::DoNotShowAssistantAtStartup = !RizadiInterface::DoNotShowAssistantAtStartup;
        RizadiFichiers::OpenPrefs(framework::FolderItem(file));
        RizadiFichiers::PrefsRead();
        return RizadiInterface::DoNotShowAssistantAtStartup;
    };
    ASSERT_FALSE(stored());

    QPointer<Assistant> w = &Assistant::Get();
    w->show();
    QTest::mouseClick(w->CheckBoxShowThisAssistant(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_TRUE(RizadiInterface::DoNotShowAssistantAtStartup) << "the box writes the preference at once";
    for (int i = 0; i < 4; ++i) w->PushButtonNext()->click();
    ASSERT_TRUE(Closed(w));
    RizadiFichiers::PrefsWrite();
    EXPECT_TRUE(stored());

    // Unchecked again before closing: the preference is false again.
    Assistant& again = Assistant::Get();
    EXPECT_TRUE(again.CheckBoxShowThisAssistant()->isChecked());
    again.CheckBoxShowThisAssistant()->click();
    EXPECT_FALSE(RizadiInterface::DoNotShowAssistantAtStartup);
    again.close();
    RizadiFichiers::PrefsWrite();
    EXPECT_FALSE(stored());
    RizadiFichiers::prefs.reset();
}

TEST_F(Wizard, ThePanelIsWhiteWithAnOutlineOnePixelInside) {
    Assistant& w = Assistant::Get();
    QWidget* panel = w.Controls().Control("Canvas2");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->size(), QSize(405, 280));
    // The pages cover the middle of the panel; its edges show the frame.
    const QImage shot = panel->grab().toImage();
    const struct {
        int x, y;
        QColor color;
    } pixels[] = {{0, 0, Qt::black},     {403, 150, Qt::black}, {404, 150, Qt::white}, {200, 278, Qt::black},
                  {200, 279, Qt::white}, {5, 5, Qt::white},     {0, 150, Qt::black}};
    for (const auto& p : pixels)
        EXPECT_EQ(shot.pixelColor(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(Wizard, EveryControlHasAnAccessibleName) {
    Assistant& w = Assistant::Get();
    EXPECT_EQ(w.Controls().All().size(), 37);
    w.show();
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(testsupport::UnnamedControls(&w), QStringList()) << "page " << page;
        if (page < 3) w.PushButtonNext_Action();
    }
    for (QWidget* control : w.Controls().All()) {
        const QString name = w.Controls().NameOf(control).first;
        // Empty for a name that is only its code name.
        EXPECT_FALSE(testsupport::AccessibleName(control).isEmpty()) << name.toStdString();
    }
}

}  // namespace
