// File-system references and catalog information over real files: round
// trips to folder items, identity, volumes, catalog fields and failures.
#include "MacTestSupport.h"
#include "framework/Thread.h"
#include "platform/mac/FSRef.h"
#include "platform/mac/FileManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace mac;
namespace fm = mac::FileManager;
using framework::FolderItem;

namespace {

// The code of the FSRefException `body` raised, or 0.
std::int32_t fsFailure(const std::function<void()>& body, int* err = nullptr) {
    // Only FSRefException is caught; another kind of exception passes through and fails the test
    // that called. The message is expected to be empty, so the two numbers are all that such a
    // failure carries.
    try {
        body();
    } catch (const FSRefException& e) {
        // Written only when something was raised, so the caller has to give the variable a
        // starting value.
        if (err) *err = e.Errno();
        EXPECT_STREQ(e.what(), "");
        return e.Error();
    }
    return 0;
}

// The contents are counted on later: "folder" has exactly four entries, and file.txt holds exactly
// 12 bytes. A new entry here changes the valence that the catalog test expects.
class FSRefFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + "/folder/inner"));
        ASSERT_TRUE(testsupport::writeFile(root + "/folder/file.txt", "twelve bytes"));
        ASSERT_TRUE(testsupport::writeFile(root + QString::fromUtf8("/folder/été ça.txt"), "x"));
        // The link points at nothing. A reference to it has to name the link itself, as following
        // it would find no file.
        ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/folder/dangling"));
    }
    // Mounted volumes are set for the whole process, so a test that changes them would otherwise
    // hand its volumes to the next one.
    void TearDown() override { fm::testing::Reset(); }
    QString path(const QString& relative) const { return root + "/" + relative; }

    QTemporaryDir dir;
    QString root;
};

TEST_F(FSRefFiles, ItemsRoundTrip) {
    const QString cases[] = {"folder", "folder/inner", "folder/file.txt", QString::fromUtf8("folder/été ça.txt"),
                             "folder/dangling"};
    // Each item is turned into a reference and back in two ways, by GetFolderItem and by the
    // folder item's own constructor.
    for (const QString& relative : cases) {
        SCOPED_TRACE(relative.toStdString());
        const FolderItem item(path(relative));
        FSRef ref(item);
        EXPECT_EQ(ref.GetFSRefStruct().Size(), fm::kRefSize);
        EXPECT_EQ(ref.GetFolderItem(), item);
        EXPECT_EQ(ref.LastError(), 0);
        EXPECT_EQ(FolderItem(ref), item);
    }
    FSRef top{FolderItem(QStringLiteral("/"))};
    EXPECT_EQ(top.GetFolderItem(), FolderItem(QStringLiteral("/")));
    EXPECT_EQ(top.LastError(), 0);
    // The root of a volume answers with number 2, whatever number the file system gives that
    // folder.
    EXPECT_EQ(top.GetCatalogInfo(fm::kFSCatInfoNodeID)->NodeID(), 2);

    // The conversion from a folder item gives an existing reference a new item.
    FSRef moved(FolderItem(path("folder")));
    moved.Operator_Convert(FolderItem(path("folder/file.txt")));
    EXPECT_EQ(moved.GetFolderItem(), FolderItem(path("folder/file.txt")));
}

TEST_F(FSRefFiles, RefusedItems) {
    // All three raise the same code 2 from the constructor, so no reference without a file comes
    // about this way.
    struct Case {
        const char* name;
        FolderItem item;
        std::int32_t code;
    } cases[] = {
        {"nil item", FolderItem(), 2},
        {"missing item", FolderItem(path("folder/missing.txt")), 2},
        {"missing folder", FolderItem(path("gone/file.txt")), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fsFailure([&] { FSRef ref(c.item); }), c.code);
    }
}

TEST_F(FSRefFiles, AReferenceNamesTheFileItWasMadeFor) {
    FSRef ref(FolderItem(path("folder/file.txt")));
    // Another file takes the name: the reference no longer finds its file.
    ASSERT_TRUE(testsupport::writeFile(path("other.txt"), "another"));
    // The system call is used because it replaces a file that is already there, while
    // QFile::rename refuses to. Afterwards the path is the same but leads to a different file.
    ASSERT_EQ(::rename(QFile::encodeName(path("other.txt")).constData(),
                       QFile::encodeName(path("folder/file.txt")).constData()),
              0);
    // The same lost file is reported in two ways: GetFolderItem gives a nil item and keeps the
    // code in LastError, while GetCatalogInfo raises it.
    EXPECT_TRUE(ref.GetFolderItem().IsNil());
    EXPECT_EQ(ref.LastError(), fm::fnfErr);
    EXPECT_EQ(fsFailure([&] { ref.GetCatalogInfo(fm::kFSCatInfoDataSizes); }), fm::fnfErr);

    // A new reference, made for the file that now has the name. This time the name itself
    // disappears, and the system's ENOENT comes along with the code.
    FSRef gone(FolderItem(path("folder/file.txt")));
    ASSERT_TRUE(QFile::remove(path("folder/file.txt")));
    int err = 0;
    EXPECT_EQ(fsFailure([&] { gone.GetCatalogInfo(fm::kFSCatInfoDataSizes); }, &err), fm::fnfErr);
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(gone.GetFolderItem().IsNil());
    EXPECT_EQ(gone.LastError(), fm::fnfErr);
    EXPECT_EQ(gone.LastErrno(), ENOENT);
}

TEST_F(FSRefFiles, VolumesAndFolderNumbers) {
    // The temporary folder stands as a volume of its own.
    fm::testing::SetMountedVolumes(QStringList{root});
    FSRef inVolume(FolderItem(path("folder/inner")));
    const std::int16_t volume = fm::MacVRefNum(FolderItem(root));
    // Mounted volumes have negative numbers, which is why 12345 below can stand for a volume that
    // does not exist.
    EXPECT_LT(volume, 0);
    EXPECT_EQ(inVolume.GetFolderItem(), FolderItem(path("folder/inner")));
    FSRef volumeRoot{FolderItem(root)};  // a volume's root folder comes through the volume
    // With the volumes replaced, the temporary folder is a root and gets number 2 as well, though
    // it is an ordinary folder on disk.
    EXPECT_EQ(volumeRoot.GetCatalogInfo(fm::kFSCatInfoNodeID)->NodeID(), 2);
    EXPECT_EQ(volumeRoot.GetFolderItem(), FolderItem(root));

    // One number means the root of that volume; a volume with a folder number means that folder.
    FSRef byNumber(volume);
    EXPECT_EQ(byNumber.GetFolderItem(), FolderItem(root));
    const std::int32_t folderID = FSRef(FolderItem(path("folder"))).GetCatalogInfo(fm::kFSCatInfoNodeID)->NodeID();
    FSRef byIDs(volume, folderID);
    EXPECT_EQ(byIDs.GetFolderItem(), FolderItem(path("folder")));
    const std::int32_t fileID = FSRef(FolderItem(path("folder/file.txt"))).GetCatalogInfo(fm::kFSCatInfoNodeID)->NodeID();
    // A number that exists but belongs to a file gets the same answer as one that belongs to
    // nothing: only folders can be found by number.
    EXPECT_EQ(fsFailure([&] { FSRef(volume, fileID); }), fm::dirNFErr);
    EXPECT_EQ(fsFailure([&] { FSRef(volume, 999999); }), fm::dirNFErr);
    EXPECT_EQ(fsFailure([&] { FSRef(std::int32_t(12345)); }), fm::nsvErr);
    EXPECT_EQ(fsFailure([&] { FSRef(12345, 2); }), fm::nsvErr);

    // The volume goes away: the reference cannot be rebuilt from it.
    fm::testing::SetMountedVolumes(QStringList{});
    EXPECT_TRUE(inVolume.GetFolderItem().IsNil());
    EXPECT_EQ(inVolume.LastError(), fm::nsvErr);
}

TEST_F(FSRefFiles, RecordsAreSharedNotCopied) {
    FSRef ref(FolderItem(path("folder/file.txt")));
    // Copying a MemoryBlock copies the access, not the bytes. The local variable, ref and adopted
    // therefore all look at one record.
    MemoryBlock record = ref.GetFSRefStruct();
    FSRef adopted(record);
    EXPECT_TRUE(adopted.GetFSRefStruct() == record);
    EXPECT_EQ(adopted.GetFolderItem(), FolderItem(path("folder/file.txt")));
    record.SetBytes(0, "junk");  // the same bytes: both references see it
    // The four bytes written over the start spoil the record for ref too, and what can no longer
    // be read as a reference gives paramErr rather than a missing file.
    EXPECT_TRUE(ref.GetFolderItem().IsNil());
    EXPECT_EQ(ref.LastError(), fm::paramErr);
}

TEST_F(FSRefFiles, AReferenceWithoutARecord) {
    // Braces again, since round brackets would make this a function declaration.
    FSRef none{MemoryBlock()};
    EXPECT_TRUE(none.GetFSRefStruct().IsNil());
    struct Case {
        const char* name;
        // Each body gives back a code. The two calls that return an object give LastError when
        // they return nothing and 0 when they do, so an unexpected success shows up as 0 against
        // 3.
        std::function<std::int32_t()> body;
        std::int32_t result;
    } cases[] = {
        {"GetFolderItem", [&] { return none.GetFolderItem().IsNil() ? none.LastError() : 0; }, 3},
        {"OpenResFork", [&] { return none.OpenResFork(false) ? 0 : none.LastError(); }, 3},
        {"SetCatalogInfo", [&] { FSCatalogInfo info; return none.SetCatalogInfo(&info, fm::kFSCatInfoPermissions); }, 3},
        {"DeleteResourceFork", [&] { return none.DeleteResourceFork(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body(), c.result);
        EXPECT_EQ(none.LastError(), c.result);
    }
    // The catalog read is kept out of the table because it raises Nil and does not touch
    // LastError, which still holds the 3 of the last row.
    EXPECT_EQ(mactest::failureOf([&] { none.GetCatalogInfo(fm::kFSCatInfoNodeID); }), "Nil");
    EXPECT_EQ(none.LastError(), 3);  // the catalog read leaves it as it was
}

TEST_F(FSRefFiles, CatalogFields) {
    // Sets a known mode, so that the check below does not depend on the user's umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path("folder/file.txt")).constData(), 0640), 0);
    FSRef folder(FolderItem(path("folder")));
    FSRef file(FolderItem(path("folder/file.txt")));
    // The mask has all of its low sixteen bits set, which asks for each field read below.
    const MemoryBlock f = file.GetCatalogInfo(0xFFFF)->GetFSCatalogInfoStruct();
    const MemoryBlock d = folder.GetCatalogInfo(0xFFFF)->GetFSCatalogInfoStruct();
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(path("folder/file.txt")).constData(), &st), 0);

    // The file's parent number must be the folder's own number, which ties the two records
    // together.
    EXPECT_EQ(f.Get<std::uint32_t>(fm::kParentDirIDOffset), d.Get<std::uint32_t>(fm::kNodeIDOffset));
    EXPECT_NE(f.Get<std::uint32_t>(fm::kNodeIDOffset), d.Get<std::uint32_t>(fm::kNodeIDOffset));
    EXPECT_EQ(f.Get<std::int16_t>(fm::kVolumeOffset), d.Get<std::int16_t>(fm::kVolumeOffset));
    EXPECT_EQ(f.Get<std::uint16_t>(fm::kNodeFlagsOffset), 0);
    EXPECT_EQ(d.Get<std::uint16_t>(fm::kNodeFlagsOffset), fm::kNodeIsDirectory);
    EXPECT_EQ(f.Get<quint64>(fm::kDataLogicalSizeOffset), 12u);
    EXPECT_EQ(d.Get<std::uint32_t>(fm::kValenceOffset), 4u);  // inner, file.txt, été ça.txt, dangling
    EXPECT_EQ(f.Get<std::uint32_t>(fm::kPermissionsOffset), std::uint32_t(st.st_uid));
    // The permissions start with the owner's number and have the mode 10 bytes in. The mask drops
    // the bits for the file type and leaves 0640.
    EXPECT_EQ(f.Get<std::uint16_t>(fm::kPermissionsOffset + 10) & 07777, 0640);
    // Dates count seconds from 1904 (UTC) in two parts.
    const quint64 seconds = (quint64(f.Get<std::uint16_t>(fm::kContentModDateOffset)) << 32) |
                            f.Get<std::uint32_t>(fm::kContentModDateOffset + 2);
    // The seconds come as 16 high bits followed by 32 low bits. The number taken off is the
    // distance from 1904 to 1970, 24107 days of 86400 seconds, which gives the system's own time.
    EXPECT_EQ(qint64(seconds) - 2082844800, qint64(st.st_mtim.tv_sec));

    // Only the fields asked for are filled.
    const MemoryBlock some = file.GetCatalogInfo(fm::kFSCatInfoNodeID)->GetFSCatalogInfoStruct();
    // A size that was not asked for stays 0, although the file has 12 bytes.
    EXPECT_EQ(some.Get<quint64>(fm::kDataLogicalSizeOffset), 0u);
    EXPECT_EQ(some.Get<std::uint32_t>(fm::kNodeIDOffset), f.Get<std::uint32_t>(fm::kNodeIDOffset));
}

TEST_F(FSRefFiles, CatalogWritesAndPermissions) {
    FSRef file(FolderItem(path("folder/file.txt")));
    FSCatalogInfo info;
    // Shares its bytes with info, so what is written here is what SetCatalogInfo sends.
    MemoryBlock record = info.GetFSCatalogInfoStruct();
    // A content date of 2001-01-01 00:00:00 UTC and a Finder type and creator.
    const quint64 seconds = 2082844800ull + 978307200ull;
    // The sum is 3061152000, which fits in 32 bits, so the high part is 0 and the low part carries
    // the whole date.
    record.Set<std::uint16_t>(fm::kContentModDateOffset, std::uint16_t(seconds >> 32));
    record.Set<std::uint32_t>(fm::kContentModDateOffset + 2, std::uint32_t(seconds));
    // The first four characters are the type and the next four the creator.
    record.SetBytes(fm::kFinderInfoOffset, "JPEGprvw");
    EXPECT_EQ(file.SetCatalogInfo(&info, fm::kFSCatInfoContentMod | fm::kFSCatInfoFinderInfo), 0);
    EXPECT_EQ(QFileInfo(path("folder/file.txt")).lastModified().toUTC(),
              QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    const FolderItem item(path("folder/file.txt"));
    if (!item.FinderInfo().isEmpty()) {  // where the file system keeps extended attributes
        EXPECT_EQ(item.MacType(), QStringLiteral("JPEG"));
        EXPECT_EQ(item.MacCreator(), QStringLiteral("prvw"));
    }

    // Fields that cannot be set are refused before anything changes.
    const QDateTime before = QFileInfo(path("folder/file.txt")).lastModified();
    // One field that cannot be set refuses the whole call: the content date, which could be set
    // alone, is not written either.
    EXPECT_EQ(file.SetCatalogInfo(&info, fm::kFSCatInfoContentMod | fm::kFSCatInfoNodeFlags), fm::paramErr);
    EXPECT_EQ(file.LastError(), fm::paramErr);
    EXPECT_EQ(QFileInfo(path("folder/file.txt")).lastModified(), before);
    EXPECT_EQ(file.SetCatalogInfo(nullptr, fm::kFSCatInfoPermissions), 3);
    EXPECT_EQ(file.LastError(), 3);

    // Permissions copied from one file to another.
    ASSERT_EQ(file.SetCatalogInfo(&info, fm::kFSCatInfoContentMod), 0);
    FSRef other(FolderItem(path(QString::fromUtf8("folder/été ça.txt"))));
    // The two files start with different modes, or a copy that did nothing would pass unnoticed.
    ASSERT_EQ(::chmod(QFile::encodeName(path("folder/file.txt")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(QString::fromUtf8("folder/été ça.txt"))).constData(), 0644), 0);
    // CopyPermissions looks at the source's last error first. The date write that succeeded just
    // before has cleared the 3 left by the nil call, so the copy can go ahead.
    EXPECT_EQ(other.CopyPermissions(&file), 0);
    EXPECT_EQ(QFileInfo(path(QString::fromUtf8("folder/été ça.txt"))).permissions() & 0x7777,
              QFileInfo(path("folder/file.txt")).permissions() & 0x7777);

    // A source still holding an error from before: its code, and nothing written.
    ASSERT_EQ(::chmod(QFile::encodeName(path("folder/file.txt")).constData(), 0644), 0);
    // Called only to leave the error 3 in the source; with a nil record nothing reaches the file.
    file.SetCatalogInfo(nullptr, 0);
    EXPECT_EQ(other.CopyPermissions(&file), 3);
    struct stat st;
    ::lstat(QFile::encodeName(path(QString::fromUtf8("folder/été ça.txt"))).constData(), &st);
    // Still 0600 from the first copy. Had the second one written anything, this would be the
    // source's new 0644.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A deleted file: the system's code, and its errno.
    FSRef doomed(FolderItem(path("folder/inner")));
    ASSERT_TRUE(QDir(path("folder/inner")).removeRecursively());
    // A block of 16 bytes is the size of the permissions field, so the call gets as far as looking
    // for the folder and fails there.
    EXPECT_EQ(doomed.SetPermissions(MemoryBlock(16)), fm::fnfErr);
    EXPECT_EQ(doomed.LastErrno(), ENOENT);
    EXPECT_EQ(fsFailure([&] { doomed.GetPermissions(); }), fm::fnfErr);
}

TEST(FSCatalogInfo, TypedFields) {
    // A new record is all zeros and 144 bytes long. The number sits at bytes 8 to 11 and the
    // permissions at 56 to 71, and the checks below rely on those places.
    FSCatalogInfo info;
    EXPECT_EQ(info.NodeID(), 0);
    EXPECT_EQ(info.Permissions().Bytes(), QByteArray(16, '\0'));
    info.NodeID(-7);
    EXPECT_EQ(info.NodeID(), -7);

    // Has 21 characters, more than the field holds; only the first 16 may be stored.
    const QByteArray sixteen("0123456789abcdefEXTRA");
    info.Permissions(MemoryBlock::FromBytes(sixteen));
    const QByteArray record = info.GetFSCatalogInfoStruct().Bytes();
    EXPECT_EQ(record.mid(56, 16), sixteen.left(16));
    // The next three checks cover all bytes around the two fields: 0 to 7, 12 to 55, and 72 to
    // 143. The five extra characters would show up at 72. Bytes 8 to 11 are left out, as they hold
    // the -7.
    EXPECT_EQ(record.left(8), QByteArray(8, '\0'));
    EXPECT_EQ(record.mid(12, 44), QByteArray(44, '\0'));
    EXPECT_EQ(record.mid(72), QByteArray(72, '\0'));

    MemoryBlock copy = info.Permissions();
    copy.SetBytes(0, "zz");
    EXPECT_EQ(info.Permissions().Bytes(), sixteen.left(16));  // a copy
    info.GetFSCatalogInfoStruct().Set<std::int32_t>(8, 99);    // the record itself
    EXPECT_EQ(info.NodeID(), 99);

    // A nil block and one shorter than 16 bytes are refused before anything is written, so the old
    // permissions are still there afterwards.
    EXPECT_EQ(mactest::failureOf([&] { info.Permissions(MemoryBlock()); }), "Nil");
    EXPECT_EQ(mactest::failureOf([&] { info.Permissions(MemoryBlock(8)); }), "OutOfBounds");
    EXPECT_EQ(info.Permissions().Bytes(), sixteen.left(16));

    // The system's errno is kept beside the code and does not replace it.
    const FSRefException e(-43, ENOENT);
    EXPECT_EQ(e.Error(), -43);
    EXPECT_EQ(e.Errno(), ENOENT);
    EXPECT_STREQ(e.what(), "");
}

}  // namespace
