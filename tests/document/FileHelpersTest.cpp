// Special folders, the program's folders, sound files, backups, the Trash
// and deleting folders.

#include "DocumentFixture.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/TrashCan.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

class FileHelpers : public DocumentTest {};

TEST_F(FileHelpers, SpecialFolderOfASetting)
{
    makeFolder("pics");
    const FolderItem base = item("pics");
    EXPECT_EQ(RizadiFichiers::CalculerDossierSpecial("originals", base).AbsolutePath(), path("pics/originals"));
    EXPECT_EQ(RizadiFichiers::CalculerDossierSpecial(":", base), base);
    EXPECT_EQ(RizadiFichiers::CalculerDossierSpecial(path("elsewhere"), base).AbsolutePath(), path("elsewhere"));
    // A plain name never leads out of the picture folder.
    for (const char* bad : {"..", ".", "a/b", "../../etc"})
        EXPECT_TRUE(RizadiFichiers::CalculerDossierSpecial(QString::fromLatin1(bad), base).IsNil()) << bad;
    EXPECT_THROW(RizadiFichiers::CalculerDossierSpecial("originals", FolderItem()), framework::NilObjectException);
    EXPECT_FALSE(item("pics/originals").Exists()) << "resolving creates nothing";
}

TEST_F(FileHelpers, ResourceInsideTheProgramFolder)
{
    const QString expected = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME") + "/Tervane/Quillary/TervanePlugins");
    EXPECT_EQ(RizadiFichiers::GetResourceInside("TervanePlugins").AbsolutePath(), expected);
    EXPECT_TRUE(RizadiFichiers::GetResourceInside("../x").IsNil());
}

TEST_F(FileHelpers, SoundFileIsLookedForInThePictureFolder)
{
    makeFolder("pics");
    makeFolder("other");
    RizadiFichiers::SelectedFolder = item("pics");
    EXPECT_EQ(RizadiFichiers::GiveMeWav(item("other/trip.2004.jpg")).AbsolutePath(), path("pics/trip.wav"));
    RizadiFichiers::SelectedFolder = FolderItem();
    EXPECT_THROW(RizadiFichiers::GiveMeWav(item("other/trip.jpg")), framework::NilObjectException);
}

TEST_F(FileHelpers, BackupOfAPicture)
{
    makeFolder("pics");
    makePicture("pics/a.jpg");
    RizadiFichiers::SelectedFolder = item("pics");
    EXPECT_FALSE(RizadiFichiers::IsThereOriginal(item("pics/a.jpg"))) << "no originals folder";
    makeFolder("pics/originals");
    EXPECT_FALSE(RizadiFichiers::IsThereOriginal(item("pics/a.jpg"))) << "no copy of that name";
    makePicture("pics/originals/a.jpg");
    EXPECT_TRUE(RizadiFichiers::IsThereOriginal(item("pics/a.jpg")));
    RizadiFichiers::SelectedFolder = FolderItem();
    EXPECT_FALSE(RizadiFichiers::IsThereOriginal(item("pics/a.jpg"))) << "no picture folder";
}

TEST_F(FileHelpers, MovingToTheTrashSaysWhetherTheFileMoved)
{
    const QString trash = TrashCan::FilesFolder();
    makeText("one.jpg", "first");
    ASSERT_TRUE(RizadiFichiers::MoveFileToTrash(item("one.jpg")));
    EXPECT_FALSE(QFileInfo::exists(path("one.jpg")));
    EXPECT_EQ(testsupport::readFile(trash + "/one.jpg"), QByteArray("first"));

    // The Trash holds the name already: the file arrives renamed.
    makeText("one.jpg", "second");
    ASSERT_TRUE(RizadiFichiers::MoveFileToTrash(item("one.jpg")));
    EXPECT_FALSE(QFileInfo::exists(path("one.jpg")));
    const QStringList names = QDir(trash).entryList(QDir::Files);
    const QRegularExpression renamed(QStringLiteral("^one_([0-9]+)\\.jpg$"));
    bool found = false;
    for (const QString& name : names) {
        const auto match = renamed.match(name);
        if (match.hasMatch()) {
            found = true;
            EXPECT_LE(match.captured(1).toInt(), 1000);
            EXPECT_EQ(testsupport::readFile(trash + "/" + name), QByteArray("second"));
        }
    }
    EXPECT_TRUE(found) << names.join(", ").toStdString();
    EXPECT_EQ(testsupport::readFile(trash + "/one.jpg"), QByteArray("first")) << "the first one is kept";

    // A file that is not there did not move.
    EXPECT_FALSE(RizadiFichiers::MoveFileToTrash(item("gone.jpg")));
}

TEST_F(FileHelpers, DeletingAFolderOfFiles)
{
    makeFolder("js");
    makeText("js/a.js");
    makeText("js/b.js");
    doctest::PortScope scope;
    RizadiFichiers::DeleteFolder(item("js"));
    EXPECT_FALSE(QFileInfo::exists(path("js")));
    EXPECT_TRUE(scope.port.reports.empty());
}

TEST_F(FileHelpers, DeletingStopsAtAFolderThatHoldsItems)
{
    makeFolder("js/sub");
    makeText("js/sub/keep.js");
    doctest::PortScope scope;
    RizadiFichiers::DeleteFolder(item("js"));
    EXPECT_TRUE(scope.port.reported("DELFOL"));
    EXPECT_TRUE(QFileInfo::exists(path("js/sub/keep.js")));
}

TEST_F(FileHelpers, IconHasItsOwnSizeAndAMask)
{
    makePicture("a.png");
    const QImage icon = RizadiFichiers::fileicon(item("a.png"), 16);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_TRUE(icon.hasAlphaChannel());
    EXPECT_THROW(RizadiFichiers::fileicon(FolderItem(), 16), framework::NilObjectException);
}

}  // namespace
