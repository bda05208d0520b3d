/*
 * Checks file handling against real files in a temporary folder: listing and looking up entries,
 * moving, copying, renaming and deleting, Finder info kept in an extended attribute, and files
 * written atomically. An operation that fails returns false and leaves a code and message on the
 * item it was called on, while using a nil item throws. Most checks after a refusal therefore look
 * at the disk as well, to see that nothing was changed or left behind. The fault hook for atomic
 * writes is shared by the whole process, so a test that sets it clears it before going on.
 */
#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "framework/TemporaryFiles.h"
#include "framework/TextCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <cstdio>
#include <sys/xattr.h>
#include <unistd.h>

using framework::FolderItem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Gives each test its own empty folder, removed with the fixture. path() only joins text and does
// not need the entry to exist. root() builds a new FolderItem on each call, so a test that needs
// one listing kept across several calls has to hold the item in a variable.
class FolderItemTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    FolderItem root() const { return FolderItem(tmp.path()); }
};

// Calls Count once and then asks for the items by index from 1 to n, which is the pattern callers
// use. Count takes the listing that the following TrueItem calls answer from, so it must come
// before the loop and not be repeated inside it.
QStringList names(const FolderItem& folder) {
    QStringList out;
    const int n = folder.Count();
    for (int i = 1; i <= n; ++i) out << folder.TrueItem(i).Name();
    return out;
}

TEST_F(FolderItemTest, ListingIsSortedByNameWithoutRegardToCase) {
    for (const char* n : {"b.jpg", "A.jpg", "c.JPG", "a2.jpg", "Zed", ".hidden", "B.txt"})
        ASSERT_TRUE(writeFile(path(QString::fromLatin1(n)), "x"));
    // Names compare without case, character by character: "A.jpg" precedes "a2.jpg" because "."
    // sorts before "2", and "b.jpg" precedes "B.txt" because "j" sorts before "t". Hidden files
    // are listed too.
    EXPECT_EQ(names(root()), (QStringList{".hidden", "A.jpg", "a2.jpg", "b.jpg", "B.txt", "c.JPG", "Zed"}));
    // Item counts from 1 as well: ".hidden" is item 1.
    EXPECT_EQ(root().Item(2).Name(), QStringLiteral("A.jpg"));
}

// Creates a file whose name is the given bytes, whatever their encoding.
bool writeRawName(const QString& folder, const QByteArray& name) {
    // The name is joined as bytes after the folder's path is encoded. Passed through a QString, it
    // would be encoded again and come out as valid text, which is not what these tests need.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    FILE* f = std::fopen(path.constData(), "w");
    if (!f) return false;
    std::fputs("x", f);
    // The text is buffered, so a failed write may show only when the file is closed.
    return std::fclose(f) == 0;
}

TEST_F(FolderItemTest, NamesNotInTheFileSystemEncodingAreLeftOutOfEveryListing) {
    ASSERT_TRUE(writeFile(path("ok.jpg"), "x"));
    ASSERT_TRUE(writeFile(path(QString::fromUtf8("\u00E9t\u00E9.jpg")), "x"));  // valid UTF-8
    ASSERT_TRUE(writeRawName(tmp.path(), "caf\xE9.jpg"));                      // Latin-1 byte
    ASSERT_TRUE(writeRawName(tmp.path(), "bad\xC3(.jpg"));                     // cut sequence
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    // The byte FF cannot occur anywhere in UTF-8. This file makes "sub" a folder that cannot be
    // copied whole.
    ASSERT_TRUE(writeRawName(path("sub"), "x\xFF"));

    // No text can name them again: they are in no listing, and reported.
    FolderItem folder = root();
    // The accented name comes after "sub": é sorts by its code, past the ASCII letters, and not
    // beside e.
    EXPECT_EQ(names(folder), (QStringList{"ok.jpg", "sub", QString::fromUtf8("\u00E9t\u00E9.jpg")}));
    // Two, not three: the unreadable name inside "sub" belongs to that folder's own listing. The
    // names reported are for display only, with the replacement character U+FFFD where bytes could
    // not be decoded, and cannot be used to open the files.
    EXPECT_EQ(folder.UnnamedEntries().size(), 2);
    for (const QString& shown : folder.UnnamedEntries())
        EXPECT_TRUE(shown.contains(QChar(0xFFFD))) << shown.toStdString();
    EXPECT_EQ(folder.Children().size(), 3);
    EXPECT_TRUE(FolderItem(path("ok.jpg")).UnnamedEntries().isEmpty());

    // A copy of a folder that holds one would not be whole: it fails.
    FolderItem sub(path("sub"));
    // The copy must fail as a whole. A copy that left out the unnamed file and still returned true
    // would let a caller delete the source and lose it.
    EXPECT_FALSE(sub.CopyFileTo(FolderItem(path("copy"))));
    EXPECT_FALSE(QFileInfo::exists(path("copy")));
    // Deleting does not need to name them.
    EXPECT_TRUE(sub.DeleteRecursively());
    EXPECT_FALSE(QFileInfo::exists(path("sub")));
    // Removes the two files by their bytes, since no QString encodes back to these names; the
    // cleanup of the temporary folder then does not depend on naming them.
    for (const char* raw : {"caf\xE9.jpg", "bad\xC3(.jpg"})
        std::remove((QFile::encodeName(tmp.path()) + '/' + raw).constData());
}

TEST_F(FolderItemTest, IndexOutsideTheListingIsNil) {
    ASSERT_TRUE(writeFile(path("one"), "x"));
    EXPECT_EQ(root().Count(), 1);
    // Indexes run from 1 to Count, so with one entry both 0 and 2 are outside. The answer is a nil
    // item and not an exception; the exception comes only if the caller goes on to use it.
    EXPECT_TRUE(root().TrueItem(0).IsNil());
    EXPECT_TRUE(root().TrueItem(2).IsNil());
    EXPECT_EQ(FolderItem(path("one")).Count(), 0);  // a file has no items
}

// The loop moves files out of the folder while walking it. If TrueItem read the folder again each
// time, moving "a.jpg" would shift the rest down and index 2 would give "c.jpg", passing over
// "b.jpg". The listing taken by Count keeps the indexes steady, so all five names are seen.
TEST_F(FolderItemTest, IndexLoopKeepsTheListingOfItsCount) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) ASSERT_TRUE(writeFile(path(QString::fromLatin1(n)), n));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    FolderItem folder = root();
    const int n = folder.Count();
    QStringList seen;
    for (int i = 1; i <= n; ++i) {
        FolderItem item = folder.TrueItem(i);
        seen << item.Name();
        if (!item.Directory()) {
            ASSERT_TRUE(item.MoveFileTo(FolderItem(path("sub"))));
        }
    }
    EXPECT_EQ(seen, (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "sub"}));
    // Only "sub" is left in the folder, now holding the four files.
    EXPECT_EQ(folder.Count(), 1);  // a new Count reads afresh
}

TEST_F(FolderItemTest, ChildPrefersTheExactNameThenIgnoresCase) {
    ASSERT_TRUE(QDir().mkpath(path("Frames")));
    // Two files whose names differ only in case, which needs a case-sensitive file system. Each
    // must be found by its own spelling, so the exact match has to be tried before the comparison
    // that ignores case.
    ASSERT_TRUE(writeFile(path("Photo.JPG"), "upper"));
    ASSERT_TRUE(writeFile(path("photo.jpg"), "lower"));

    EXPECT_EQ(root().Child("frames").AbsolutePath(), path("Frames"));
    EXPECT_TRUE(root().Child("FRAMES").Directory());
    EXPECT_EQ(root().Child("photo.jpg").AbsolutePath(), path("photo.jpg"));
    EXPECT_EQ(root().Child("Photo.JPG").AbsolutePath(), path("Photo.JPG"));

    // A name that matches nothing still gives an item, with the path it would have. Callers use it
    // to create the entry, so they have to ask Exists and not IsNil to learn whether it is there.
    FolderItem missing = root().Child("Nothing.txt");
    ASSERT_FALSE(missing.IsNil());
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.AbsolutePath(), path("Nothing.txt"));
}

// On Linux names that differ in case are two items: the exact child is the
// one of that name, there or not, never one of another case.
TEST_F(FolderItemTest, ExactChildIsTheItemOfExactlyThatName) {
    ASSERT_TRUE(QDir().mkpath(path("Originals")));
    ASSERT_TRUE(writeFile(path("photo.jpg"), "lower"));
    // "originals" keeps the spelling asked for although "Originals" exists, so the item it gives
    // is one that does not exist. Names that are not a single path component give nil, whether or
    // not the folder holds anything.
    const struct {
        const char* name;
        const char* expected;  // nullptr: nil
    } cases[] = {
        {"originals", "originals"}, {"Originals", "Originals"}, {"photo.jpg", "photo.jpg"},
        {"PHOTO.JPG", "PHOTO.JPG"}, {"..", nullptr},            {"a/b", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const FolderItem child = root().ExactChild(QString::fromLatin1(c.name));
        if (!c.expected) {
            EXPECT_TRUE(child.IsNil()) << c.name;
            continue;
        }
        ASSERT_FALSE(child.IsNil()) << c.name;
        EXPECT_EQ(child.AbsolutePath(), path(QString::fromLatin1(c.expected))) << c.name;
    }
    EXPECT_FALSE(root().ExactChild("originals").Exists());
    EXPECT_TRUE(FolderItem(path("photo.jpg")).ExactChild("x").IsNil());  // a file holds no child
}

TEST_F(FolderItemTest, ChildTakesTheFirstEntryInListingOrderAmongOtherCases) {
    // Many names around, so that a search over the listing must find the
    // entries that differ only in case wherever they stand.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(writeFile(path(QString("p%1.jpg").arg(i, 2, 10, QChar('0'))), "x"));
    for (const char* name : {"photo.JPG", "PHOTO.jpg", "Photo.Jpg"}) ASSERT_TRUE(writeFile(path(name), name));
    // The expected match is worked out from the listing and not written down, so this test holds
    // Child to the listing's order without fixing which of the three spellings comes first.
    const QStringList listing = names(root());
    QString first;
    for (const QString& name : listing)
        if (framework::EqualsIgnoreCase(name, QStringLiteral("photo.jpg"))) {
            first = name;
            break;
        }
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(root().Child("photo.jpg").AbsolutePath(), path(first));
    EXPECT_EQ(root().Child("p07.JPG").AbsolutePath(), path("p07.jpg"));
    // The numbered files stop at p39, so nothing matches in any case and the name comes back as
    // asked.
    EXPECT_EQ(root().Child("p99.jpg").AbsolutePath(), path("p99.jpg"));
}

TEST_F(FolderItemTest, FolderNamesLooksUpLikeChildInTheFolderAsItWasRead) {
    ASSERT_TRUE(QDir().mkpath(path("Frames")));
    for (const char* name : {"Photo.JPG", "photo.jpg", "Old.HTML", "Gone.TXT", "GONE.txt"})
        ASSERT_TRUE(writeFile(path(name), name));
    // The names are read here, once. Every lookup below goes through this object, including those
    // made after files were added and removed.
    const framework::FolderNames folder(root());
    EXPECT_EQ(folder.Folder(), root());
    // As Child: the exact name first, then another case, then the name itself.
    EXPECT_EQ(folder.Child("frames").AbsolutePath(), path("Frames"));
    EXPECT_EQ(folder.Child("photo.jpg").AbsolutePath(), path("photo.jpg"));
    EXPECT_EQ(folder.Child("Photo.JPG").AbsolutePath(), path("Photo.JPG"));
    EXPECT_EQ(folder.Child("old.html").AbsolutePath(), path("Old.HTML"));
    EXPECT_EQ(folder.Child("Nothing.txt").AbsolutePath(), path("Nothing.txt"));
    for (const QString& bad : {QString(), QStringLiteral(".."), QStringLiteral("a/b")})
        EXPECT_TRUE(folder.Child(bad).IsNil()) << bad.toStdString();

    // Entries changed since the reading: an exact name is always seen; one
    // in another case that went is passed over; one in another case that
    // came is not seen (a writer never asks for its own files in another
    // case).
    ASSERT_TRUE(writeFile(path("New.txt"), "new"));
    ASSERT_TRUE(QFile::remove(path("Old.HTML")));
    EXPECT_EQ(folder.Child("New.txt").AbsolutePath(), path("New.txt"));
    // "New.txt" came after the reading, so it is not known as another spelling of "new.txt", and
    // the result is the name as asked. "Old.HTML" below is the opposite case: it was read but is
    // gone, so it must not be returned.
    EXPECT_EQ(folder.Child("new.txt").AbsolutePath(), path("new.txt"));
    EXPECT_EQ(folder.Child("old.html").AbsolutePath(), path("old.html"));
    // Removes whichever of the two spellings the listing puts first. The lookup must then go on to
    // the second one, and not stop at the missing first or fall back to "gone.txt".
    const QString firstGone = names(root()).filter("gone", Qt::CaseInsensitive).first();
    ASSERT_TRUE(QFile::remove(path(firstGone)));
    const QString left = firstGone == "GONE.txt" ? "Gone.TXT" : "GONE.txt";
    EXPECT_EQ(folder.Child("gone.txt").AbsolutePath(), path(left));

    // A folder that is not one reads no names; no folder at all is a nil object.
    ASSERT_TRUE(writeFile(path("file"), "x"));
    // Nil even for a valid name, since a file can hold no child. A FolderNames made without any
    // folder throws instead, as a nil item does.
    EXPECT_TRUE(framework::FolderNames(FolderItem(path("file"))).Child("x").IsNil());
    EXPECT_THROW(framework::FolderNames().Child("a"), framework::NilObjectException);
}

TEST_F(FolderItemTest, ChildRefusesWhatIsNotOneComponentAndNeedsAFolder) {
    ASSERT_TRUE(writeFile(path("file"), "x"));
    // The NUL is added as a QChar in the middle of the name. A system call would take the path to
    // end there, so such a name would reach a different file, "a".
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                               QStringLiteral("../etc"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_TRUE(root().Child(bad).IsNil()) << bad.toStdString();
    EXPECT_TRUE(FolderItem(path("file")).Child("x").IsNil());
    // Only the last component may be missing. Child on an existing folder gives an item for an
    // absent name, but a folder that is itself absent gives nil.
    EXPECT_TRUE(FolderItem(path("missing")).Child("x").IsNil());
}

// IsNil and the bool conversion are the questions a nil item answers; the other calls here throw.
// A nil destination throws too, and is not reported as a failed move through an error code.
TEST_F(FolderItemTest, NilItemThrowsNilObjectException) {
    FolderItem nil;
    EXPECT_TRUE(nil.IsNil());
    EXPECT_FALSE(bool(nil));
    EXPECT_THROW(nil.Exists(), framework::NilObjectException);
    EXPECT_THROW(nil.Name(), framework::NilObjectException);
    EXPECT_THROW(nil.Child("a"), framework::NilObjectException);
    EXPECT_THROW(nil.Count(), framework::NilObjectException);
    EXPECT_THROW(nil.Delete(), framework::NilObjectException);
    EXPECT_THROW(root().MoveFileTo(nil), framework::NilObjectException);
    EXPECT_THROW(root().CopyFileTo(nil), framework::NilObjectException);
}

TEST(FolderItemPaths, PathsAreCleanedAndNamed) {
    struct Case {
        const char* in;
        const char* path;
        const char* name;
        const char* parent;  // "" for nil
    };
    // Paths are cleaned as text; none of these entries has to exist. "/a/./b/../c" loses the "."
    // and the pair "b/..", leaving "/a/c", and ".." at the root stays at the root. The root is its
    // own name and has no parent.
    const Case cases[] = {
        {"/a/b/c.jpg", "/a/b/c.jpg", "c.jpg", "/a/b"},
        {"/a//b/", "/a/b", "b", "/a"},
        {"/a/./b/../c", "/a/c", "c", "/a"},
        {"/x", "/x", "x", "/"},
        {"/", "/", "/", ""},
        {"/../..", "/", "/", ""},
    };
    for (const Case& c : cases) {
        FolderItem f(QString::fromUtf8(c.in));
        EXPECT_EQ(f.AbsolutePath(), QString::fromUtf8(c.path)) << c.in;
        EXPECT_EQ(f.Name(), QString::fromUtf8(c.name)) << c.in;
        // An empty string in the table stands for a nil parent. Only the root has one, which gives
        // a loop that climbs with Parent its end.
        if (*c.parent)
            EXPECT_EQ(f.Parent().AbsolutePath(), QString::fromUtf8(c.parent)) << c.in;
        else
            EXPECT_TRUE(f.Parent().IsNil()) << c.in;
    }
    EXPECT_TRUE(FolderItem(QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b")).IsNil());
    // A relative path gives nil and is not completed from the current directory.
    EXPECT_TRUE(framework::GetFolderItem("relative/path").IsNil());
    EXPECT_TRUE(framework::GetFolderItem("").IsNil());
    EXPECT_EQ(framework::GetFolderItem("/tmp/x").AbsolutePath(), QStringLiteral("/tmp/x"));
}

TEST_F(FolderItemTest, MoveFileToNeverReplaces) {
    ASSERT_TRUE(writeFile(path("src.jpg"), "source"));
    ASSERT_TRUE(QDir().mkpath(path("dest")));
    ASSERT_TRUE(writeFile(path("dest/src.jpg"), "already here"));
    ASSERT_TRUE(writeFile(path("other.jpg"), "other"));

    // The destination may be a folder or a full path, and both ways must refuse. Given "dest", the
    // item would land at "dest/src.jpg", which is taken; given "other.jpg", the path itself is
    // taken. The contents of all three files are compared afterwards, as a replacement would lose
    // data without any other sign.
    FolderItem src(path("src.jpg"));
    // Into a folder that holds the same name.
    EXPECT_FALSE(src.MoveFileTo(FolderItem(path("dest"))));
    EXPECT_EQ(src.LastErrorCode(), FolderItem::DestinationExists);
    EXPECT_FALSE(src.LastErrorMessage().isEmpty());
    // Onto an existing file named directly.
    EXPECT_FALSE(src.MoveFileTo(FolderItem(path("other.jpg"))));
    EXPECT_EQ(src.LastErrorCode(), FolderItem::DestinationExists);

    EXPECT_EQ(readFile(path("src.jpg")), QByteArray("source"));
    EXPECT_EQ(readFile(path("dest/src.jpg")), QByteArray("already here"));
    EXPECT_EQ(readFile(path("other.jpg")), QByteArray("other"));
}

TEST_F(FolderItemTest, MoveFileToMovesIntoAFolderOrToANewName) {
    ASSERT_TRUE(writeFile(path("a.jpg"), "A"));
    ASSERT_TRUE(writeFile(path("b.jpg"), "B"));
    ASSERT_TRUE(QDir().mkpath(path("Originals")));
    FolderItem a(path("a.jpg"));
    // An existing folder as destination means "into it, under the same name". Below, a path that
    // does not exist yet means "to this name", provided that its parent folder exists.
    ASSERT_TRUE(a.MoveFileTo(FolderItem(path("Originals"))));
    EXPECT_EQ(a.LastErrorCode(), 0);
    EXPECT_FALSE(QFile::exists(path("a.jpg")));
    EXPECT_EQ(readFile(path("Originals/a.jpg")), QByteArray("A"));

    FolderItem b(path("b.jpg"));
    ASSERT_TRUE(b.MoveFileTo(FolderItem(path("Originals/renamed.jpg"))));
    EXPECT_EQ(readFile(path("Originals/renamed.jpg")), QByteArray("B"));

    // The two failures have different codes: FileNotFound for a missing source,
    // DestDoesNotExistError for a destination whose parent folder is missing. No folders are made
    // on the way, and the source stays where it was.
    FolderItem gone(path("missing.jpg"));
    EXPECT_FALSE(gone.MoveFileTo(root()));
    EXPECT_EQ(gone.LastErrorCode(), FolderItem::FileNotFound);
    FolderItem c(path("Originals/renamed.jpg"));
    EXPECT_FALSE(c.MoveFileTo(FolderItem(path("no/such/folder/x.jpg"))));
    EXPECT_EQ(c.LastErrorCode(), FolderItem::DestDoesNotExistError);
    EXPECT_TRUE(QFile::exists(path("Originals/renamed.jpg")));
}

TEST_F(FolderItemTest, CopyFileToCopiesFoldersAndNeverReplaces) {
    // Nothing else here creates "lightbox/js" or "lightbox/css", so this relies on writeFile
    // making the missing folders.
    ASSERT_TRUE(writeFile(path("lightbox/js/a.js"), "alert(1)"));
    ASSERT_TRUE(writeFile(path("lightbox/css/b.css"), "body{}"));
    ASSERT_TRUE(QDir().mkpath(path("site")));
    FolderItem src(path("lightbox"));
    ASSERT_TRUE(src.CopyFileTo(FolderItem(path("site")))) << src.LastErrorMessage().toStdString();
    EXPECT_EQ(readFile(path("site/lightbox/js/a.js")), QByteArray("alert(1)"));
    EXPECT_EQ(readFile(path("site/lightbox/css/b.css")), QByteArray("body{}"));
    EXPECT_EQ(readFile(path("lightbox/js/a.js")), QByteArray("alert(1)"));  // the source stays
    // No temporary leftovers beside the copy.
    EXPECT_EQ(QDir(path("site")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"lightbox"});

    // Changes one copied file so that a second copy that merged into the existing folder would
    // show, by putting the source's text back.
    ASSERT_TRUE(writeFile(path("site/lightbox/js/a.js"), "changed"));
    EXPECT_FALSE(src.CopyFileTo(FolderItem(path("site"))));
    EXPECT_EQ(src.LastErrorCode(), FolderItem::DestinationExists);
    EXPECT_EQ(readFile(path("site/lightbox/js/a.js")), QByteArray("changed"));

    ASSERT_TRUE(writeFile(path("one.txt"), "1"));
    FolderItem one(path("one.txt"));
    ASSERT_TRUE(one.CopyFileTo(FolderItem(path("two.txt"))));
    EXPECT_EQ(readFile(path("two.txt")), QByteArray("1"));
    // The destination lies inside the source. A copy that went ahead would meet its own output
    // while walking the folder.
    EXPECT_FALSE(src.CopyFileTo(FolderItem(path("lightbox/js"))));  // into itself
}

TEST_F(FolderItemTest, DeleteRemovesFilesAndOnlyEmptyFolders) {
    ASSERT_TRUE(writeFile(path("full/a.txt"), "a"));
    FolderItem full(path("full"));
    // Delete does not empty a folder: one that still holds something is refused with FileInUse.
    // Once its only file is deleted the same call succeeds, and a further call reports
    // FileNotFound, so deleting twice is an error and not a silent success.
    EXPECT_FALSE(full.Delete());
    EXPECT_EQ(full.LastErrorCode(), FolderItem::FileInUse);
    EXPECT_TRUE(QFile::exists(path("full/a.txt")));
    FolderItem a(path("full/a.txt"));
    EXPECT_TRUE(a.Delete());
    EXPECT_TRUE(full.Delete());
    EXPECT_FALSE(full.Exists());
    EXPECT_FALSE(full.Delete());
    EXPECT_EQ(full.LastErrorCode(), FolderItem::FileNotFound);
}

TEST_F(FolderItemTest, CreateAsFolderAndRename) {
    FolderItem sub = root().Child("New");
    EXPECT_TRUE(sub.CreateAsFolder());
    EXPECT_TRUE(sub.Directory());
    // Creating a folder that is already there counts as success, so callers need not check
    // beforehand. Missing parents are not created, as the next case shows.
    EXPECT_TRUE(sub.CreateAsFolder());  // already there
    FolderItem deep(path("no/such/x"));
    EXPECT_FALSE(deep.CreateAsFolder());
    EXPECT_EQ(deep.LastErrorCode(), FolderItem::DestDoesNotExistError);

    ASSERT_TRUE(writeFile(path("taken"), "keep"));
    // A rename keeps to the same folder and does not replace: a taken name gives
    // DestinationExists, and one with a path separator InvalidName.
    EXPECT_FALSE(sub.SetName("taken"));
    EXPECT_EQ(sub.LastErrorCode(), FolderItem::DestinationExists);
    EXPECT_FALSE(sub.SetName("../escape"));
    EXPECT_EQ(sub.LastErrorCode(), FolderItem::InvalidName);
    EXPECT_TRUE(sub.SetName("js"));
    // After a successful rename the item itself follows to the new path, so the same object can go
    // on being used.
    EXPECT_EQ(sub.AbsolutePath(), path("js"));
    EXPECT_TRUE(QFileInfo(path("js")).isDir());
    EXPECT_EQ(readFile(path("taken")), QByteArray("keep"));
}

TEST_F(FolderItemTest, LengthDatesAndLock) {
    ASSERT_TRUE(writeFile(path("f.bin"), QByteArray(1234, 'x')));
    FolderItem f(path("f.bin"));
    EXPECT_EQ(f.Length(), 1234);
    // Folders and missing items both have length 0, so a length of 0 does not tell whether a file
    // exists. The modification date does tell: it is invalid for a missing item.
    EXPECT_EQ(root().Length(), 0);
    EXPECT_EQ(root().Child("none").Length(), 0);
    EXPECT_TRUE(f.ModificationDate().isValid());
    EXPECT_FALSE(root().Child("none").ModificationDate().isValid());
    EXPECT_FALSE(f.Locked());
    ASSERT_TRUE(f.SetLocked(true));
    EXPECT_TRUE(f.Locked());
    // Unlocked again before IsWriteable is asked, so the answer is not affected by the lock.
    ASSERT_TRUE(f.SetLocked(false));
    EXPECT_FALSE(f.Locked());
    EXPECT_TRUE(f.IsWriteable());
}

TEST_F(FolderItemTest, FinderInfoTypeAndCreator) {
    ASSERT_TRUE(writeFile(path("pic.jpg"), "jpeg"));
    const QByteArray p = QFile::encodeName(path("pic.jpg"));
    // Tries the attribute directly to see whether the file system supports it, then removes it so
    // that the checks start from a file without Finder info.
    if (::setxattr(p.constData(), "user.com.apple.FinderInfo", QByteArray(32, 'a').constData(), 32, 0) != 0)
        GTEST_SKIP() << "this file system refuses extended attributes";
    ::removexattr(p.constData(), "user.com.apple.FinderInfo");

    FolderItem f(path("pic.jpg"));
    EXPECT_EQ(f.MacType(), QString());
    EXPECT_EQ(f.MacCreator(), QString());
    ASSERT_TRUE(f.SetMacType("JPEG"));
    // Type and creator share one attribute, so setting the creator has to read the 32 bytes,
    // change its own four and write them back. The type set just before must survive.
    ASSERT_TRUE(f.SetMacCreator("8BIM"));
    EXPECT_EQ(f.MacType(), QStringLiteral("JPEG"));
    EXPECT_EQ(f.MacCreator(), QStringLiteral("8BIM"));

    // The attribute's layout: type at 0..3, creator at 4..7, 32 bytes.
    char raw[64];
    const ssize_t n = ::getxattr(p.constData(), "user.com.apple.FinderInfo", raw, sizeof raw);
    ASSERT_EQ(n, 32);
    QByteArray expected(32, '\0');
    expected.replace(0, 8, "JPEG8BIM");
    EXPECT_EQ(QByteArray(raw, 32), expected);

    // A creator of four NULs clears it; with no type either the attribute goes.
    ASSERT_TRUE(f.SetMacCreator(QString(4, QChar(0))));
    EXPECT_EQ(f.MacCreator(), QString());
    EXPECT_EQ(f.MacType(), QStringLiteral("JPEG"));
    ASSERT_TRUE(f.SetMacType(QString()));
    // With type and creator both cleared the 32 bytes are all zero, and the attribute is removed
    // instead of kept. getxattr then fails with -1.
    EXPECT_EQ(::getxattr(p.constData(), "user.com.apple.FinderInfo", raw, sizeof raw), -1);

    EXPECT_FALSE(f.SetMacType("TOOLONG"));
    EXPECT_EQ(f.LastErrorCode(), FolderItem::InvalidName);
}

// Finder info is written on the item itself, never through a symbolic link
// (the file it leads to keeps its own); with Links::RefuseAny a file that
// bears a second name (a hard link) is left alone too, since its attribute
// is the other name's as well. What is refused is said, and changes nothing.
TEST_F(FolderItemTest, FinderInfoIsNeverWrittenThroughALink) {
    ASSERT_TRUE(QDir().mkpath(path("outside")));
    ASSERT_TRUE(writeFile(path("outside/target.jpg"), "target"));
    const QByteArray target = QFile::encodeName(path("outside/target.jpg"));
    // The info the linked file starts with. It is compared after every case, so any write that got
    // through a link would show.
    QByteArray theirs(32, '\0');
    theirs.replace(0, 8, "JPEGogle");
    if (::setxattr(target.constData(), "user.com.apple.FinderInfo", theirs.constData(), 32, 0) != 0)
        GTEST_SKIP() << "this file system refuses extended attributes";
    ASSERT_TRUE(QFile::link(path("outside/target.jpg"), path("symbolic.jpg")));
    // A hard link is a second name for the same inode: content and extended attributes belong to
    // both names, and neither is the original. A symbolic link is a separate item that leads to a
    // path.
    ASSERT_EQ(::link(target.constData(), QFile::encodeName(path("second.jpg")).constData()), 0);
    ASSERT_TRUE(writeFile(path("own.jpg"), "own"));
    ASSERT_TRUE(QDir().mkpath(path("folder")));

    // The same names appear under both settings where these differ. "folder" is accepted with
    // Refuse but not with RefuseAny, which admits only a regular file with a single name.
    const struct {
        const char* name;
        framework::Links links;
        bool written;
        const char* why;  // in the error of a refusal
    } cases[] = {
        {"own.jpg", framework::Links::Refuse, true, ""},
        {"own.jpg", framework::Links::RefuseAny, true, ""},
        {"folder", framework::Links::Refuse, true, ""},
        {"symbolic.jpg", framework::Links::Refuse, false, "is a symbolic link"},
        {"symbolic.jpg", framework::Links::RefuseAny, false, "is a symbolic link"},
        {"second.jpg", framework::Links::RefuseAny, false, "has another name too (a hard link)"},
        {"folder", framework::Links::RefuseAny, false, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderItem item(path(QString::fromLatin1(c.name)));
        EXPECT_EQ(item.SetMacCreator(QStringLiteral("8BIM"), c.links), c.written) << item.LastErrorMessage().toStdString();
        if (c.written) {
            EXPECT_EQ(item.MacCreator(), QStringLiteral("8BIM"));
            EXPECT_EQ(item.LastErrorCode(), FolderItem::NoError);
            // An info of 32 zeros removes the attribute, so the second case for "own.jpg" starts
            // from a file without one.
            ASSERT_TRUE(item.SetFinderInfo(QByteArray(32, '\0'), c.links));  // removed again
            EXPECT_TRUE(item.FinderInfo().isEmpty());
        } else {
            EXPECT_TRUE(item.LastErrorMessage().contains(QLatin1String(c.why))) << item.LastErrorMessage().toStdString();
            EXPECT_FALSE(item.SetFinderInfo(QByteArray(32, 'x'), c.links));
        }
        // Checked after accepted and refused cases alike. A write to "second.jpg" would show here
        // too, since it shares its attribute with the target.
        EXPECT_EQ(FolderItem(path("outside/target.jpg")).FinderInfo(), theirs);
        EXPECT_EQ(readFile(path("outside/target.jpg")), QByteArray("target"));
    }
    // A link is written through by none of the writers.
    FolderItem link(path("symbolic.jpg"));
    // Called without a Links argument, the writers refuse a symbolic link as well. The zeros given
    // to SetFinderInfo would have removed the target's attribute, so clearing is held to the same
    // rule as writing.
    EXPECT_FALSE(link.SetMacType(QStringLiteral("GIFf")));
    EXPECT_FALSE(link.SetMacTypeAndCreator(QStringLiteral("GIFf"), QStringLiteral("8BIM")));
    EXPECT_FALSE(link.SetFinderInfo(QByteArray(32, '\0')));
    EXPECT_EQ(FolderItem(path("outside/target.jpg")).FinderInfo(), theirs);
    EXPECT_TRUE(QFileInfo(path("symbolic.jpg")).isSymLink());
}

// Every writer of Finder info stores a code the same way, and every reader
// reads it the same way.
TEST_F(FolderItemTest, FinderCodesAreStoredOneWay) {
    // A code takes exactly four bytes, one for each character, and shorter ones are filled with
    // spaces. No code at all is four NULs, which is different from an empty result: that one means
    // the text cannot be stored. The check mark with "abc" is only four characters long and is
    // refused because the mark has no single-byte form, while é is stored as the byte E9.
    const struct {
        QString code;
        QByteArray bytes;  // empty: no code can hold it
    } cases[] = {
        {QStringLiteral("JPEG"), "JPEG"},
        {QStringLiteral("PDF"), "PDF "},
        {QStringLiteral("x"), "x   "},
        {QString(), QByteArray(4, '\0')},
        {QStringLiteral("TOOLONG"), QByteArray()},
        {QString::fromUtf8("\xE2\x9C\x93" "abc"), QByteArray()},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QByteArray("\xE9" "t" "\xE9" " ")},
    };
    for (const auto& c : cases) EXPECT_EQ(framework::FinderCode(c.code), c.bytes) << c.code.toStdString();

    ASSERT_TRUE(writeFile(path("pic.jpg"), "jpeg"));
    const QByteArray p = QFile::encodeName(path("pic.jpg"));
    // Writes the attribute directly, as SetMacType would fill the codes with spaces and could not
    // produce this layout.
    QByteArray nulPadded(32, '\0');
    nulPadded.replace(0, 4, QByteArray("GIF\0", 4));
    nulPadded.replace(4, 4, QByteArray("ab\0\0", 4));
    if (::setxattr(p.constData(), "user.com.apple.FinderInfo", nulPadded.constData(), 32, 0) != 0)
        GTEST_SKIP() << "this file system refuses extended attributes";
    FolderItem f(path("pic.jpg"));
    // A code padded with NULs by another program reads as the space-padded code.
    EXPECT_EQ(f.MacType(), QStringLiteral("GIF "));
    EXPECT_EQ(f.MacCreator(), QStringLiteral("ab  "));

    // Sets both codes in one call. The remaining 24 bytes stay as they were, all zero here.
    ASSERT_TRUE(f.SetMacTypeAndCreator(QStringLiteral("PNGf"), QStringLiteral("ab")));
    EXPECT_EQ(f.FinderInfo().left(8), QByteArray("PNGfab  "));
    EXPECT_EQ(f.FinderInfo().mid(8), QByteArray(24, '\0'));
    ASSERT_TRUE(f.SetMacCreator(QString()));
    // A cleared creator is stored as four NULs, not four spaces, and the attribute stays because
    // the type is still set.
    EXPECT_EQ(f.FinderInfo().left(8), QByteArray("PNGf\0\0\0\0", 8));
    // Both codes are checked before anything is written. The type "JPEG" is valid by itself, but
    // the bad creator stops the whole call.
    EXPECT_FALSE(f.SetMacTypeAndCreator(QStringLiteral("JPEG"), QStringLiteral("TOOLONG")));
    EXPECT_EQ(f.MacType(), QStringLiteral("PNGf"));  // nothing written
}

TEST(HFSPaths, ColonPathsBecomePOSIX) {
    // The first component is the volume's name and is dropped, so "Macintosh HD:" alone is the
    // root. A "/" within a name becomes ":", because "/" separates folders in the result. An empty
    // result means refused: a leading colon marks a relative path, and "..", an empty component in
    // the middle or no colon at all is not accepted either.
    const std::pair<const char*, const char*> cases[] = {
        {"Macintosh HD:Users:bob:Pictures:Trip:", "/Users/bob/Pictures/Trip"},
        {"Macintosh HD:Users:bob:a/b.jpg", "/Users/bob/a:b.jpg"},
        {"Macintosh HD:", "/"},
        {"Disk:..:etc", ""},
        {"Disk:a::b", ""},
        {":relative:path", ""},
        {"no colon", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(framework::HFSPathToPOSIX(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(TextCompare, EqualityIgnoresCase) {
    EXPECT_TRUE(framework::EqualsIgnoreCase(u"<None>", u"<none>"));
    // Letters outside ASCII are folded too, so a comparison that handled only A to Z would fail
    // here.
    EXPECT_TRUE(framework::EqualsIgnoreCase(u"ÉTÉ.JPG", u"été.jpg"));
    EXPECT_FALSE(framework::EqualsIgnoreCase(u"a.jpg", u"a.jpeg"));
    EXPECT_TRUE(framework::EndsWithIgnoreCase(u"photo.JPG", u".jpg"));
    EXPECT_EQ(framework::IndexOfIgnoreCase(u"abcFRAMES", u"frames"), 3);
    // By plain character codes "B" (66) would come before "a" (97), so case has to be folded
    // first. Only when two names are equal that way do the codes decide, which puts "B" (66)
    // before "b" (98). Without that second step the order of such names in a listing would be left
    // to chance.
    EXPECT_TRUE(framework::NameLess("a", "B"));
    EXPECT_TRUE(framework::NameLess("B", "b"));  // total order for names differing in case
    EXPECT_FALSE(framework::NameLess("b", "B"));
}

TEST_F(FolderItemTest, AtomicWriteReplacesOrLeavesThePreviousFile) {
    const QString target = path("doc.qld");
    ASSERT_TRUE(framework::WriteFileAtomically(target, "first"));
    EXPECT_EQ(readFile(target), QByteArray("first"));
    ASSERT_TRUE(framework::WriteFileAtomically(target, "second"));
    EXPECT_EQ(readFile(target), QByteArray("second"));

    // Makes every atomic write in the process fail until it is cleared. Only EXPECT checks stand
    // between setting and clearing it, so the line that clears it is reached even if the write
    // gives the wrong result.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    QString error;
    EXPECT_FALSE(framework::WriteFileAtomically(target, "third", &error));
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(target), QByteArray("second"));
    // The failed write must also take its temporary file with it; hidden files are included in the
    // listing so that one would be seen.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"doc.qld"});

    // The parent folder is not created for the caller, and below, a folder cannot be the target of
    // a write.
    EXPECT_FALSE(framework::WriteFileAtomically(path("missing/doc.qld"), "x", &error));
    EXPECT_FALSE(framework::WriteFileAtomically(tmp.path(), "x", &error));  // a folder
}

TEST_F(FolderItemTest, AWriterThatMustNotReplaceLeavesAnExistingFile) {
    ASSERT_TRUE(writeFile(path("kept.jpg"), "first"));
    framework::AtomicFileWriter out(path("kept.jpg"));
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write(QByteArray("second")));
    // Open and Write succeed although the name is taken, because the data goes to a temporary
    // file. The conflict is found at the commit, and TargetExists lets the caller tell it from
    // other failures.
    EXPECT_FALSE(out.Commit(framework::AtomicFileWriter::Replace::Never));
    EXPECT_TRUE(out.TargetExists());
    EXPECT_EQ(readFile(path("kept.jpg")), QByteArray("first"));

    framework::AtomicFileWriter fresh(path("new.jpg"));
    ASSERT_TRUE(fresh.Open());
    ASSERT_TRUE(fresh.Write(QByteArray("new")));
    EXPECT_TRUE(fresh.Commit(framework::AtomicFileWriter::Replace::Never));
    EXPECT_EQ(readFile(path("new.jpg")), QByteArray("new"));

    {   // dropped before its commit: nothing named, nothing left
        framework::AtomicFileWriter dropped(path("dropped.jpg"));
        ASSERT_TRUE(dropped.Open());
        ASSERT_TRUE(dropped.Write(QByteArray("half")));
    }
    // The first writer is still in scope here, so its temporary file must have gone when its
    // commit was refused and not only when it is destroyed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"kept.jpg", "new.jpg"}));
}

// An end of the program that runs no destructors removes the temporary files
// of the writers still open or parked, and only those.
TEST_F(FolderItemTest, UnfinishedTemporaryFilesAreRemovedAndTheirTargetsKept) {
    ASSERT_TRUE(writeFile(path("a.jpg"), "old a"));
    // Held through pointers so that the test can choose when the writers are destroyed, which has
    // to be after the removal below.
    auto open = std::make_unique<framework::AtomicFileWriter>(path("a.jpg"));
    ASSERT_TRUE(open->Open());
    ASSERT_TRUE(open->Write(QByteArray("new a")));
    auto parked = std::make_unique<framework::AtomicFileWriter>(path("b.jpg"));
    ASSERT_TRUE(parked->Open());
    ASSERT_TRUE(parked->Write(QByteArray("new b")));
    parked->Park();
    framework::AtomicFileWriter done(path("c.jpg"));
    ASSERT_TRUE(done.Open());
    ASSERT_TRUE(done.Write(QByteArray("c")));
    ASSERT_TRUE(done.Commit());
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    ASSERT_EQ(QDir(tmp.path()).entryList(all).size(), 4);  // a, c and two temporary files

    // Removes the files behind the writers' backs. "a.jpg" keeps its old content because the new
    // bytes had not been given its name yet, and "c.jpg" is safe from removal because its commit
    // was complete.
    framework::RemoveUnfinishedTemporaryFiles();
    EXPECT_EQ(QDir(tmp.path()).entryList(all), (QStringList{"a.jpg", "c.jpg"}));
    EXPECT_EQ(readFile(path("a.jpg")), QByteArray("old a"));
    EXPECT_EQ(readFile(path("c.jpg")), QByteArray("c"));
    // The parked writer's commit finds nothing to name.
    EXPECT_FALSE(parked->Commit());
    EXPECT_FALSE(QFileInfo::exists(path("b.jpg")));
    // Destroying the writers after their files are gone must not touch the targets.
    open.reset();
    parked.reset();
    EXPECT_EQ(QDir(tmp.path()).entryList(all), (QStringList{"a.jpg", "c.jpg"}));

    // Writers opened later are not affected by what came before.
    ASSERT_TRUE(framework::WriteFileAtomically(path("a.jpg"), "newer a"));
    EXPECT_EQ(readFile(path("a.jpg")), QByteArray("newer a"));
}

// The fault hook makes a copy fail as a full disk would: no half copy.
TEST_F(FolderItemTest, ACopyOnAFullDiskLeavesNothing) {
    ASSERT_TRUE(writeFile(path("a.jpg"), "picture"));
    ASSERT_TRUE(QDir().mkpath(path("dest")));
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    FolderItem a(path("a.jpg"));
    // The result is stored so that the hook is cleared before anything is checked. Left set, it
    // would make later writes in the same process fail.
    const bool copied = a.CopyFileTo(FolderItem(path("dest")));
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(copied);
    // NotEnoughMemory is the code given for a write that failed this way; the error is set on the
    // source item, the one the copy was called on.
    EXPECT_EQ(a.LastErrorCode(), FolderItem::NotEnoughMemory);
    EXPECT_TRUE(QDir(path("dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(readFile(path("a.jpg")), QByteArray("picture"));
}

}  // namespace
