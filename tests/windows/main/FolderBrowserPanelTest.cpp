// The folder browser and the favorites: choosing a folder from either,
// favorites kept index for index with their rows and in the preferences,
// renaming a folder in place without ever taking another's name.
#include "windows/main/FolderBrowserPanel.h"

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/FilesBox.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "settings/Preferences.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using framework::FolderItem;

// Runs the folder browser and favorites panel against real folders in a temporary tree, inside a
// small window that holds the two lists in a tab panel. Folders the panel chooses arrive through
// the static ChooseFolder hook and collect in `chosen`, so a test can check both what was chosen
// and that nothing was. The favorites live in a program-wide list, which is put back to its empty
// form before and after each test. SetUp attaches the panel before showing the window, because the
// browser lists its volumes on its first showing.
class Browser : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget window;
    // Declared after `window`, so it is destroyed first, while the widgets it is attached to still
    // exist.
    FolderBrowserPanel panel;
    QList<FolderItem> chosen;
    // The tab panel belongs to `window`, and addTab hands both lists to it, so these three
    // pointers are not deleted here.
    QTabWidget* tabs = nullptr;
    FilesBox* browser = nullptr;
    QTreeWidget* favorites = nullptr;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two folders are named Holidays under different parents, for the tests where a name alone
        // does not identify a folder. Brittany is made before Alps, yet Alps is expected as the
        // first child.
        for (const char* sub : {"Holidays/Brittany", "Holidays/Alps", "Work", "Same/Holidays"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(sub))));
        // An empty favorites list is one nil entry, not zero entries: the nil one stays last,
        // behind the real favorites.
        RizadiInterface::Favorites = {FolderItem()};
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture goes away.
        FolderBrowserPanel::ChooseFolder = [this](const FolderItem& folder) { chosen << folder; };
        window.resize(200, 640);
        // The main window's left column: a tab panel with the two lists.
        tabs = new QTabWidget(&window);
        tabs->setGeometry(5, 2, 179, 630);
        browser = new FilesBox();
        favorites = new QTreeWidget();
        tabs->addTab(browser, QStringLiteral("Files"));
        tabs->addTab(favorites, QStringLiteral("Favorites"));
        ASSERT_TRUE(tabs && browser && favorites);
        // The only volume is the temporary folder, so top-level row 0 is the root of the tree and
        // the real disks stay out of the tests.
        browser->setVolumeSource([this] { return QList<FilesBox::Volume>{{QStringLiteral("Disk"), FolderItem(dir.path()), {}}}; });
        panel.Attach(tabs, browser, favorites);
        window.show();  // the browser lists its volumes when it is first shown
    }
    void TearDown() override {
        FolderBrowserPanel::ChooseFolder = nullptr;
        RizadiInterface::Favorites = {FolderItem()};
    }
    QString path(const char* sub) const { return dir.filePath(QString::fromLatin1(sub)); }
    // Opens the browser down to a folder and selects it, choosing nothing.
    void selectFolder(const char* sub) { browser->Go2Folder(path(sub), false); }
    QStringList favoriteTexts() const {
        QStringList texts;
        for (int i = 0; i < favorites->topLevelItemCount(); ++i) texts << favorites->topLevelItem(i)->text(0);
        return texts;
    }
    // Writes the nil entry as "-", so a comparison also proves that it is still there and still
    // last.
    QStringList favoritePaths() const {
        QStringList paths;
        for (const FolderItem& f : RizadiInterface::Favorites) paths << (f.IsNil() ? QStringLiteral("-") : f.AbsolutePath());
        return paths;
    }
    // Current and selected are separate states in a tree widget; setting both leaves no doubt
    // about which row the panel should act on.
    void selectFavorite(int row) {
        favorites->setCurrentItem(favorites->topLevelItem(row));
        favorites->topLevelItem(row)->setSelected(true);
    }
};

// Calls the panel's key handler directly with character codes: 13 and 3 choose the folder, 29
// opens the row and 28 closes it. The handler returns false whether or not the key did something,
// so the effects are read from the rows and from `chosen`.
TEST_F(Browser, ReturnAndEnterChooseTheSelectedFolderAndTheArrowsOpenAndCloseIt) {
    ASSERT_TRUE(testsupport::waitUntil([this] { return browser->ListCount() == 1; }))
        << "the volumes are listed when the browser is first shown";
    EXPECT_FALSE(panel.ListBoxFolder_KeyDown(QString(QChar(13))));
    EXPECT_TRUE(chosen.isEmpty()) << "no row selected";

    selectFolder("Holidays");
    const int row = browser->ListIndex();
    ASSERT_GE(row, 0);
    // Closed first, so that the opening seen after code 29 can only come from the key.
    browser->SetRowExpanded(row, false);
    EXPECT_FALSE(panel.ListBoxFolder_KeyDown(QString(QChar(29))));
    EXPECT_TRUE(browser->RowExpanded(row));
    EXPECT_FALSE(panel.ListBoxFolder_KeyDown(QString(QChar(28))));
    EXPECT_FALSE(browser->RowExpanded(row));
    for (const ushort key : {13, 3}) EXPECT_FALSE(panel.ListBoxFolder_KeyDown(QString(QChar(key))));
    // One entry for each of the two choosing keys; the arrows before them added none.
    ASSERT_EQ(chosen.size(), 2);
    for (const FolderItem& folder : chosen) EXPECT_EQ(folder.AbsolutePath(), path("Holidays"));

    // The root itself is a folder to choose.
    browser->setCurrentItem(browser->topLevelItem(0));
    panel.ListBoxFolder_KeyDown(QString(QChar(13)));
    EXPECT_EQ(chosen.last().AbsolutePath(), dir.path());
}

// Sends real key events to the widget, where the tree has arrow handling of its own besides the
// panel's. If both acted on one press, Right on the closed Holidays row would open it and also
// move on to Alps.
TEST_F(Browser, EachArrowKeyMakesOneMove) {
    ASSERT_TRUE(testsupport::waitUntil([this] { return browser->ListCount() == 1; }));
    struct Case {
        const char* what;
        bool open;  // the row "Holidays" before the key
        Qt::Key key;
        const char* after;  // the current row after it
        bool openAfter;     // whether "Holidays" is open then
    } cases[] = {
        {"right opens a closed row and stays on it", false, Qt::Key_Right, "Holidays", true},
        {"right on an open row moves to its first child", true, Qt::Key_Right, "Holidays/Alps", true},
        {"left closes an open row and stays on it", true, Qt::Key_Left, "Holidays", false},
        {"left on a closed row moves to its parent", false, Qt::Key_Left, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selectFolder("Holidays");
        // The index stays good after the key: opening or closing a row shifts only the rows below
        // it.
        const int row = browser->ListIndex();
        ASSERT_GE(row, 0);
        browser->SetRowExpanded(row, c.open);
        browser->setFocus();
        QTest::keyClick(browser, c.key);
        // An empty `after` stands for the root. Left on the closed Holidays row moves to its
        // parent, so the path expected is that of the temporary folder itself.
        const QString expected = *c.after ? path(c.after) : dir.path();
        EXPECT_EQ(browser->paths(browser->ListIndex()).AbsolutePath().toStdString(), expected.toStdString());
        EXPECT_EQ(browser->RowExpanded(row), c.openAfter);
    }
    // Right, then Return: the folder whose row was opened is the one chosen.
    selectFolder("Holidays");
    browser->SetRowExpanded(browser->ListIndex(), false);
    QTest::keyClick(browser, Qt::Key_Right);
    QTest::keyClick(browser, Qt::Key_Return);
    // A single entry also shows that none of the arrow presses above chose a folder.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().AbsolutePath().toStdString(), path("Holidays").toStdString());
}

// With no row the menu is refused and left empty. With one, each action is started by passing the
// item's text back to the panel, which applies it to the selected row.
TEST_F(Browser, TheBrowsersMenuActsOnTheSelectedRow) {
    QMenu empty;
    browser->setCurrentItem(nullptr);
    browser->clearSelection();
    EXPECT_FALSE(panel.ListBoxFolder_ConstructContextualMenu(empty));
    EXPECT_TRUE(empty.actions().isEmpty());

    selectFolder("Work");
    QMenu menu;
    ASSERT_TRUE(panel.ListBoxFolder_ConstructContextualMenu(menu));
    QStringList texts;
    for (QAction* action : menu.actions()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{Constantes::TextSelectThisFolder(), Constantes::TextRevealInFinder(),
                                  Constantes::TextRenameThisFolder(), Constantes::TextAddToFavorites()}));

    QList<FolderItem> revealed;
    // This hook captures a local list by reference, so it is cleared as soon as the action has
    // run.
    FolderBrowserPanel::RevealFolder = [&](const FolderItem& f) { revealed << f; };
    panel.ListBoxFolder_ContextualMenuAction(Constantes::TextRevealInFinder());
    FolderBrowserPanel::RevealFolder = nullptr;
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed[0].AbsolutePath(), path("Work"));
    EXPECT_TRUE(chosen.isEmpty());

    panel.ListBoxFolder_ContextualMenuAction(Constantes::TextSelectThisFolder());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].AbsolutePath(), path("Work"));

    // Starts from the browser's tab, so that finding tab 1 in front afterwards proves the switch.
    tabs->setCurrentIndex(0);
    panel.ListBoxFolder_ContextualMenuAction(Constantes::TextAddToFavorites());
    EXPECT_EQ(tabs->currentIndex(), 1) << "the favorites come to the front";
    EXPECT_EQ(favoriteTexts(), QStringList{QStringLiteral("Work")});
    // The new favorite goes in before the nil entry, not after it.
    EXPECT_EQ(favoritePaths(), (QStringList{path("Work"), QStringLiteral("-")}));
}

TEST_F(Browser, FavoritesStayIndexForIndexWithTheirRows) {
    panel.AddThisFolderToFavorites(FolderItem(path("Holidays")));
    panel.AddThisFolderToFavorites(FolderItem(path("Same/Holidays")));
    panel.AddThisFolderToFavorites(FolderItem(path("Holidays")));  // twice: two rows, two entries
    EXPECT_EQ(favoriteTexts(), (QStringList{"Holidays", "Holidays", "Holidays"}));
    EXPECT_EQ(favoritePaths(), (QStringList{path("Holidays"), path("Same/Holidays"), path("Holidays"), "-"}));

    QMenu none;
    favorites->clearSelection();
    EXPECT_FALSE(panel.ListBoxFavorites_ConstructContextualMenu(none));

    selectFavorite(0);
    QMenu menu;
    ASSERT_TRUE(panel.ListBoxFavorites_ConstructContextualMenu(menu));
    ASSERT_EQ(menu.actions().size(), 1);
    panel.ListBoxFavorites_ContextualMenuAction(menu.actions()[0]->text());
    // Row 0 and row 2 held the same path. Only the entry at the selected index went, and its twin
    // is still there, so removal goes by index and not by path.
    EXPECT_EQ(favoritePaths(), (QStringList{path("Same/Holidays"), path("Holidays"), "-"}));
    EXPECT_EQ(favorites->topLevelItemCount(), 2);
    // The rows tell the two folders of one name apart by their place, as plain text.
    EXPECT_TRUE(favorites->topLevelItem(0)->toolTip(0).contains(path("Same/Holidays").toHtmlEscaped()));

    // From the last row up, so the first removal does not shift the index of the second.
    panel.RemoveFromFavorites(1);
    panel.RemoveFromFavorites(0);
    EXPECT_EQ(favorites->topLevelItemCount(), 0);
    EXPECT_EQ(favoritePaths(), QStringList{"-"});
    // The list still has an entry at index 0, the nil one, but no row stands for it, so it cannot
    // be removed.
    EXPECT_THROW(panel.RemoveFromFavorites(0), framework::OutOfBoundsException);
}

TEST_F(Browser, OpeningAFavoriteShowsItInTheBrowserAndChoosesIt) {
    panel.AddThisFolderToFavorites(FolderItem(path("Holidays/Alps")));
    panel.AddThisFolderToFavorites(FolderItem(path("Gone")));  // a favorite whose folder is no more
    favorites->clearSelection();
    panel.ListBoxFavorites_DoubleClick();
    EXPECT_TRUE(chosen.isEmpty()) << "no favorite selected";

    // Any value other than -1 will do: it makes the reset checked below visible.
    RizadiStrings::LastIndex = 3;
    selectFavorite(0);
    panel.ListBoxFavorites_DoubleClick();
    EXPECT_EQ(tabs->currentIndex(), 0) << "the browser comes to the front";
    EXPECT_EQ(RizadiStrings::LastIndex, -1);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].AbsolutePath(), path("Holidays/Alps"));
    EXPECT_EQ(browser->paths(browser->ListIndex()).AbsolutePath(), path("Holidays/Alps"));

    // A favorite whose folder is gone is not chosen, and the user is told,
    // as for a recent folder; so is one that is a link whose target moved.
    struct ReportsPort : RizadiInterface::WindowPort {
        ReportsPort() { RizadiInterface::SetWindowPort(this); }
        ~ReportsPort() override { RizadiInterface::SetWindowPort(nullptr); }
        int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                    const QString&, QObject*, bool) override {
            reports << message + " | " + explanation;
            return 1;
        }
        QStringList reports;
    } port;
    // The link is made while its target exists; renaming the target then leaves it pointing
    // nowhere. It becomes favorite row 2, after Alps at 0 and Gone at 1.
    ASSERT_TRUE(QDir().mkpath(path("Target")));
    ASSERT_TRUE(QFile::link(path("Target"), path("Link")));
    ASSERT_TRUE(QDir().rename(path("Target"), path("Moved")));
    panel.AddThisFolderToFavorites(FolderItem(path("Link")));
    for (int row : {1, 2}) {
        port.reports.clear();
        selectFavorite(row);
        panel.ListBoxFavorites_DoubleClick();
        // The one entry is Alps from the first double-click; neither missing folder adds another.
        EXPECT_EQ(chosen.size(), 1) << "a folder that is gone is not chosen";
        // Alps was the current row before; after the failed opening the browser has none.
        EXPECT_EQ(browser->ListIndex(), -1);
        ASSERT_EQ(port.reports.size(), 1) << row;
        EXPECT_TRUE(port.reports[0].contains("(FAVOPN)")) << port.reports[0].toStdString();
        EXPECT_TRUE(port.reports[0].endsWith(" | " + Constantes::ErreurNoFile() + "\n" +
                                             RizadiInterface::Favorites[size_t(row)].AbsolutePath()))
            << port.reports[0].toStdString();
    }
    // A favorite that leads to its folder says nothing.
    port.reports.clear();
    selectFavorite(0);
    panel.ListBoxFavorites_DoubleClick();
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_TRUE(port.reports.isEmpty());
}

// The favorites written are what is left after adding and removing: Work and Holidays go in, row 0
// (Work) goes out, Alps goes in, which leaves Holidays and Alps.
TEST_F(Browser, TheFavoritesAreKeptInThePreferences) {
    QTemporaryDir prefsDir;
    const FolderItem file(prefsDir.filePath(QStringLiteral("prefs.plist")));
    RizadiFichiers::OpenPrefs(file);
    RizadiFichiers::PrefsRead();
    panel.AddThisFolderToFavorites(FolderItem(path("Work")));
    panel.AddThisFolderToFavorites(FolderItem(path("Holidays")));
    panel.RemoveFromFavorites(0);
    panel.AddThisFolderToFavorites(FolderItem(path("Holidays/Alps")));
    RizadiFichiers::PrefsWrite();

    // Empties the list in memory, so what is found next can only have come from the file.
    RizadiInterface::Favorites = {FolderItem()};
    RizadiFichiers::OpenPrefs(file);
    RizadiFichiers::PrefsRead();
    EXPECT_EQ(favoritePaths(), (QStringList{path("Holidays"), path("Holidays/Alps"), "-"}));
    FolderBrowserPanel next;
    QTreeWidget list;
    // A panel can be attached to a favorites list alone. It fills the rows from the stored
    // favorites, and the nil entry gets none: three entries, two rows.
    next.Attach(nullptr, nullptr, &list);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("Alps"));
    // The preferences are program-wide and their file lies in this test's temporary folder, so
    // they are let go before that folder is removed.
    RizadiFichiers::prefs.reset();
    RizadiFichiers::pref = FolderItem();
}

TEST_F(Browser, ARenameTakesOneNameAndNeverAnotherFolders) {
    const struct {
        const char* typed;
        const char* shown;  // the row's name after the edit
        bool renamed;
    } cases[] = {
        {"Work 2024", "Work 2024", true},
        {"Holidays", "Work", false},  // taken
        {"a/b", "Work", false},       // more than one name
        {"..", "Work", false},
    };
    for (const auto& c : cases) {
        // The accepted case leaves the folder on disk as "Work 2024"; the next case needs it under
        // its first name again.
        if (!QDir(path("Work")).exists()) {
            ASSERT_TRUE(QDir(dir.path()).rename("Work 2024", "Work"));
        }
        panel.ListBoxFolder_Open();
        selectFolder("Work");
        const int row = browser->ListIndex();
        ASSERT_GE(row, 0);
        panel.ListBoxFolder_ContextualMenuAction(Constantes::TextRenameThisFolder());
        // The offer stands from the menu command until the edit ends, and is withdrawn whether the
        // new name is accepted or refused.
        EXPECT_TRUE(panel.RenameOffered(row)) << c.typed;
        browser->closePersistentEditor(browser->currentItem(), 0);
        // The panel takes the change of the row's text as the end of the edit. For "Holidays",
        // which is taken, the text goes back to Work and both folders stay as they were.
        browser->currentItem()->setText(0, QString::fromLatin1(c.typed));  // the edit ends
        EXPECT_FALSE(panel.RenameOffered(row)) << c.typed;
        EXPECT_EQ(browser->currentItem()->text(0), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(QDir(path(c.shown)).exists(), true) << c.typed;
        // Only an accepted name makes the old folder disappear; after a refusal `shown` is Work,
        // so the check above looks for the same folder.
        EXPECT_EQ(QDir(path("Work")).exists(), !c.renamed) << c.typed;
        EXPECT_TRUE(QDir(path("Holidays/Alps")).exists()) << "the other folder keeps its contents";
        EXPECT_TRUE(chosen.isEmpty());
    }
}

TEST_F(Browser, ARenameChangesNothingButTheFoldersName) {
    // The picture folder in use, with its items and a thumbnail, and the
    // recent folders.
    const auto picture = [this](const char* name) {
        // The picture files are never created: only the stored paths matter, and a rename has to
        // rewrite those.
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = FolderItem(path(name));
        item->Checked = true;
        return item;
    };
    RizadiFichiers::SelectedFolder = FolderItem(path("Holidays"));
    RizadiFichiers::MyImageFiles = {picture("Holidays/a.jpg"), picture("Holidays/Alps/b.jpg")};
    RizadiFichiers::MyImageFiles[0]->Mini = FolderItem(path("Holidays/thumbs/a.jpg"));
    // `n` is the index of the last picture, not a count: 1 for two pictures, -1 for none.
    RizadiFichiers::n = 1;
    RizadiFichiers::Doc = FolderItem();
    // One folder inside the renamed one, one elsewhere and the renamed one itself: the first and
    // last must follow, and Work must stay.
    RizadiFichiers::LastFolder = {FolderItem(path("Holidays/Alps")), FolderItem(path("Work")),
                                  FolderItem(path("Holidays"))};
    RizadiFichiers::LastFile = {FolderItem(path("Holidays/Trip.quillary")), FolderItem(path("Work/Job.quillary"))};
    RizadiStrings::DirtyDoc = false;

    // Renamed as a user does: the menu item, the new name typed, Return.
    panel.ListBoxFolder_Open();
    selectFolder("Holidays");
    const int row = browser->ListIndex();
    panel.ListBoxFolder_ContextualMenuAction(Constantes::TextRenameThisFolder());
    auto* editor = browser->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The editor opens with the old name in it; selecting it all makes the typed name replace it.
    editor->selectAll();
    QTest::keyClicks(editor, "Holidays 2024");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([this] { return QDir(path("Holidays 2024")).exists(); }));
    // Lets events still queued after the rename run, so that a choice caused by the Return key
    // would show up before the checks.
    QCoreApplication::processEvents();

    EXPECT_TRUE(chosen.isEmpty()) << "Return ended the edit and chose nothing";
    EXPECT_EQ(browser->ListIndex(), row);
    EXPECT_EQ(browser->currentItem()->text(0), QStringLiteral("Holidays 2024"));
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), path("Holidays 2024"));
    ASSERT_EQ(RizadiFichiers::n, 1);
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Chemin.AbsolutePath(), path("Holidays 2024/a.jpg"));
    // The rename reaches paths at any depth: only the Holidays part changes, and Alps/b.jpg behind
    // it is kept.
    EXPECT_EQ(RizadiFichiers::ItemAt(1)->Chemin.AbsolutePath(), path("Holidays 2024/Alps/b.jpg"));
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Mini.AbsolutePath(), path("Holidays 2024/thumbs/a.jpg"));
    // The recent folders and documents are found under the new name; they
    // gain nothing.
    EXPECT_EQ(RizadiFichiers::LastFolder,
              (std::vector<FolderItem>{FolderItem(path("Holidays 2024/Alps")), FolderItem(path("Work")),
                                       FolderItem(path("Holidays 2024"))}));
    EXPECT_EQ(RizadiFichiers::LastFile, (std::vector<FolderItem>{FolderItem(path("Holidays 2024/Trip.quillary")),
                                                                 FolderItem(path("Work/Job.quillary"))}));
    EXPECT_FALSE(RizadiStrings::DirtyDoc) << "no document file names the old place";

    // A folder that is not in use changes nothing else either; a document
    // file in use follows its folder and the document is marked changed
    // (its file names the old place).
    RizadiFichiers::Doc = FolderItem(path("Holidays 2024/Trip.quillary"));
    RizadiFichiers::SelectedFolder = FolderItem(path("Work"));
    // Called directly, so only the stored paths go back to Holidays; the folder on disk keeps its
    // new name. The result is true because stored paths lay under the old one.
    EXPECT_TRUE(RizadiFichiers::FolderRenamed(path("Holidays 2024"), path("Holidays")));
    EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), path("Holidays/Trip.quillary"));
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), path("Work"));
    EXPECT_EQ(RizadiFichiers::ItemAt(1)->Chemin.AbsolutePath(), path("Holidays/Alps/b.jpg"));
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    // Paths are matched by whole folder names. Matched as bare text, "Hol" would fit the start of
    // Holidays and turn Holidays/a.jpg into Otheridays/a.jpg.
    EXPECT_FALSE(RizadiFichiers::FolderRenamed(path("Hol"), path("Other"))) << "a name that only begins alike";
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Chemin.AbsolutePath(), path("Holidays/a.jpg"));

    // TearDown resets only the favorites and the hook, so the other program-wide state set here is
    // cleared by the test itself.
    RizadiFichiers::MyImageFiles.clear();
    RizadiFichiers::n = -1;
    RizadiFichiers::SelectedFolder = FolderItem();
    RizadiFichiers::Doc = FolderItem();
    RizadiFichiers::LastFolder = {FolderItem()};
    RizadiFichiers::LastFile = {FolderItem()};
    RizadiStrings::DirtyDoc = false;
}

}  // namespace
