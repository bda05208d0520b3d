// The preferences window: what it shows of each preference and what Save
// makes of it, Cancel and Close writing nothing, the browser and picture
// program among the installed applications, the confirmations of the risky
// options, the full-screen rules, the extra kinds and their drops.
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "framework/MenuItem.h"
#include "settings/Preferences.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"
#include "windows/MenuBarView.h"
#include "windows/prefs/WindowPrefs.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/AccessibleCheck.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>

namespace {

// Answers the window's questions from a script and keeps them.
class AnsweringPort : public RizadiInterface::WindowPort {
public:
    // The port registers itself for as long as it lives. As a fixture member it is in place before
    // SetUp runs and is removed only after TearDown, so a question asked while a window is opened,
    // used or deleted reaches this script and not a real dialog.
    AnsweringPort() { RizadiInterface::SetWindowPort(this); }
    ~AnsweringPort() override { RizadiInterface::SetWindowPort(nullptr); }
    // Each question takes the next scripted answer, 1 for yes and 0 for no. With the script empty
    // the answer is yes, so a test that only wants to get past the confirmations need not prepare
    // anything.
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject* parent, bool) override {
        // Only the explanation is kept, since it is what tells one question from another; the
        // other arguments must be the same for every question and are checked on the spot.
        asked << explanation;
        EXPECT_EQ(message, "Attention");
        EXPECT_EQ(action, Constantes::Oui());
        EXPECT_EQ(alternate, Constantes::Non());
        EXPECT_TRUE(cancel.isEmpty());
        // The question must belong to the window that is open at that moment, which is why the
        // window has to be reachable through Existing() while it asks.
        EXPECT_EQ(parent, WindowPrefs::Existing());
        const int answer = answers.empty() ? 1 : answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }
    // Counted rather than flagged, so that a test can tell one rebuild from two.
    void refreshHtmlPreview() override { ++previewRefreshes; }
    QStringList asked;
    std::deque<int> answers;
    int previewRefreshes = 0;
};

// Writes a minimal desktop entry. The body supplies everything after the group header, with its
// own line ends. A failed ASSERT leaves this function only, so the calling test goes on with the
// entry missing.
void WriteEntry(const QString& path, const QString& body) {
    // The applications directories do not exist in a fresh temporary directory, and QFile does not
    // create missing parents when it opens a file.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[Desktop Entry]\n" + body).toUtf8());
}

// Gives each test its own applications, icons and preferences file in a temporary directory. The
// preferences themselves are globals, so SetUp reads them afresh and tests that open several
// windows read them again in between.
class Prefs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Kept so that TearDown can put them back; the environment belongs to the whole process
        // and would otherwise point later tests at a deleted directory.
        oldHome = qgetenv("XDG_DATA_HOME");
        oldDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", (dir.path() + "/home").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/system").toLocal8Bit());
        // The system's file kinds stay in reach; its applications do not.
        QDir().mkpath(dir.path() + "/system");
        QFile::link("/usr/share/mime", dir.path() + "/system/mime");
        const QString user = dir.path() + "/home/applications/", system = dir.path() + "/system/applications/";
        // Listed as a browser through text/html and the http scheme. Its code is the file's base
        // name, so its row reads "Webby (webby)".
        WriteEntry(system + "webby.desktop", "Type=Application\nName=Webby\nExec=webby %u\nIcon=webby\n"
                                              "MimeType=text/html;x-scheme-handler/http;\n");
        // Its icon where applications install them, in a desktop without a theme.
        QDir().mkpath(dir.path() + "/system/icons/hicolor/48x48/apps");
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(QColor(200, 30, 30));
        icon.save(dir.path() + "/system/icons/hicolor/48x48/apps/webby.png");
        // A browser by its https scheme alone. It is written after Webby but must be listed before
        // it, which shows the sorting by name, and it has no Icon line, which the icon tests rely
        // on.
        WriteEntry(system + "aardvark.desktop", "Type=Application\nName=Aardvark Browser\nExec=aard %U\n"
                                                 "MimeType=x-scheme-handler/https;\n");
        // The one entry that must appear in the picture program list.
        WriteEntry(system + "picky.desktop", "Type=Application\nName=Picky\nExec=picky %f\nMimeType=image/jpeg;\n");
        // Opens both pages and pictures, so it would show up in both lists if NoDisplay were
        // ignored.
        WriteEntry(system + "hidden.desktop", "Type=Application\nName=Hidden\nExec=h %f\nNoDisplay=true\n"
                                               "MimeType=text/html;image/jpeg;\n");
        // Visible and installed, but it opens neither pages nor pictures, so it must be in neither
        // list.
        WriteEntry(system + "editor.desktop", "Type=Application\nName=Editor\nExec=ed %f\nMimeType=text/plain;\n");
        // The user's own entry of the same name hides the system's.
        WriteEntry(system + "gone.desktop", "Type=Application\nName=Gone\nExec=g %f\nMimeType=image/jpeg;\n");
        WriteEntry(user + "gone.desktop", "Type=Application\nName=Gone\nExec=g %f\nHidden=true\n");

        // The directory is new, so there is nothing to read yet and PrefsRead yields the defaults.
        // Writing them at once gives the tests a file to compare with and lets a later PrefsRead
        // undo changes made only in memory.
        prefsFile = dir.path() + "/prefs.plist";
        RizadiFichiers::OpenPrefs(framework::FolderItem(prefsFile));
        RizadiFichiers::PrefsRead();  // the defaults
        RizadiFichiers::PrefsWrite();
        RizadiInterface::SelectedPrefTab = 0;
        // Set to true so that a test can see whether it was cleared: Save in the affix test clears
        // it, while Cancel and Close must leave it alone.
        RizadiStrings::ThumbsAvailable = true;
        // The application menus are set once per process; later tests find them in place and keep
        // them.
        if (!framework::ApplicationMenuBar()) framework::SetApplicationMenus(&Menu::Instance(), nullptr);
    }
    // The window goes first, while the preferences and the scripted port are still there for
    // anything it does on its way out.
    void TearDown() override {
        delete WindowPrefs::Existing();
        RizadiFichiers::prefs.reset();
        RizadiFichiers::pref = framework::FolderItem();
        RizadiInterface::SelectedPrefTab = 0;
        // A variable that was unset comes back as an empty one. The XDG base directory rules treat
        // the two alike, so the standard directories apply again.
        qputenv("XDG_DATA_HOME", oldHome);
        qputenv("XDG_DATA_DIRS", oldDirs);
    }
    // A new window, filled from the preferences as they stand.
    WindowPrefs& Open() {
        // Get() is expected to hand out the one existing window, so the old one must go for the
        // controls to be filled again. Deleting null does nothing. Any reference from an earlier
        // Open() is dead after this call.
        delete WindowPrefs::Existing();
        return WindowPrefs::Get();
    }
    // Returns an empty array when the file cannot be opened, so a comparison of two results means
    // something only after one of them has been checked to be non-empty.
    QByteArray FileBytes() const {
        QFile f(prefsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool Closed(const QPointer<WindowPrefs>& w) {
        // A window closed with deleteLater() lives until its deferred delete event is handled, and
        // no event loop runs here to do that. Sending those events by hand makes the pointer null
        // if the window was really given up; one that was merely hidden stays and gives false.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }

    QTemporaryDir dir;
    QByteArray oldHome, oldDirs;
    QString prefsFile;
    // Declared last, so it is destroyed first among the members, but still after TearDown has
    // deleted the window that might use it.
    AnsweringPort port;
};

// A Boolean preference and the box that stands for it (inverted: the box
// shows the opposite).
struct BoolRow {
    const char* box;
    // Points at the global itself, so one loop can both set the stored value and read what Save
    // made of it.
    bool* preference;
    bool inverted;
};
// Two rows are inverted. With BackupImages false, for example, CheckBoxBackupImages is checked,
// and unchecking it stores true. A new box in the window that stands directly for a Boolean
// belongs in this table.
const BoolRow kBoxes[] = {
    {"CheckSupport", &RizadiHTML::Support, false},
    {"CheckGif", &RizadiStrings::ExtGif, false},
    {"CheckJpg", &RizadiStrings::ExtJPG, false},
    {"Checkpng", &RizadiStrings::ExtPNG, false},
    {"Checkmov", &RizadiStrings::ExtMOV, false},
    {"Checkmpg", &RizadiStrings::extMPG, false},
    {"Checkavi", &RizadiStrings::extAVI, false},
    {"Checkmp4", &RizadiStrings::extMP4, false},
    {"CheckExtSup", &RizadiStrings::BoolExtSup, false},
    {"CheckGIFf", &RizadiStrings::TypeGif, false},
    {"CheckJPEG", &RizadiStrings::TypeJPG, false},
    {"CheckPNGf", &RizadiStrings::TypePNG, false},
    {"CheckMooV", &RizadiStrings::TypeMooV, false},
    {"CheckMPEG", &RizadiStrings::typeMPEG, false},
    {"CheckDAVI", &RizadiStrings::typeDAVI, false},
    {"CheckMpg4", &RizadiStrings::typeMpg4, false},
    {"CheckTypeSup", &RizadiStrings::BoolTypeSup, false},
    {"CheckBoxBackupImages", &RizadiStrings::BackupImages, true},
    {"CheckBoxAlwaysSaveWithoutPrompting", &RizadiStrings::AutomaticSaving, false},
    {"CheckBoxAlwaysAskToSaveQLPDocuments", &RizadiStrings::NeverSaveQLPDocs, true},
    {"CheckBoxDoNotShowAssistantAtStartup", &RizadiInterface::DoNotShowAssistantAtStartup, false},
    {"CheckBoxDoNotShowFullscreenHelp", &RizadiInterface::DoNotShowFullscreenHelp, false},
};

TEST_F(Prefs, EachBoxShowsItsPreferenceAndSaveStoresWhatItShows) {
    for (const BoolRow& row : kBoxes) {
        // Both stored values are tried, since a box stuck in one state would pass with the other.
        for (bool stored : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.box << " stored " << stored);
            // Reads everything from the file first, so only the row under test is set by hand. The
            // file holds what the previous round saved, not necessarily the defaults.
            RizadiFichiers::PrefsRead();
            *row.preference = stored;
            WindowPrefs& w = Open();
            // For an inverted row stored as false the box must be checked; for a plain row it must
            // be unchecked.
            EXPECT_EQ(w.Check(row.box)->isChecked(), row.inverted ? !stored : stored);
            // The user turns the box over and saves (and says yes when asked).
            w.Check(row.box)->click();
            // The click may have raised a question, which the empty script answered with yes.
            // Turning a box over always turns its preference over, so the expected result is
            // !stored for plain and inverted rows alike.
            w.PushSave_Action();
            EXPECT_EQ(*row.preference, !stored);
        }
    }
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, PhoneMovieBoxesAnswerAScreenReader) {
    // The MPEG-4 boxes, named and turned over as a screen reader does it.
    for (const char* box : {"CheckMpg4", "Checkmp4"}) {
        SCOPED_TRACE(box);
        RizadiFichiers::PrefsRead();
        WindowPrefs& w = Open();
        w.TabPanelSection()->setCurrentIndex(1);
        w.show();
        // Qt keeps the interface in its own cache and owns it, so the test must not delete it.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w.Check(box));
        // Either pointer can be null, and the lines below use both, so the test stops here rather
        // than crash.
        ASSERT_TRUE(reader && reader->actionInterface());
        // The type box and the ending box differ by the dot in their names, which is all a screen
        // reader's user has to tell them apart.
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromLatin1(box) == "CheckMpg4" ? "MP4" : ".mp4");
        // Goes through the accessible action instead of click(). Both boxes start checked by
        // default, so one toggle must leave the preference false after Save.
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        w.PushSave_Action();
        EXPECT_FALSE(QString::fromLatin1(box) == "CheckMpg4" ? RizadiStrings::typeMpg4 : RizadiStrings::extMP4);
    }
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, PopupsAndFieldsConvertBothWays) {
    // Each case: how the preference is set, the control's state it shows,
    // then the control set by the user and the preference Save makes.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<QString(WindowPrefs&)> shown;
        QString expectShown;
        std::function<void(WindowPrefs&)> change;
        std::function<QString()> saved;
        QString expectSaved;
    };
    // Compares the row's index and not its caption, which depends on the language.
    auto popup = [](const char* name) {
        return [name](WindowPrefs& w) { return QString::number(w.Popup(name)->currentIndex()); };
    };
    auto choose = [](const char* name, int row) {
        return [name, row](WindowPrefs& w) { w.Popup(name)->setCurrentIndex(row); };
    };
    auto type = [](const char* name, QString text) {
        return [name, text](WindowPrefs& w) { w.Field(name)->setText(text); };
    };
    // Captures the variable by reference, so the number is read when the function is called after
    // Save and not while the table is built. The argument must therefore be a variable that
    // outlives the table, as the globals used here do.
    auto number = [](const qint32& value) { return [&value] { return QString::number(value); }; };
    using namespace RizadiStrings;
    // Quality is stored in steps of 256: row 2 stands for 512 and row 3 for 768. A stored value
    // beyond the last step, such as 4000, shows the last row, 4, rather than none.
    qint32& quality = RizadiFichiers::ImageQualitySave;
    // The stored number is the row counted from 1, not the seconds. Storing 7 shows row 6, whose
    // caption is "20 sec", and choosing row 0 stores 1. The number of digits follows the same rule
    // of row plus one.
    qint32& period = RizadiInterface::DiaporamaPeriod;
    // The first number is read leniently: "007" gives 7, an empty field gives 0, and 99999999999
    // is held at the largest qint32, 2147483647. For the extra type and ending, a "+" or "-" after
    // the text tells whether the field is enabled, which follows its box. In the last case the box
    // is off, so it is clicked first and then the ending is typed.
    const Case cases[] = {
        {"quality 0", [&] { quality = 0; }, popup("PopupImageQualitySave"), "0",
         choose("PopupImageQualitySave", 4), number(quality), "1024"},
        {"quality 512", [&] { quality = 512; }, popup("PopupImageQualitySave"), "2",
         choose("PopupImageQualitySave", 1), number(quality), "256"},
        {"quality 768", [&] { quality = 768; }, popup("PopupImageQualitySave"), "3",
         choose("PopupImageQualitySave", 0), number(quality), "0"},
        {"quality beyond", [&] { quality = 4000; }, popup("PopupImageQualitySave"), "4",
         choose("PopupImageQualitySave", 3), number(quality), "768"},
        {"digits 2", [] { NumChiffres = 2; }, popup("PopNumChiffres"), "1", choose("PopNumChiffres", 4),
         number(NumChiffres), "5"},
        {"digits 5", [] { NumChiffres = 5; }, popup("PopNumChiffres"), "4", choose("PopNumChiffres", 0),
         number(NumChiffres), "1"},
        {"period 2", [&] { period = 2; }, popup("PopupAutomaticDiaporamaPeriod"), "1",
         choose("PopupAutomaticDiaporamaPeriod", 6), number(period), "7"},
        {"period 7", [&] { period = 7; }, popup("PopupAutomaticDiaporamaPeriod"), "6",
         choose("PopupAutomaticDiaporamaPeriod", 0), number(period), "1"},
        {"affix after", [] { after = true; }, popup("PopupMenuThumbsPrefixSuffix"), "1",
         choose("PopupMenuThumbsPrefixSuffix", 0), [] { return QString::number(after); }, "0"},
        {"affix before", [] { after = false; }, popup("PopupMenuThumbsPrefixSuffix"), "0",
         choose("PopupMenuThumbsPrefixSuffix", 1), [] { return QString::number(after); }, "1"},
        {"affix", [] { small = "mini"; }, [](WindowPrefs& w) { return w.Field("EditSmall")->text(); }, "mini",
         type("EditSmall", "_t"), [] { return small; }, "_t"},
        {"first number 12", [] { StartNumbering = 12; },
         [](WindowPrefs& w) { return w.Field("EditFieldStartNumbering")->text(); }, "12",
         type("EditFieldStartNumbering", "007"), number(StartNumbering), "7"},
        {"first number empty", [] { StartNumbering = 3; },
         [](WindowPrefs& w) { return w.Field("EditFieldStartNumbering")->text(); }, "3",
         type("EditFieldStartNumbering", ""), number(StartNumbering), "0"},
        {"first number too big", [] { StartNumbering = 1; },
         [](WindowPrefs& w) { return w.Field("EditFieldStartNumbering")->text(); }, "1",
         type("EditFieldStartNumbering", "99999999999"), number(StartNumbering),
         QString::number(std::numeric_limits<qint32>::max())},
        {"extra type", [] { TypeSup = "TIFF"; BoolTypeSup = true; },
         [](WindowPrefs& w) { return w.edit(0)->text() + (w.edit(0)->isEnabled() ? "+" : "-"); }, "TIFF+",
         [](WindowPrefs& w) { w.edit(0)->setText("image/webp"); }, [] { return TypeSup; }, "image/webp"},
        {"extra ending off", [] { ExtSup = "tif"; BoolExtSup = false; },
         [](WindowPrefs& w) { return w.edit(1)->text() + (w.edit(1)->isEnabled() ? "+" : "-"); }, "tif-",
         [](WindowPrefs& w) { w.Check("CheckExtSup")->click(); w.edit(1)->setText("webp"); },
         [] { return ExtSup + (BoolExtSup ? "+" : "-"); }, "webp+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the file as the previous case saved it, so a case must store every
        // preference its own check depends on.
        RizadiFichiers::PrefsRead();
        c.store();
        WindowPrefs& w = Open();
        EXPECT_EQ(c.shown(w), c.expectShown);
        c.change(w);
        w.PushSave_Action();
        EXPECT_EQ(c.saved(), c.expectSaved);
    }
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, TheDefaultsOpenAsTheDesignSays) {
    WindowPrefs& w = Open();
    EXPECT_TRUE(w.RadioBrowser(0)->isChecked());
    EXPECT_EQ(w.Popup("PopupMenuBrowser")->currentIndex(), 0);
    // RowCode takes the code from the brackets at the end of a row, so "Webby (webby)" gives
    // "webby". The first row carries the code "sfri" and stands for the desktop's default.
    EXPECT_EQ(WindowPrefs::RowCode(w.Popup("PopupMenuBrowser")->currentText()), "sfri");
    EXPECT_TRUE(w.RadioProgram(0)->isChecked());
    EXPECT_EQ(WindowPrefs::RowCode(w.Popup("PopupMenuProgram")->currentText()), "prvw");
    // Fields 2 and 3 hold the typed codes of the browser and the picture program. They are
    // disabled as long as the list's radio button is the one chosen.
    EXPECT_FALSE(w.edit(2)->isEnabled());
    EXPECT_FALSE(w.edit(3)->isEnabled());
    EXPECT_EQ(w.Popup("PopNumChiffres")->currentText(), "2");
    EXPECT_EQ(w.Popup("PopupImageQualitySave")->currentText(), Constantes::TextQualityMiddle());
    EXPECT_EQ(w.Field("EditSmall")->text(), "small");
    EXPECT_EQ(w.Popup("PopupMenuThumbsPrefixSuffix")->currentText(), Constantes::TextPopupMenuThumbsSuffix());
    EXPECT_TRUE(w.Radio("RadioShowDiaporamaFitToScreen")->isChecked());
    EXPECT_TRUE(w.Check("CheckFitifBigger")->isChecked());
    EXPECT_FALSE(w.Check("CheckFitifSmaller")->isChecked());
    EXPECT_EQ(w.Popup("PopupAutomaticDiaporamaPeriod")->currentText(), "2 sec");
    // This box and the next are the inverted ones: checked here means that BackupImages and
    // NeverSaveQLPDocs are false.
    EXPECT_TRUE(w.Check("CheckBoxBackupImages")->isChecked());
    EXPECT_TRUE(w.Check("CheckBoxAlwaysAskToSaveQLPDocuments")->isChecked());
    // Phone movies are accepted like the other movies.
    EXPECT_TRUE(w.Check("CheckMpg4")->isChecked());
    EXPECT_TRUE(w.Check("Checkmp4")->isChecked());
    EXPECT_EQ(w.TabPanelSection()->currentIndex(), 0);
    // Filling the controls sets the risky boxes too, and that must not count as a choice by the
    // user.
    EXPECT_TRUE(port.asked.isEmpty());
    // The lists: the desktop's default, then what opens pages or pictures,
    // by name; hidden entries and other programs are left out.
    EXPECT_EQ(WindowPrefs::BrowserRows(), (QStringList{Constantes::PrefsDefaultBrowser() + " (sfri)",
                                                       "Aardvark Browser (aardvark)", "Webby (webby)"}));
    // Only Picky remains: Hidden asks not to be displayed, Editor opens text alone, and Gone is
    // removed by the user's entry of the same file name.
    EXPECT_EQ(WindowPrefs::ProgramRows(),
              (QStringList{Constantes::PrefsDefaultPictureProgram() + " (prvw)", "Picky (picky)"}));
    // Every list of the design, whole and in order.
    EXPECT_EQ(w.Popup("PopNumChiffres")->count(), 5);
    EXPECT_EQ(w.Popup("PopupImageQualitySave")->count(), 5);
    EXPECT_EQ(w.Popup("PopupMenuThumbsPrefixSuffix")->count(), 2);
    QStringList periods;
    for (int i = 0; i < w.Popup("PopupAutomaticDiaporamaPeriod")->count(); ++i)
        periods << w.Popup("PopupAutomaticDiaporamaPeriod")->itemText(i);
    // The steps are uneven at the end, which is why the preference holds a row number instead of
    // seconds.
    EXPECT_EQ(periods, (QStringList{"1 sec", "2 sec", "3 sec", "4 sec", "5 sec", "10 sec", "20 sec"}));
}

TEST_F(Prefs, CancelAndCloseWriteNothingButTheCodesAlreadyTyped) {
    const QByteArray before = FileBytes();
    // Two unreadable files would compare as equal, so the file must be seen to have content before
    // it serves as the reference.
    ASSERT_FALSE(before.isEmpty());
    for (const char* how : {"cancel", "close", "escape"}) {
        SCOPED_TRACE(how);
        RizadiFichiers::PrefsRead();
        // Set again in each round because a Save would clear it; its staying true helps show that
        // none took place.
        RizadiStrings::ThumbsAvailable = true;
        // The window is expected to delete itself on closing, so it is watched through a pointer
        // that turns null and not held by reference.
        QPointer<WindowPrefs> w = &Open();
        // Changes of several kinds are made, each away from its default, so that whatever leaks
        // through on closing shows up below.
        w->Check("CheckGif")->click();
        w->Popup("PopNumChiffres")->setCurrentIndex(4);
        w->Field("EditSmall")->setText("changed");
        w->Check("CheckBoxDoNotShowAssistantAtStartup")->click();
        w->Popup("PopupMenuBrowser")->setCurrentIndex(2);  // a list choice alone is dropped
        w->TabPanelSection()->setCurrentIndex(3);
        // The button is really clicked, so its connection is tested along with the action. The
        // Close command goes through the menu, and Escape is typed in a field and has to reach the
        // window from there.
        if (QString(how) == "cancel") QTest::mouseClick(w->Controls().As<QPushButton>("PushCancel"), Qt::LeftButton);
        if (QString(how) == "close") framework::RunMenuCommand(*Menu::FileClose(), nullptr, w.data());
        if (QString(how) == "escape") {
            w->show();
            QTest::keyClick(w->Field("EditSmall"), Qt::Key_Escape);
        }
        EXPECT_TRUE(Closed(w));
        EXPECT_TRUE(RizadiStrings::ExtGif);
        EXPECT_EQ(RizadiStrings::NumChiffres, 2);
        EXPECT_EQ(RizadiStrings::small, "small");
        EXPECT_FALSE(RizadiInterface::DoNotShowAssistantAtStartup);
        EXPECT_EQ(RizadiStrings::Brows, "sfri");
        EXPECT_TRUE(RizadiStrings::ThumbsAvailable);
        EXPECT_EQ(FileBytes(), before);
        // Cancel keeps the tab shown; the Close command does not.
        EXPECT_EQ(RizadiInterface::SelectedPrefTab, QString(how) == "close" ? 0 : 3);
        // Without this the next window would open on tab 3, and the value expected after Close
        // would already be wrong.
        RizadiInterface::SelectedPrefTab = 0;
    }
    // A code typed in its field is written at once and stays.
    WindowPrefs& w = Open();
    // Choosing the second radio button makes the typed code count instead of the list.
    w.RadioBrowser(1)->click();
    w.edit(2)->setText("webby");
    w.PushCancel_Action();
    // The typed code reaches the preference in memory at once, and Cancel does not take it back.
    // The file is untouched, since only Save writes it.
    EXPECT_EQ(RizadiStrings::Brows, "webby");
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(Prefs, SaveWritesThePreferencesFileAndRebuildsThePreview) {
    RizadiStrings::ShowPreviewWindow = true;
    WindowPrefs& w = Open();
    w.Field("EditSmall")->setText("thumb_");
    w.Popup("PopupMenuThumbsPrefixSuffix")->setCurrentIndex(0);
    w.TabPanelSection()->setCurrentIndex(2);
    QPointer<WindowPrefs> window = &w;
    // QDialog passes Return to its default button only if that button is visible, so the window
    // has to be shown first.
    w.show();
    QTest::keyClick(w.Field("EditSmall"), Qt::Key_Return);  // Save is the default button
    EXPECT_TRUE(Closed(window));
    // SetUp made this true, so the change comes from Save.
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
    EXPECT_EQ(RizadiInterface::SelectedPrefTab, 2);
    EXPECT_EQ(port.previewRefreshes, 1);
    RizadiStrings::ShowPreviewWindow = false;
    // Read back from the file.
    RizadiStrings::small.clear();
    RizadiStrings::after = true;
    RizadiFichiers::OpenPrefs(framework::FolderItem(prefsFile));
    RizadiFichiers::PrefsRead();
    EXPECT_EQ(RizadiStrings::small, "thumb_");
    EXPECT_FALSE(RizadiStrings::after);
    // The next window opens on the tab shown last.
    EXPECT_EQ(Open().TabPanelSection()->currentIndex(), 2);
}

TEST_F(Prefs, BrowserAndProgramFromTheListOrByTheirCode) {
    // A code of a row opens on that row; another code in its own field.
    RizadiStrings::Brows = "webby";
    // No installed entry has this code, so it cannot be shown as a row and has to go to the typed
    // field.
    RizadiFichiers::ImagesKind = "gimp-2";
    WindowPrefs& w = Open();
    EXPECT_EQ(w.Popup("PopupMenuBrowser")->currentText(), "Webby (webby)");
    EXPECT_TRUE(w.RadioBrowser(0)->isChecked());
    EXPECT_TRUE(w.edit(2)->text().isEmpty());
    EXPECT_FALSE(w.edit(2)->isEnabled());
    // With no matching row the list shows nothing and is disabled, rather than falling back to the
    // default row, which would misstate what is stored.
    EXPECT_EQ(w.Popup("PopupMenuProgram")->currentIndex(), -1);
    EXPECT_FALSE(w.Popup("PopupMenuProgram")->isEnabled());
    EXPECT_TRUE(w.RadioProgram(1)->isChecked());
    EXPECT_EQ(w.edit(3)->text(), "gimp-2");
    EXPECT_TRUE(w.edit(3)->isEnabled());
    // Setting the code field or its radio button writes the preference, so opening the window
    // could easily alter it. It must come through unchanged.
    EXPECT_EQ(RizadiFichiers::ImagesKind, "gimp-2");

    // The chosen browser's icon, from the file it installed.
    EXPECT_EQ(w.BrowserIcon().size(), QSize(32, 32));
    EXPECT_EQ(w.BrowserIcon().pixelColor(16, 16), QColor(200, 30, 30));
    // Another row writes nothing until Save, and shows its own icon; the
    // radio button writes.
    w.Popup("PopupMenuBrowser")->setCurrentIndex(1);
    EXPECT_EQ(RizadiStrings::Brows, "webby");
    EXPECT_EQ(w.BrowserIcon().pixelColor(16, 16).alpha(), 0) << "Aardvark has no icon: the window shows through";
    // Going back to the list writes the code of its current row at once. The list is still at -1
    // here, so what is written is empty.
    w.RadioProgram(0)->click();
    EXPECT_EQ(RizadiFichiers::ImagesKind, "") << "no row chosen in the list: no code";
    // The field kept its text while it was out of use, so returning to it restores the code.
    w.RadioProgram(1)->click();
    EXPECT_EQ(RizadiFichiers::ImagesKind, "gimp-2");
    // Typing writes at every keystroke.
    w.edit(3)->clear();
    QStringList seen;
    for (const char* key : {"p", "i", "c", "k", "y"}) {
        // One key at a time, with the preference noted after each; a single call with the whole
        // word would show only the final value.
        QTest::keyClicks(w.edit(3), key);
        seen << RizadiFichiers::ImagesKind;
    }
    EXPECT_EQ(seen, (QStringList{"p", "pi", "pic", "pick", "picky"}));
    w.PushSave_Action();
    // The row chosen earlier takes effect now, though no radio button was touched for the browser.
    EXPECT_EQ(RizadiStrings::Brows, "aardvark");
    EXPECT_EQ(RizadiFichiers::ImagesKind, "picky");
    // Opened again, the typed code is a row's.
    WindowPrefs& again = Open();
    EXPECT_EQ(again.Popup("PopupMenuProgram")->currentText(), "Picky (picky)");
    EXPECT_TRUE(again.RadioProgram(0)->isChecked());
}

TEST_F(Prefs, TheDesktopsDefaultsShowTheirApplicationsIconsAndWhiteLetsTheWindowThrough) {
    // The desktop opens pages with Webby and pictures with Viewy, whose
    // icon is blue with a white corner.
    WriteEntry(dir.path() + "/home/applications/viewy.desktop",
               "Type=Application\nName=Viewy\nExec=viewy %f\nIcon=viewy\n");
    QImage viewy(32, 32, QImage::Format_ARGB32);
    viewy.fill(QColor(30, 30, 200));
    // The white square covers pixels 0 to 7 each way in the top left corner, so the pixel at 2,2
    // lies inside it and the one at 16,16 well outside.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) viewy.setPixelColor(x, y, Qt::white);
    ASSERT_TRUE(viewy.save(dir.path() + "/system/icons/hicolor/48x48/apps/viewy.png"));
    // This is where the desktop keeps its default applications for each kind of file, here in the
    // user's own data directory.
    QFile list(dir.path() + "/home/applications/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\ntext/html=webby.desktop\nimage/jpeg=viewy.desktop\n");
    // Closed now so that the text is on disk before the window reads it.
    list.close();
    // These two codes stand for the desktop's defaults, so the icons must be looked up through the
    // list just written and not by the codes themselves.
    RizadiStrings::Brows = "sfri";
    RizadiFichiers::ImagesKind = "prvw";
    WindowPrefs& w = Open();
    // The pixels read below must lie inside the picture, so the test stops if its size is wrong.
    ASSERT_EQ(w.BrowserIcon().size(), QSize(32, 32));
    EXPECT_EQ(w.BrowserIcon().pixelColor(16, 16), QColor(200, 30, 30)) << "the default browser's own icon";
    EXPECT_EQ(w.ProgramIcon().pixelColor(16, 16), QColor(30, 30, 200)) << "the default picture viewer's own icon";
    EXPECT_EQ(w.ProgramIcon().pixelColor(2, 2).alpha(), 0) << "the icon's white lets the window through";
    // No icon at all: nothing but the window behind.
    w.Popup("PopupMenuBrowser")->setCurrentIndex(w.Popup("PopupMenuBrowser")->findText("Aardvark Browser (aardvark)"));
    // Both ends of the diagonal and the middle are tried, so a frame or a placeholder picture
    // would be noticed as well as a filled one.
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(31, 31)})
        EXPECT_EQ(w.BrowserIcon().pixelColor(p).alpha(), 0);
}

TEST_F(Prefs, TheBadgeShowsWholeAndTheAffixListShowsItsRowsWhole) {
    WindowPrefs& w = Open();
    w.show();
    QWidget* badge = w.Controls().Control("CanvasMadeWithQLP");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size(), QSize(88, 31)) << "the whole made-with picture";
    QWidget* page = badge->parentWidget();
    EXPECT_TRUE(page->rect().contains(badge->geometry())) << "within its tab";
    // Geometry is relative to the parent widget, so the comparison holds only as long as the box
    // and the badge lie on the same page.
    const QRect box = w.Check("CheckSupport")->geometry();
    EXPECT_GE(badge->y(), box.bottom()) << "under its box";
    // The tolerance of 12 pixels allows for a placement that is centred by eye.
    EXPECT_NEAR(badge->geometry().center().x(), page->width() / 2, 12) << "about centred on the tab";
    w.TabPanelSection()->setCurrentIndex(3);
    QComboBox* affix = w.Popup("PopupMenuThumbsPrefixSuffix");
    // The size hint of a list covers its longest row, so a narrower widget would cut that row off.
    // A translation with longer captions is not covered by this check.
    EXPECT_LE(affix->sizeHint().width(), affix->width()) << "its longer row is shown whole";
    EXPECT_LT(affix->geometry().right(), w.Field("EditSmall")->x()) << "beside the affix field";
}

TEST_F(Prefs, TheCloseShortcutClosesTheModalWindowAsEscapeDoes) {
    // The program's menu bar, on a main window the preferences block.
    QMainWindow host;
    new MenuBarView(Menu::Instance(), &host);
    host.show();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        QPointer<WindowPrefs> w = &Open();
        bool stuck = false;
        // ShowModal blocks, so the key must be queued beforehand; a timer of 0 fires once the
        // modal event loop runs. The window is the timer's context, so nothing fires after it is
        // deleted.
        QTimer::singleShot(0, w, [&] { QTest::keyClick(w->Field("EditSmall"), k.key, k.modifiers); });
        // A way out if the key does nothing: the window is closed by hand and the test fails
        // instead of hanging. If the key works, deleting the window cancels this timer, which
        // matters because the lambda refers to variables of this round.
        QTimer::singleShot(testsupport::kPatienceMs, w, [&] {
            stuck = true;
            w->done(0);
        });
        WindowPrefs::ShowModal();  // returns when the window closes
        EXPECT_FALSE(stuck) << "the key closed the window";
        EXPECT_TRUE(Closed(w));
    }
}

TEST_F(Prefs, RiskyOptionsAskFirstAndNoPutsTheBoxBack) {
    struct Case {
        const char* box;
        QString explanation;
    } cases[] = {
        {"CheckBoxBackupImages", Constantes::TextAttentionDisableBackup()},
        {"CheckBoxAlwaysSaveWithoutPrompting", Constantes::TextAttentionEnableAutomaticSave()},
        {"CheckBoxAlwaysAskToSaveQLPDocuments", Constantes::TextAttentionDoNotAskToSaveDocuments()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        WindowPrefs& w = Open();
        // With the defaults each box opens in its safe state, which is checked for the first and
        // third and unchecked for the second.
        const bool safe = w.Check(c.box)->isChecked();
        port.asked.clear();
        // A single No is scripted. Putting the box back changes it again, and if that raised
        // another question it would be recorded and the comparison of asked would fail.
        port.answers = {0};
        w.Check(c.box)->click();
        EXPECT_EQ(port.asked, QStringList{c.explanation});
        EXPECT_EQ(w.Check(c.box)->isChecked(), safe) << "No puts it back, and asks nothing more";
        port.answers = {1};
        w.Check(c.box)->click();
        EXPECT_EQ(port.asked.size(), 2);
        EXPECT_EQ(w.Check(c.box)->isChecked(), !safe);
        // Back to the safe state: nothing asked.
        w.Check(c.box)->click();
        // Still 2, one for the No and one for the Yes: only the step towards the risky state asks.
        EXPECT_EQ(port.asked.size(), 2);
    }
    // Stored in their risky states, they open without a question.
    RizadiStrings::BackupImages = true;
    RizadiStrings::AutomaticSaving = true;
    RizadiStrings::NeverSaveQLPDocs = true;
    port.asked.clear();
    WindowPrefs& w = Open();
    EXPECT_FALSE(w.Check("CheckBoxBackupImages")->isChecked());
    EXPECT_TRUE(port.asked.isEmpty());
    // Nothing was saved in this test, so the file still has the defaults and reading it undoes the
    // values set above.
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, FittingKeepsOneRuleOnOrShowsPicturesAtTheirSize) {
    // Fitting with both rules off opens with both on.
    RizadiInterface::ShowDiaporamaFitToScreen = true;
    // Fitting with neither rule would never fit anything, so the window does not show this
    // combination.
    RizadiInterface::FitIfBigger = RizadiInterface::FitIfSmaller = false;
    WindowPrefs& w = Open();
    EXPECT_TRUE(w.Check("CheckFitifBigger")->isChecked());
    EXPECT_TRUE(w.Check("CheckFitifSmaller")->isChecked());
    // Unchecking both selects the pictures' own size and disables both.
    w.Check("CheckFitifBigger")->click();
    // One rule is still on, so fitting stays selected; only losing the last one switches to the
    // pictures' own size.
    EXPECT_TRUE(w.Radio("RadioShowDiaporamaFitToScreen")->isChecked());
    w.Check("CheckFitifSmaller")->click();
    EXPECT_TRUE(w.Radio("RadioShowDiaporama100pourcent")->isChecked());
    EXPECT_FALSE(w.Check("CheckFitifBigger")->isEnabled());
    EXPECT_FALSE(w.Check("CheckFitifSmaller")->isEnabled());
    // Fitting again turns both on.
    w.Radio("RadioShowDiaporamaFitToScreen")->click();
    // Both come back on, whichever of them was set before, so fitting never starts without a rule.
    EXPECT_TRUE(w.Check("CheckFitifBigger")->isChecked() && w.Check("CheckFitifSmaller")->isChecked());
    EXPECT_TRUE(w.Check("CheckFitifBigger")->isEnabled());
    w.PushSave_Action();
    EXPECT_TRUE(RizadiInterface::FitIfBigger && RizadiInterface::FitIfSmaller);

    // Stored at their own size: the boxes disabled with their marks.
    RizadiInterface::ShowDiaporamaFitToScreen = false;
    RizadiInterface::FitIfBigger = true;
    RizadiInterface::FitIfSmaller = false;
    WindowPrefs& own = Open();
    // Here the stored marks are shown as they are. The correction to both rules on applies only
    // when fitting is selected.
    EXPECT_TRUE(own.Radio("RadioShowDiaporama100pourcent")->isChecked());
    EXPECT_FALSE(own.Check("CheckFitifBigger")->isEnabled());
    EXPECT_TRUE(own.Check("CheckFitifBigger")->isChecked());
    EXPECT_FALSE(own.Check("CheckFitifSmaller")->isChecked());
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, DropsFillTheFieldsTheirOwnWay) {
    const QString jpeg = dir.path() + "/photo.jpg", jpegLong = dir.path() + "/photo.jpeg",
                  noDot = dir.path() + "/photojpg", text = dir.path() + "/notes.txt";
    {
        // One real JPEG is copied under the other names, so the three files differ in name only
        // and any difference in the result comes from the name.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(jpeg, "JPEG"));
        ASSERT_TRUE(QFile::copy(jpeg, jpegLong));
        ASSERT_TRUE(QFile::copy(jpeg, noDot));
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just words\n");
    }
    const QString app = dir.path() + "/system/applications/webby.desktop";
    // Field 1 takes the ending from the name: photo.jpg gives "jpg", while the longer "jpeg" and a
    // name without a dot leave the "x". Field 0 takes the kind of file, "JPEG" for the picture and
    // a MIME type for the text. Field 2 takes the entry's base name, "webby". A picture is no
    // application, so it empties field 3. An empty drop changes nothing.
    const struct {
        qint32 field;
        QString dropped;
        QString before, after;
    } cases[] = {
        {1, jpeg, "x", "jpg"},        {1, jpegLong, "x", "x"},     {1, noDot, "x", "x"},
        {0, jpeg, "", "JPEG"},        {0, text, "", "text/plain"}, {2, app, "", "webby"},
        {3, jpeg, "prvw", ""},        {2, QString(), "keep", "keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.dropped.toStdString());
        WindowPrefs& w = Open();
        w.edit(c.field)->setText(c.before);
        // The handler is called directly with the list of paths, so no drag has to be simulated.
        w.edit_DropObject(c.field, c.dropped.isEmpty() ? QStringList() : QStringList{c.dropped});
        EXPECT_EQ(w.edit(c.field)->text(), c.after);
    }
    // The last case typed "keep" into field 2. No Save was pressed, so the value can only come
    // from the field's own change.
    EXPECT_EQ(RizadiStrings::Brows, "keep") << "the code field's change writes the code";
    RizadiFichiers::PrefsRead();
}

TEST_F(Prefs, TabsTakeTheirLanguageButImagesStaysImages) {
    QHash<QString, QString> other;
    // Each text becomes its own key with a mark in front, so a caption shows both that it was
    // translated and which key it came from.
    for (const QString& key : texts::Keys()) other.insert(key, "x-" + key);
    texts::SetTranslation("xx", other);
    texts::SetUserLanguages({"xx"});
    // Opened after the language is set, so the captions are made in the test language.
    WindowPrefs& w = Open();
    QStringList captions;
    for (int i = 0; i < 5; ++i) captions << w.TabPanelSection()->tabText(i);
    // The translations are global, so they are cleared before the check and cannot leak into later
    // tests.
    texts::ClearTranslations();
    texts::SetUserLanguages({});
    EXPECT_EQ(captions, (QStringList{"x-Constantes.TextPrefTabGeneral", "x-Constantes.TextFiles", "Images",
                                     "x-Constantes.TextDiaporama", "x-Constantes.TextPrefTabErrors"}));
}

TEST_F(Prefs, TheWindowHoldsItsControlsEachWithAnAccessibleName) {
    WindowPrefs& w = Open();
    // The design's 57, and the MPEG-4 type and ending of phone movies.
    EXPECT_EQ(w.Controls().All().size(), 59);
    w.show();
    for (int tab = 0; tab < 5; ++tab) {
        // Every page is brought to the front in turn, so the controls of each are checked while
        // they are on screen.
        w.TabPanelSection()->setCurrentIndex(tab);
        EXPECT_EQ(testsupport::UnnamedControls(&w), QStringList()) << "tab " << tab;
    }
    for (QWidget* control : w.Controls().All()) {
        const QString name = w.Controls().NameOf(control).first;
        // Empty for a name that is only its code name.
        EXPECT_FALSE(testsupport::AccessibleName(control).isEmpty()) << name.toStdString();
    }
    // The browser and program radio pairs are each exclusive on their own.
    w.RadioBrowser(1)->click();
    EXPECT_FALSE(w.RadioBrowser(0)->isChecked());
    EXPECT_TRUE(w.RadioProgram(0)->isChecked());
    EXPECT_TRUE(w.Radio("RadioShowDiaporamaFitToScreen")->isChecked());
}

}  // namespace
