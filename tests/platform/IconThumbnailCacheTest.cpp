// The desktop thumbnail cache: URIs, entry names, folders, sizes, writing and
// removing entries.
#include "platform/IconThumbnailCache.h"

#include "framework/AtomicFile.h"

#include "platform/IconTestPng.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::ThumbnailSize;

namespace {

// Checks how a picture's path becomes a thumbnail-cache entry and how that entry is written,
// replaced and removed. The early tests take the chain one link at a time: path to file URI, URI
// to MD5 file name, size to folder and pixel limit, picture to fitted picture. The fixture tests
// then write real entries for a picture in a temporary folder and read them back through Qt,
// through the raw PNG chunks and through stat. They share one thumbnail root, found through
// XDG_CACHE_HOME, which the fixture empties before and after each test.
struct UriCase {
    const char* path;
    const char* uri;
};

// Written by hand from the desktop's escaping rule for file URIs.
const UriCase kUriCases[] = {
    {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
    {"/tmp/a b.jpg", "file:///tmp/a%20b.jpg"},
    {"/tmp/\xC3\xA9t\xC3\xA9.jpg", "file:///tmp/%C3%A9t%C3%A9.jpg"},
    {"/tmp/x#y%z?.jpg", "file:///tmp/x%23y%25z%3F.jpg"},
    {"/tmp/a&b=c+d,e$f:g@h!'()*~-_.jpg", "file:///tmp/a&b=c+d,e$f:g@h!'()*~-_.jpg"},
    {"/tmp/[a];{b}|c^`\\<>\"", "file:///tmp/%5Ba%5D%3B%7Bb%7D%7Cc%5E%60%5C%3C%3E%22"},
    {"/tmp/tab\tline\n", "file:///tmp/tab%09line%0A"},
    {"a.jpg", ""},
    {"", ""},
};

// Runs once per row of kUriCases. A row with an empty uri states that the path has no URI at all,
// as for "a.jpg", which is not absolute.
class ThumbnailUriTest : public ::testing::TestWithParam<UriCase> {};

}  // namespace

TEST_P(ThumbnailUriTest, EscapesThePathAsTheDesktopDoes)
{
    const UriCase& c = GetParam();
    // Both sides go through fromUtf8 because the table holds raw UTF-8 bytes: the two bytes C3 A9
    // are one character in the path and must come out as two escapes, %C3%A9.
    EXPECT_EQ(platform::ThumbnailURI(QString::fromUtf8(c.path)), QString::fromUtf8(c.uri));
}

INSTANTIATE_TEST_SUITE_P(Paths, ThumbnailUriTest, ::testing::ValuesIn(kUriCases));

TEST(ThumbnailCache, EntryNameIsTheMd5OfTheUri)
{
    // Digests worked out by hand (md5sum of the URI text).
    EXPECT_EQ(platform::ThumbnailFileName(QStringLiteral("file:///home/jens/photos/me.png")),
              QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697.png"));
    EXPECT_EQ(platform::ThumbnailFileName(QStringLiteral("file:///tmp/a%20b.jpg")),
              QStringLiteral("45f1b47640b52dc5428fd58ac89fec15.png"));
    // Runs the whole chain from path to entry. The expected text joins the variable and
    // "/thumbnails" directly, so the test environment has to set XDG_CACHE_HOME to an absolute
    // folder without a trailing slash.
    EXPECT_EQ(platform::ThumbnailPath(QString::fromUtf8("/tmp/\xC3\xA9t\xC3\xA9.jpg"), ThumbnailSize::Large),
              qEnvironmentVariable("XDG_CACHE_HOME") +
                  QStringLiteral("/thumbnails/large/d8fd6990278c8f80e9de064865ae11a6.png"));
    // A relative path has no URI, so there is nothing to hash; the result must be empty rather
    // than the name of some entry for an empty URI.
    EXPECT_TRUE(platform::ThumbnailPath(QStringLiteral("relative.jpg"), ThumbnailSize::Normal).isEmpty());
}

TEST(ThumbnailCache, FoldersFollowTheCacheHome)
{
    // The variable belongs to the whole process and the other tests here build paths from it, so
    // it is kept and put back at the end. The checks between use EXPECT, which does not leave the
    // test early and skip that step.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    // The trailing slash is deliberate: it must not turn up as a double slash in the folder names
    // below.
    qputenv("XDG_CACHE_HOME", "/somewhere/cache/");
    EXPECT_EQ(platform::ThumbnailFolder(ThumbnailSize::Normal), QStringLiteral("/somewhere/cache/thumbnails/normal"));
    EXPECT_EQ(platform::ThumbnailFolder(ThumbnailSize::Large), QStringLiteral("/somewhere/cache/thumbnails/large"));
    // A relative or empty value is not a cache home: ~/.cache is.
    for (const char* value : {"relative/cache", ""}) {
        // The root must follow each new value at once, so a result cached from an earlier call
        // would fail here.
        qputenv("XDG_CACHE_HOME", value);
        EXPECT_EQ(platform::ThumbnailRoot(), QDir::homePath() + QStringLiteral("/.cache/thumbnails")) << value;
    }
    qputenv("XDG_CACHE_HOME", saved);
    EXPECT_EQ(platform::ThumbnailPixels(ThumbnailSize::Normal), 128);
    EXPECT_EQ(platform::ThumbnailPixels(ThumbnailSize::Large), 256);
}

TEST(ThumbnailCache, FitKeepsProportionsAndNeverEnlarges)
{
    struct Case {
        QSize in;
        int pixels;
        QSize out;
    };
    // The longer side is brought to the limit and the other is rounded to the nearest pixel: 200 *
    // 128 / 300 = 85.3 gives 85, while 200 * 256 / 300 = 170.7 gives 171. A side never drops to 0:
    // 3 * 128 / 1000 = 0.38 still gives 1. Pictures already within the limit, such as 50x20, keep
    // their size.
    const Case cases[] = {
        {{400, 200}, 128, {128, 64}},  {{400, 200}, 256, {256, 128}}, {{300, 200}, 128, {128, 85}},
        {{300, 200}, 256, {256, 171}}, {{200, 300}, 128, {85, 128}},  {{50, 20}, 128, {50, 20}},
        {{128, 128}, 128, {128, 128}}, {{1000, 3}, 128, {128, 1}},    {{5, 2000}, 256, {1, 256}},
    };
    for (const Case& c : cases) {
        QImage picture(c.in, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_EQ(platform::FitThumbnail(picture, c.pixels).size(), c.out) << c.in.width() << "x" << c.in.height();
    }
    // A null picture or a limit of 0 leaves nothing to scale, and both answer with a null image.
    EXPECT_TRUE(platform::FitThumbnail(QImage(), 128).isNull());
    QImage one(10, 10, QImage::Format_RGB32);
    one.fill(Qt::blue);
    EXPECT_TRUE(platform::FitThumbnail(one, 0).isNull());
}

// Gives each test a real source picture, an empty cache and a ready thumbnail. Set-up and
// tear-down delete the whole thumbnail root, so these tests must run with a cache home that holds
// nothing worth keeping.
class ThumbnailWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The space in the name makes the escaping visible in the URI stored with the entry.
        file = tmp.path() + QStringLiteral("/my picture.jpg");
        ASSERT_TRUE(testsupport::makePicture(file, 300, 200));
        QDir(platform::ThumbnailRoot()).removeRecursively();
        // 128x85 is what a 300x200 picture fits to at the normal size, and it is within the large
        // limit too, so one image serves both.
        thumb = QImage(128, 85, QImage::Format_RGB32);
        thumb.fill(QColor(10, 200, 30));
    }
    void TearDown() override { QDir(platform::ThumbnailRoot()).removeRecursively(); }
    QTemporaryDir tmp;
    QString file;
    QImage thumb;
};

TEST_F(ThumbnailWriteTest, EntryCarriesUriMTimeAndSizeAndIsPrivate)
{
    // A modification time in the past, so that "now" would be wrong.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1262304000);  // 2010-01-01
    {
        // setFileTime needs an open file, and ReadWrite opens it without truncating, so the
        // picture's contents and size stay as they were. The inner scope closes the file before
        // the thumbnail is written.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QString error;
    ASSERT_TRUE(platform::WriteThumbnail(file, ThumbnailSize::Normal, thumb, &error)) << error.toStdString();

    const QString entry = platform::ThumbnailPath(file, ThumbnailSize::Normal);
    ASSERT_TRUE(entry.endsWith(platform::ThumbnailFileName(platform::ThumbnailURI(file))));
    QImageReader reader(entry);
    const auto texts = icontest::PngTextChunks(entry);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(128, 85));
    // Only the file name is spelled with its escape; the temporary folder's path is put in as it
    // is, so it must contain no character that needs escaping.
    EXPECT_EQ(texts.value(QStringLiteral("Thumb::URI")), QStringLiteral("file://") + tmp.path() +
                                                             QStringLiteral("/my%20picture.jpg"));
    EXPECT_EQ(texts.value(QStringLiteral("Thumb::MTime")), QStringLiteral("1262304000"));
    EXPECT_EQ(texts.value(QStringLiteral("Thumb::Size")), QString::number(QFileInfo(file).size()));
    const QImage back = reader.read();
    // PNG is lossless, so the colour must match exactly and no tolerance is needed.
    EXPECT_EQ(back.pixelColor(64, 40), QColor(10, 200, 30));
    // libpng keeps text chunks only when their checksums are right.
    EXPECT_EQ(back.text(QStringLiteral("Thumb::URI")), texts.value(QStringLiteral("Thumb::URI")));
    EXPECT_EQ(back.text(QStringLiteral("Thumb::MTime")), QStringLiteral("1262304000"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    // Owner-only access is expected: 0600 for the entry, 0700 for its folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(platform::ThumbnailFolder(ThumbnailSize::Normal)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Only the entry: no temporary file left beside it, nothing in "large".
    EXPECT_EQ(QDir(platform::ThumbnailFolder(ThumbnailSize::Normal))
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              1);
    EXPECT_FALSE(QFileInfo::exists(platform::ThumbnailPath(file, ThumbnailSize::Large)));
}

TEST_F(ThumbnailWriteTest, RefusesOversizedPicturesAndMissingFiles)
{
    QString error;
    // One pixel wider than the normal limit of 128, so this catches a bound that is off by one.
    QImage big(129, 10, QImage::Format_RGB32);
    big.fill(Qt::black);
    EXPECT_FALSE(platform::WriteThumbnail(file, ThumbnailSize::Normal, big, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(platform::WriteThumbnail(file, ThumbnailSize::Large, big, &error));  // fits in 256
    // These calls pass no error text, which is allowed: the refusal shows in the return value
    // alone.
    EXPECT_FALSE(platform::WriteThumbnail(tmp.path() + QStringLiteral("/gone.jpg"), ThumbnailSize::Normal, thumb));
    EXPECT_FALSE(platform::WriteThumbnail(tmp.path(), ThumbnailSize::Normal, thumb));  // a folder
    EXPECT_FALSE(platform::WriteThumbnail(file, ThumbnailSize::Normal, QImage()));
    // Checks all the refusals at once for the normal size. The large entry written above does
    // exist and is not looked at.
    EXPECT_FALSE(QFileInfo::exists(platform::ThumbnailPath(file, ThumbnailSize::Normal)));
}

TEST_F(ThumbnailWriteTest, FailedWriteKeepsTheOlderEntryAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(platform::WriteThumbnail(file, ThumbnailSize::Normal, thumb));
    const QString entry = platform::ThumbnailPath(file, ThumbnailSize::Normal);
    const QByteArray before = testsupport::readFile(entry);
    const QString folder = platform::ThumbnailFolder(ThumbnailSize::Normal);
    QImage other(20, 20, QImage::Format_RGB32);
    other.fill(Qt::yellow);
    QString error;
    // The disk is full when the new entry would take its place.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    // The result is stored rather than checked on the spot, so that the fault is cleared before
    // anything else writes. The fault setting outlives the call and would otherwise make later
    // writes fail.
    const bool written = platform::WriteThumbnail(file, ThumbnailSize::Normal, other, &error);
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // Comparing bytes shows that the older entry was neither replaced nor partly overwritten by
    // the 20x20 picture.
    EXPECT_EQ(testsupport::readFile(entry), before);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would raise the
    // count above 1.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ThumbnailWriteTest, RemoveTakesBothSizesAwayAndLeavesOtherFilesEntries)
{
    const QString other = tmp.path() + QStringLiteral("/other.jpg");
    ASSERT_TRUE(testsupport::makePicture(other, 20, 20));
    ASSERT_TRUE(platform::WriteThumbnail(file, ThumbnailSize::Normal, thumb));
    ASSERT_TRUE(platform::WriteThumbnail(file, ThumbnailSize::Large, thumb));
    // The second file lies in the same folder and uses the same image; only its URI differs, and
    // with it the entry name that must survive the removal.
    ASSERT_TRUE(platform::WriteThumbnail(other, ThumbnailSize::Normal, thumb));

    EXPECT_TRUE(platform::RemoveThumbnails(file));
    EXPECT_FALSE(QFileInfo::exists(platform::ThumbnailPath(file, ThumbnailSize::Normal)));
    EXPECT_FALSE(QFileInfo::exists(platform::ThumbnailPath(file, ThumbnailSize::Large)));
    EXPECT_TRUE(QFileInfo::exists(platform::ThumbnailPath(other, ThumbnailSize::Normal)));
    // Nothing left to remove is no failure.
    EXPECT_TRUE(platform::RemoveThumbnails(file));
    // This picture never existed, so removal must work from the path alone, without needing the
    // source file.
    EXPECT_TRUE(platform::RemoveThumbnails(tmp.path() + QStringLiteral("/never.jpg")));
}
