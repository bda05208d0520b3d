// Special folders, the program's folders, sound files, backups, the Trash
// and deleting folders.

#include "DocumentFixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "framework/ProgramResources.h"
#include "platform/TrashCan.h"

#include <algorithm>
#include <cmath>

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

// A file renamed on its way because the Trash holds its name: the Trash's
// record of it ("Path=" of its .trashinfo) gives where it was, under its own
// name, so that restoring it from the Trash puts it back as it was.
TEST_F(FileHelpers, ARenamedFileIsRecordedInTheTrashUnderItsOwnPath) {
    const QString trash = QFileInfo(TrashCan::FilesFolder()).absolutePath();
    const QString name = QStringLiteral(u"ma photo été #1.jpg");
    const QByteArray ownPath = "Path=" + QUrl::toPercentEncoding(path(name), "/");
    for (const char* content : {"first", "second"}) {
        makeText(name, content);
        ASSERT_TRUE(RizadiFichiers::MoveFileToTrash(item(name)));
    }
    // The second one took a numbered name on its way.
    const QStringList infos = QDir(trash + "/info").entryList({QStringLiteral("ma photo*.trashinfo")}, QDir::Files);
    const QStringList renamed = infos.filter(QRegularExpression(QStringLiteral("_[0-9]+\\.jpg\\.trashinfo$")));
    ASSERT_EQ(infos.size(), 2) << infos.join(", ").toStdString();
    ASSERT_EQ(renamed.size(), 1) << infos.join(", ").toStdString();
    const QByteArray record = testsupport::readFile(trash + "/info/" + renamed.front());
    const QList<QByteArray> lines = record.split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("[Trash Info]")) << record.constData();
    EXPECT_TRUE(lines.contains(ownPath)) << record.constData();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("DeletionDate="); }), 1)
        << record.constData();
    EXPECT_FALSE(QFileInfo::exists(path(name)));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("ma photo*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FileHelpers, AFileTheTrashRefusesKeepsItsName)
{
    // The Trash holds the name, so the file is renamed on its way; then the
    // Trash cannot take it (its "info" folder is a plain file).
    const QString trash = QFileInfo(TrashCan::FilesFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(trash + "/files"));
    ASSERT_TRUE(testsupport::writeFile(trash + "/files/keep.jpg", "in the Trash"));
    QDir(trash + "/info").removeRecursively();
    ASSERT_TRUE(testsupport::writeFile(trash + "/info", "not a folder"));
    makeText("keep.jpg", "mine");
    EXPECT_FALSE(RizadiFichiers::MoveFileToTrash(item("keep.jpg")));
    QFile::remove(trash + "/info");
    EXPECT_EQ(testsupport::readFile(path("keep.jpg")), QByteArray("mine"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("keep*")}, QDir::Files), QStringList{"keep.jpg"});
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

namespace {

// The crop sheet's arrows are icons of the program's own: 240 points up,
// then each next one an eighth of a turn further clockwise. An arrow's head
// is wider than its shaft, so its ink lies towards the tip: of the eight
// directions, the one the ink leans to most is the arrow's.
TEST(AppIcons, TheEightArrowsPointTheirWay)
{
    const QString before = framework::ProgramResourcesFolder();
    framework::SetProgramResourcesFolder(QStringLiteral(QUILLARY_SOURCE_DIR) + "/resources");
    const auto direction = [](int eighth) {
        const double a = eighth * M_PI / 4;  // clockwise from up
        return QPointF(std::sin(a), -std::cos(a));
    };
    for (int i = 0; i < 8; ++i) {
        const QImage icon = RizadiFichiers::GetAppIcon(240 + i);
        ASSERT_EQ(icon.size(), QSize(16, 16)) << 240 + i;
        double lean[8] = {};
        double ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const double alpha = qAlpha(icon.pixel(x, y)) / 255.0;
                ink += alpha;
                for (int d = 0; d < 8; ++d) {
                    const QPointF u = direction(d);
                    lean[d] += alpha * ((x - 7.5) * u.x() + (y - 7.5) * u.y());
                }
            }
        EXPECT_GT(ink, 10) << "an arrow is drawn in " << 240 + i;
        const int strongest = int(std::max_element(std::begin(lean), std::end(lean)) - std::begin(lean));
        EXPECT_EQ(strongest, i) << "icon " << 240 + i;
        EXPECT_GT(lean[i], 0.5 * ink / 8) << "icon " << 240 + i << " leans clearly";
    }
    EXPECT_TRUE(RizadiFichiers::GetAppIcon(999).isNull()) << "a number without an icon";
    framework::SetProgramResourcesFolder(QDir::tempPath() + "/no-such-resources-folder");
    EXPECT_THROW(RizadiFichiers::GetAppIcon(240), framework::NilObjectException);
    framework::SetProgramResourcesFolder(before);
}

}  // namespace
