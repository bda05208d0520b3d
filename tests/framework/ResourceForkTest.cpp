/*
 * Checks a store of typed, numbered and optionally named resources against files written by hand
 * and against its own output. Bytes go in through FromBytes or Open, are queried by type with
 * positions counted from one, and come out through ToBytes, Save or Close. Two layouts exist: the
 * classic one is written whenever the content fits it, the extended one otherwise, and a container
 * may hold just one of them. Damaged input has to end in a FormatError, and a failed save has to
 * leave the previous file as it was.
 */
#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/ResourceFork.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QPair>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

using framework::FolderItem;
using framework::FormatError;
using framework::ResourceFork;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Reads a hand-written hex file: hex bytes, "text" in quotes, XX*N repeats, # comments.
QByteArray loadHex(const QString& name) {
    // The expected bytes come from text files and not from the code under test, so a mistake made
    // alike in reading and writing still shows up.
    const QByteArray text = readFile(testsupport::testDataPath("framework/data/" + name));
    EXPECT_FALSE(text.isEmpty()) << name.toStdString();
    QByteArray out;
    for (QByteArray line : text.split('\n')) {
        // The comment is cut off before quotes are looked at, so quoted text cannot contain a #
        // sign.
        if (const qsizetype hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
        qsizetype i = 0;
        while (i < line.size()) {
            if (line.at(i) == ' ' || line.at(i) == '\t' || line.at(i) == '\r') {
                ++i;
            } else if (line.at(i) == '"') {
                const qsizetype end = line.indexOf('"', i + 1);
                // The hex file is UTF-8 but the bytes wanted are Latin-1: a quoted É, two bytes in
                // the text, becomes the single byte C9.
                out.append(QString::fromUtf8(line.mid(i + 1, end - i - 1)).toLatin1());
                i = end + 1;
            } else {
                qsizetype end = i;
                while (end < line.size() && line.at(end) != ' ' && line.at(end) != '\t') ++end;
                const QByteArray token = line.mid(i, end - i);
                // The byte is hexadecimal but the repeat count is decimal: 00*16 gives sixteen
                // zero bytes, not twenty-two.
                const QList<QByteArray> parts = token.split('*');
                bool ok = false;
                const int byte = parts.at(0).toInt(&ok, 16);
                // Exactly two digits are required, so a slip such as 0 or 123 is reported here and
                // not later as a puzzling difference in layout.
                EXPECT_TRUE(ok && parts.at(0).size() == 2) << token.constData();
                const int repeat = parts.size() > 1 ? parts.at(1).toInt() : 1;
                out.append(QByteArray(repeat, char(byte)));
                i = end;
            }
        }
    }
    return out;
}

// Each test gets a new fixture object and with it an empty temporary folder, removed when the test
// ends. The folder listing includes hidden entries so that a temporary file left behind by a save
// cannot go unnoticed.
class ResourceForkTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    QStringList folderEntries() const {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ResourceForkTest, WritesTheContainerLayoutByteForByte) {
    const QByteArray golden = loadHex("one-resource.hex");
    // The container head takes 82 bytes: a 26-byte header, two 12-byte entries and 32 bytes of
    // Finder information. The fork takes 316: 256 up to the data, 7 of data (a 4-byte length and
    // abc), and a 53-byte map made of 28 + 2 + 8 + 12 + 3.
    ASSERT_EQ(golden.size(), 82 + 316);
    const FolderItem file(path("doc.qld"));
    auto fork = ResourceFork::Create(file, "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    fork->AddResource("abc", "TEXT", 128, "Hi");
    ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();
    // Comparing as spaced hex lets a failure print both sides readably.
    EXPECT_EQ(readFile(file.AbsolutePath()).toHex(' '), golden.toHex(' '));
}

TEST_F(ResourceForkTest, ReadsTheHandWrittenContainer) {
    ASSERT_TRUE(writeFile(path("doc.qld"), loadHex("one-resource.hex")));
    auto fork = ResourceFork::Open(FolderItem(path("doc.qld")));
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->MacType(), QStringLiteral("QuLd"));
    EXPECT_EQ(fork->MacCreator(), QStringLiteral("QuLa"));
    EXPECT_EQ(fork->TypeCount(), 1);
    EXPECT_EQ(fork->ResourceType(1), QStringLiteral("TEXT"));
    EXPECT_EQ(fork->ResourceID("TEXT", 1), 128);
    EXPECT_EQ(fork->ResourceName("TEXT", 1), QStringLiteral("Hi"));
    EXPECT_EQ(fork->GetResource("TEXT", 128), QByteArray("abc"));
    // Names are matched without regard to case: the stored name is Hi. A type or ID that is absent
    // gives empty bytes and no exception, unlike a position out of range.
    EXPECT_EQ(fork->GetNamedResource("TEXT", "hi"), QByteArray("abc"));
    EXPECT_EQ(fork->GetResource("TEXT", 129), QByteArray());
    EXPECT_EQ(fork->GetResource("NONE", 128), QByteArray());
}

TEST_F(ResourceForkTest, ReadsABareResourceFork) {
    const QByteArray bare = loadHex("bare-fork.hex");
    // The data section holds x, pp and n with a 4-byte length each, 5 + 6 + 5 = 16 bytes. The map
    // therefore starts at 272 (0x110) and its 86 bytes (0x56) end the file at 358.
    ASSERT_EQ(bare.size(), 358);
    auto fork = ResourceFork::FromBytes(bare);
    // FromBytes takes a fork without a container around it as well; the other tests rely on this
    // when they patch bytes at fixed offsets of the bare fork.
    EXPECT_EQ(fork->TypeCount(), 2);
    EXPECT_EQ(fork->ResourceType(1), QStringLiteral("STR "));
    EXPECT_EQ(fork->ResourceType(2), QStringLiteral("PICT"));
    EXPECT_EQ(fork->GetResource("STR ", 1), QByteArray("x"));
    EXPECT_EQ(fork->ResourceCount("PICT"), 2);
    EXPECT_EQ(fork->ResourceID("PICT", 1), -3);
    EXPECT_EQ(fork->ResourceID("PICT", 2), 5);
    EXPECT_EQ(fork->ResourceName("PICT", 1), QStringLiteral(u"Été"));
    EXPECT_EQ(fork->ResourceName("PICT", 2), QString());
    // Ignoring case has to work for accented letters too, not just for ASCII.
    EXPECT_EQ(fork->GetNamedResource("PICT", QStringLiteral(u"été")), QByteArray("n"));
    EXPECT_EQ(fork->GetResource("PICT", 5), QByteArray("pp"));
    // Positions run from 1 to the count. Three with two types, zero, and any position within an
    // unknown type are caller errors and throw.
    EXPECT_THROW(fork->ResourceType(3), framework::OutOfBoundsException);
    EXPECT_THROW(fork->ResourceID("PICT", 0), framework::OutOfBoundsException);
    EXPECT_THROW(fork->ResourceID("NONE", 1), framework::OutOfBoundsException);
}

TEST_F(ResourceForkTest, NamesReadFromOtherFilesAreWrittenBackUnchanged) {
    // A Latin-1 name of 200 accented letters is 400 bytes in UTF-8: it must
    // go back as the 200 bytes it came as, not be cut or overflow its length byte.
    QByteArray bare = loadHex("bare-fork.hex");
    auto fork = ResourceFork::FromBytes(bare);
    const QByteArray before = fork->ResourceForkBytes();
    // The name list closes the fork, so its last four bytes are the length 3 and the Latin-1
    // letters of Été. As UTF-8 the same name would take five bytes.
    EXPECT_EQ(before.mid(before.size() - 4), QByteArray("\x03\xC9\x74\xE9", 4));
    EXPECT_EQ(ResourceFork::FromBytes(fork->ToBytes())->ResourceName("PICT", 1), QStringLiteral(u"Été"));

    QByteArray longName(200, char(0xE9));
    QByteArray withLong = bare;
    // The last name is replaced where it stands: the 4 bytes of Été with its length make way for
    // 201, a length byte of 200 and the letters. Nothing follows it, so no other offset has to
    // move.
    withLong.replace(withLong.size() - 4, 4, QByteArray(1, char(200)) + longName);
    // 86 - 4 + 201 = 283, or 0x011B, so bytes 14 and 15 become 01 and 1B while the two higher
    // bytes stay zero. Without this the map would end before the new name does.
    const int mapLength = 0x56 - 4 + 201;  // in the fork header, big-endian at 12..15
    withLong[14] = char(mapLength >> 8);
    withLong[15] = char(mapLength & 0xFF);
    auto big = ResourceFork::FromBytes(withLong);
    ASSERT_EQ(big->ResourceName("PICT", 1), QString(200, QChar(0xE9)));
    auto again = ResourceFork::FromBytes(big->ToBytes());
    EXPECT_EQ(again->ResourceName("PICT", 1), QString(200, QChar(0xE9)));
    EXPECT_EQ(again->GetResource("PICT", -3), QByteArray("n"));
}

TEST_F(ResourceForkTest, DocumentSizedStoreRoundTrips) {
    const QStringList perItem = {"widt", "heit", "seiz", "imgs", "chek", "desc", "wdmn", "htmn", "mini"};
    const FolderItem file(path("Gallery.qld"));
    auto fork = ResourceFork::Create(file, "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    fork->AddResource("settings one", "#STR", 1);
    fork->AddResource("settings two", "#STR", 2);
    fork->AddResource("QPal-like alias bytes", "fold", 0, QStringLiteral(u"Dossier été"));
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator rng(42);
    for (int i = 0; i < 300; ++i) {
        for (const QString& type : perItem) {
            QByteArray data;
            if (type == "mini") {
                data.resize(1000 + i);
                for (char& c : data) c = char(rng.bounded(256));
            } else {
                data = QStringLiteral("%1-%2").arg(type).arg(i).toUtf8();
            }
            // Names are given to imgs alone, so the file mixes named and unnamed resources and the
            // reader must keep them apart.
            fork->AddResource(data, type, int16_t(i), type == "imgs" ? QStringLiteral(u"photo %1 été.jpg").arg(i) : QString());
        }
    }
    ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();

    auto back = ResourceFork::Open(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MacType(), QStringLiteral("QuLd"));
    EXPECT_EQ(back->MacCreator(), QStringLiteral("QuLa"));
    // Types come back in the order in which they were first added: the two added singly, then the
    // nine of the list.
    ASSERT_EQ(back->TypeCount(), 2 + perItem.size());
    EXPECT_EQ(back->ResourceType(1), QStringLiteral("#STR"));
    EXPECT_EQ(back->ResourceType(2), QStringLiteral("fold"));
    for (int t = 0; t < perItem.size(); ++t) EXPECT_EQ(back->ResourceType(3 + t), perItem[t]);
    EXPECT_EQ(back->GetResource("#STR", 2), QByteArray("settings two"));
    EXPECT_EQ(back->ResourceName("fold", 1), QStringLiteral(u"Dossier été"));
    // Compare every resource with the store that wrote it.
    for (const QString& type : perItem) {
        ASSERT_EQ(back->ResourceCount(type), 300);
        for (int i = 0; i < 300; ++i) {
            // Position and ID differ by one here, because positions start at 1 and the IDs at 0.
            // For the same reason position 12 of imgs below is photo 11.
            ASSERT_EQ(back->ResourceID(type, i + 1), i);
            // The store that wrote the file is still readable after Close, so its contents serve
            // as the expected values and the random bytes need not be kept separately.
            ASSERT_EQ(back->GetResource(type, int16_t(i)), fork->GetResource(type, int16_t(i))) << type.toStdString() << i;
        }
    }
    EXPECT_EQ(back->ResourceName("imgs", 12), QStringLiteral(u"photo 11 été.jpg"));
    EXPECT_EQ(back->GetNamedResource("imgs", QStringLiteral(u"PHOTO 7 ÉTÉ.JPG")), QByteArray("imgs-7"));
    EXPECT_EQ(back->GetResource("mini", 299).size(), 1299);
    // The file's own type and creator are compared when it has Finder information to give back;
    // those inside the container have been checked above in either case.
    if (!FolderItem(file).FinderInfo().isEmpty()) {
        EXPECT_EQ(file.MacType(), QStringLiteral("QuLd"));
        EXPECT_EQ(file.MacCreator(), QStringLiteral("QuLa"));
    }
}

TEST_F(ResourceForkTest, AddReplacesAndRemoveDropsEmptyTypes) {
    auto fork = ResourceFork::FromBytes(loadHex("one-resource.hex"));
    // Type and ID together identify a resource. Adding the same pair again replaces both data and
    // name, so the count stays at 1.
    fork->AddResource("new", "TEXT", 128, "Other");
    EXPECT_EQ(fork->ResourceCount("TEXT"), 1);
    EXPECT_EQ(fork->GetResource("TEXT", 128), QByteArray("new"));
    EXPECT_EQ(fork->ResourceName("TEXT", 1), QStringLiteral("Other"));
    EXPECT_TRUE(fork->RemoveResource("TEXT", 128));
    // The result tells whether something was removed, so a second removal returns false. The type
    // went with its last resource, which is why the type count drops to 0.
    EXPECT_FALSE(fork->RemoveResource("TEXT", 128));
    EXPECT_EQ(fork->TypeCount(), 0);
    // An empty store still writes and reads back.
    auto empty = ResourceFork::FromBytes(fork->ToBytes());
    EXPECT_EQ(empty->TypeCount(), 0);
    EXPECT_EQ(empty->MacCreator(), QStringLiteral("QuLa"));
}

TEST_F(ResourceForkTest, RefusesBadTypesAndOverlongNames) {
    auto fork = ResourceFork::FromBytes(loadHex("one-resource.hex"));
    // A type is exactly four characters; seven and three are both refused.
    EXPECT_THROW(fork->AddResource("x", "TOOLONG", 1), framework::OutOfBoundsException);
    EXPECT_THROW(fork->AddResource("x", "abc", 1), framework::OutOfBoundsException);
    // A name added here is measured in UTF-8, where 200 accented letters take 400 bytes, more than
    // a length byte can state. Names read from a file keep their Latin-1 bytes and so may have 200
    // such letters. The 255 plain letters below are the longest that fit.
    EXPECT_THROW(fork->AddResource("x", "TEXT", 1, QString(200, QChar(0xE9))), framework::OutOfBoundsException);
    fork->AddResource("x", "TEXT", 1, QString(255, QChar('n')));
    EXPECT_EQ(ResourceFork::FromBytes(fork->ToBytes())->ResourceNameOf("TEXT", 1), QString(255, QChar('n')));
}

TEST_F(ResourceForkTest, TruncatedEmptyAndGarbageInputIsRefusedClearly) {
    for (const QByteArray& valid : {loadHex("one-resource.hex"), loadHex("bare-fork.hex")}) {
        // Each cut is tried, from no bytes to one byte short of the whole, so the end of the input
        // falls inside every structure once. Even the loss of the final name byte has to be
        // noticed.
        for (qsizetype n = 0; n < valid.size(); ++n) {
            try {
                ResourceFork::FromBytes(valid.left(n));
                ADD_FAILURE() << "a prefix of " << n << " bytes was accepted";
            } catch (const FormatError& e) {
                EXPECT_STRNE(e.what(), "") << n;
            }
        }
    }
    QRandomGenerator rng(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 1 to 4096, since bounded leaves out its upper end and 1 is added.
        QByteArray garbage(1 + rng.bounded(4096), '\0');
        for (char& c : garbage) c = char(rng.bounded(256));
        EXPECT_THROW(ResourceFork::FromBytes(garbage), FormatError) << round;
    }
    // Damaged bytes inside a valid file: read or refused, never anything else.
    const QByteArray valid = loadHex("bare-fork.hex");
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = valid;
        // Three bytes at most change per round, so much of the structure stays plausible and the
        // reader gets past its first checks.
        for (int k = 0; k < 3; ++k) damaged[rng.bounded(int(valid.size()))] = char(rng.bounded(256));
        try {
            auto fork = ResourceFork::FromBytes(damaged);
            // A fork that was accepted must also be consistent enough to be walked; an exception
            // other than FormatError fails the test.
            for (int t = 1; t <= fork->TypeCount(); ++t) fork->ResourceCount(fork->ResourceType(t));
        } catch (const FormatError&) {
        }
    }

    ASSERT_TRUE(writeFile(path("empty.qld"), QByteArray()));
    try {
        ResourceFork::Open(FolderItem(path("empty.qld")));
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const FormatError& e) {
        // Open knows which file it read, so its error has to name the file; FromBytes has no name
        // to give.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("empty.qld")) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("empty")) << e.what();
    }
}

TEST_F(ResourceForkTest, MissingFilesAndFoldersGiveNoStore) {
    // A null pointer means that there is nothing to open or no place to create, which a caller can
    // test for. A FolderItem without a path is a caller error and throws instead.
    EXPECT_EQ(ResourceFork::Open(FolderItem(path("none.qld"))), nullptr);
    EXPECT_EQ(ResourceFork::Open(FolderItem(tmp.path())), nullptr);
    EXPECT_EQ(ResourceFork::Create(FolderItem(path("no/such/doc.qld")), "QuLd", "QuLa"), nullptr);
    EXPECT_EQ(ResourceFork::Create(FolderItem(tmp.path()), "QuLd", "QuLa"), nullptr);
    EXPECT_THROW(ResourceFork::Open(FolderItem()), framework::NilObjectException);
}

TEST_F(ResourceForkTest, CreateOverAnExistingFileReplacesItOnlyAtSave) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Create(FolderItem(doc), "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    // Create on an existing file starts an empty store but leaves the disk alone, and so does
    // adding a resource. The old bytes go when Close writes the new ones.
    EXPECT_EQ(readFile(doc), old);
    fork->AddResource("fresh", "#STR", 1);
    EXPECT_EQ(readFile(doc), old);
    ASSERT_TRUE(fork->Close());
    auto back = ResourceFork::Open(FolderItem(doc));
    EXPECT_EQ(back->TypeCount(), 1);
    EXPECT_EQ(back->GetResource("#STR", 1), QByteArray("fresh"));
    EXPECT_EQ(back->GetResource("TEXT", 128), QByteArray());  // nothing of the old store survives

    // A new file exists as soon as it is created.
    auto created = ResourceFork::Create(FolderItem(path("new.qld")), "QuLd", "QuLa");
    ASSERT_TRUE(created);
    EXPECT_TRUE(QFile::exists(path("new.qld")));
    // What Create puts on disk for a new file is already a valid container without resources,
    // readable before the first save.
    EXPECT_EQ(ResourceFork::Open(FolderItem(path("new.qld")))->TypeCount(), 0);
}

TEST_F(ResourceForkTest, FailedSaveLeavesThePreviousFileIntact) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Open(FolderItem(doc));
    ASSERT_TRUE(fork);
    fork->AddResource(QByteArray(100000, 'z'), "mini", 1);

    // The fault is global and this function makes every atomic write fail. It is cleared right
    // after the one Save, before anything is checked, because the later saves in this test must
    // reach the disk.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    const bool saved = fork->Save();
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fork->LastError().isEmpty());
    // The store stays modified after a failure, so the changes are still known to be unsaved and a
    // later Close can write them.
    EXPECT_TRUE(fork->Modified());
    EXPECT_EQ(readFile(doc), old);
    // No temporary file may remain beside the document.
    EXPECT_EQ(folderEntries(), QStringList{"doc.qld"});

    if (::geteuid() != 0) {  // permissions do not stop root
        // The folder loses its write permission while doc.qld keeps its own, and Save is still
        // expected to fail: saving needs write access to the folder. The permission is given back
        // before the final Close and the folder's removal, which need it too.
        ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(fork->Save());
        ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        EXPECT_EQ(readFile(doc), old);
    }
    // Once the disk accepts it, the same store saves.
    EXPECT_TRUE(fork->Close());
    EXPECT_EQ(ResourceFork::Open(FolderItem(doc))->GetResource("mini", 1).size(), 100000);
}

// ---------------------------------------------------------------- extended layout

// The entry IDs of an AppleSingle/AppleDouble container, in order.
QList<uint32_t> containerEntries(const QByteArray& file) {
    QList<uint32_t> ids;
    // The fixed header is 26 bytes long and ends with the two-byte entry count, so anything
    // shorter has no entries to list.
    if (file.size() < 26) return ids;
    const int count = (uint8_t(file[24]) << 8) | uint8_t(file[25]);
    // Entries are 12 bytes each, so the second begins at 38. The size check covers the four ID
    // bytes about to be read; a file cut short inside its table gives the IDs that are complete.
    for (int i = 0; i < count && 26 + i * 12 + 4 <= file.size(); ++i) {
        uint32_t id = 0;
        // Without the cast to an unsigned byte, a char of 0x80 or more could be sign-extended and
        // overwrite the higher bytes. The extended entry's ID begins with such a byte.
        for (int k = 0; k < 4; ++k) id = (id << 8) | uint8_t(file[26 + i * 12 + k]);
        ids << id;
    }
    return ids;
}

QByteArray be32(uint32_t v) {
    QByteArray out;
    // The highest byte goes first whatever the machine's byte order: 0x0107 becomes 00 00 01 07.
    for (int i = 3; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// An AppleSingle container of the given entries (id, bytes), laid out in order.
QByteArray container(const QList<QPair<uint32_t, QByteArray>>& entries) {
    QByteArray out = be32(0x00051600) + be32(0x00020000) + QByteArray(16, '\0');
    // The count has two bytes and the upper one is written as zero, enough for the few entries
    // used here.
    out.append(char(0)).append(char(entries.size()));
    // The first body starts directly after the entry table: at 38 with one entry, at 50 with two.
    // Each further body starts where the one before it ends.
    uint32_t offset = 26 + 12 * uint32_t(entries.size());
    QByteArray body;
    for (const auto& [id, bytes] : entries) {
        out += be32(id) + be32(offset) + be32(uint32_t(bytes.size()));
        offset += uint32_t(bytes.size());
        body += bytes;
    }
    return out + body;
}

TEST_F(ResourceForkTest, ReadsAndWritesTheExtendedLayoutByteForByte) {
    const QByteArray golden = loadHex("one-resource-extended.hex");
    // The head is as long as in the classic file. The fork grows by 14 bytes, all of them in the
    // map: 32 + 16 + 16 + 3 = 67 instead of 53, as its counts, offsets and references are wider.
    ASSERT_EQ(golden.size(), 82 + 330);
    ASSERT_TRUE(writeFile(path("doc.qld"), golden));
    auto fork = ResourceFork::Open(FolderItem(path("doc.qld")));
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->MacType(), QStringLiteral("QuLd"));
    EXPECT_EQ(fork->MacCreator(), QStringLiteral("QuLa"));
    ASSERT_EQ(fork->TypeCount(), 1);
    EXPECT_EQ(fork->ResourceID("TEXT", 1), 128);
    EXPECT_EQ(fork->ResourceName("TEXT", 1), QStringLiteral("Hi"));
    EXPECT_EQ(fork->GetResource("TEXT", 128), QByteArray("abc"));
    EXPECT_EQ(fork->ExtendedResourceForkBytes().toHex(' '), golden.mid(82).toHex(' '));
    // Content that fits the classic layout is written in it, whatever it was read from.
    EXPECT_TRUE(fork->FitsClassicLayout());
    EXPECT_EQ(fork->ToBytes().toHex(' '), loadHex("one-resource.hex").toHex(' '));
    // The reverse direction: a store read from the classic file yields the same extended fork, so
    // no trace of the layout it came from remains in the store.
    EXPECT_EQ(ResourceFork::FromBytes(loadHex("one-resource.hex"))->ExtendedResourceForkBytes(), golden.mid(82));
}

TEST_F(ResourceForkTest, ContentBeyondEachClassicLimitIsWrittenInTheExtendedEntry) {
    struct Case {
        const char* label;
        std::function<void(ResourceFork&)> fill;
    };
    const Case cases[] = {
        {"reference lists beyond 64 KB",
         [](ResourceFork& f) {
             // 6000 references of 12 bytes are 72,000 bytes, more than a 16-bit offset or length
             // can span. The IDs run from -3000 to 2999.
             for (int i = 0; i < 6000; ++i) f.AddResource(QByteArray::number(i), "many", int16_t(i - 3000));
         }},
        {"name list beyond 64 KB",
         [](ResourceFork& f) {
             // 120 accented letters are 240 bytes in UTF-8. With the number, a space and the
             // length byte a name takes at least 243, so 300 of them pass 72,900 bytes, while each
             // single name stays below the limit of 255.
             for (int i = 0; i < 300; ++i)
                 f.AddResource("n", "name", int16_t(i), QStringLiteral("%1 ").arg(i) + QString(240, QChar(u'é')).left(120));
         }},
        {"data beyond 16 MB",
         [](ResourceFork& f) {
             // The second block begins near 9 MB, still within a 24-bit offset. The small third
             // one begins past 18 MB and is what the classic reference cannot address.
             f.AddResource(QByteArray(9 << 20, 'a'), "PICT", 1);
             f.AddResource(QByteArray(9 << 20, 'b'), "PICT", 2, "second");
             f.AddResource("tail", "PICT", 3);  // its data begins past 16 MB
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString doc = path("big.qld");
        // The previous case left its file here; removing it makes each case start with a new
        // document.
        QFile::remove(doc);
        auto fork = ResourceFork::Create(FolderItem(doc), "QuLd", "QuLa");
        ASSERT_TRUE(fork);
        fork->AddResource("first", "#STR", 1, "n");
        c.fill(*fork);
        EXPECT_FALSE(fork->FitsClassicLayout());
        // Asking for the classic form directly must throw, because offsets cut to fit would give a
        // file that points at the wrong data. ToBytes and Save choose the extended form by
        // themselves.
        EXPECT_THROW(fork->ResourceForkBytes(), FormatError);
        ASSERT_TRUE(fork->Save()) << fork->LastError().toStdString();
        const QByteArray bytes = readFile(doc);
        // Finder information comes first, then the extended entry. Entry 2, the classic fork, must
        // be absent, as a container with both is refused on reading.
        EXPECT_EQ(containerEntries(bytes), (QList<uint32_t>{9, 0x80515258u}));

        auto back = ResourceFork::Open(FolderItem(doc));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->MacType(), QStringLiteral("QuLd"));
        EXPECT_EQ(back->MacCreator(), QStringLiteral("QuLa"));
        ASSERT_EQ(back->TypeCount(), fork->TypeCount());
        for (int t = 1; t <= fork->TypeCount(); ++t) {
            const QString type = fork->ResourceType(t);
            ASSERT_EQ(back->ResourceType(t), type);
            ASSERT_EQ(back->ResourceCount(type), fork->ResourceCount(type));
            for (int i = 1; i <= fork->ResourceCount(type); ++i) {
                const int16_t id = fork->ResourceID(type, i);
                ASSERT_EQ(back->ResourceID(type, i), id);
                ASSERT_EQ(back->ResourceName(type, i), fork->ResourceName(type, i)) << type.toStdString() << id;
                // Comparing inside ASSERT_TRUE keeps a failure from printing two blocks of 9 MB.
                ASSERT_TRUE(back->GetResource(type, id) == fork->GetResource(type, id)) << type.toStdString() << id;
            }
        }
        // Written again unchanged, byte for byte.
        EXPECT_TRUE(back->ToBytes() == bytes);
        // Removing enough brings the store back to the classic entry.
        for (int t = back->TypeCount(); t >= 2; --t) {
            const QString type = back->ResourceType(t);
            while (back->ResourceCount(type) > 0) back->RemoveResource(type, back->ResourceID(type, 1));
        }
        ASSERT_TRUE(back->Close());
        EXPECT_EQ(containerEntries(readFile(doc)), (QList<uint32_t>{9, 2}));
        EXPECT_EQ(ResourceFork::Open(FolderItem(doc))->GetNamedResource("#STR", "N"), QByteArray("first"));
    }
}

TEST_F(ResourceForkTest, FarBeyondTheClassicMapEveryResourceRoundTrips) {
    // Forty thousand resources of nine types, each named, the names long.
    const QStringList types = {"widt", "heit", "seiz", "imgs", "chek", "desc", "wdmn", "htmn", "mini"};
    const FolderItem file(path("Huge.qld"));
    auto fork = ResourceFork::Create(file, "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    constexpr int kPerType = 4500;
    for (const QString& type : types)
        for (int i = 0; i < kPerType; ++i)
            fork->AddResource(QStringLiteral("%1:%2").arg(type).arg(i).toUtf8().repeated(1 + i % 5), type,
                              int16_t(i * 7 - 16000),
                              QStringLiteral(u"/home/ana/Photos été/%1/%2 ").arg(type).arg(i) + QString(i % 200, 'x'));
    // The highest ID is added before the lowest, and one resource is empty: both ends of the
    // signed 16-bit range and a data length of zero.
    fork->AddResource(QByteArray(), "empt", 32767);
    fork->AddResource("lowest", "empt", -32768, QString(255, 'z'));
    ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();
    EXPECT_EQ(containerEntries(readFile(file.AbsolutePath())), (QList<uint32_t>{9, 0x80515258u}));

    auto back = ResourceFork::Open(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->TypeCount(), types.size() + 1);
    for (int t = 0; t < types.size(); ++t) {
        const QString& type = types[t];
        ASSERT_EQ(back->ResourceType(t + 1), type);
        ASSERT_EQ(back->ResourceCount(type), kPerType);
        for (int i = 0; i < kPerType; ++i) {
            const int16_t id = int16_t(i * 7 - 16000);
            // IDs by position are sampled, at every 97th and at the last; data and names are
            // checked for each resource.
            if (i % 97 == 0 || i == kPerType - 1) {
                ASSERT_EQ(back->ResourceID(type, i + 1), id);
            }
            ASSERT_EQ(back->GetResource(type, id), QStringLiteral("%1:%2").arg(type).arg(i).toUtf8().repeated(1 + i % 5));
            ASSERT_EQ(back->ResourceNameOf(type, id),
                      QStringLiteral(u"/home/ana/Photos été/%1/%2 ").arg(type).arg(i) + QString(i % 200, 'x'));
        }
    }
    // Resources are listed by ascending ID and not in the order they were added, so the lowest ID
    // comes first although it was added last.
    EXPECT_EQ(back->ResourceID("empt", 1), -32768);
    EXPECT_EQ(back->ResourceName("empt", 1), QString(255, 'z'));
    // An empty resource and a missing one both give empty bytes, so HasResource is needed to tell
    // them apart.
    EXPECT_TRUE(back->HasResource("empt", 32767));
    EXPECT_EQ(back->GetResource("empt", 32767), QByteArray());
    // Item 4499 has 4499 % 200 = 99 letters at the end of its name and its data repeated 1 + 4499
    // % 5 = 5 times.
    EXPECT_EQ(back->GetNamedResource("mini", QStringLiteral(u"/HOME/ANA/PHOTOS ÉTÉ/mini/4499 ") + QString(99, 'X')),
              QStringLiteral("mini:4499").toUtf8().repeated(5));
}

TEST_F(ResourceForkTest, AContainerWithBothLayoutsIsRefused) {
    const QByteArray classic = loadHex("one-resource.hex").mid(82);
    const QByteArray extended = loadHex("one-resource-extended.hex").mid(82);
    // Each alone reads.
    EXPECT_EQ(ResourceFork::FromBytes(container({{2, classic}}))->GetResource("TEXT", 128), QByteArray("abc"));
    // Neither container here has a Finder information entry, so reading does not depend on one.
    EXPECT_EQ(ResourceFork::FromBytes(container({{0x80515258u, extended}}))->GetResource("TEXT", 128), QByteArray("abc"));
    // Neither the order of the two entries nor another entry between them matters, and an empty
    // classic entry counts as well: choosing one of the two silently could lose what the other
    // holds.
    for (const QByteArray& both : {container({{2, classic}, {0x80515258u, extended}}),
                                   container({{0x80515258u, extended}, {9, QByteArray(32, '\0')}, {2, classic}}),
                                   container({{2, QByteArray()}, {0x80515258u, extended}})}) {
        try {
            ResourceFork::FromBytes(both);
            ADD_FAILURE() << "a container with both layouts was accepted";
        } catch (const FormatError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("both")) << e.what();
        }
    }
}

TEST_F(ResourceForkTest, DamagedExtendedFilesAreRefusedAndLeftAsTheyWere) {
    const QByteArray golden = loadHex("one-resource-extended.hex");
    // The 82 bytes of container head are dropped so that the offsets below count from the start of
    // the fork.
    const QByteArray fork = golden.mid(82);
    // Offsets inside the fork of the golden file.
    constexpr int kMap = 263, kTypeList = kMap + 32, kRef = kTypeList + 16;
    // The replacement has the length of what it replaces, so everything else in the fork stays
    // where it was and each case has one wrong value. The fork then gets a new container with a
    // matching length.
    const auto patched = [&](int at, const QByteArray& bytes) {
        QByteArray f = fork;
        f.replace(at, bytes.size(), bytes);
        return container({{0x80515258u, f}});
    };
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    // Several values miss by the least amount. The map has 67 bytes (0x43), so a length of 0x44
    // ends one byte outside; a data length of 4 needs 8 of the 7 data bytes; a data offset of 4
    // leaves 3 bytes for a 4-byte length. Counts are stored less one, so 0xFFFFFFFE stands for
    // 4,294,967,295. A name list offset of 0xFFFFFFF0 plus the map's start would wrap round in
    // 32-bit arithmetic to a place inside the file.
    const Case cases[] = {
        {"empty entry", container({{0x80515258u, QByteArray()}})},
        {"header only", container({{0x80515258u, fork.left(16)}})},
        {"classic fork in the extended entry", container({{0x80515258u, loadHex("one-resource.hex").mid(82)}})},
        {"map length past the end", patched(12, be32(0x44))},
        {"map offset past the end", patched(4, be32(0xFFFFFF00))},
        {"type list offset past the map", patched(kMap + 24, be32(0x7FFFFFFF))},
        {"name list offset past the map", patched(kMap + 28, be32(0xFFFFFFF0))},
        {"four billion types", patched(kTypeList, be32(0xFFFFFFFE))},
        {"four billion resources of one type", patched(kTypeList + 8, be32(0xFFFFFFFE))},
        {"reference list past the map", patched(kTypeList + 12, be32(0x7FFFFFF0))},
        {"name offset past the map", patched(kRef + 2, be32(0x00010000))},
        {"data offset past the data", patched(kRef + 8, be32(0x00000004))},
        {"data length past the data", patched(256, be32(0x00000004))},
        {"garbage", container({{0x80515258u, QByteArray("no resources here, just text").repeated(20)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString doc = path("bad.qld");
        ASSERT_TRUE(writeFile(doc, c.bytes));
        try {
            auto opened = ResourceFork::Open(FolderItem(doc));
            ADD_FAILURE() << "the damaged file was read";
        } catch (const FormatError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("bad.qld")) << e.what();
        }
        // A refused file must stay byte for byte as it was, so nothing is lost by trying to open
        // it.
        EXPECT_EQ(readFile(doc), c.bytes);
    }

    // Every prefix is refused; damaged bytes are read or refused, nothing else.
    for (qsizetype n = 0; n < golden.size(); ++n) {
        try {
            ResourceFork::FromBytes(golden.left(n));
            ADD_FAILURE() << "a prefix of " << n << " bytes was accepted";
        } catch (const FormatError& e) {
            EXPECT_STRNE(e.what(), "") << n;
        }
    }
    QRandomGenerator rng(11);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = golden;
        // Damage starts at byte 82, after the container head, so each round reaches the reader of
        // the extended fork instead of being turned away at the container.
        for (int k = 0; k < 3; ++k) damaged[82 + rng.bounded(int(fork.size()))] = char(rng.bounded(256));
        try {
            auto store = ResourceFork::FromBytes(damaged);
            for (int t = 1; t <= store->TypeCount(); ++t) store->ResourceCount(store->ResourceType(t));
        } catch (const FormatError&) {
        }
    }
}

TEST_F(ResourceForkTest, ReferencesSharingTheirPlaceOrTheirDataAreRefused) {
    // A small map that lists the same reference many times over, or points
    // many references at one large block of data, would make the store far
    // larger than the file: both layouts refuse references that need more
    // room than the map has, or more data than the data section holds.
    QByteArray classic = loadHex("bare-fork.hex");
    // "PICT" claims 200 resources, its list running over the names.
    QByteArray longList = classic;
    // The path to the byte: the map at 0x110, its 28-byte head, the two-byte type count, the
    // 8-byte entry of the first type, the four letters of PICT, and then the low byte of its
    // count. Stored less one, 199 means 200 references, or 2,400 bytes in a map of 86.
    longList[0x110 + 28 + 2 + 8 + 4 + 1] = char(199);
    EXPECT_THROW(ResourceFork::FromBytes(longList), FormatError);
    // Both "PICT" references point at the data of "PICT" 5: 17 bytes of a 16-byte data section.
    QByteArray shared = classic;
    // 0x1E passes the type count (2), two type entries (16) and the one reference of the first
    // type (12). References are 12 bytes long and byte 7 is the low byte of the data offset, so
    // the line below redirects the second PICT reference.
    const int refs = 0x110 + 28 + 0x1E;
    shared[refs + 12 + 7] = 5;
    EXPECT_THROW(ResourceFork::FromBytes(shared), FormatError);
    // 0x0B is where n really lies, after 5 bytes for x and 6 for pp. The sizes then add up to
    // exactly 16, which is allowed: the limit refuses more than the section holds, not a full one.
    shared[refs + 12 + 7] = 0x0B;
    EXPECT_EQ(ResourceFork::FromBytes(shared)->GetResource("PICT", -3), QByteArray("n"));

    // Extended: fifty type entries all pointing at the one reference.
    const QByteArray fork = loadHex("one-resource-extended.hex").mid(82);
    QByteArray map = fork.mid(263, 32);
    QByteArray typeList = be32(49);
    // Each of the types T100 to T149 claims one resource, as the count is stored less one. The
    // offset 4 + 50 * 12 = 604 counts from the start of the type list and leads past all entries
    // to the single reference that follows.
    for (int t = 0; t < 50; ++t) typeList += QByteArray("T") + QByteArray::number(t + 100) + be32(0) + be32(4 + 50 * 12);
    const QByteArray ref = fork.mid(263 + 48, 16);
    // The last field of the 32-byte map head is the offset of the names from the start of the map:
    // 32 + 604 + 16 = 652. The name Hi with its length byte follows there, which makes the map 655
    // bytes long.
    QByteArray newMap = map.left(28) + be32(uint32_t(32 + typeList.size() + 16)) + typeList + ref + QByteArray("\x02Hi", 3);
    QByteArray header = be32(256) + be32(263) + be32(7) + be32(uint32_t(newMap.size()));
    // The map begins with a copy of the fork's 16-byte header, so the copy is renewed with the new
    // map length.
    newMap.replace(0, 16, header);
    const QByteArray manyTypes = header + QByteArray(240, '\0') + fork.mid(256, 7) + newMap;
    // Fifty references of 16 bytes would need 800 bytes in a map of 655, and fifty times the 7
    // data bytes would be 350 from a section of 7.
    EXPECT_THROW(ResourceFork::FromBytes(container({{0x80515258u, manyTypes}})), FormatError);
    // The same map with one type entry reads.
    QByteArray oneType = newMap;
    // Only the type count changes. The other 49 entries stay behind as unused bytes, so the
    // reference is still found at 604, and reading now succeeds: the refusal above was due to the
    // sharing and not to a mistake in this hand-built map.
    oneType.replace(32, 4, be32(0));
    EXPECT_EQ(ResourceFork::FromBytes(container({{0x80515258u, header + QByteArray(240, '\0') + fork.mid(256, 7) + oneType}}))
                  ->GetResource("T100", 128),
              QByteArray("abc"));
}

TEST_F(ResourceForkTest, MoreThanEvenTheExtendedLayoutHoldsIsRefusedWithoutHarm) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Create(FolderItem(doc), "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    const QByteArray one("x");
    int added = 0;
    // The loop ends with one resource more than the limit. A type has room for 65,536 IDs, so the
    // types m000, m001 and so on are filled in turn; id is an int because an int16_t could not
    // pass 32767 to end the loop.
    for (int t = 0; added <= ResourceFork::kMaxResources; ++t) {
        const QString type = QStringLiteral("m%1").arg(t, 3, 10, QLatin1Char('0'));
        for (int id = -32768; id <= 32767 && added <= ResourceFork::kMaxResources; ++id, ++added)
            fork->AddResource(one, type, int16_t(id));
    }
    EXPECT_THROW(fork->ToBytes(), FormatError);
    // ToBytes throws, while Close turns the same failure into false and a message in LastError.
    // The file keeps its old bytes and gains no neighbour.
    EXPECT_FALSE(fork->Close());
    EXPECT_TRUE(fork->LastError().contains("too many")) << fork->LastError().toStdString();
    EXPECT_EQ(readFile(doc), old);
    EXPECT_EQ(folderEntries(), QStringList{"doc.qld"});
}

TEST_F(ResourceForkTest, AFailedExtendedSaveLeavesThePreviousFileIntact) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource-extended.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Open(FolderItem(doc));
    ASSERT_TRUE(fork);
    // 6000 more references push the store past the classic limit, so the failing save and the
    // later successful one both write the extended layout.
    for (int i = 0; i < 6000; ++i) fork->AddResource("x", "many", int16_t(i));
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    const bool saved = fork->Save();
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(doc), old);
    EXPECT_EQ(folderEntries(), QStringList{"doc.qld"});
    // The failed save kept the store's contents, so closing it once the fault is gone writes the
    // old resource along with the 6000 new ones.
    ASSERT_TRUE(fork->Close());
    auto back = ResourceFork::Open(FolderItem(doc));
    EXPECT_EQ(back->ResourceCount("many"), 6000);
    EXPECT_EQ(back->GetResource("TEXT", 128), QByteArray("abc"));
}

}  // namespace
