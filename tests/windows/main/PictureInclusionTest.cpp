// Inclusion and deletion of pictures: check marks that move files between
// the picture folder and the skipped folder, never over another file, and
// deletion to the Trash with the selection that follows.
#include "windows/main/PictureInclusion.h"

#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "pictures/RizadiFichiersPictures.h"
#include "platform/TrashCan.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using framework::FolderItem;

// Runs PictureInclusion on real files in a temporary photos folder. The fixture fills the static
// RizadiFichiers list with three checked pictures; ActionCell then moves a file between that
// folder and its skipped subfolder, while DeleteThisPicture sends the selected row's file to the
// Trash and updates the list through the Rows interface. Port takes the window's place: it keeps
// each report, answers 1 and remembers the last modified flag, so no dialog opens. Because the
// list, its last index n and the dirty flags are static, they are reset around each test, and
// tests with a table of cases call SetUp and TearDown for each case.
struct Port : RizadiInterface::WindowPort {
    QStringList reports;
    bool modified = false;
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&, const QString&,
                QObject*, bool) override {
        reports << message + QLatin1Char('|') + explanation;
        return 1;
    }
    void setModified(bool m) override { modified = m; }
};

// The image list as the deletion sees it: rows mirror the items.
struct Rows : PictureInclusion::ImageListRows {
    qint32 selected = -1;
    QStringList calls;
    qint32 ListIndex() const override { return selected; }
    // The item is erased and n lowered in one step, which keeps n at the last index and moves the
    // later items up by one. The row must exist, as erase does not check it.
    void RemoveItem(qint32 row) override {
        RizadiFichiers::MyImageFiles.erase(RizadiFichiers::MyImageFiles.begin() + row);
        --RizadiFichiers::n;
        calls << QStringLiteral("remove %1").arg(row);
    }
    void SelectRow(qint32 row) override {
        selected = row;
        calls << QStringLiteral("select %1").arg(row);
    }
    void ResizeThenRefreshPicture() override { calls << QStringLiteral("refit"); }
    // Sets the real flag as well as noting the call, so a test can check both the value and its
    // place in the order of calls.
    void MakeDirty(bool dirty) override {
        RizadiStrings::Dirty = dirty;
        calls << (dirty ? QStringLiteral("dirty") : QStringLiteral("clean"));
    }
};

class Inclusion : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;
    Port port;
    // The second name has spaces, angle brackets, an ampersand and quotes, which would break any
    // step that took a path for markup or for an unquoted shell word.
    const QStringList names = {QStringLiteral("a.jpg"), QStringLiteral("b <b> & 'c'.jpg"), QStringLiteral("c.jpg")};

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        RizadiFichiers::SettingsParDefaut();
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
        folder = dir.filePath(QStringLiteral("photos"));
        // Tests that loop over cases call SetUp again in the same temporary folder, so whatever
        // the case before left in photos, the skipped subfolder included, has to go first.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        RizadiFichiers::SelectedFolder = FolderItem(folder);
        // Worked out from SelectedFolder, so it must come after that is set. The tests expect the
        // result to be photos/skipped.
        RizadiFichiers::SkippedFolderItem =
            RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::SkippedFolderName, RizadiFichiers::SelectedFolder);
        RizadiFichiers::MyImageFiles.clear();
        for (int i = 0; i < names.size(); ++i) {
            // Widths of 40, 41 and 42 give the three pictures different bytes, so a moved file can
            // be known by its contents whatever its name.
            ASSERT_TRUE(testsupport::makePicture(folder + QLatin1Char('/') + names[i], 40 + i, 30));
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = FolderItem(folder + QLatin1Char('/') + names[i]);
            item->Mini = RizadiFichiers::TheMini(item->Chemin);
            item->Checked = true;
            RizadiFichiers::MyImageFiles.push_back(item);
        }
        // The last index, not the count: 2 for three pictures.
        RizadiFichiers::n = qint32(names.size()) - 1;
        RizadiStrings::LastIndex = -1;
        RizadiInterface::SetWindowPort(&port);
    }
    // After a looping test this runs twice in a row, once from the loop and once from the test
    // framework, so it holds only plain assignments that can be repeated. The port is withdrawn
    // here because it is a member that dies with the fixture.
    void TearDown() override {
        RizadiInterface::SetWindowPort(nullptr);
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiFichiers::SelectedFolder = FolderItem();
        RizadiFichiers::SkippedFolderItem = FolderItem();
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
    }

    MyImageItemRef item(int i) const { return RizadiFichiers::ItemAt(i); }
    QString skipped() const { return folder + QStringLiteral("/skipped"); }
    QString inFolder(int i) const { return folder + QLatin1Char('/') + names[i]; }
    QString inSkipped(int i) const { return skipped() + QLatin1Char('/') + names[i]; }
};

// Follows one picture out and back: the file moves, Chemin follows it to the new path, and the
// check mark changes with it. The bytes are read before the first move and compared after each
// call, so a copy that lost data would show.
TEST_F(Inclusion, LeavingOutAndTakingBackMoveTheFileBetweenTheTwoFolders) {
    const QByteArray bytes = testsupport::readFile(inFolder(1));
    const FolderItem thumbnail = item(1)->Mini;
    PictureInclusion::ActionCell(1, false);
    EXPECT_TRUE(QFileInfo(skipped()).isDir()) << "made for the first picture left out";
    EXPECT_FALSE(QFileInfo::exists(inFolder(1)));
    EXPECT_EQ(testsupport::readFile(inSkipped(1)), bytes);
    EXPECT_EQ(item(1)->Chemin.AbsolutePath(), inSkipped(1));
    EXPECT_FALSE(item(1)->Checked);
    EXPECT_EQ(item(1)->Mini.AbsolutePath(), thumbnail.AbsolutePath()) << "the thumbnail is left alone";

    PictureInclusion::ActionCell(1, false);  // the box and the item agree: nothing happens
    EXPECT_EQ(testsupport::readFile(inSkipped(1)), bytes);
    EXPECT_FALSE(item(1)->Checked);

    PictureInclusion::ActionCell(1, true);
    EXPECT_EQ(testsupport::readFile(inFolder(1)), bytes);
    EXPECT_EQ(item(1)->Chemin.AbsolutePath(), inFolder(1));
    EXPECT_TRUE(item(1)->Checked);
    EXPECT_EQ(item(1)->Mini.AbsolutePath(), RizadiFichiers::TheMini(item(1)->Chemin).AbsolutePath());
    EXPECT_FALSE(QFileInfo::exists(skipped())) << "the emptied skipped folder goes";
    EXPECT_EQ(RizadiStrings::DirtyDoc, false) << "no flag changes";
}

// Two pictures are left out and one is taken back, so c.jpg still lies in the skipped folder.
// Removing the folder at that point, as is done once it is empty, would lose that picture.
TEST_F(Inclusion, TheSkippedFolderStaysWhileItHoldsPictures) {
    PictureInclusion::ActionCell(0, false);
    PictureInclusion::ActionCell(2, false);
    PictureInclusion::ActionCell(0, true);
    EXPECT_TRUE(QFileInfo(inSkipped(2)).isFile());
    EXPECT_TRUE(QFileInfo(inFolder(0)).isFile());
    EXPECT_TRUE(QFileInfo(skipped()).isDir());
}

// A file of the same name blocks the move in either direction. The refusal has to come before
// anything changes, so both files, the item's path and its check mark are compared with their
// state before the call.
TEST_F(Inclusion, AMoveNeverReplacesAFileOfTheSameName) {
    const struct {
        bool leaveOut;  // false: taking back in
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SetUp();
        if (!c.leaveOut) {
            PictureInclusion::ActionCell(0, false);
            ASSERT_TRUE(testsupport::makePicture(inFolder(0), 9, 9, QColor(0, 0, 255)));  // a new a.jpg appears
        } else {
            ASSERT_TRUE(QDir().mkpath(skipped()));
            ASSERT_TRUE(testsupport::makePicture(inSkipped(0), 9, 9, QColor(0, 0, 255)));  // an older a.jpg waits there
        }
        // The item's own file is where it lay before the refused move: photos/a.jpg when leaving
        // out, skipped/a.jpg when taking back. The 9 by 9 blue picture is the other one.
        const QString own = c.leaveOut ? inFolder(0) : inSkipped(0);
        const QString other = c.leaveOut ? inSkipped(0) : inFolder(0);
        const QByteArray ownBytes = testsupport::readFile(own), otherBytes = testsupport::readFile(other);
        // The second argument is the wanted check mark, so leaving out passes false and taking
        // back passes true. The failure reaches the caller as an IOError instead of ending in a
        // silent skip.
        EXPECT_THROW(PictureInclusion::ActionCell(0, !c.leaveOut), framework::IOError) << c.leaveOut;
        EXPECT_EQ(testsupport::readFile(own), ownBytes) << c.leaveOut;
        EXPECT_EQ(testsupport::readFile(other), otherBytes) << c.leaveOut;
        EXPECT_EQ(item(0)->Chemin.AbsolutePath(), own) << "the item keeps its own file";
        // The mark keeps its value from before the call: still checked when leaving out failed,
        // still unchecked when taking back failed.
        EXPECT_EQ(item(0)->Checked, c.leaveOut) << "and its check mark";
        TearDown();
    }
}

// The cases are thumbnails current and this one missing, so it is made; thumbnails not current, so
// none is made; and one already there, which must keep its bytes.
TEST_F(Inclusion, TakingBackMakesAMissingThumbnailOnlyWhenThumbnailsAreCurrent) {
    const struct {
        bool current;
        bool thumbnailThere;
        bool thumbnailAfter;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SetUp();
        PictureInclusion::ActionCell(1, false);
        const QString thumbnail = RizadiFichiers::TheMini(FolderItem(inFolder(1))).AbsolutePath();
        QByteArray before;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(thumbnail).absolutePath()));  // the thumbnails folder of current thumbnails
        if (c.thumbnailThere) {
            ASSERT_TRUE(testsupport::makePicture(thumbnail, 7, 5));
            before = testsupport::readFile(thumbnail);
        }
        // Set only now, after the picture was left out, so the flag acts on the taking back alone.
        // The thumbnails folder exists in all three cases, so a missing folder cannot be why no
        // thumbnail appears.
        RizadiStrings::ThumbsAvailable = c.current;
        PictureInclusion::ActionCell(1, true);
        // Mini names the thumbnail's place even in the second case, where no file is there.
        EXPECT_EQ(item(1)->Mini.AbsolutePath(), thumbnail);
        EXPECT_EQ(QFileInfo::exists(thumbnail), c.thumbnailAfter) << c.current << c.thumbnailThere;
        if (c.thumbnailThere) {
            EXPECT_EQ(testsupport::readFile(thumbnail), before) << "an existing thumbnail is kept";
        }
        TearDown();
    }
}

// The results equal the smaller of last and remaining - 1. Deleting row 2 with 2 rows left gives
// 1, the new last row; row 1 with 2 left stays 1; and 0 rows left gives -1, as does having had no
// selection.
TEST(PictureDeletion, TheRowThatTakesTheDeletedOnesPlaceIsSelected) {
    const struct {
        qint32 last, remaining, selected;
    } cases[] = {{1, 2, 1}, {0, 2, 0}, {2, 2, 1}, {1, 1, 0}, {0, 0, -1}, {-1, 3, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PictureInclusion::SelectionAfterDelete(c.last, c.remaining), c.selected) << c.last << "/" << c.remaining;
}

TEST_F(Inclusion, DeletingSendsTheFileToTheTrashAndTheItemAway) {
    // Three rows, each deleted in turn: the middle, the last, the first.
    const struct {
        qint32 row, selected;
    } cases[] = {{1, 1}, {2, 1}, {0, 0}};
    for (const auto& c : cases) {
        SetUp();
        const QString file = item(c.row)->Chemin.AbsolutePath();
        const QString name = item(c.row)->Chemin.Name();
        // Row 2 is the last one and has no item after it, which is why next is tested before it is
        // compared.
        const MyImageItemRef next = item(c.row + 1);
        const QString thumbnail = item(c.row)->Mini.AbsolutePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(thumbnail).absolutePath()));
        // Made on purpose: without a thumbnail on disk the later check that it is gone would pass
        // for nothing.
        ASSERT_TRUE(testsupport::makePicture(thumbnail, 7, 5));
        const QByteArray bytes = testsupport::readFile(file);
        Rows rows;
        rows.selected = c.row;
        RizadiStrings::LastIndex = c.row;
        ASSERT_TRUE(PictureInclusion::DeleteThisPicture(rows));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(thumbnail)) << "the thumbnail is deleted";
        // Looked for by contents, since a file can get another name in the Trash when its own is
        // taken.
        bool inTrash = false;
        for (const QFileInfo& entry : QDir(TrashCan::FilesFolder()).entryInfoList(QDir::Files))
            inTrash = inTrash || testsupport::readFile(entry.filePath()) == bytes;
        EXPECT_TRUE(inTrash) << name.toStdString();
        EXPECT_EQ(RizadiFichiers::n, 1);
        if (next) {
            // Compares the item pointers, so it must be the very same item that moved up, not an
            // equal one.
            EXPECT_EQ(item(c.row), next) << "the later items move up";
        }
        EXPECT_EQ(rows.selected, c.selected);
        EXPECT_EQ(RizadiStrings::LastIndex, c.selected);
        EXPECT_EQ(rows.calls.last(), QStringLiteral("refit"));
        EXPECT_TRUE(RizadiStrings::DirtyDoc);
        EXPECT_TRUE(port.modified);
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/descriptions.plist")));
        EXPECT_TRUE(port.reports.isEmpty());
        TearDown();
    }
}

TEST_F(Inclusion, TheOnlyRowDeletedLeavesNothingSelected) {
    // Lowering n to 0 makes the first picture the only row, although the list still holds three
    // items. Removing it brings n to -1, and the selection and LastIndex must follow to -1.
    RizadiFichiers::n = 0;
    Rows rows;
    rows.selected = 0;
    RizadiStrings::LastIndex = 0;
    ASSERT_TRUE(PictureInclusion::DeleteThisPicture(rows));
    EXPECT_EQ(RizadiFichiers::n, -1);
    EXPECT_EQ(rows.selected, -1);
    EXPECT_EQ(RizadiStrings::LastIndex, -1);
}

// Two refusals in turn: first with the selection at its default of -1, then with row 2 selected
// but its file gone from the disk. In both the list, the rows and DirtyDoc stay untouched.
TEST_F(Inclusion, NothingIsDeletedWithoutARowOrAFile) {
    Rows rows;
    EXPECT_FALSE(PictureInclusion::DeleteThisPicture(rows));
    ASSERT_TRUE(QFile::remove(inFolder(2)));
    rows.selected = 2;
    EXPECT_FALSE(PictureInclusion::DeleteThisPicture(rows));
    EXPECT_EQ(RizadiFichiers::n, 2);
    EXPECT_TRUE(rows.calls.isEmpty());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
}

TEST_F(Inclusion, ANameAlreadyInTheTrashIsStillDeleted) {
    ASSERT_TRUE(QDir().mkpath(TrashCan::FilesFolder()));
    ASSERT_TRUE(testsupport::writeFile(TrashCan::FilesFolder() + QStringLiteral("/a.jpg"), "an older one"));
    Rows rows;
    rows.selected = 0;
    RizadiStrings::LastIndex = 0;
    EXPECT_TRUE(PictureInclusion::DeleteThisPicture(rows));
    EXPECT_FALSE(QFileInfo::exists(inFolder(0)));
    // The older file keeps its name and its contents, so the new arrival has to take another name.
    EXPECT_EQ(testsupport::readFile(TrashCan::FilesFolder() + QStringLiteral("/a.jpg")), QByteArray("an older one"));
    // filter keeps the names containing a_, so a picture renamed inside its own folder on the way
    // to the Trash and then left there would be found.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QStringLiteral("a_")), QStringList()) << "nothing left behind";
}

TEST_F(Inclusion, AFileTheTrashRefusesStaysWithItsItem) {
    // A Trash that cannot be made: its place is taken by a plain file.
    QTemporaryDir data;
    ASSERT_TRUE(testsupport::writeFile(data.filePath(QStringLiteral("Trash")), "not a folder"));
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    // The freedesktop Trash lies in a folder named Trash under XDG_DATA_HOME, so the plain file
    // written above stands exactly where that folder would have to be made.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    Rows rows;
    rows.selected = 1;
    RizadiStrings::LastIndex = 1;
    const bool deleted = PictureInclusion::DeleteThisPicture(rows);
    // Put back before the first check, because a failing ASSERT leaves the test at once and later
    // tests would otherwise run with the blocked Trash.
    qputenv("XDG_DATA_HOME", before);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(QFileInfo::exists(inFolder(1)));
    EXPECT_EQ(item(1)->Chemin.AbsolutePath(), inFolder(1));
    EXPECT_EQ(RizadiFichiers::n, 2);
    EXPECT_TRUE(rows.calls.isEmpty());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    // An ASSERT, since the next lines index reports[0]. Each entry joins message and explanation,
    // so the texts looked for may stand in either.
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("(BVLRMV)")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("impossible to delete")));
}

TEST_F(Inclusion, TheCorrectionsOfADeletedPictureAreDropped) {
    RizadiStrings::Dirty = true;
    Rows rows;
    rows.selected = 1;
    RizadiStrings::LastIndex = 1;
    ASSERT_TRUE(PictureInclusion::DeleteThisPicture(rows));
    EXPECT_FALSE(RizadiStrings::Dirty);
    ASSERT_GE(rows.calls.size(), 2);
    // The flag has to drop before RemoveItem and SelectRow are called; otherwise the next picture
    // would be selected while corrections of the deleted one still counted as unsaved.
    EXPECT_EQ(rows.calls[0], QStringLiteral("clean")) << "before the next item is shown";
}

}  // namespace
