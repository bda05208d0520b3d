// The custom-icon jobs: thumbnail-cache entries added for the pictures of a
// folder and taken away again, the pictures themselves left alone.
#include "JobsFixture.h"

#include "jobs/EraseIcons.h"
#include "jobs/MakeIconsNew.h"
#include "platform/IconFamily.h"
#include "platform/IconTestPng.h"
#include "platform/IconThumbnailCache.h"

#include <QDateTime>
#include <QFile>
#include <QImageReader>

using platform::ThumbnailSize;

namespace {

// Saves a w by h picture of one colour and returns false if the save fails. QImage picks the file
// format from the suffix of the name. RGB32 carries no alpha, and with a single colour any pixel
// of a scaled copy can be compared with the colour that went in.
bool SolidPicture(const QString& file, int w, int h, QColor colour)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(file);
}

// Sets the modification time of a file that is already there, in seconds since the epoch. The file
// is opened for reading and writing because setFileTime needs an open file and write-only mode
// would empty it. If the open fails, the time is not touched and the result is false.
bool SetModified(const QString& file, qint64 secs)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime);
}

// Gives each test the same small folder and runs the icon jobs on it through RizadiInterface,
// waiting for their end before the test goes on. Results are read from two places: the thumbnail
// cache, where an entry is found from the picture's path and a size, and the port's reports and
// the notices, where the jobs say how they fared.
class IconJobsTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // The cache lies outside the picture folder and is the same for each test, so it is
        // emptied before and after. A leftover entry would upset the counts of EntriesIn and the
        // checks of hasNoIcon.
        QDir(platform::ThumbnailRoot()).removeRecursively();
        // The three sizes cover three cases against the limits of 128 and 256 pixels: a.png
        // exceeds both, b.png fits in both, and c.jpg exceeds 128 but fits in 256.
        ASSERT_TRUE(SolidPicture(path("a.png"), 300, 200, QColor(200, 30, 30)));
        ASSERT_TRUE(SolidPicture(path("b.png"), 40, 20, QColor(30, 30, 200)));
        ASSERT_TRUE(testsupport::makePicture(path("c.jpg"), 120, 160));
        ASSERT_TRUE(write("d.mov", "not really a movie"));
        ASSERT_TRUE(write("notes.txt", "some notes"));
        // This comes after the writing, which would set the time to now. A known time lets a test
        // compare the one stored in an entry with a fixed text.
        for (const char* name : {"a.png", "b.png", "c.jpg", "d.mov", "notes.txt"})
            ASSERT_TRUE(SetModified(path(QString::fromLatin1(name)), 1500000000));
    }
    void TearDown() override
    {
        JobsTest::TearDown();
        QDir(platform::ThumbnailRoot()).removeRecursively();
    }
    void AddIcons(const framework::FolderItem& target)
    {
        RizadiInterface::MakeAddIcons(target);
        // A failed assertion here leaves this helper, not the test that called it, so the checks
        // that follow the call still run.
        ASSERT_TRUE(WaitForJobs());
    }
    void AddIcons() { AddIcons(folder()); }
    void EraseAll(const framework::FolderItem& target)
    {
        RizadiInterface::MakeRemoveIcons(target);
        ASSERT_TRUE(WaitForJobs());
    }
    void EraseAll() { EraseAll(folder()); }

    QString entry(const QString& rel, ThumbnailSize size) const { return platform::ThumbnailPath(path(rel), size); }
    bool hasIcon(const QString& rel) const
    {
        // Both sizes must be there. A picture with just one entry fails hasIcon and hasNoIcon
        // alike, so neither check can stand for the negation of the other.
        return QFileInfo::exists(entry(rel, ThumbnailSize::Normal)) && QFileInfo::exists(entry(rel, ThumbnailSize::Large));
    }
    bool hasNoIcon(const QString& rel) const
    {
        return !QFileInfo::exists(entry(rel, ThumbnailSize::Normal)) &&
               !QFileInfo::exists(entry(rel, ThumbnailSize::Large));
    }
    static int EntriesIn(ThumbnailSize size)
    {
        // Hidden files count too, so a leftover under a dotted name would show. A cache folder
        // that does not exist lists nothing and gives 0.
        return int(QDir(platform::ThumbnailFolder(size)).entryList(QDir::Files | QDir::Hidden).size());
    }
    // The files of the picture folder with their bytes and modification times.
    QMap<QString, QString> Dates() const
    {
        // Maps each file name to its time in milliseconds, so that a rewrite within the same
        // second can still show.
        QMap<QString, QString> dates;
        for (const QFileInfo& info : QDir(pics).entryInfoList(QDir::Files))
            dates[info.fileName()] = QString::number(info.lastModified().toMSecsSinceEpoch());
        return dates;
    }
};

}  // namespace

TEST_F(IconJobsTest, AddGivesEveryPictureBothEntriesWithItsUriAndTime)
{
    const auto before = Snapshot(pics);
    const auto dates = Dates();

    AddIcons();

    // The longer side is brought down to the limit and the other follows in proportion, rounded.
    // For a.png, 200 * 128 / 300 is 85.3, hence 85, and 200 * 256 / 300 is 170.7, hence 171. For
    // c.jpg, 120 * 128 / 160 is 96, while at the large size it keeps its 120 x 160.
    const struct {
        const char* name;
        QSize normal;
        QSize large;
    } expected[] = {
        {"a.png", {128, 85}, {256, 171}},
        {"b.png", {40, 20}, {40, 20}},  // small pictures are not enlarged
        {"c.jpg", {96, 128}, {120, 160}},
    };
    for (const auto& e : expected) {
        const QString name = QString::fromLatin1(e.name);
        for (const auto& [size, pixels] : {std::pair{ThumbnailSize::Normal, e.normal}, std::pair{ThumbnailSize::Large, e.large}}) {
            const QString file = entry(name, size);
            ASSERT_TRUE(QFileInfo::exists(file)) << e.name;
            EXPECT_EQ(QImageReader(file).size(), pixels) << e.name;
            const auto texts = icontest::PngTextChunks(file);
            EXPECT_EQ(texts.value(QStringLiteral("Thumb::URI")), QStringLiteral("file://") + pics + QLatin1Char('/') + name);
            EXPECT_EQ(texts.value(QStringLiteral("Thumb::MTime")), QStringLiteral("1500000000"));
        }
    }
    EXPECT_EQ(QImage(entry(QStringLiteral("a.png"), ThumbnailSize::Normal)).pixelColor(60, 40), QColor(200, 30, 30));
    EXPECT_EQ(QImage(entry(QStringLiteral("b.png"), ThumbnailSize::Large)).pixelColor(3, 3), QColor(30, 30, 200));
    EXPECT_FALSE(QImage(entry(QStringLiteral("a.png"), ThumbnailSize::Large)).hasAlphaChannel());  // opaque mask

    // A movie that is no picture and a file that is not accepted get nothing.
    EXPECT_TRUE(hasNoIcon(QStringLiteral("d.mov")));
    EXPECT_TRUE(hasNoIcon(QStringLiteral("notes.txt")));
    // Three entries for five files: nothing was stored for the other two under some unexpected
    // name either.
    EXPECT_EQ(EntriesIn(ThumbnailSize::Normal), 3);
    EXPECT_EQ(EntriesIn(ThumbnailSize::Large), 3);

    // The pictures are only read.
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_EQ(Dates(), dates);

    EXPECT_EQ(notices, QStringList{QStringLiteral("All icons created")});
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(port.progressVisible);
}

TEST_F(IconJobsTest, UnreadablePictureIsReportedWithItsIndexAndTheOthersGoOn)
{
    // The name still ends in .png, so the file is taken for a picture and fails only when it is
    // read.
    ASSERT_TRUE(write("b.png", "this is no picture"));
    AddIcons();
    // One report, though d.mov is no picture either: a movie without a readable image is passed
    // over in silence.
    ASSERT_EQ(port.reports.size(), 1);
    // List: a.png 0, b.png 1, c.jpg 2, d.mov 3. The index follows "icon"
    // directly, then why.
    EXPECT_EQ(port.reports[0], QStringLiteral("An error has occured (MKICNW)|error -50 while creating custom icon1\n"
                                              "b.png could not be read as a picture."));
    EXPECT_TRUE(hasIcon(QStringLiteral("a.png")));
    EXPECT_TRUE(hasNoIcon(QStringLiteral("b.png")));
    EXPECT_TRUE(hasIcon(QStringLiteral("c.jpg")));
    EXPECT_EQ(read("b.png"), QByteArray("this is no picture"));
    // Not every picture got its icon: no notice says they did.
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(IconJobsTest, SecondRunShowsThePresentContents)
{
    AddIcons();
    ASSERT_TRUE(SolidPicture(path("a.png"), 100, 200, QColor(20, 180, 20)));
    // Saving the new picture has just changed its time, so the time must be set afterwards.
    ASSERT_TRUE(SetModified(path("a.png"), 1600000000));
    AddIcons();

    const QString normal = entry(QStringLiteral("a.png"), ThumbnailSize::Normal);
    // The new picture is 100 x 200, so its width becomes 100 * 128 / 200 = 64. The old entry was
    // 128 x 85, so a stale one cannot pass.
    EXPECT_EQ(QImageReader(normal).size(), QSize(64, 128));
    EXPECT_EQ(QImage(normal).pixelColor(30, 60), QColor(20, 180, 20));
    EXPECT_EQ(icontest::PngTextChunks(normal).value(QStringLiteral("Thumb::MTime")), QStringLiteral("1600000000"));
    EXPECT_EQ(EntriesIn(ThumbnailSize::Normal), 3);  // one entry per picture, no leftovers
    EXPECT_EQ(EntriesIn(ThumbnailSize::Large), 3);
    EXPECT_EQ(notices.count(QStringLiteral("All icons created")), 2);
}

TEST_F(IconJobsTest, EraseTakesTheIconsAwayAndLeavesThePictures)
{
    AddIcons();
    // Taken after the icons were added, so the comparison below covers the erasing alone.
    const auto before = Snapshot(pics);
    const auto dates = Dates();
    // Another file's entry is none of the job's business.
    const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere.png");
    ASSERT_TRUE(SolidPicture(elsewhere, 10, 10, Qt::black));
    ASSERT_EQ(AddCustomIconMBS(framework::FolderItem(elsewhere), *MakeIconsNew::FamilyForFile(elsewhere), true), 0);

    EraseAll();

    for (const char* name : {"a.png", "b.png", "c.jpg", "d.mov"})
        EXPECT_TRUE(hasNoIcon(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(QFileInfo::exists(platform::ThumbnailPath(elsewhere, ThumbnailSize::Normal)));
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_EQ(Dates(), dates);
    EXPECT_EQ(notices, (QStringList{QStringLiteral("All icons created"), QStringLiteral("All icons cleared")}));

    // Files without an icon: nothing to report.
    EraseAll();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices.count(QStringLiteral("All icons cleared")), 2);
}

// The desktop's cache will not let the icons go (its folders without write
// permission): each file that kept its icon is named with the system's
// reason, and no notice says the icons were erased. Once the cache lets
// them go, they go, and the notice says so.
TEST_F(IconJobsTest, IconsTheCacheKeepsAreNamedAndNoNoticeSaysTheyWereErased)
{
    // The test needs a user whom permission bits hold back; root could remove the entries all the
    // same.
    if (testsupport::ranWherePermissionsBind())
        return;
    AddIcons();
    notices.clear();
    // Removing a file takes write permission on its folder. Read and execute stay, so the entries
    // can still be found by hasIcon.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large})
        ASSERT_TRUE(QFile::setPermissions(platform::ThumbnailFolder(size), readOnly));
    EraseAll();
    // Write permission is given back before the checks, since a failed ASSERT ends the test and
    // TearDown could not empty the folders then.
    for (const ThumbnailSize size : {ThumbnailSize::Normal, ThumbnailSize::Large})
        ASSERT_TRUE(QFile::setPermissions(platform::ThumbnailFolder(size), readOnly | QFileDevice::WriteOwner));

    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    // One line is expected per picture, in name order, and it names the large entry alone although
    // both sizes are kept.
    QString expected = QStringLiteral("An error has occured (ERSICO)|These files kept their icon:");
    for (const char* name : {"a.png", "b.png", "c.jpg"}) {
        const QString file = QString::fromLatin1(name);
        expected += QStringLiteral("\n%1: cannot remove \"%2\": Permission denied")
                        .arg(file, entry(file, ThumbnailSize::Large));
        EXPECT_TRUE(hasIcon(file)) << name;
    }
    EXPECT_EQ(port.reports[0].toStdString(), expected.toStdString());  // the movie had no icon to keep
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QStringLiteral(", ")).toStdString();

    port.reports.clear();
    EraseAll();
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("All icons cleared")});
    for (const char* name : {"a.png", "b.png", "c.jpg"})
        EXPECT_TRUE(hasNoIcon(QString::fromLatin1(name))) << name;
}

TEST_F(IconJobsTest, DocumentFolderHandlesOnlyCheckedItems)
{
    AddIcons();
    // The flags go with the names in order, so b.png is the unchecked one and must keep the icon
    // it just got.
    MakeDocument({"a.png", "b.png", "c.jpg"}, {true, false, true});
    EraseAll();
    EXPECT_TRUE(hasNoIcon(QStringLiteral("a.png")));
    EXPECT_TRUE(hasIcon(QStringLiteral("b.png")));
    EXPECT_TRUE(hasNoIcon(QStringLiteral("c.jpg")));

    // Now a.png is unchecked and has no icon left, so it must stay without. c.jpg lost its icon
    // above, so finding one again shows that this run made it.
    MakeDocument({"a.png", "b.png", "c.jpg"}, {false, true, true});
    AddIcons();
    EXPECT_TRUE(hasNoIcon(QStringLiteral("a.png")));
    EXPECT_TRUE(hasIcon(QStringLiteral("c.jpg")));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(IconJobsTest, EmptyFolderGetsTheNoticeAllTheSame)
{
    const QString empty = tmp.path() + QStringLiteral("/Empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    AddIcons(framework::FolderItem(empty));
    EraseAll(framework::FolderItem(empty));
    EXPECT_EQ(notices, (QStringList{QStringLiteral("All icons created"), QStringLiteral("All icons cleared")}));
    EXPECT_TRUE(port.reports.isEmpty());
    EXPECT_EQ(EntriesIn(ThumbnailSize::Normal), 0);
}

TEST_F(IconJobsTest, NilFolderIsReportedWithEachJobsCode)
{
    // A default FolderItem names no folder. Each helper waits for its job, so the reports come in
    // the order of the calls.
    AddIcons(framework::FolderItem());
    EraseAll(framework::FolderItem());
    ASSERT_EQ(port.reports.size(), 2);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MKICNW)"))) << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[1].startsWith(QStringLiteral("An error has occured (ERSICO)"))) << port.reports[1].toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(port.progressVisible);
}

// One cause that fails every picture is told once, by the first picture it
// failed, and the job does not say the icons were created.
TEST_F(IconJobsTest, CacheThatCannotBeWrittenIsReportedOnceAndNoIconsAreSaidCreated)
{
    ASSERT_TRUE(QDir().mkpath(platform::ThumbnailRoot()));
    // A plain file now stands where the folder for normal thumbnails belongs, so making that
    // folder fails with "File exists". The 0 after "icon" in the report is the index of a.png, the
    // first picture.
    ASSERT_TRUE(testsupport::writeFile(platform::ThumbnailFolder(ThumbnailSize::Normal), "in the way"));
    const auto before = Snapshot(pics);
    AddIcons();
    EXPECT_EQ(port.reports, (QStringList{QStringLiteral("An error has occured (MKICNW)|error -36 while creating "
                                                        "custom icon0\ncannot make the thumbnail folder \"%1\": "
                                                        "File exists")
                                             .arg(platform::ThumbnailFolder(ThumbnailSize::Normal))}));
    EXPECT_EQ(Snapshot(pics), before);
    EXPECT_TRUE(notices.isEmpty());
}
