// What a thumbnail records of what it was made from, and when it is current.
#include "PicturesTestUtil.h"
#include "framework/FolderItem.h"
#include "pictures/ThumbnailRecord.h"
#include "support/PhotoFixture.h"

#include <QDateTime>
#include <QFile>
#include <QImage>

#include <functional>

using namespace pictures;
using picturestest::TempFolderTest;
using testsupport::makePhotograph;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// Writes `bytes` over the file at `path` in its own place, as `cp -p` does
// (the same file, truncated and written again), then gives it `when`.
bool copyOver(const QString& path, const QByteArray& bytes, const QDateTime& when) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           (f.close(), setModified(path, when));
}

class ThumbnailRecords : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        picture = path("p05.jpg");
        thumbnail = path("mini/p05small.jpg");
        ASSERT_TRUE(QDir().mkpath(path("mini")));
        ASSERT_TRUE(makePhotograph(picture, 400, 300, 5));
        request.source = picture;
        request.destination = thumbnail;
        request.size = 100;
        request.mode = LongestSide;
        request.quality = 512;
        request.exactName = true;
    }
    ThumbnailJob make() { return makeThumbnail(request); }
    QString picture, thumbnail;
    ThumbnailRequest request;
};

TEST_F(ThumbnailRecords, AThumbnailIsCurrentOnlyWhileItShowsItsPictureAsItIsNow) {
    const QDateTime in2020(QDate(2020, 6, 1), QTime(12, 0));
    const struct {
        const char* what;
        std::function<bool()> change;
        std::function<ThumbnailShape(ThumbnailShape)> settings;
        bool current;
    } cases[] = {
        {"nothing changed", {}, {}, true},
        {"the picture replaced by another photograph dated earlier (cp -p)",
         [&] {
             return makePhotograph(path("other.jpg"), 400, 300, 77) &&
                    copyOver(picture, readFile(path("other.jpg")), in2020);
         },
         {},
         false},
        {"the picture's bytes as they were, dated earlier", [&] { return setModified(picture, in2020); }, {}, false},
        {"one byte of the picture changed in place, its size and date kept (a tag written by exiftool -P)",
         [&] {
             QByteArray bytes = readFile(picture);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
             return copyOver(picture, bytes, QFileInfo(picture).lastModified());
         },
         {},
         false},
        {"a copy of the picture put in its place, its date kept",
         [&] {
             return QFile::copy(picture, path("copy.jpg")) && setModified(path("copy.jpg"), QFileInfo(picture).lastModified()) &&
                    QFile::remove(picture) && QFile::rename(path("copy.jpg"), picture);
         },
         {},
         false},
        {"the picture's permissions changed: its change time alone moved",
         [&] { return QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup); },
         {},
         true},
        {"a creator code set on the picture", [&] { return framework::FolderItem(picture).SetMacTypeAndCreator("JPEG", "QuLa"); },
         {},
         true},
        {"the thumbnail with 400 zero bytes in its middle, its length and end as they were",
         [&] {
             QByteArray bytes = readFile(thumbnail);
             bytes.replace(bytes.size() / 2 - 200, 400, QByteArray(400, '\0'));
             return writeFile(thumbnail, bytes);
         },
         {},
         false},
        {"the thumbnail's bytes random but its first 300 and last 2",
         [&] {
             QByteArray bytes = readFile(thumbnail);
             quint32 state = 12345;
             for (qsizetype i = 300; i < bytes.size() - 2; ++i) bytes[i] = char((state = state * 1664525u + 1013904223u) >> 24);
             return writeFile(thumbnail, bytes);
         },
         {},
         false},
        {"the picture cut short", [&] { return QFile::resize(picture, QFileInfo(picture).size() / 2); }, {}, false},
        {"the picture gone", [&] { return QFile::remove(picture); }, {}, false},
        {"the thumbnail cut in half",
         [&] { return QFile::resize(thumbnail, QFileInfo(thumbnail).size() / 2); },
         {},
         false},
        {"the thumbnail with a byte more", [&] { return writeFile(thumbnail, readFile(thumbnail) + '\0'); }, {}, false},
        {"the thumbnail a link to a whole thumbnail",
         [&] {
             return QFile::rename(thumbnail, path("mini/elsewhere.jpg")) &&
                    QFile::link(path("mini/elsewhere.jpg"), thumbnail);
         },
         {},
         false},
        {"the thumbnail written by another program, without the record",
         [&] { return QImage(thumbnail).save(thumbnail, "jpeg") && QImage(thumbnail).width() == 100; },
         {},
         false},
        {"another thumbnail size", {}, [](ThumbnailShape s) { return s.size = 150, s; }, false},
        {"another size mode", {}, [](ThumbnailShape s) { return s.mode = FixedWidth, s; }, false},
        {"another quality", {}, [](ThumbnailShape s) { return s.quality = 768, s; }, false},
        {"a movie's poster frame wanted", {}, [](ThumbnailShape s) { return s.movie = true, s; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makePhotograph(picture, 400, 300, 5));
        QFile::remove(thumbnail);
        ASSERT_TRUE(make().written);
        ASSERT_TRUE(thumbnailCurrent(thumbnail, picture, shapeOf(request)));
        if (c.change) {
            ASSERT_TRUE(c.change());
        }
        const ThumbnailShape shape = c.settings ? c.settings(shapeOf(request)) : shapeOf(request);
        bool damaged = true;
        EXPECT_EQ(thumbnailCurrent(thumbnail, picture, shape, &damaged), c.current);
        if (c.current) {
            EXPECT_FALSE(damaged);
        }
        QFile::remove(path("mini/elsewhere.jpg"));
    }
}

// The record is a comment after the JFIF header, which every reader passes
// over: the thumbnail reads as the picture it shows, and says what it was
// made from.
TEST_F(ThumbnailRecords, TheRecordIsACommentTheThumbnailReadsWithout) {
    const PictureVersion before = pictureVersion(picture);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(before.stamp, fileStamp(picture));
    ASSERT_TRUE(make().written);
    const QByteArray bytes = readFile(thumbnail);
    ASSERT_GT(bytes.size(), 24);
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF\xE0")) << "the JFIF header first";
    const int afterJfif = 4 + ((quint8(bytes[4]) << 8) | quint8(bytes[5]));
    EXPECT_EQ(bytes.mid(afterJfif, 2), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(bytes.mid(afterJfif + 4).startsWith("quillary-thumbnail 2 "));
    EXPECT_TRUE(testsupport::wholeJpeg(thumbnail));
    EXPECT_EQ(QImage(thumbnail).size(), QSize(100, 75));
    EXPECT_LT(testsupport::pictureDistance(thumbnail, picture), 8);
    const std::optional<ThumbnailOrigin> origin = readThumbnailOrigin(thumbnail);
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(*origin, (ThumbnailOrigin{before, fileDigest(picture), {100, LongestSide, 512, false}, false}));
    EXPECT_NE(origin->digest, kNoDigest);
}

// A picture read only in part (cut short) gets a thumbnail of that part,
// which says so for as long as it is current.
TEST_F(ThumbnailRecords, AThumbnailOfAPictureReadInPartSaysSo) {
    ASSERT_TRUE(writeFile(picture, readFile(picture).left(int(QFileInfo(picture).size() / 2))));
    const ThumbnailJob made = make();
    ASSERT_TRUE(made.written) << made.error.toStdString();
    ASSERT_TRUE(made.damaged);
    bool damaged = false;
    EXPECT_TRUE(thumbnailCurrent(thumbnail, picture, shapeOf(request), &damaged));
    EXPECT_TRUE(damaged);
    // The whole picture back, with the date the cut one had.
    const QDateTime cutDate = QFileInfo(picture).lastModified();
    ASSERT_TRUE(makePhotograph(path("whole.jpg"), 400, 300, 5));
    ASSERT_TRUE(copyOver(picture, readFile(path("whole.jpg")), cutDate));
    EXPECT_FALSE(thumbnailCurrent(thumbnail, picture, shapeOf(request)));
}

// A picture written again smaller from itself keeps a current thumbnail
// current; a thumbnail of anything else than the picture as it was read is
// left as it is.
TEST_F(ThumbnailRecords, TheRecordFollowsAPictureWrittenAgainFromItself) {
    // Where the file system keeps Finder info, the thumbnail keeps its own.
    const bool typed = writeFile(path("probe.jpg"), "x") &&
                       framework::FolderItem(path("probe.jpg")).SetMacTypeAndCreator("JPEG", "prvw");
    const struct {
        const char* what;
        bool cutThumbnail;   // the thumbnail cut in half first
        bool fromElsewhere;  // `was` is not the picture the thumbnail was made of
        bool carried;
    } cases[] = {
        {"a whole thumbnail of the picture as it was read", false, false, true},
        {"a thumbnail cut in half", true, false, false},
        {"a thumbnail of another version of the picture", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makePhotograph(picture, 400, 300, 5));
        QFile::remove(thumbnail);
        ASSERT_TRUE(make().written);
        if (typed) {
            ASSERT_TRUE(framework::FolderItem(thumbnail).SetMacTypeAndCreator("JPEG", "QuLa"));
        }
        if (c.cutThumbnail) {
            ASSERT_TRUE(QFile::resize(thumbnail, QFileInfo(thumbnail).size() / 2));
        }
        const FileStamp was = c.fromElsewhere ? FileStamp{fileStamp(picture).bytes + 1, 0} : fileStamp(picture);
        const QByteArray thumbnailBefore = readFile(thumbnail);
        // The picture written again at half its size, as the resize writes it.
        ASSERT_TRUE(QImage(picture).scaled(200, 150).save(picture, "jpeg"));
        const FileStamp now = fileStamp(picture);
        ASSERT_NE(now, was);
        EXPECT_EQ(carryThumbnailOrigin(thumbnail, picture, was, now), c.carried);
        // Current by the file's status alone: the record follows the
        // picture's change time as it stands, its bytes need not be read.
        EXPECT_EQ(thumbnailState(thumbnail, picture, shapeOf(request)),
                  c.carried ? ThumbnailState::Current : ThumbnailState::Stale);
        if (!c.carried) {
            EXPECT_EQ(readFile(thumbnail), thumbnailBefore);
            continue;
        }
        // Only the record changed: the picture it shows is byte for byte the same.
        const std::optional<ThumbnailOrigin> origin = readThumbnailOrigin(thumbnail);
        ASSERT_TRUE(origin.has_value());
        EXPECT_EQ(origin->picture, pictureVersion(picture));
        EXPECT_EQ(origin->picture.stamp, now);
        const QByteArray after = readFile(thumbnail);
        const qsizetype tail = thumbnailBefore.size() - thumbnailBefore.indexOf("\xFF\xDB");
        EXPECT_EQ(after.right(tail), thumbnailBefore.right(tail));
        EXPECT_EQ(QImage(thumbnail), QImage::fromData(thumbnailBefore, "jpeg"));
        if (typed) {
            EXPECT_EQ(framework::FolderItem(thumbnail).MacCreator(), QStringLiteral("QuLa"));
        }
    }
}

}  // namespace

namespace {

// The thumbnail with the number of `key` in its record given as `value`,
// the record's segment and the rest of the file as they were.
QByteArray withRecordNumber(const QByteArray& thumbnail, const QByteArray& key, const QByteArray& value) {
    const qsizetype at = thumbnail.indexOf("quillary-thumbnail") - 4;
    if (at < 0 || quint8(thumbnail[at + 1]) != 0xFE) return {};
    const qsizetype end = at + 2 + ((quint8(thumbnail[at + 2]) << 8) | quint8(thumbnail[at + 3]));
    QList<QByteArray> words = thumbnail.mid(at + 4, end - at - 4).split(' ');
    for (QByteArray& word : words)
        if (word.startsWith(key + '=')) word = key + '=' + value;
    return thumbnail.left(at) + testsupport::jpegSegment(0xFE, words.join(' ')) + thumbnail.mid(end);
}

}  // namespace

// Whatever numbers a record holds (the largest and smallest there are), it
// is read and compared without overflow: only the record of what the
// thumbnail is makes it current.
TEST_F(ThumbnailRecords, ARecordOfAnyNumbersIsReadWithoutOverflow) {
    ASSERT_TRUE(make().written);
    const QByteArray made = readFile(thumbnail);
    const QByteArray rest = made.mid(made.indexOf("rest=") + 5).split(char(0xFF)).front();
    ASSERT_TRUE(thumbnailCurrent(thumbnail, picture, shapeOf(request)));
    ASSERT_EQ(withRecordNumber(made, "rest", rest), made);
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"rest", "9223372036854775807"}, {"rest", "-9223372036854775808"}, {"rest", "-1"},
        {"picture-bytes", "9223372036854775807"}, {"picture-modified", "-9223372036854775808"},
        {"size", "9223372036854775807"},
        {"thumbnail-digest", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ASSERT_TRUE(writeFile(thumbnail, withRecordNumber(made, c.key, c.value)));
        EXPECT_FALSE(readThumbnailOrigin(thumbnail).has_value() && thumbnailCurrent(thumbnail, picture, shapeOf(request)));
    }
}
