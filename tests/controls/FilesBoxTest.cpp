// The folder browser on a small tree of folders made by the test.
#include "ControlsTestSupport.h"
#include "controls/FilesBox.h"
#include "framework/Failure.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// What FileChosen reported.
struct Choices {
    // Parallel lists: files[i] belongs to paths[i], and one signal appends to both.
    QStringList paths;
    QList<bool> files;
    int count() const { return paths.size(); }
    bool isEmpty() const { return paths.isEmpty(); }
};
// The connection shares ownership of the record, so the record stays valid whether the caller or
// the box lets go first. It lasts as long as the box: calling this again adds a further listener
// with its own lists and does not replace the earlier one.
std::shared_ptr<Choices> Record(FilesBox* box) {
    auto choices = std::make_shared<Choices>();
    QObject::connect(box, &FilesBox::FileChosen, box, [choices](const framework::FolderItem& item, bool isFile) {
        choices->paths << item.AbsolutePath();
        choices->files << isFile;
    });
    return choices;
}

// disk/
//   Alpha/  sub1/  .hidden/  thumbs/ (the thumbnail folder's name)
//           link -> sub1   file.jpg
//   beta/
//   <odd/
//   Gamma/
class Browser : public ::testing::Test {
protected:
    // Builds the folder tree, then the list on top of it. The thumbnail folder's name and the
    // volume source must be in place before ListVolumes, so that the first listing already uses
    // them. Each test starts with one collapsed root row.
    void SetUp() override {
        ASSERT_TRUE(tree.isValid());
        // The temporary folder may itself be reached through a link. The tests compare whole paths
        // with those the box reports, so the base path is resolved first.
        disk = QFileInfo(tree.path()).canonicalFilePath() + "/disk";
        for (const char* folder : {"Alpha/sub1", "Alpha/.hidden", "Alpha/thumbs", "beta", "<odd", "Gamma"})
            ASSERT_TRUE(QDir().mkpath(disk + "/" + folder));
        ASSERT_TRUE(QFile::link(disk + "/Alpha/sub1", disk + "/Alpha/link"));
        QFile picture(disk + "/Alpha/file.jpg");
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // minidir is shared by the whole program, so the old value is kept here and put back in
        // TearDown for the tests that follow.
        savedMinidir = RizadiStrings::minidir;
        RizadiStrings::minidir = "thumbs";

        box = form.add<FilesBox>("ListBoxFolder", QRect(10, 10, 250, 400));
        volumes = {{"Disk", framework::FolderItem(disk), {}}};
        // The source reads the member at each call, so a test can assign other volumes and have
        // them used at the next listing.
        box->setVolumeSource([this] { return volumes; });
        form.show();
        box->ListVolumes();
    }
    void TearDown() override { RizadiStrings::minidir = savedMinidir; }

    // The names come from the folders, not from the row labels. The root is therefore "disk" here
    // although its row reads "Disk".
    QStringList names() const {
        QStringList out;
        for (const framework::FolderItem& item : box->paths()) out << item.Name();
        return out;
    }
    // Gives -1 for a name that is not listed. Row numbers shift whenever a row above opens or
    // closes, so tests look them up again instead of keeping them.
    int rowNamed(const QString& name) const { return names().indexOf(name); }

    // Declared ahead of the form, as is the folder tree, so both are built before it and outlive
    // it.
    ControlsPort port;
    QTemporaryDir tree;
    QString disk;
    QString savedMinidir;
    TestWindow form{400, 500};
    FilesBox* box = nullptr;
    QList<FilesBox::Volume> volumes;
};

TEST_F(Browser, RootsAreListedWithoutTheirFolders) {
    EXPECT_EQ(box->ListCount(), 1);
    EXPECT_EQ(box->paths(0).AbsolutePath(), disk);
    EXPECT_EQ(box->topLevelItem(0)->text(0), "Disk");
    EXPECT_EQ(box->level(), QList<qint32>{0});
    EXPECT_EQ(box->files(), QList<bool>{false});
    EXPECT_FALSE(box->topLevelItem(0)->icon(0).isNull());
}

TEST_F(Browser, RootsNamedLikeHiddenOrOddFoldersAreLeftOut) {
    // The first two labels point at beta and Gamma, ordinary folders that are listed elsewhere, so
    // it is the label that keeps them out. The last entry has a label but an empty folder item.
    volumes = {{".private", framework::FolderItem(disk + "/beta"), {}},
               {"<odd", framework::FolderItem(disk + "/Gamma"), {}},
               {"Disk", framework::FolderItem(disk), {}},
               {"Nothing", framework::FolderItem(), {}}};
    box->ListVolumes();
    EXPECT_EQ(names(), QStringList{"disk"});
}

TEST_F(Browser, ExpandingListsTheVisibleSubFoldersInNameOrder) {
    box->SetRowExpanded(0, true);
    // Name order ignores case: by character code, "Gamma" would come before "beta".
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(box->level(), (QList<qint32>{0, 1, 1, 1}));
    box->SetRowExpanded(rowNamed("Alpha"), true);
    // Not listed: the hidden folder, the thumbnail folder, the link, the file.
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "sub1", "beta", "Gamma"}));
    // The levels run parallel to the visible rows, so sub1 adds its 2 in the middle, right after
    // Alpha's 1.
    EXPECT_EQ(box->level(), (QList<qint32>{0, 1, 2, 1, 1}));
    EXPECT_EQ(box->files(), QList<bool>(5, false));
}

// How many pixels of a row's branch area (where the triangle goes) differ
// from the list's background, as the list draws itself.
int TrianglePixels(FilesBox* box, QTreeWidgetItem* row) {
    // A selected or current row may be painted with a highlight, whose pixels would be counted as
    // part of the triangle.
    box->clearSelection();
    box->setCurrentItem(nullptr);
    const QRect cell = box->visualItemRect(row);
    // The item's rectangle starts to the right of its branch area, so the triangle's cell is the
    // strip one indentation wide just before it.
    const QRect branch(cell.left() - box->indentation(), cell.top(), box->indentation(), cell.height());
    const QImage shot = box->viewport()->grab().toImage();
    const QRgb background = box->viewport()->palette().color(QPalette::Base).rgb();
    int differing = 0;
    // QRect's bottom and right are the last pixels inside the rectangle, hence the inclusive
    // comparisons.
    for (int y = branch.top(); y <= branch.bottom(); ++y)
        for (int x = std::max(0, branch.left()); x <= branch.right(); ++x)
            if (shot.pixel(x, y) != background) ++differing;
    return differing;
}

TEST_F(Browser, AnEmptyFolderExpandsToNothingAndKeepsItsTriangle) {
    box->SetRowExpanded(0, true);
    box->SetRowExpanded(rowNamed("beta"), true);
    EXPECT_EQ(box->ListCount(), 4);
    // Alpha is child 0 and beta child 1. The item pointer is kept because it stays good while row
    // numbers change.
    QTreeWidgetItem* beta = box->topLevelItem(0)->child(1);
    ASSERT_EQ(beta->text(0), "beta");
    EXPECT_TRUE(beta->isExpanded());
    EXPECT_EQ(beta->childCount(), 0);
    // The triangle is drawn: what the list shows, not only what it was told.
    const int open = TrianglePixels(box, beta);
    EXPECT_GT(open, 0) << "the expanded empty folder shows its triangle";
    // A click on it closes the folder, which shows its closed triangle, and
    // a click on that opens it again, reading it afresh.
    const QRect cell = box->visualItemRect(beta);
    // Half an indentation left of the cell is the middle of the branch area. The point is in
    // viewport coordinates, so the clicks go to the viewport and not to the box.
    const QPoint triangle(cell.left() - box->indentation() / 2, cell.center().y());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, triangle);
    EXPECT_FALSE(beta->isExpanded());
    EXPECT_GT(TrianglePixels(box, beta), 0) << "the closed empty folder shows its triangle";
    // Created while the row is closed, so the folder can appear only if opening the row reads the
    // disk again.
    ASSERT_TRUE(QDir().mkpath(disk + "/beta/new"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, triangle);
    EXPECT_TRUE(beta->isExpanded());
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "beta", "new", "Gamma"}));
    ASSERT_TRUE(QDir().rmdir(disk + "/beta/new"));
    beta->setExpanded(false);
    beta->setExpanded(true);
    // With the new folder removed, beta is empty and open as at the start, so its picture must
    // have the same count of differing pixels.
    EXPECT_EQ(TrianglePixels(box, beta), open);
    // The measure itself: a closed row told to show none has none.
    beta->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    beta->setExpanded(false);
    EXPECT_EQ(TrianglePixels(box, beta), 0);
}

TEST_F(Browser, CollapsingForgetsAllDescendantsAndExpandingReadsAfresh) {
    box->SetRowExpanded(0, true);
    box->SetRowExpanded(rowNamed("Alpha"), true);
    box->SetRowExpanded(0, false);
    EXPECT_EQ(names(), QStringList{"disk"});
    // Added while the root is closed; on reopening it must show up in its sorted place, between
    // beta and Gamma.
    ASSERT_TRUE(QDir().mkpath(disk + "/Delta"));
    box->SetRowExpanded(0, true);
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "beta", "Delta", "Gamma"}));
    // Alpha was open when the root was closed. It comes back closed, since its old row and state
    // were dropped with the root's other descendants.
    EXPECT_FALSE(box->RowExpanded(rowNamed("Alpha")));
}

TEST_F(Browser, Go2FolderOpensTheListDownToTheFolderAndReportsIt) {
    const auto chosen = Record(box);
    // Both levels above sub1 start closed, so the call has to open disk and then Alpha to reach
    // row 2.
    box->Go2Folder(disk + "/Alpha/sub1", true);
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "sub1", "beta", "Gamma"}));
    EXPECT_EQ(box->ListIndex(), 2);
    EXPECT_TRUE(box->RowExpanded(2));  // the last folder is expanded too
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->paths[0], disk + "/Alpha/sub1");
    EXPECT_FALSE(chosen->files[0]);
    EXPECT_FALSE(box->isHidden());
}

TEST_F(Browser, Go2FolderWithoutReportingOnlySelects) {
    const auto chosen = Record(box);
    // The trailing slash must not keep the path from matching the row.
    box->Go2Folder(disk + "/Gamma/", false);
    EXPECT_EQ(box->ListIndex(), rowNamed("Gamma"));
    EXPECT_TRUE(chosen->isEmpty());
}

TEST_F(Browser, Go2FolderOfARootSelectsItsRow) {
    const auto chosen = Record(box);
    box->Go2Folder(disk, true);
    EXPECT_EQ(box->ListIndex(), 0);
    EXPECT_TRUE(box->RowExpanded(0));
    EXPECT_EQ(chosen->count(), 1);
}

TEST_F(Browser, Go2FolderStopsWhereTheListShowsNoFolder) {
    // Five ways to miss: a hidden folder, the thumbnail folder, an odd name, a missing folder
    // partway down, and a path outside the roots. The first three exist on the disk but have no
    // row, so existing is not enough.
    const QStringList unreachable = {disk + "/Alpha/.hidden", disk + "/Alpha/thumbs", disk + "/<odd",
                                     disk + "/Alpha/gone/deeper", "/nowhere/at/all"};
    for (const QString& path : unreachable) {
        // The recorders of earlier rounds stay connected, but each round checks only its own
        // lists.
        const auto chosen = Record(box);
        box->Go2Folder(path, true);
        EXPECT_EQ(box->ListIndex(), -1) << path.toStdString();
        EXPECT_TRUE(chosen->isEmpty()) << path.toStdString();
        EXPECT_FALSE(box->isHidden()) << path.toStdString();
    }
    // The levels found so far stay expanded.
    box->Go2Folder(disk + "/Alpha/gone", true);
    // The walk opens disk and Alpha before it finds that "gone" has no row, and those two are not
    // closed again.
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "sub1", "beta", "Gamma"}));
}

TEST_F(Browser, Go2FolderStartsFromTheLongestRootThatHoldsThePath) {
    // Both roots hold the path, and the longer one, Alpha, must win. SetUp listed only Disk, so
    // the second root in the result also shows that Go2Folder lists the volumes again.
    volumes = {{"Disk", framework::FolderItem(disk), {}}, {"Inner", framework::FolderItem(disk + "/Alpha"), {}}};
    box->Go2Folder(disk + "/Alpha/sub1", false);
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "sub1"}));
    EXPECT_FALSE(box->RowExpanded(0));
    EXPECT_EQ(box->ListIndex(), 2);
    EXPECT_EQ(box->level(), (QList<qint32>{0, 0, 1}));
}

TEST_F(Browser, Go2FolderFollowsALinkToWhereTheFolderReallyIs) {
    const auto chosen = Record(box);
    box->Go2Folder(disk + "/Alpha/link", true);
    ASSERT_EQ(chosen->count(), 1);
    // The link has no row of its own, so the folder can be found only by resolving the path first.
    // The report gives the resolved path.
    EXPECT_EQ(chosen->paths[0], disk + "/Alpha/sub1");
}

TEST_F(Browser, AFailureOfTheChoiceStillShowsTheListAgain) {
    QObject::connect(box, &FilesBox::FileChosen, box, [](const framework::FolderItem&, bool) {
        throw framework::NilObjectException("no picture folder");
    });
    // The exception thrown in the slot passes through the signal and out of Go2Folder to the
    // caller. The list must be visible by then and keep the selection already made.
    EXPECT_THROW(box->Go2Folder(disk + "/beta", true), framework::NilObjectException);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->ListIndex(), rowNamed("beta"));
}

TEST_F(Browser, AMissingIconEndsTheListingWithAReportAndResetsTheProgressBar) {
    // The folders come in name order: Alpha gets its picture, beta fails after its row was added,
    // and Gamma is never reached.
    box->setIconSource([](const framework::FolderItem& item) -> QImage {
        if (item.Name() == "beta") throw framework::NilObjectException("no icon");
        return QImage(16, 16, QImage::Format_ARGB32);
    });
    box->SetRowExpanded(0, true);
    // The row in progress stays, without its picture; the listing ends there.
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha", "beta"}));
    EXPECT_TRUE(box->topLevelItem(0)->child(1)->icon(0).isNull());
    ASSERT_EQ(port.messages.size(), 1);
    // The code in brackets tells which operation failed: this one for expanding a row, FLIVOL for
    // listing the roots. The explanation at the same index names the kind of failure.
    EXPECT_EQ(port.messages[0], Constantes::ErreurType() + " (FEXPRW)");
    EXPECT_EQ(port.explanations[0], Constantes::ErreurNil());
    // One value of 0 and one hide: the bar is reset once even though the listing broke off.
    EXPECT_EQ(port.progressValues, QList<int>{0});
    EXPECT_EQ(port.progressShown, QList<bool>{false});
}

TEST_F(Browser, AnyOtherFailureWhileExpandingIsSwallowedButStillResetsTheProgressBar) {
    // This exception is not one of the framework's and is thrown for the first folder, so Alpha's
    // row is the only one added. No message is shown, unlike for a NilObjectException.
    box->setIconSource([](const framework::FolderItem&) -> QImage { throw std::runtime_error("disk gone"); });
    box->SetRowExpanded(0, true);
    EXPECT_EQ(names(), (QStringList{"disk", "Alpha"}));
    EXPECT_TRUE(port.messages.isEmpty());
    EXPECT_EQ(port.progressShown, QList<bool>{false});
}

TEST_F(Browser, AFailingRootListIsReportedUnderItsCode) {
    volumes.clear();
    box->setVolumeSource(
        [this]() -> QList<FilesBox::Volume> { throw framework::OutOfBoundsException("volume index"); });
    box->ListVolumes();
    // The root row listed in SetUp is gone as well: a failed listing does not leave the old rows
    // standing.
    EXPECT_EQ(box->ListCount(), 0);
    ASSERT_EQ(port.messages.size(), 1);
    EXPECT_EQ(port.messages[0], Constantes::ErreurType() + " (FLIVOL)");
    EXPECT_EQ(port.explanations[0], Constantes::ErreurOutOfBounds());
    // Listing the roots leaves the progress bar alone, whereas a failed expansion resets it.
    EXPECT_TRUE(port.progressShown.isEmpty());
}

TEST_F(Browser, ADoubleClickChoosesTheSelectedRow) {
    box->SetRowExpanded(0, true);
    const auto chosen = Record(box);
    QTreeWidgetItem* gamma = box->topLevelItem(0)->child(2);
    const QPoint at = box->visualItemRect(gamma).center();
    // The single click selects Gamma first, because the double-click reports the selected row.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->paths[0], disk + "/Gamma");
    EXPECT_FALSE(gamma->isExpanded());  // a double-click chooses; it does not open the row
}

TEST_F(Browser, ADoubleClickWithNothingSelectedChoosesNothing) {
    const auto chosen = Record(box);
    box->clearSelection();
    // Only the root row is listed, so this point lies in the empty area below it.
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_TRUE(chosen->isEmpty());
}

TEST_F(Browser, ListFolderListsOneFoldersSubFoldersAsRoots) {
    QSignalSpy errors(box, &FilesBox::Error);
    box->ListFolder(framework::FolderItem(disk + "/Alpha"), true);
    // Alpha itself gets no row; its only visible subfolder stands at level 0, as a root would.
    EXPECT_EQ(names(), QStringList{"sub1"});
    EXPECT_EQ(box->level(), QList<qint32>{0});
    EXPECT_TRUE(box->Show());
    box->ListFolder(framework::FolderItem(disk + "/Alpha/file.jpg"), true);
    // The rows of the previous call are cleared although the new one is refused with an Error.
    EXPECT_EQ(box->ListCount(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(),
              "The folder chosen to be displayed was not, in fact, a folder at all, but rather a file mascarading as "
              "one.");
}

TEST_F(Browser, DebugWritesTheRowsIntoAnotherList) {
    box->SetRowExpanded(0, true);
    QTreeWidget target;
    box->Debug(&target);
    // Four rows, the root and its three folders, in the order of the list. Row 1 is Alpha, and
    // each of its values goes into a column of its own.
    ASSERT_EQ(target.topLevelItemCount(), 4);
    EXPECT_EQ(target.topLevelItem(1)->text(0), "F");
    EXPECT_EQ(target.topLevelItem(1)->text(1), "L: 1");
    EXPECT_EQ(target.topLevelItem(1)->text(2), "Path: " + disk + "/Alpha");
}

TEST(FilesBoxRoots, TheHomeFolderComesFirstAndSystemMountsAreLeftOut) {
    // This reads the real mounts of the machine running the test, so only facts that hold on every
    // machine are checked: home first, no path twice, no system folder.
    const QList<FilesBox::Volume> roots = FilesBox::MountedVolumes();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots[0].folder.AbsolutePath(), QFileInfo(QDir::homePath()).canonicalFilePath());
    QStringList seen;
    for (const FilesBox::Volume& root : roots) {
        const QString path = root.folder.AbsolutePath();
        EXPECT_FALSE(seen.contains(path)) << path.toStdString();
        seen << path;
        EXPECT_FALSE(path.startsWith("/proc") || path.startsWith("/sys") || path.startsWith("/dev"))
            << path.toStdString();
    }
}

TEST(FilesBoxRoots, SystemMountTable) {
    // The place counts as well as the type: ext4 is kept at "/" and "/home" but left out at
    // "/boot". Places match by whole folder names, so "/bootleg" is kept, and under "/run" the
    // "media" branch is kept while "user" is not.
    const struct {
        const char* type;
        const char* place;
        bool system;
    } cases[] = {
        {"ext4", "/", false},
        {"overlay", "/", false},
        {"proc", "/proc", true},
        {"tmpfs", "/tmp", true},
        {"ext4", "/boot", true},
        {"vfat", "/boot/efi", true},
        {"ext4", "/bootleg", false},
        {"vfat", "/media/ann/CARD", false},
        {"exfat", "/run/media/ann/CARD", false},
        {"ext4", "/run/user/1000/doc", true},
        {"ext4", "/home", false},
        {"squashfs", "/snap/core/1", true},
        {"nfs4", "/srv/photos", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilesBox::IsSystemMount(c.type, c.place), c.system) << c.type << " " << c.place;
}

}  // namespace

namespace {

TEST_F(Browser, KeysReachTheWindowAndTheListStillHandlesThem) {
    QStringList keys;
    QObject::connect(box, &FilesBox::KeyDown, box, [&](const QString& key) { keys << key; });
    box->setFocus();
    // The list applies the right arrow to its current row, so one has to be set before the keys
    // are sent.
    box->setCurrentItem(box->topLevelItem(0));
    QTest::keyClick(box, Qt::Key_Right);  // the list opens the row itself
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    // Keys are reported as single characters by code. Return gives 13 and the keypad's Enter 3, so
    // a listener can tell them apart.
    EXPECT_EQ(keys, (QStringList{QString(QChar(29)), QString(QChar(13)), QString(QChar(3))}));
    EXPECT_TRUE(box->RowExpanded(0));
    EXPECT_EQ(box->ListCount(), 4);
}

TEST_F(Browser, RenamingARowRenamesItsFolderAndForgetsTheRowsBelowIt) {
    box->SetRowExpanded(0, true);
    box->SetRowExpanded(rowNamed("Alpha"), true);
    ASSERT_TRUE(box->RenameRow(rowNamed("Alpha"), "Omega"));
    EXPECT_TRUE(QFileInfo(disk + "/Omega/sub1").isDir());
    EXPECT_FALSE(QFileInfo::exists(disk + "/Alpha"));
    // The renamed row keeps its place: Omega stays before beta and is not sorted in again. The
    // sub1 row is gone because its stored path lay under the old name.
    EXPECT_EQ(names(), (QStringList{"disk", "Omega", "beta", "Gamma"}));
    EXPECT_EQ(box->topLevelItem(0)->child(0)->text(0), "Omega");
    box->SetRowExpanded(1, true);
    // Opening the row again reads the folder under its new name, so the rows below it carry valid
    // paths.
    EXPECT_EQ(box->paths(2).AbsolutePath(), disk + "/Omega/sub1");
}

TEST_F(Browser, ARefusedRenameChangesNothing) {
    box->SetRowExpanded(0, true);
    const int beta = rowNamed("beta");
    // In turn: a name already taken, one with a separator, an empty one and the parent folder.
    // Row, path and both folders must be unchanged after each.
    for (const QString& name : {QString("Gamma"), QString("a/b"), QString(""), QString("..")}) {
        EXPECT_FALSE(box->RenameRow(beta, name)) << name.toStdString();
        EXPECT_EQ(box->paths(beta).AbsolutePath(), disk + "/beta");
        EXPECT_TRUE(QFileInfo(disk + "/beta").isDir());
        EXPECT_TRUE(QFileInfo(disk + "/Gamma").isDir());
    }
    // Only four rows are listed, so row 99 does not exist. The answer is false, without an
    // exception.
    EXPECT_FALSE(box->RenameRow(99, "x"));
}

}  // namespace

// A deep folder with a long name in a narrow browser: the list scrolls
// sideways to show the name whole, and the row's tooltip gives it too.
TEST_F(Browser, LongNamesAreShownWholeWithASidewaysScroll) {
    const QString longName = "2026-07-14 Holidays at the seaside with the whole family";
    ASSERT_TRUE(QDir().mkpath(disk + "/Alpha/sub1/" + longName));
    box->SetRowExpanded(0, true);
    box->SetRowExpanded(rowNamed("Alpha"), true);
    box->SetRowExpanded(rowNamed("sub1"), true);
    // The path down is disk, Alpha, sub1, then the long name. Each is the first child of the one
    // above.
    QTreeWidgetItem* row = box->topLevelItem(0)->child(0)->child(0)->child(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(0), longName);
    EXPECT_EQ(row->toolTip(0), longName);
    // Lets pending layout work finish, so that the column width and the scroll range are up to
    // date when measured.
    QCoreApplication::processEvents();
    const int textWidth = box->fontMetrics().horizontalAdvance(longName);
    const QRect cell = box->visualItemRect(row);
    // The cell's left edge is given in the viewport, which moves with the scrolling. Adding the
    // scroll position gives the distance from the column's start, and from there the whole text
    // must fit.
    EXPECT_GE(box->columnWidth(0), cell.left() + box->horizontalScrollBar()->value() + textWidth);
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);  // wider than the 250-pixel list
}
