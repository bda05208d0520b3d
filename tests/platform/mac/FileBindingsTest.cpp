// Alias records, the resource fork's name and open forks over real files.
#include "MacTestSupport.h"
#include "framework/AliasRecord.h"
#include "framework/ResourceFork.h"
#include "platform/mac/FSRef.h"
#include "platform/mac/FileBindings.h"
#include "platform/mac/FileManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mac;
namespace fm = mac::FileManager;
using framework::FolderItem;
using framework::ResourceFork;

namespace {

// Exercises alias records, the resource fork's name and open forks on real files in a temporary
// folder. Most tests make a store with one text resource, open its fork through an FSRef, and read
// the outcome back through ResourceFork, which is a separate way in and so can confirm what was
// written. Calls report through their result and LastError, and both are checked. Bytes written to
// a fork reach the file only at the close, so the blocks in the tests decide when a result may be
// read. The injected failures and the counts of open forks and handles are shared state, and Reset
// runs after each test.
class FileBindings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
    }
    void TearDown() override { fm::testing::Reset(); }
    QString path(const QString& name) const { return root + "/" + name; }

    // A store holding one text resource.
    QString makeStore(const QString& name, const QByteArray& text) {
        // The type and creator given here are looked for again after a fork is rewritten or
        // deleted, to show that they survive.
        auto store = ResourceFork::Create(FolderItem(path(name)), QStringLiteral("QuLd"), QStringLiteral("QuLa"));
        EXPECT_TRUE(store);
        // The type TEXT and the number 128 must match what textIn asks for.
        store->AddResource(text, QStringLiteral("TEXT"), 128, QStringLiteral("greeting"));
        EXPECT_TRUE(store->Close());
        return path(name);
    }
    // The bare resource fork of a store holding `text`.
    QByteArray forkOf(const QByteArray& text) {
        // Each call takes a new number, so several forks made in one test do not collide on a file
        // name.
        const QString scratch = makeStore(QStringLiteral("scratch-%1").arg(++scratchCount), text);
        return ResourceFork::Open(FolderItem(scratch), false)->ResourceForkBytes();
    }
    QByteArray textIn(const QString& file) {
        const auto store = ResourceFork::Open(FolderItem(file), false);
        // The marker text keeps a file that cannot be opened apart from a store that lacks the
        // resource.
        return store ? store->GetResource(QStringLiteral("TEXT"), 128) : QByteArray("<no store>");
    }

    QTemporaryDir dir;
    QString root;
    int scratchCount = 0;
};

TEST_F(FileBindings, ResourceForkName) {
    const QString first = CarbonFileSystem::GetResForkName();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(CarbonFileSystem::LastError(), 0);
    // A second call gives the same name, so asking has no lasting effect.
    EXPECT_EQ(CarbonFileSystem::GetResForkName(), first);

    fm::testing::SetResourceForkNameResult(fm::paramErr);
    EXPECT_EQ(CarbonFileSystem::GetResForkName(), QString());
    EXPECT_EQ(CarbonFileSystem::LastError(), fm::paramErr);

    // The reference takes the failure as its own, and deletes nothing.
    const QString store = makeStore(QStringLiteral("doc"), "kept");
    FSRef ref{FolderItem(store)};
    // Opening and deleting both need the fork's name first, so its failure stops them before the
    // file is touched.
    EXPECT_EQ(ref.OpenResFork(false), nullptr);
    EXPECT_EQ(ref.LastError(), fm::paramErr);
    EXPECT_EQ(ref.DeleteResourceFork(), fm::paramErr);
    EXPECT_EQ(textIn(store), QByteArray("kept"));
}

TEST_F(FileBindings, ReadingAFork) {
    const QString store = makeStore(QStringLiteral("doc"), "hello there");
    // The same bytes read through ResourceFork, as the measure for what the open fork delivers.
    const QByteArray fork = ResourceFork::Open(FolderItem(store), false)->ResourceForkBytes();
    FSRef ref{FolderItem(store)};
    const auto open = ref.OpenResFork(false);
    ASSERT_TRUE(open);
    EXPECT_EQ(ref.LastError(), 0);
    // The size comes as a 64-bit integer inside a memory block.
    EXPECT_EQ(open->GetSize().Get<std::int64_t>(0), fork.size());

    // The result is the number of bytes read, which is the smaller of the buffer's size and what
    // is left after the offset. From 20, a buffer as large as the fork gets 20 bytes less. An
    // offset at or past the end reads 0 bytes and is no error; a negative one gives -1 and posErr.
    struct Case {
        std::int32_t offset;
        qsizetype buffer;
        std::int32_t result;
        std::int32_t lastError;
    } cases[] = {
        {0, fork.size(), std::int32_t(fork.size()), 0},
        {0, 10, 10, 0},                      // a smaller buffer is filled exactly
        {20, fork.size(), std::int32_t(fork.size()) - 20, 0},
        {std::int32_t(fork.size()), 16, 0, 0},  // at the end: nothing
        {std::int32_t(fork.size()) + 5, 16, 0, 0},
        {-1, 16, -1, fm::posErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        MemoryBlock buffer(c.buffer);
        EXPECT_EQ(open->ReadData(c.offset, buffer), c.result);
        EXPECT_EQ(open->LastError(), c.lastError);
        // Only the bytes that were read are compared; nothing is said about the rest of the
        // buffer.
        if (c.result > 0) {
            EXPECT_EQ(buffer.Bytes(0, c.result), fork.mid(c.offset, c.result));
        }
    }
    // A nil buffer fails with code 3, unlike an empty read at the end, which leaves the error at
    // 0.
    EXPECT_EQ(open->ReadData(0, MemoryBlock()), -1);
    EXPECT_EQ(open->LastError(), 3);
    EXPECT_EQ(open->WriteData(MemoryBlock::FromBytes("x")), fm::wrPermErr);  // opened for reading
}

TEST_F(FileBindings, WritingAForkReplacesTheResources) {
    const QString store = makeStore(QStringLiteral("doc"), "old text");
    // A complete fork taken from another store. It has to be whole, because the close accepts only
    // a readable resource map.
    const QByteArray fork = forkOf("new text");
    FSRef ref{FolderItem(store)};
    {
        const auto open = ref.OpenResFork(true);
        ASSERT_TRUE(open);
        // The first ten bytes and the rest go in separately, and only if the second write
        // continues where the first stopped do they form a valid map.
        EXPECT_EQ(open->WriteData(MemoryBlock::FromBytes(fork.left(10))), 0);
        EXPECT_EQ(open->WriteData(MemoryBlock::FromBytes(fork.mid(10))), 0);  // at the mark
        // A block of length 0 is a write of nothing and succeeds; a nil block is an error with
        // code 2.
        EXPECT_EQ(open->WriteData(MemoryBlock(0)), 0);
        EXPECT_EQ(open->WriteData(MemoryBlock()), 2);
        EXPECT_EQ(open->LastError(), 2);
        EXPECT_EQ(textIn(store), QByteArray("old text"));  // nothing reaches the file before the close
        // Closes the fork and puts the new resources into the file. The number becomes 0, so the
        // end of the block finds nothing more to close.
        open->Destructor();
        EXPECT_EQ(open->LastError(), 0);
        EXPECT_EQ(open->GetRefNum(), 0);
    }
    EXPECT_EQ(textIn(store), QByteArray("new text"));
    const auto reread = ResourceFork::Open(FolderItem(store), false);
    EXPECT_EQ(reread->MacType(), QStringLiteral("QuLd"));  // the Finder info stays
    EXPECT_EQ(reread->MacCreator(), QStringLiteral("QuLa"));
    // The reference still names the file, written anew under its name.
    EXPECT_EQ(ref.GetFolderItem(), FolderItem(store));
    EXPECT_EQ(ref.LastError(), 0);
}

TEST_F(FileBindings, ForksThatAreRefused) {
    const QString store = makeStore(QStringLiteral("doc"), "kept");
    // The whole file is kept, not just its text, so that any change by the refused close is seen.
    const QByteArray before = testsupport::readFile(store);
    FSRef ref{FolderItem(store)};

    // Bytes that are no resource map are refused at the close; the file stays.
    {
        const auto open = ref.OpenResFork(true);
        ASSERT_TRUE(open);
        // The write itself takes any bytes. They can only be judged once complete, so the error
        // appears at the close.
        EXPECT_EQ(open->WriteData(MemoryBlock::FromBytes("not a resource map at all")), 0);
        open->Destructor();
        EXPECT_EQ(open->LastError(), fm::mapReadErr);
    }
    EXPECT_EQ(testsupport::readFile(store), before);

    // One writer at a time.
    {
        const auto writer = ref.OpenResFork(true);
        ASSERT_TRUE(writer);
        // The second writer is refused while the first is open, but a reader is let in. That
        // reader is a temporary and closes at once.
        EXPECT_EQ(ref.OpenResFork(true), nullptr);
        EXPECT_EQ(ref.LastError(), fm::opWrErr);
        EXPECT_TRUE(ref.OpenResFork(false));
    }
    // Valid only after the block, when the writer is closed too; a refused open must not leave a
    // fork counted.
    EXPECT_EQ(fm::testing::OpenForks(), 0);

    // A user's file that is no store has an empty fork and never takes one.
    const QByteArray picture = "\xff\xd8\xff\xe0 a picture, not a resource store";
    ASSERT_TRUE(testsupport::writeFile(path("photo.jpg"), picture));
    FSRef photo{FolderItem(path("photo.jpg"))};
    const auto reading = photo.OpenResFork(false);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->GetSize().Get<std::int64_t>(0), 0);
    // Refused at the opening, so there is never a write that could replace the picture's own
    // bytes.
    EXPECT_EQ(photo.OpenResFork(true), nullptr);
    EXPECT_EQ(photo.LastError(), fm::permErr);
    EXPECT_EQ(photo.DeleteResourceFork(), fm::errFSForkNotFound);
    EXPECT_EQ(testsupport::readFile(path("photo.jpg")), picture);

    FSRef folder{FolderItem(root)};
    EXPECT_EQ(folder.OpenResFork(false), nullptr);
    EXPECT_EQ(folder.LastError(), fm::notAFileErr);
}

TEST_F(FileBindings, AnEmptyFileTakesAFork) {
    // A file of length 0 has no contents to lose, so unlike the picture above it may become a
    // store.
    ASSERT_TRUE(testsupport::writeFile(path("empty"), ""));
    FSRef ref{FolderItem(path("empty"))};
    {
        const auto open = ref.OpenResFork(true);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->GetSize().Get<std::int64_t>(0), 0);
        // No explicit close here: the fork is written when the last pointer to it goes at the end
        // of the block.
        EXPECT_EQ(open->WriteData(MemoryBlock::FromBytes(forkOf("fresh"))), 0);
    }
    EXPECT_EQ(textIn(path("empty")), QByteArray("fresh"));
}

TEST_F(FileBindings, DeletingAFork) {
    const QString store = makeStore(QStringLiteral("doc"), "gone soon");
    FSRef ref{FolderItem(store)};
    EXPECT_EQ(ref.DeleteResourceFork(), 0);
    EXPECT_EQ(ref.LastError(), 0);
    const auto reread = ResourceFork::Open(FolderItem(store), false);
    ASSERT_TRUE(reread);
    // Deleting empties the resources but leaves a store that opens, with its creator in place.
    EXPECT_EQ(reread->TypeCount(), 0);
    EXPECT_EQ(reread->MacCreator(), QStringLiteral("QuLa"));
}

TEST_F(FileBindings, ClosingOnce) {
    const QString store = makeStore(QStringLiteral("doc"), "x");
    FSRef ref{FolderItem(store)};
    // The test works with differences from this number, so it does not depend on what else is
    // open.
    const int before = fm::testing::OpenForks();
    auto open = ref.OpenResFork(false);
    EXPECT_EQ(fm::testing::OpenForks(), before + 1);
    open->Destructor();
    EXPECT_EQ(fm::testing::OpenForks(), before);
    // The fork is already closed, so neither this call nor the end of the object may lower the
    // count again.
    open->Destructor();
    open.reset();
    EXPECT_EQ(fm::testing::OpenForks(), before);

    // The number 0 means no fork, and closing it is not an error. A number that was never opened
    // is one: the size comes back as a nil block with rfNumErr.
    ForkRef none(0);
    none.Destructor();
    EXPECT_EQ(none.LastError(), 0);
    ForkRef unknown(31999);
    EXPECT_EQ(unknown.GetSize(), MemoryBlock());
    EXPECT_EQ(unknown.LastError(), fm::rfNumErr);
    EXPECT_EQ(unknown.ReadData(0, MemoryBlock(4)), -1);
}

TEST_F(FileBindings, AliasesRoundTrip) {
    ASSERT_TRUE(testsupport::writeFile(path("target.txt"), "t"));
    ASSERT_TRUE(testsupport::writeFile(path("from.txt"), "f"));
    const FSRef target{FolderItem(path("target.txt"))};
    const FSRef from{FolderItem(path("from.txt"))};
    // Runs once without a starting file and once relative to one; the alias must then be resolved
    // in the same manner as it was made.
    for (const FSRef* relativeTo : {static_cast<const FSRef*>(nullptr), &from}) {
        SCOPED_TRACE(relativeTo ? "relative" : "minimal");
        const auto alias = target.GetAlias(relativeTo);
        ASSERT_TRUE(alias);
        EXPECT_EQ(alias->LastError(), 0);
        EXPECT_NE(alias->Handle(), 0);
        // Starts as true, so a false afterwards shows that Resolve has set it.
        bool changed = true;
        const auto resolved = relativeTo ? alias->Resolve(relativeTo, changed) : alias->Resolve(changed);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(alias->LastError(), 0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(resolved->GetFolderItem(), FolderItem(path("target.txt")));

        // Its bytes make the same alias again.
        const AliasData copy(alias->GetData());
        // Compares the bytes, which must survive being put into a new handle without change.
        EXPECT_EQ(copy.GetData(), alias->GetData());
        EXPECT_FALSE(copy.GetData().isEmpty());
    }
    EXPECT_EQ(mactest::failureOf([] { AliasData(static_cast<const FSRef*>(nullptr), nullptr); }), "Nil");
    // A reference that exists but has no record raises Nil, just as a missing reference does.
    const FSRef noRecord{MemoryBlock()};
    EXPECT_EQ(mactest::failureOf([&] { AliasData(&noRecord, nullptr); }), "Nil");
}

TEST_F(FileBindings, AliasesThatDoNotResolve) {
    ASSERT_TRUE(testsupport::writeFile(path("target.txt"), "t"));
    const FSRef target{FolderItem(path("target.txt"))};
    const auto alias = target.GetAlias(nullptr);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FSRef>(bool&)> resolve;
        std::int32_t lastError;
    };
    // The cast chooses the constructor that takes a handle, and 0 stands for having none.
    AliasData empty(std::intptr_t(0));
    // Any bytes are accepted when the alias is made; that they are no record is found only by
    // Resolve.
    AliasData garbage(QByteArray("garbage, no alias record"));
    const Case cases[] = {
        {"no handle", [&](bool& c) { return empty.Resolve(c); }, 2},
        {"no starting point", [&](bool& c) { return alias->Resolve(nullptr, c); }, 2},
        {"no record in it", [&](bool& c) { return garbage.Resolve(c); }, fm::paramErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to true so that a Resolve that fails and still writes the flag would be noticed.
        bool changed = true;
        EXPECT_EQ(c.resolve(changed), nullptr);
        EXPECT_TRUE(changed);  // untouched
    }
    EXPECT_EQ(empty.LastError(), 2);
    EXPECT_EQ(garbage.LastError(), fm::paramErr);
    EXPECT_EQ(empty.GetData(), QByteArray());

    // Now the record is good but its file is gone, which gives fnfErr and not paramErr.
    ASSERT_TRUE(QFile::remove(path("target.txt")));
    bool changed = true;
    EXPECT_EQ(alias->Resolve(changed), nullptr);
    EXPECT_EQ(alias->LastError(), fm::fnfErr);
    EXPECT_TRUE(changed);
}

// An alias whose file was moved, and another file made at the old path:
// the alias never answers with that other file. A record made before
// aliases kept their item's identity still resolves by its path.
TEST_F(FileBindings, AnAliasWhoseFileMovedDoesNotResolveToAnotherFile) {
    ASSERT_TRUE(testsupport::writeFile(path("photo.jpg"), "the picture"));
    const FSRef target{FolderItem(path("photo.jpg"))};
    const auto alias = target.GetAlias(nullptr);
    // Encoded straight from the path, this record has no identity in it and stands for the older
    // kind.
    AliasData older(framework::AliasRecord::Encode(FolderItem(path("photo.jpg"))));
    // The order matters: both aliases are made first, then the file moves, and only then does
    // another one take its old path.
    ASSERT_TRUE(QFile::rename(path("photo.jpg"), path("moved.jpg")));
    ASSERT_TRUE(testsupport::writeFile(path("photo.jpg"), "another picture"));

    bool changed = true;
    EXPECT_EQ(alias->Resolve(changed), nullptr);
    EXPECT_EQ(alias->LastError(), fm::fnfErr);
    EXPECT_TRUE(changed);  // untouched

    changed = true;
    const auto byPath = older.Resolve(changed);
    ASSERT_TRUE(byPath);
    // Without an identity to compare, the path alone decides, so the new file is the answer and
    // counts as unchanged.
    EXPECT_EQ(byPath->GetFolderItem(), FolderItem(path("photo.jpg")));
    EXPECT_FALSE(changed);
}

TEST_F(FileBindings, AliasHandlesGoAwayWithTheirWrapper) {
    const int before = fm::testing::LiveHandles();
    {
        AliasData alias(QByteArray("bytes"));
        EXPECT_EQ(fm::testing::LiveHandles(), before + 1);
        // Gives the handle back early; the end of the block then must not dispose of it a second
        // time, which the last count shows.
        alias.Destructor();
        EXPECT_EQ(fm::testing::LiveHandles(), before);
    }
    EXPECT_EQ(fm::testing::LiveHandles(), before);

    fm::testing::FailNewHandle(true);
    // The constructor does not throw when no handle can be had. It leaves an alias with handle 0,
    // no error and empty data, so a caller has to look at the handle.
    AliasData none(QByteArray("bytes"));
    EXPECT_EQ(none.Handle(), 0);
    EXPECT_EQ(none.LastError(), 0);
    EXPECT_EQ(none.GetData(), QByteArray());
}

}  // namespace
