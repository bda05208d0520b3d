#include "PicturesTestUtil.h"
#include "pictures/Originals.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>

#include "framework/AtomicFile.h"
#include "framework/RegularFiles.h"

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::makePicture;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

class ResizeWithBackups : public TempFolderTest {
protected:
    QString pics() const { return path("pics"); }
    QString originals() const { return path("pics/originals"); }
    ResizeSettings settings;
    void SetUp() override {
        TempFolderTest::SetUp();
        settings.size = 100;
        settings.mode = LongestSide;
        QDir().mkpath(pics());
    }
    // One run over the accepted pictures, as the resize job does it.
    std::vector<ResizeStep> run(const QStringList& names) {
        QString error;
        EXPECT_TRUE(prepareOriginalsFolder(originals(), settings.noBackups, &error)) << error.toStdString();
        std::vector<ResizeStep> steps;
        for (const QString& n : names) steps.push_back(resizePicture(pics() + "/" + n, originals(), settings));
        return steps;
    }
};

// Each picture is rewritten under its own name in its own format; no second
// file ever appears beside a picture, and the backups are the originals.
TEST_F(ResizeWithBackups, PicturesKeepTheirNamesAndFormatsAndTheBackupsTheOriginals) {
    struct Case {
        const char* name;
        const char* madeAs;   // the format of the content
        int width, height;
        ResizeOutcome outcome;
        QSize after;          // the picture's size after the run
    };
    const Case cases[] = {
        {"a.jpg", "jpg", 400, 300, ResizeOutcome::Rewritten, {100, 75}},
        {"IMG_2.JPG", "jpg", 300, 600, ResizeOutcome::Rewritten, {50, 100}},
        {"a.b.jpg", "jpg", 400, 300, ResizeOutcome::Rewritten, {100, 75}},
        {"photo.jpeg", "jpg", 200, 400, ResizeOutcome::Rewritten, {50, 100}},
        {"dune.png", "png", 400, 200, ResizeOutcome::Rewritten, {100, 50}},
        {"scan.png", "jpg", 300, 300, ResizeOutcome::Rewritten, {100, 100}},  // a JPEG named .png
        {"small.png", "png", 50, 40, ResizeOutcome::Unchanged, {50, 40}},
    };
    QStringList names;
    QMap<QString, QByteArray> before;
    for (const Case& c : cases) {
        const QString made = pics() + "/made." + c.madeAs;
        ASSERT_TRUE(makePicture(made, c.width, c.height));
        ASSERT_TRUE(QFile::rename(made, pics() + "/" + c.name));
        names << c.name;
        before[c.name] = readFile(pics() + "/" + c.name);
    }
    ASSERT_TRUE(writeFile(pics() + "/tiny.gif", picturestest::tinyGif()));
    names << "tiny.gif";
    before["tiny.gif"] = picturestest::tinyGif();

    const auto steps = run(names);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString file = pics() + "/" + c.name;
        EXPECT_EQ(steps[i].outcome, c.outcome) << c.name << ": " << steps[i].error().toStdString();
        EXPECT_EQ(steps[i].backup.result, BackupResult::Made) << c.name;
        QImageReader reader(file);
        EXPECT_EQ(reader.size(), c.after) << c.name;
        EXPECT_EQ(reader.format(), QByteArray(c.madeAs == QByteArray("jpg") ? "jpeg" : "png")) << c.name;
        EXPECT_EQ(readFile(originals() + "/" + c.name), before[c.name]) << c.name;
    }
    EXPECT_EQ(readFile(pics() + "/small.png"), before["small.png"]);
    EXPECT_EQ(steps.back().outcome, ResizeOutcome::OtherFormat);
    EXPECT_EQ(readFile(pics() + "/tiny.gif"), before["tiny.gif"]);
    // Not one file more beside the pictures.
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files(pics()), names);

    // A second run at another size: the backups stay the first originals,
    // and our rewrites are rewritten again.
    settings.size = 60;
    const auto again = run({"a.jpg", "dune.png"});
    EXPECT_EQ(again[0].outcome, ResizeOutcome::Rewritten) << again[0].error().toStdString();
    EXPECT_EQ(again[1].outcome, ResizeOutcome::Rewritten) << again[1].error().toStdString();
    EXPECT_EQ(again[0].backup.result, BackupResult::AlreadyKept);
    EXPECT_EQ(QImageReader(pics() + "/a.jpg").size(), QSize(60, 45));
    EXPECT_EQ(QImageReader(pics() + "/dune.png").size(), QSize(60, 30));
    EXPECT_EQ(readFile(originals() + "/a.jpg"), before["a.jpg"]);
    EXPECT_EQ(readFile(originals() + "/dune.png"), before["dune.png"]);
    EXPECT_EQ(files(pics()), names);
}

// A picture whose format is not written back (GIF) keeps its size, even
// when the size rule would change it, and gets no file beside it.
TEST_F(ResizeWithBackups, AGifKeepsItsSize) {
    settings.mode = FixedWidth;   // would enlarge the 1x1 picture to 100x100
    ASSERT_TRUE(writeFile(pics() + "/tiny.gif", picturestest::tinyGif()));
    const ResizeStep step = run({"tiny.gif"}).front();
    EXPECT_EQ(step.outcome, ResizeOutcome::OtherFormat);
    EXPECT_FALSE(step.rewritten());
    EXPECT_EQ(readFile(pics() + "/tiny.gif"), picturestest::tinyGif());
    EXPECT_EQ(files(pics()), QStringList{"tiny.gif"});
}

// A PNG rewritten keeps its transparency.
TEST_F(ResizeWithBackups, APngKeepsItsTransparency) {
    QImage clear(400, 200, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(pics() + "/clear.png"));
    ASSERT_EQ(run({"clear.png"}).front().outcome, ResizeOutcome::Rewritten);
    const QImage after(pics() + "/clear.png");
    ASSERT_EQ(after.size(), QSize(100, 50));
    EXPECT_TRUE(after.hasAlphaChannel());
    EXPECT_EQ(qAlpha(after.pixel(50, 25)), 0);
}

TEST_F(ResizeWithBackups, NoBackupsMeansNoFolderAndNoCopy) {
    settings.noBackups = true;
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    const auto steps = run({"a.jpg"});
    EXPECT_EQ(steps[0].backup.result, BackupResult::Off);
    EXPECT_TRUE(steps[0].rewritten());
    EXPECT_FALSE(QFileInfo::exists(originals()));
}

TEST_F(ResizeWithBackups, EmptyRunStillMakesTheOriginalsFolder) {
    run({});
    EXPECT_TRUE(QFileInfo(originals()).isDir());
}

TEST_F(ResizeWithBackups, UnreadablePicturesAreLeftAloneAndNotBackedUp) {
    ASSERT_TRUE(makePicture(pics() + "/good.jpg", 400, 300));
    QByteArray broken = readFile(pics() + "/good.jpg");
    broken.truncate(40);   // a JPEG header and then nothing
    ASSERT_TRUE(writeFile(pics() + "/bad.jpg", broken));
    ASSERT_TRUE(writeFile(pics() + "/junk.jpg", "not a picture at all"));
    ASSERT_TRUE(writeFile(pics() + "/empty.jpg", ""));
    const auto steps = run({"bad.jpg", "junk.jpg", "empty.jpg", "good.jpg"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].outcome, ResizeOutcome::Unreadable) << steps[i].picture.toStdString();
        EXPECT_FALSE(steps[i].rewritten());
        EXPECT_NE(steps[i].backup.result, BackupResult::Made);
    }
    EXPECT_TRUE(steps[3].rewritten());   // the run goes on
    EXPECT_EQ(readFile(pics() + "/bad.jpg"), broken);
    EXPECT_EQ(readFile(pics() + "/junk.jpg"), QByteArray("not a picture at all"));
    EXPECT_EQ(files(pics()), (QStringList{"bad.jpg", "empty.jpg", "good.jpg", "junk.jpg"}));
    // No backup was tried for them.
    EXPECT_EQ(files(originals()).filter(QRegularExpression("^[^.]")), QStringList{"good.jpg"});
}

TEST_F(ResizeWithBackups, FailedBackupStopsThatPicturesRewrite) {
    // The originals name is taken by a file: no backup can be made.
    ASSERT_TRUE(writeFile(originals(), "a file, not a folder"));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    const QByteArray a0 = readFile(pics() + "/a.jpg");
    QString error;
    EXPECT_FALSE(prepareOriginalsFolder(originals(), false, &error));
    EXPECT_FALSE(error.isEmpty());
    const ResizeStep s = resizePicture(pics() + "/a.jpg", originals(), settings);
    EXPECT_EQ(s.backup.result, BackupResult::Failed);
    EXPECT_FALSE(s.rewritten());
    EXPECT_FALSE(s.error().isEmpty());
    EXPECT_EQ(readFile(pics() + "/a.jpg"), a0);
    EXPECT_EQ(readFile(originals()), QByteArray("a file, not a folder"));
}

// A PNG beside a JPEG of the same base name: each is resized in its own
// file, and neither touches the other.
TEST_F(ResizeWithBackups, PicturesSharingABaseNameAreEachRewrittenInTheirOwnFile) {
    ASSERT_TRUE(makePicture(pics() + "/a.png", 400, 300));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 20, 20, QColor(0, 0, 255)));
    const QByteArray other = readFile(pics() + "/a.jpg");
    const auto steps = run({"a.png", "a.jpg"});
    EXPECT_EQ(steps[0].outcome, ResizeOutcome::Rewritten);
    EXPECT_EQ(steps[1].outcome, ResizeOutcome::Unchanged);
    EXPECT_EQ(QImageReader(pics() + "/a.png").size(), QSize(100, 75));
    EXPECT_EQ(QImageReader(pics() + "/a.png").format(), QByteArray("png"));
    EXPECT_EQ(readFile(pics() + "/a.jpg"), other);
    EXPECT_EQ(files(pics()), (QStringList{"a.jpg", "a.png"}));
}

TEST_F(ResizeWithBackups, BackupIsNeverReplaced) {
    QDir().mkpath(originals());
    ASSERT_TRUE(writeFile(originals() + "/a.jpg", "the first original"));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 40, 30));
    const BackupOutcome b = backupOriginal(pics() + "/a.jpg", originals(), false);
    EXPECT_EQ(b.result, BackupResult::AlreadyKept);
    EXPECT_EQ(readFile(originals() + "/a.jpg"), QByteArray("the first original"));
    EXPECT_EQ(files(originals()), QStringList{"a.jpg"});   // no temporary file left
}

TEST(SpecialFolder, SettingForms) {
    EXPECT_EQ(specialFolderPath(":", "/p/pics"), QStringLiteral("/p/pics"));
    EXPECT_EQ(specialFolderPath("originals", "/p/pics"), QStringLiteral("/p/pics/originals"));
    EXPECT_EQ(specialFolderPath("/backups/here", "/p/pics"), QStringLiteral("/backups/here"));
    for (const char* bad : {"", ".", "..", "a/b", "x:y"})
        EXPECT_EQ(specialFolderPath(QString::fromUtf8(bad), "/p/pics"), QString()) << bad;
}

}  // namespace

namespace {

// A picture already at the resize size is not written again: each rewrite
// would cost it some quality.
TEST_F(ResizeWithBackups, ASecondRunAtTheSameSizeLeavesThePictureByteForByte) {
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    ASSERT_TRUE(run({"a.jpg"}).front().rewritten());
    const QByteArray once = readFile(pics() + "/a.jpg");
    const ResizeStep again = run({"a.jpg"}).front();
    EXPECT_TRUE(again.unchanged);
    EXPECT_FALSE(again.rewritten());
    EXPECT_TRUE(again.error().isEmpty()) << again.error().toStdString();
    EXPECT_EQ(readFile(pics() + "/a.jpg"), once);
}

// Is the picture under a backed-up name our own rewrite of that backup, or
// another picture? Only our rewrite, or the original itself, is resized;
// another picture is kept whole and said.
TEST_F(ResizeWithBackups, OnlyOurOwnCopyOfABackupIsRewritten) {
    struct Case {
        const char* what;
        std::function<void()> arrange;   // leaves pics/IMG_1.jpg and originals/IMG_1.jpg
        ResizeOutcome outcome;
    };
    const QString picture = pics() + "/IMG_1.jpg", backup = originals() + "/IMG_1.jpg";
    const auto resizedEarlier = [&] {
        ASSERT_TRUE(makePicture(picture, 400, 300, QColor(200, 80, 40)));
        ASSERT_EQ(run({"IMG_1.jpg"}).front().outcome, ResizeOutcome::Rewritten);
        settings.size = 60;   // the next run asks for a smaller size
    };
    const Case cases[] = {
        {"a camera's numbering starting again, same size",
         [&] {
             resizedEarlier();
             settings.size = 100;
             ASSERT_TRUE(makePicture(picture, 400, 300, QColor(20, 90, 200)));
         },
         ResizeOutcome::AnotherPicture},
        {"a camera's numbering starting again, another size",
         [&] {
             resizedEarlier();
             ASSERT_TRUE(makePicture(picture, 640, 480, QColor(20, 90, 200)));
         },
         ResizeOutcome::AnotherPicture},
        {"another program's originals folder",
         [&] {
             QDir().mkpath(originals());
             ASSERT_TRUE(makePicture(backup, 80, 60, QColor(0, 200, 0)));
             ASSERT_TRUE(makePicture(picture, 400, 300, QColor(20, 90, 200)));
         },
         ResizeOutcome::AnotherPicture},
        {"our rewrite, edited since by another program",
         [&] {
             resizedEarlier();
             QImage edited(picture);
             edited.setPixel(0, 0, qRgb(1, 2, 3));
             ASSERT_TRUE(edited.save(picture, "jpeg", 100));
         },
         ResizeOutcome::AnotherPicture},
        {"our rewrite, its record lost",
         [&] {
             resizedEarlier();
             ASSERT_TRUE(QFile::remove(rewriteRecordPath(originals())));
         },
         ResizeOutcome::AnotherPicture},
        {"our rewrite",
         [&] { resizedEarlier(); },
         ResizeOutcome::Rewritten},
        {"our rewrite, the record's last line cut short by a crash",
         [&] {
             resizedEarlier();
             QFile record(rewriteRecordPath(originals()));
             ASSERT_TRUE(record.open(QIODevice::Append));
             record.write("0123456789abcdef IMG_1");
         },
         ResizeOutcome::Rewritten},
        {"the original itself (a run cut short after its backup)",
         [&] {
             ASSERT_TRUE(makePicture(picture, 400, 300));
             QDir().mkpath(originals());
             ASSERT_TRUE(QFile::copy(picture, backup));
         },
         ResizeOutcome::Rewritten},
    };
    for (const Case& c : cases) {
        QDir(pics()).removeRecursively();
        QDir().mkpath(pics());
        settings.size = 100;
        c.arrange();
        const QByteArray pictureBefore = readFile(picture), backupBefore = readFile(backup);
        const ResizeStep step = run({"IMG_1.jpg"}).front();
        EXPECT_EQ(step.outcome, c.outcome) << c.what << ": " << step.error().toStdString();
        EXPECT_EQ(readFile(backup), backupBefore) << c.what;
        if (c.outcome == ResizeOutcome::AnotherPicture) {
            EXPECT_FALSE(step.rewritten()) << c.what;
            EXPECT_EQ(readFile(picture), pictureBefore) << c.what;
        } else {
            EXPECT_EQ(QImageReader(picture).size().width(), settings.size) << c.what;
        }
        EXPECT_EQ(files(pics()), QStringList{"IMG_1.jpg"}) << c.what;
    }
}

// A full disk while the backup or the new version is written: the picture
// stays as it was, and the step says which file failed and why.
TEST_F(ResizeWithBackups, AFullDiskLeavesThePictureAsItWas) {
    for (const QString& failing : {originals() + "/a.jpg", pics() + "/a.jpg"}) {
        QDir(pics()).removeRecursively();
        ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
        const QByteArray before = readFile(pics() + "/a.jpg");
        QString error;
        ASSERT_TRUE(prepareOriginalsFolder(originals(), false, &error));
        framework::SetAtomicWriteFaultForTesting([failing](const QString& target) { return target == failing; });
        const ResizeStep step = resizePicture(pics() + "/a.jpg", originals(), settings);
        framework::SetAtomicWriteFaultForTesting({});
        EXPECT_EQ(step.outcome, failing.startsWith(originals()) ? ResizeOutcome::BackupFailed
                                                                : ResizeOutcome::WriteFailed);
        EXPECT_TRUE(step.error().contains("No space left on device")) << step.error().toStdString();
        EXPECT_EQ(readFile(pics() + "/a.jpg"), before);
        LeftAlone report;
        report.add(step);
        EXPECT_TRUE(report.report().contains("a.jpg")) << report.report().toStdString();
        EXPECT_TRUE(report.report().contains("No space left on device")) << report.report().toStdString();
        // The next run, with room on the disk, resizes it.
        EXPECT_EQ(run({"a.jpg"}).front().outcome, ResizeOutcome::Rewritten);
    }
}

// The report at the end of a run names each picture left as it was with
// what failed; pictures resized or already at their size are not in it.
TEST(ResizeReport, NamesEachPictureLeftAloneWithItsReason) {
    const auto stepOf = [](const char* picture, ResizeOutcome outcome, const char* backupError = "",
                           const char* writeError = "") {
        ResizeStep step;
        step.picture = QString::fromUtf8(picture);
        step.outcome = outcome;
        step.backup.error = QString::fromUtf8(backupError);
        step.rewrite.error = QString::fromUtf8(writeError);
        return step;
    };
    const std::vector<ResizeStep> steps = {
        stepOf("/p/done.jpg", ResizeOutcome::Rewritten),
        stepOf("/p/fits.jpg", ResizeOutcome::Unchanged),
        stepOf("/p/anim.gif", ResizeOutcome::OtherFormat),
        stepOf("/p/empty.jpg", ResizeOutcome::Unreadable),
        stepOf("/p/IMG_1.jpg", ResizeOutcome::AnotherPicture),
        stepOf("/p/full.jpg", ResizeOutcome::BackupFailed, "No space left on device"),
        stepOf("/p/locked.png", ResizeOutcome::WriteFailed, "", "Permission denied"),
    };
    LeftAlone all, withoutUnreadable(false);
    for (const ResizeStep& step : steps) {
        all.add(step);
        withoutUnreadable.add(step);
    }
    const QStringList lines = all.report().split('\n');
    ASSERT_EQ(lines.size(), 5) << all.report().toStdString();
    EXPECT_TRUE(lines[1].startsWith("empty.jpg") && lines[1].contains("could not be read"));
    EXPECT_TRUE(lines[2].startsWith("IMG_1.jpg") && lines[2].contains("another picture of that name"));
    EXPECT_TRUE(lines[3].startsWith("full.jpg") && lines[3].contains("original could not be kept") &&
                lines[3].contains("No space left on device"));
    EXPECT_TRUE(lines[4].startsWith("locked.png") && lines[4].contains("Permission denied"));
    EXPECT_FALSE(withoutUnreadable.report().contains("empty.jpg"));
    EXPECT_EQ(withoutUnreadable.report().split('\n').size(), 4);
    EXPECT_TRUE(LeftAlone().isEmpty());
}

// A run cut short after the backup was made: the backup is this picture's
// own, and the next run resizes it.
TEST_F(ResizeWithBackups, ARunCutShortAfterTheBackupResizesNextTime) {
    ASSERT_TRUE(makePicture(pics() + "/b.jpg", 400, 300));
    const QByteArray original = readFile(pics() + "/b.jpg");
    QDir().mkpath(originals());
    ASSERT_TRUE(writeFile(originals() + "/b.jpg", original));
    const ResizeStep step = run({"b.jpg"}).front();
    EXPECT_EQ(step.backup.result, BackupResult::AlreadyKept);
    EXPECT_TRUE(step.rewritten()) << step.error().toStdString();
    EXPECT_EQ(QImageReader(pics() + "/b.jpg").size(), QSize(100, 75));
    EXPECT_EQ(readFile(originals() + "/b.jpg"), original);
}

// Copies made ahead and put in place together: until then nothing of them
// bears a backup name; after it each is whole, with the original's date and
// permissions, and nothing else is left in the folder.
TEST_F(ResizeWithBackups, CopiesTakeTheirNamesOnlyWhenPutInPlaceTogether) {
    QDir().mkpath(originals());
    const QStringList names = {"a.jpg", "b.png", "c.jpg"};
    for (const QString& n : names) ASSERT_TRUE(makePicture(pics() + "/" + n, 120, 90));
    ASSERT_TRUE(QFile::setPermissions(pics() + "/b.png", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1262304000);  // 2010-01-01
    {
        QFile c(pics() + "/c.jpg");
        ASSERT_TRUE(c.open(QIODevice::ReadWrite));
        ASSERT_TRUE(c.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    std::vector<PendingBackup> copies;
    for (const QString& n : names) {
        PendingBackup pending;
        const BackupOutcome out = copyOriginal(pics() + "/" + n, originals(), false, &pending);
        EXPECT_EQ(out.result, BackupResult::Made) << out.error.toStdString();
        EXPECT_EQ(out.backupPath, originals() + "/" + n);
        EXPECT_FALSE(pending.isEmpty());
        copies.push_back(pending);
    }
    for (const QString& n : names) EXPECT_FALSE(QFileInfo::exists(originals() + "/" + n)) << n.toStdString();

    const std::vector<BackupOutcome> done = commitBackups(copies);
    ASSERT_EQ(done.size(), 3u);
    for (size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(names[int(i)].toStdString());
        EXPECT_EQ(done[i].result, BackupResult::Made) << done[i].error.toStdString();
        EXPECT_EQ(readFile(originals() + "/" + names[int(i)]), readFile(pics() + "/" + names[int(i)]));
    }
    copies.clear();
    // The backups, and the record that knows them for ours.
    EXPECT_EQ(files(originals()), QStringList{QFileInfo(rewriteRecordPath(originals())).fileName()} + names);
    EXPECT_EQ(QFileInfo(originals() + "/b.png").permissions(), QFileInfo(pics() + "/b.png").permissions());
    EXPECT_EQ(QFileInfo(originals() + "/c.jpg").lastModified(), stamp);
}

TEST_F(ResizeWithBackups, CopiesThatCannotBePutInPlaceLeaveNoTrace) {
    QDir().mkpath(originals());
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(makePicture(pics() + "/" + n, 120, 90));
    std::vector<PendingBackup> copies(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(copyOriginal(pics() + "/" + QString(QChar('a' + i)) + ".jpg", originals(), false, &copies[i]).result,
                  BackupResult::Made);
    // b's name is taken meanwhile by another file; a's copy fails as on a full disk;
    // c's copy is dropped before it is put in place.
    ASSERT_TRUE(writeFile(originals() + "/b.jpg", "another picture's backup"));
    framework::SetAtomicWriteFaultForTesting([this](const QString& target) { return target == originals() + "/a.jpg"; });
    copies.pop_back();
    const std::vector<BackupOutcome> done = commitBackups(copies);
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_EQ(done[0].result, BackupResult::Failed);
    EXPECT_FALSE(done[0].error.isEmpty());
    EXPECT_EQ(done[1].result, BackupResult::AlreadyKept);
    copies.clear();
    EXPECT_EQ(files(originals()), QStringList{"b.jpg"});
    EXPECT_EQ(readFile(originals() + "/b.jpg"), QByteArray("another picture's backup"));
}

}  // namespace

namespace {

// A corrected picture written back as JPEG, with its original kept once.
class SaveWithBackup : public picturestest::TempFolderTest {
protected:
    QString pics() const { return path("pics"); }
    QString originals() const { return path("pics/originals"); }
    void SetUp() override {
        TempFolderTest::SetUp();
        QDir().mkpath(originals());
        QImage corrected(40, 30, QImage::Format_ARGB32);
        corrected.fill(qRgb(10, 200, 30));
        jpeg = encodeJpeg(corrected, 512);
        ASSERT_FALSE(jpeg.isEmpty());
    }
    QByteArray jpeg;
};

TEST_F(SaveWithBackup, TheOriginalIsKeptOnceAndTheJpegTakesItsPlace) {
    struct Case {
        const char* what;
        QStringList before;    // files of the picture folder, the first one saved
        bool noBackups;
        QStringList after;     // files of the picture folder
        QStringList kept;      // files of the originals folder (without the record)
        const char* written;
    };
    const Case cases[] = {
        {"a JPEG is written over in place, its original kept", {"a.jpg"}, false, {"a.jpg"}, {"a.jpg"}, "a.jpg"},
        {"a PNG moves to the originals and becomes a JPEG", {"b.png"}, false, {"b.jpg"}, {"b.png"}, "b.jpg"},
        {"several dots: the name up to the first one", {"c.d.e.png"}, false, {"c.jpg"}, {"c.d.e.png"}, "c.jpg"},
        {"no backups: a JPEG is written over", {"a.jpg"}, true, {"a.jpg"}, {}, "a.jpg"},
        {"no backups: a PNG stays beside its JPEG", {"b.png"}, true, {"b.jpg", "b.png"}, {}, "b.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(pics()).removeRecursively();
        QDir().mkpath(originals());
        for (const QString& name : c.before) ASSERT_TRUE(makePicture(pics() + "/" + name, 60, 40));
        const QByteArray original = readFile(pics() + "/" + c.before.front());
        const JpegSave save = saveJpegWithBackup(pics() + "/" + c.before.front(), originals(), c.noBackups, jpeg);
        EXPECT_TRUE(save.written) << save.error.toStdString();
        EXPECT_EQ(QFileInfo(save.path).fileName(), QString(c.written));
        EXPECT_EQ(files(pics()), c.after);
        QStringList kept = QDir(originals()).entryList(QDir::Files);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(readFile(save.path), jpeg);
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(readFile(originals() + "/" + c.kept.front()), original);
        }
    }
}

// A second save keeps the first original; the resize knows the saved file
// for our own rewrite of its backup.
TEST_F(SaveWithBackup, ASecondSaveKeepsTheFirstOriginal) {
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 60, 40));
    const QByteArray original = readFile(pics() + "/a.jpg");
    ASSERT_TRUE(saveJpegWithBackup(pics() + "/a.jpg", originals(), false, jpeg).written);
    QImage other(20, 20, QImage::Format_ARGB32);
    other.fill(Qt::blue);
    const QByteArray second = encodeJpeg(other, 512);
    const JpegSave again = saveJpegWithBackup(pics() + "/a.jpg", originals(), false, second);
    EXPECT_TRUE(again.written);
    EXPECT_EQ(again.backup.result, BackupResult::AlreadyKept);
    EXPECT_EQ(readFile(originals() + "/a.jpg"), original);
    EXPECT_EQ(readFile(pics() + "/a.jpg"), second);
    EXPECT_TRUE(isOurCopyOf(pics() + "/a.jpg", originals() + "/a.jpg"));
}

// Another picture that bears the JPEG's name is never written over, and a
// write that fails leaves both folders as they were.
TEST_F(SaveWithBackup, AnotherFileAndAFailedWriteChangeNothing) {
    ASSERT_TRUE(makePicture(pics() + "/a.png", 60, 40));
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 30, 20, QColor(1, 2, 3)));
    const QByteArray png = readFile(pics() + "/a.png");
    const QByteArray otherJpeg = readFile(pics() + "/a.jpg");
    JpegSave save = saveJpegWithBackup(pics() + "/a.png", originals(), false, jpeg);
    EXPECT_FALSE(save.written);
    EXPECT_EQ(save.failure, JpegSaveFailure::NameTaken);
    EXPECT_FALSE(save.error.isEmpty());
    EXPECT_EQ(readFile(pics() + "/a.jpg"), otherJpeg);
    EXPECT_EQ(readFile(pics() + "/a.png"), png);
    EXPECT_TRUE(QDir(originals()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString failing = pics() + "/b.jpg";
    ASSERT_TRUE(makePicture(pics() + "/b.png", 60, 40));
    framework::SetAtomicWriteFaultForTesting([failing](const QString& target) { return target == failing; });
    save = saveJpegWithBackup(pics() + "/b.png", originals(), false, jpeg);
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(save.written);
    EXPECT_EQ(save.failure, JpegSaveFailure::NotWritten);
    EXPECT_TRUE(save.error.contains("No space left on device")) << save.error.toStdString();
    EXPECT_EQ(files(pics()), (QStringList{"a.jpg", "a.png", "b.png"}));
    EXPECT_TRUE(QDir(originals()).entryList(QDir::Files).isEmpty());  // the backup made for it is taken back

    // The originals folder holds another picture's backup under this name:
    // writing would lose this picture's original.
    ASSERT_TRUE(makePicture(originals() + "/c.jpg", 10, 10, QColor(9, 9, 9)));
    ASSERT_TRUE(makePicture(pics() + "/c.jpg", 60, 40));
    const QByteArray c = readFile(pics() + "/c.jpg");
    save = saveJpegWithBackup(pics() + "/c.jpg", originals(), false, jpeg);
    EXPECT_FALSE(save.written);
    EXPECT_EQ(save.failure, JpegSaveFailure::AnotherPicture);
    EXPECT_EQ(readFile(pics() + "/c.jpg"), c);
}

}  // namespace

namespace {

// The originals folder's record as something else than a regular file of
// its own (a link to a file elsewhere, a named pipe, a folder): it is never
// read or written through, it stays as it is, no backup is made that it
// could not note, and no picture is rewritten.
TEST_F(ResizeWithBackups, ARecordThatIsNoRegularFileIsLeftAsItIsAndNoBackupIsMade) {
    const QString outside = path("outside/rewrites");
    const QByteArray outsideBytes = "lines of another file\n";
    const QString record = rewriteRecordPath(originals());
    struct Kind {
        const char* what;
        std::function<void()> make;
        std::function<bool()> asItWas;
    };
    const Kind kinds[] = {
        {"a link to a file elsewhere",
         [&] { ASSERT_TRUE(QFile::link("../../outside/rewrites", record)); },
         [&] { return QFileInfo(record).isSymLink() && readFile(outside) == outsideBytes; }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0644), 0); },
         [&] {
             struct stat st {};
             return ::lstat(QFile::encodeName(record).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(record)); },
         [&] { return QFileInfo(record).isDir() && QDir(record).isEmpty(); }},
    };
    struct Operation {
        const char* what;
        std::function<void()> run;  // on pics/a.jpg, 400 x 300, whose backup is pics/originals/b.jpg's
    };
    QImage corrected(40, 30, QImage::Format_RGB32);
    corrected.fill(qRgb(10, 200, 30));
    const QByteArray jpeg = encodeJpeg(corrected, 512);
    const Operation operations[] = {
        {"a resize",
         [&] {
             const ResizeStep step = resizePicture(pics() + "/a.jpg", originals(), settings);
             EXPECT_EQ(step.outcome, ResizeOutcome::RecordRefused) << step.error().toStdString();
             EXPECT_TRUE(step.error().contains(record)) << step.error().toStdString();
             LeftAlone report;
             report.add(step);
             EXPECT_TRUE(report.report().contains(record + " cannot be used")) << report.report().toStdString();
             EXPECT_TRUE(report.report().contains(": a.jpg.")) << report.report().toStdString();
         }},
        {"a second resize (its backup kept already)",
         [&] {
             ASSERT_TRUE(QFile::copy(pics() + "/a.jpg", originals() + "/a.jpg"));
             EXPECT_EQ(resizePicture(pics() + "/a.jpg", originals(), settings).outcome, ResizeOutcome::RecordRefused);
         }},
        {"a save as JPEG",
         [&] {
             const JpegSave save = saveJpegWithBackup(pics() + "/a.jpg", originals(), false, jpeg);
             EXPECT_EQ(save.failure, JpegSaveFailure::RecordRefused);
             EXPECT_TRUE(save.error.contains(record)) << save.error.toStdString();
         }},
        {"the record tidied", [&] { tidyRewriteRecord(originals()); }},
        {"the record carried after a rename",
         [&] {
             QString error;
             EXPECT_FALSE(carryRecord(originals(), pics(), {{"b.jpg", "c.jpg"}}, {{"b.jpg", "c.jpg"}}, &error));
             EXPECT_TRUE(error.contains(record)) << error.toStdString();
         }},
        {"a rewrite noted", [&] { EXPECT_FALSE(recordRewrite(originals(), "a.jpg", jpeg)); }},
    };
    for (const Kind& kind : kinds) {
        for (const Operation& operation : operations) {
            SCOPED_TRACE(testing::Message() << "the record " << kind.what << ", " << operation.what);
            QDir(path("")).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(originals()));
            ASSERT_TRUE(writeFile(outside, outsideBytes));
            ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
            ASSERT_TRUE(makePicture(originals() + "/c.jpg", 40, 30));
            kind.make();
            const QStringList originalsBefore = files(originals());
            const QByteArray picture = readFile(pics() + "/a.jpg"), backup = readFile(originals() + "/c.jpg");
            operation.run();
            EXPECT_TRUE(kind.asItWas());
            EXPECT_EQ(readFile(pics() + "/a.jpg"), picture);
            EXPECT_EQ(readFile(originals() + "/c.jpg"), backup);
            QStringList expected = originalsBefore;
            if (QByteArray(operation.what).startsWith("a second")) expected << "a.jpg";
            expected.sort(Qt::CaseInsensitive);
            EXPECT_EQ(files(originals()), expected);
            EXPECT_EQ(files(path("outside")), QStringList{"rewrites"});
        }
    }
}

// A record that the next line would take past the bound of what is read of
// it (64 MB): the picture is left as it is, no backup made, and the refusal
// says what is true of the record, which is within the bound and can still
// be read: how long it is, and that the line would take it past. A record
// past the bound already is called larger than it.
TEST_F(ResizeWithBackups, ARecordTheNextLineWouldTakePastTheBoundIsNamedForWhatItIs) {
    const QString record = rewriteRecordPath(originals());
    const QByteArray note = "# " + QByteArray(61, 'n') + '\n';
    const struct Case {
        const char* what;
        qint64 size;
        QString why;
    } cases[] = {
        {"10 bytes short of the bound", framework::kMaxListBytes - 10,
         QStringLiteral("it holds %1 bytes, and the line to add would take it past the 64 MB the program reads of it")
             .arg(framework::kMaxListBytes - 10)},
        {"at the bound", framework::kMaxListBytes,
         QStringLiteral("it holds %1 bytes, and the line to add would take it past the 64 MB the program reads of it")
             .arg(framework::kMaxListBytes)},
        {"a byte past the bound", framework::kMaxListBytes + 1,
         QStringLiteral("it is larger than the 64 MB the program reads of it")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(originals()));
        ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
        QByteArray lines = note.repeated(qsizetype((c.size - 1) / note.size()));
        lines += QByteArray(qsizetype(c.size - lines.size() - 1), 'n') + '\n';
        ASSERT_EQ(lines.size(), c.size);
        ASSERT_TRUE(writeFile(record, lines));
        const QByteArray picture = readFile(pics() + "/a.jpg");

        const ResizeStep step = resizePicture(pics() + "/a.jpg", originals(), settings);

        EXPECT_EQ(step.outcome, ResizeOutcome::RecordRefused) << step.error().toStdString();
        EXPECT_TRUE(step.error().contains(record)) << step.error().toStdString();
        EXPECT_TRUE(step.error().contains(c.why)) << step.error().toStdString();
        EXPECT_EQ(readFile(pics() + "/a.jpg"), picture);
        EXPECT_EQ(files(originals()), QStringList{".quillary-rewrites"});
        EXPECT_EQ(QFileInfo(record).size(), c.size);
    }
}

// Lines of the record that do not read as the program's (a note added by
// hand, damaged bytes, a last line cut short) are written back as they
// were whenever the record is written again, and the lines the program
// reads still count.
TEST_F(ResizeWithBackups, LinesOfTheRecordItCannotReadAreKeptWhenItIsWrittenAgain) {
    const QByteArray damaged = testsupport::damagedBytes(200);
    const struct Case {
        const char* what;
        QByteArray foreign;  // added at the record's end
        QByteArray kept;     // what is still in the record after each rewrite
        bool ownLine;        // a line of the program's own, cut short: it goes with the last backup
    } cases[] = {
        {"a note added by hand", "# copied from the old disk, do not delete\n",
         "# copied from the old disk, do not delete\n", false},
        {"200 damaged bytes", damaged + '\n', damaged + '\n', false},
        {"a last line cut short", "backup 12 34", "backup 12 34\n", true},
        {"a digest line cut short", "0f1e2d3c4b5a a.j", "0f1e2d3c4b5a a.j\n", true},
    };
    const QString record = rewriteRecordPath(originals());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(pics()).removeRecursively();
        QDir().mkpath(pics());
        settings.size = 100;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(makePicture(pics() + "/" + name, 400, 300));
        const QByteArray a = readFile(pics() + "/a.jpg");
        for (const ResizeStep& step : run({"a.jpg", "b.jpg", "c.jpg"}))
            ASSERT_EQ(step.outcome, ResizeOutcome::Rewritten) << step.error().toStdString();
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.foreign);
        file.close();

        // Tidied once a backup is gone...
        ASSERT_TRUE(QFile::remove(originals() + "/c.jpg"));
        tidyRewriteRecord(originals());
        EXPECT_TRUE(readFile(record).contains(c.kept)) << readFile(record).toStdString();
        EXPECT_FALSE(readFile(record).contains(" c.jpg\n")) << readFile(record).toStdString();
        // ...and carried after a rename.
        ASSERT_TRUE(QFile::rename(pics() + "/a.jpg", pics() + "/P1.jpg"));
        ASSERT_TRUE(QFile::rename(originals() + "/a.jpg", originals() + "/P1.jpg"));
        ASSERT_TRUE(carryRecord(originals(), pics(), {{"a.jpg", "P1.jpg"}}, {{"a.jpg", "P1.jpg"}}));
        EXPECT_TRUE(readFile(record).contains(c.kept)) << readFile(record).toStdString();
        const RewriteRecord rewrites(originals());
        EXPECT_EQ(rewrites.planRestore(pics(), "P1.jpg").check, RestoreCheck::Restore);
        EXPECT_EQ(rewrites.planRestore(pics(), "b.jpg").check, RestoreCheck::Restore);
        EXPECT_EQ(readFile(originals() + "/P1.jpg"), a);
        // A resize after it adds its lines after them.
        settings.size = 60;
        EXPECT_EQ(run({"b.jpg"}).front().outcome, ResizeOutcome::Rewritten);
        EXPECT_TRUE(readFile(record).contains(c.kept)) << readFile(record).toStdString();

        // The last backup gone, the record goes with it, unless it holds
        // lines the program did not write: then it keeps those alone.
        for (const QString& name : files(originals())) {
            if (name != QFileInfo(record).fileName()) {
                ASSERT_TRUE(QFile::remove(originals() + "/" + name));
            }
        }
        tidyRewriteRecord(originals());
        if (c.ownLine) {
            EXPECT_TRUE(files(originals()).isEmpty()) << files(originals()).join(' ').toStdString();
        } else {
            EXPECT_EQ(files(originals()), QStringList{QFileInfo(record).fileName()});
            EXPECT_EQ(readFile(record), c.kept);
        }
    }
}

// An empty record (its first line found no room on a full disk) goes when
// the originals folder holds nothing else, so that a restore leaves no
// originals folder behind; beside a backup it stays.
TEST_F(ResizeWithBackups, AnEmptyRecordGoesWithTheLastBackup) {
    for (const bool besideABackup : {false, true}) {
        SCOPED_TRACE(besideABackup ? "beside a backup" : "alone");
        QDir(originals()).removeRecursively();
        QDir().mkpath(originals());
        ASSERT_TRUE(writeFile(rewriteRecordPath(originals()), ""));
        if (besideABackup) {
            ASSERT_TRUE(makePicture(originals() + "/a.jpg", 40, 30));
        }
        tidyRewriteRecord(originals());
        EXPECT_EQ(QFileInfo::exists(rewriteRecordPath(originals())), besideABackup);
    }
}

// A run stopped after a backup took its name but before the record noted it
// leaves a copy of the picture as it is: the program knows it for its own
// (a copy of the picture with its bytes, size and date), which belongs to
// no rewrite; a copy with the same bytes and another date is not.
TEST_F(ResizeWithBackups, ACopyARunStoppedBeforeNotingItIsKnownForOurs) {
    QDir().mkpath(originals());
    ASSERT_TRUE(makePicture(pics() + "/a.jpg", 400, 300));
    const QByteArray original = readFile(pics() + "/a.jpg");
    // The copy as a backup is made, and named, without its note.
    PendingBackup pending;
    ASSERT_EQ(copyOriginal(pics() + "/a.jpg", originals(), false, &pending).result, BackupResult::Made);
    ASSERT_TRUE(pending.copy->Commit(framework::AtomicFileWriter::Replace::Never));
    pending = {};
    EXPECT_FALSE(QFileInfo::exists(rewriteRecordPath(originals())));
    {
        const RewriteRecord record(originals());
        EXPECT_EQ(record.planRestore(pics(), "a.jpg").check, RestoreCheck::UnnotedCopy);
        EXPECT_TRUE(record.isBackupOf(pics(), "a.jpg"));
    }
    // Copied again by another program: not the program's.
    ASSERT_TRUE(makePicture(pics() + "/b.jpg", 400, 300));
    ASSERT_TRUE(QFile::copy(pics() + "/b.jpg", originals() + "/b.jpg"));
    QFile copied(originals() + "/b.jpg");
    ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copied.setFileTime(QDateTime::fromSecsSinceEpoch(1262304000), QFileDevice::FileModificationTime));
    copied.close();
    {
        const RewriteRecord record(originals());
        EXPECT_EQ(record.planRestore(pics(), "b.jpg").check, RestoreCheck::NotOurBackup);
        EXPECT_FALSE(record.isBackupOf(pics(), "b.jpg"));
    }
    // The next resize takes the copy for the backup, and a restore then puts it back.
    const ResizeStep step = run({"a.jpg"}).front();
    EXPECT_EQ(step.outcome, ResizeOutcome::Rewritten) << step.error().toStdString();
    EXPECT_EQ(RewriteRecord(originals()).planRestore(pics(), "a.jpg").check, RestoreCheck::Restore);
    EXPECT_EQ(readFile(originals() + "/a.jpg"), original);
}

}  // namespace
