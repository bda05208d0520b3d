#include "framework/AliasRecord.h"
#include "framework/Failure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

#include "support/TestSupport.h"

using framework::FolderItem;
namespace AliasRecord = framework::AliasRecord;

namespace {

TEST(AliasRecord, OurRecordRoundTripsAndHasItsLayout) {
    const FolderItem folder(QStringLiteral(u"/home/me/Images/Été 2024"));
    const QByteArray record = AliasRecord::Encode(folder);
    const QByteArray path = QStringLiteral(u"/home/me/Images/Été 2024").toUtf8();
    QByteArray expected("QPal\x00\x01", 6);
    expected.append(char(0)).append(char(0)).append(char(0)).append(char(path.size()));
    expected.append(path);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(AliasRecord::Decode(record), folder);
    EXPECT_TRUE(AliasRecord::Encode(FolderItem()).isEmpty());
}

TEST(AliasRecord, GarbageDecodesToNil) {
    const QByteArray good = AliasRecord::Encode(FolderItem("/tmp/x"));
    const QList<QByteArray> bad = {
        QByteArray(),
        QByteArray("QPal"),
        good.left(good.size() - 1),                               // truncated
        good + "more",                                            // length disagrees
        QByteArray("QPal\x00\x03\x00\x00\x00\x02/x", 12),         // unknown version
        QByteArray("QPal\x00\x02\x00\x00\x00\x02/x", 12),         // second version without its identity
        QByteArray("QPal\x00\x01\x00\x00\x00\x01x", 11),          // not absolute
        QByteArray("QPal\x00\x01\x00\x00\x00\x03/\xFF\xFE", 13),  // not UTF-8
        QByteArray("QPal\x00\x01\x00\x00\x00\x03/a\n", 13),       // control character
        QByteArray("just some text"),
    };
    for (const QByteArray& b : bad) EXPECT_TRUE(AliasRecord::Decode(b).IsNil()) << b.toHex().constData();
    QRandomGenerator rng(3);
    for (int i = 0; i < 500; ++i) {
        QByteArray junk(1 + rng.bounded(400), '\0');
        for (char& c : junk) c = char(rng.bounded(256));
        junk[0] = char(0x80 | rng.bounded(128));  // never the start of a text path
        EXPECT_TRUE(AliasRecord::Decode(junk).IsNil()) << i;
    }
}

// A record made with the item's identity answers, when resolved, whether
// the item at its path is still that item; records without one (older
// ones, the Mac's) keep resolving by their path.
TEST(AliasRecord, ResolveTellsTheItemFromAnotherMadeAtItsPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.path() + QStringLiteral("/photo.jpg");
    const QString moved = dir.path() + QStringLiteral("/moved.jpg");
    struct Case {
        const char* what;
        std::function<void()> after;  // what happens to the item once the records are made
        AliasRecord::Target withIdentity;
    };
    const Case cases[] = {
        {"left in place", [] {}, AliasRecord::Target::Same},
        {"written again in place", [&] { ASSERT_TRUE(testsupport::writeFile(photo, "more bytes")); },
         AliasRecord::Target::Same},
        {"moved away", [&] { ASSERT_TRUE(QFile::rename(photo, moved)); }, AliasRecord::Target::Missing},
        {"moved away, another file made at its path",
         [&] {
             ASSERT_TRUE(QFile::rename(photo, moved));
             ASSERT_TRUE(testsupport::writeFile(photo, "another picture"));
         },
         AliasRecord::Target::Replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(photo);
        QFile::remove(moved);
        ASSERT_TRUE(testsupport::writeFile(photo, "picture"));
        const QByteArray kept = AliasRecord::EncodeWithIdentity(FolderItem(photo));
        const QByteArray older = AliasRecord::Encode(FolderItem(photo));
        c.after();
        const AliasRecord::Resolution resolved = AliasRecord::Resolve(kept);
        EXPECT_EQ(resolved.item, FolderItem(photo));
        EXPECT_EQ(resolved.target, c.withIdentity);
        EXPECT_EQ(AliasRecord::Decode(kept), FolderItem(photo));
        const AliasRecord::Resolution byPath = AliasRecord::Resolve(older);
        EXPECT_EQ(byPath.item, FolderItem(photo));
        EXPECT_EQ(byPath.target, c.withIdentity == AliasRecord::Target::Missing ? AliasRecord::Target::Missing
                                                                                : AliasRecord::Target::Unchecked);
    }
    // An item that does not exist gets a record of its path alone.
    EXPECT_EQ(AliasRecord::EncodeWithIdentity(FolderItem(dir.path() + QStringLiteral("/none"))),
              AliasRecord::Encode(FolderItem(dir.path() + QStringLiteral("/none"))));
    EXPECT_TRUE(AliasRecord::Resolve(QByteArray("garbage")).item.IsNil());
}

// A version 2 record of the Mac's Alias Manager, built by hand: 150 bytes of
// fixed part, then tagged data (tag, length, bytes padded to even), ended by -1.
QByteArray macAlias(const QList<std::pair<int, QByteArray>>& tags) {
    QByteArray r(150, '\0');
    r[7] = 2;  // version
    for (const auto& [tag, data] : tags) {
        r.append(char((tag >> 8) & 0xFF)).append(char(tag & 0xFF));
        r.append(char((data.size() >> 8) & 0xFF)).append(char(data.size() & 0xFF));
        r.append(data);
        if (data.size() & 1) r.append('\0');
    }
    r.append('\xFF').append('\xFF').append('\0').append('\0');
    r[4] = char((r.size() >> 8) & 0xFF);
    r[5] = char(r.size() & 0xFF);
    return r;
}

TEST(AliasRecord, MacRecordsGiveTheirPathInPOSIXForm) {
    // With a POSIX path (tag 18) on the startup volume (tag 19 "/").
    EXPECT_EQ(AliasRecord::Decode(
                  macAlias({{2, "Macintosh HD:Users:bob:Pictures:Trip"}, {18, "/Users/bob/Pictures/Trip"}, {19, "/"}}))
                  .AbsolutePath(),
              QStringLiteral("/Users/bob/Pictures/Trip"));
    // Only the HFS path (tag 2): converted, a "/" inside a name becoming ":".
    EXPECT_EQ(AliasRecord::Decode(macAlias({{2, "Macintosh HD:Users:bob:Fotos 1/2"}})).AbsolutePath(),
              QStringLiteral("/Users/bob/Fotos 1:2"));
    // A tag running past the record's end.
    QByteArray broken = macAlias({{2, "Macintosh HD:Users:bob"}});
    broken[153] = char(0x7F);
    EXPECT_TRUE(AliasRecord::Decode(broken).IsNil());
    // An HFS path that would climb out of its folders.
    EXPECT_TRUE(AliasRecord::Decode(macAlias({{2, "Disk:Users:..:etc"}})).IsNil());
}

TEST(AliasRecord, BareColonPathsAreConverted) {
    EXPECT_EQ(AliasRecord::Decode("Macintosh HD:Users:bob:Pictures:").AbsolutePath(),
              QStringLiteral("/Users/bob/Pictures"));
    EXPECT_TRUE(AliasRecord::Decode(":relative").IsNil());
}

// Paths nested beyond 512 levels are refused in every form of record.
TEST(AliasRecord, PathsDeeperThan512LevelsAreDamagedRecords) {
    auto posix = [](int levels) {
        QString path;
        for (int i = 0; i < levels; ++i) path += QStringLiteral("/d");
        return path;
    };
    for (const int levels : {511, 512, 513, 40000}) {
        SCOPED_TRACE(levels);
        const bool kept = levels <= 512;
        const QString path = posix(levels);
        const QByteArray ours = AliasRecord::Encode(FolderItem(path));
        EXPECT_EQ(AliasRecord::Decode(ours).IsNil(), !kept);
        if (kept) {
            EXPECT_EQ(AliasRecord::Decode(ours).AbsolutePath(), path);
        }
        if (levels <= 16000) {  // a Mac record holds at most 64 KB
            EXPECT_EQ(AliasRecord::Decode(macAlias({{18, path.toUtf8()}, {19, "/"}})).IsNil(), !kept);
        }
        QByteArray hfs("Macintosh HD");
        for (int i = 0; i < levels; ++i) hfs += ":d";
        if (hfs.size() <= 4096) {
            EXPECT_EQ(AliasRecord::Decode(hfs).IsNil(), !kept);
        }
    }
}

}  // namespace
