#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/ResourceFork.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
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
    const QByteArray text = readFile(testsupport::testDataPath("framework/data/" + name));
    EXPECT_FALSE(text.isEmpty()) << name.toStdString();
    QByteArray out;
    for (QByteArray line : text.split('\n')) {
        if (const qsizetype hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
        qsizetype i = 0;
        while (i < line.size()) {
            if (line.at(i) == ' ' || line.at(i) == '\t' || line.at(i) == '\r') {
                ++i;
            } else if (line.at(i) == '"') {
                const qsizetype end = line.indexOf('"', i + 1);
                out.append(QString::fromUtf8(line.mid(i + 1, end - i - 1)).toLatin1());
                i = end + 1;
            } else {
                qsizetype end = i;
                while (end < line.size() && line.at(end) != ' ' && line.at(end) != '\t') ++end;
                const QByteArray token = line.mid(i, end - i);
                const QList<QByteArray> parts = token.split('*');
                bool ok = false;
                const int byte = parts.at(0).toInt(&ok, 16);
                EXPECT_TRUE(ok && parts.at(0).size() == 2) << token.constData();
                const int repeat = parts.size() > 1 ? parts.at(1).toInt() : 1;
                out.append(QByteArray(repeat, char(byte)));
                i = end;
            }
        }
    }
    return out;
}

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
    ASSERT_EQ(golden.size(), 82 + 316);
    const FolderItem file(path("doc.qld"));
    auto fork = ResourceFork::Create(file, "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    fork->AddResource("abc", "TEXT", 128, "Hi");
    ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();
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
    EXPECT_EQ(fork->GetNamedResource("TEXT", "hi"), QByteArray("abc"));
    EXPECT_EQ(fork->GetResource("TEXT", 129), QByteArray());
    EXPECT_EQ(fork->GetResource("NONE", 128), QByteArray());
}

TEST_F(ResourceForkTest, ReadsABareResourceFork) {
    const QByteArray bare = loadHex("bare-fork.hex");
    ASSERT_EQ(bare.size(), 358);
    auto fork = ResourceFork::FromBytes(bare);
    EXPECT_EQ(fork->TypeCount(), 2);
    EXPECT_EQ(fork->ResourceType(1), QStringLiteral("STR "));
    EXPECT_EQ(fork->ResourceType(2), QStringLiteral("PICT"));
    EXPECT_EQ(fork->GetResource("STR ", 1), QByteArray("x"));
    EXPECT_EQ(fork->ResourceCount("PICT"), 2);
    EXPECT_EQ(fork->ResourceID("PICT", 1), -3);
    EXPECT_EQ(fork->ResourceID("PICT", 2), 5);
    EXPECT_EQ(fork->ResourceName("PICT", 1), QStringLiteral(u"Été"));
    EXPECT_EQ(fork->ResourceName("PICT", 2), QString());
    EXPECT_EQ(fork->GetNamedResource("PICT", QStringLiteral(u"été")), QByteArray("n"));
    EXPECT_EQ(fork->GetResource("PICT", 5), QByteArray("pp"));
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
    EXPECT_EQ(before.mid(before.size() - 4), QByteArray("\x03\xC9\x74\xE9", 4));
    EXPECT_EQ(ResourceFork::FromBytes(fork->ToBytes())->ResourceName("PICT", 1), QStringLiteral(u"Été"));

    QByteArray longName(200, char(0xE9));
    QByteArray withLong = bare;
    withLong.replace(withLong.size() - 4, 4, QByteArray(1, char(200)) + longName);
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
            fork->AddResource(data, type, int16_t(i), type == "imgs" ? QStringLiteral(u"photo %1 été.jpg").arg(i) : QString());
        }
    }
    ASSERT_TRUE(fork->Close()) << fork->LastError().toStdString();

    auto back = ResourceFork::Open(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MacType(), QStringLiteral("QuLd"));
    EXPECT_EQ(back->MacCreator(), QStringLiteral("QuLa"));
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
            ASSERT_EQ(back->ResourceID(type, i + 1), i);
            ASSERT_EQ(back->GetResource(type, int16_t(i)), fork->GetResource(type, int16_t(i))) << type.toStdString() << i;
        }
    }
    EXPECT_EQ(back->ResourceName("imgs", 12), QStringLiteral(u"photo 11 été.jpg"));
    EXPECT_EQ(back->GetNamedResource("imgs", QStringLiteral(u"PHOTO 7 ÉTÉ.JPG")), QByteArray("imgs-7"));
    EXPECT_EQ(back->GetResource("mini", 299).size(), 1299);
    if (!FolderItem(file).FinderInfo().isEmpty()) {
        EXPECT_EQ(file.MacType(), QStringLiteral("QuLd"));
        EXPECT_EQ(file.MacCreator(), QStringLiteral("QuLa"));
    }
}

TEST_F(ResourceForkTest, AddReplacesAndRemoveDropsEmptyTypes) {
    auto fork = ResourceFork::FromBytes(loadHex("one-resource.hex"));
    fork->AddResource("new", "TEXT", 128, "Other");
    EXPECT_EQ(fork->ResourceCount("TEXT"), 1);
    EXPECT_EQ(fork->GetResource("TEXT", 128), QByteArray("new"));
    EXPECT_EQ(fork->ResourceName("TEXT", 1), QStringLiteral("Other"));
    EXPECT_TRUE(fork->RemoveResource("TEXT", 128));
    EXPECT_FALSE(fork->RemoveResource("TEXT", 128));
    EXPECT_EQ(fork->TypeCount(), 0);
    // An empty store still writes and reads back.
    auto empty = ResourceFork::FromBytes(fork->ToBytes());
    EXPECT_EQ(empty->TypeCount(), 0);
    EXPECT_EQ(empty->MacCreator(), QStringLiteral("QuLa"));
}

TEST_F(ResourceForkTest, RefusesBadTypesAndOverlongNames) {
    auto fork = ResourceFork::FromBytes(loadHex("one-resource.hex"));
    EXPECT_THROW(fork->AddResource("x", "TOOLONG", 1), framework::OutOfBoundsException);
    EXPECT_THROW(fork->AddResource("x", "abc", 1), framework::OutOfBoundsException);
    EXPECT_THROW(fork->AddResource("x", "TEXT", 1, QString(200, QChar(0xE9))), framework::OutOfBoundsException);
    fork->AddResource("x", "TEXT", 1, QString(255, QChar('n')));
    EXPECT_EQ(ResourceFork::FromBytes(fork->ToBytes())->ResourceNameOf("TEXT", 1), QString(255, QChar('n')));
}

TEST_F(ResourceForkTest, TruncatedEmptyAndGarbageInputIsRefusedClearly) {
    for (const QByteArray& valid : {loadHex("one-resource.hex"), loadHex("bare-fork.hex")}) {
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
        QByteArray garbage(1 + rng.bounded(4096), '\0');
        for (char& c : garbage) c = char(rng.bounded(256));
        EXPECT_THROW(ResourceFork::FromBytes(garbage), FormatError) << round;
    }
    // Damaged bytes inside a valid file: read or refused, never anything else.
    const QByteArray valid = loadHex("bare-fork.hex");
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = valid;
        for (int k = 0; k < 3; ++k) damaged[rng.bounded(int(valid.size()))] = char(rng.bounded(256));
        try {
            auto fork = ResourceFork::FromBytes(damaged);
            for (int t = 1; t <= fork->TypeCount(); ++t) fork->ResourceCount(fork->ResourceType(t));
        } catch (const FormatError&) {
        }
    }

    ASSERT_TRUE(writeFile(path("empty.qld"), QByteArray()));
    try {
        ResourceFork::Open(FolderItem(path("empty.qld")));
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const FormatError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("empty.qld")) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("empty")) << e.what();
    }
}

TEST_F(ResourceForkTest, MissingFilesAndFoldersGiveNoStore) {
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
    EXPECT_EQ(ResourceFork::Open(FolderItem(path("new.qld")))->TypeCount(), 0);
}

TEST_F(ResourceForkTest, FailedSaveLeavesThePreviousFileIntact) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Open(FolderItem(doc));
    ASSERT_TRUE(fork);
    fork->AddResource(QByteArray(100000, 'z'), "mini", 1);

    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    const bool saved = fork->Save();
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fork->LastError().isEmpty());
    EXPECT_TRUE(fork->Modified());
    EXPECT_EQ(readFile(doc), old);
    EXPECT_EQ(folderEntries(), QStringList{"doc.qld"});

    if (::geteuid() != 0) {  // permissions do not stop root
        ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(fork->Save());
        ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        EXPECT_EQ(readFile(doc), old);
    }
    // Once the disk accepts it, the same store saves.
    EXPECT_TRUE(fork->Close());
    EXPECT_EQ(ResourceFork::Open(FolderItem(doc))->GetResource("mini", 1).size(), 100000);
}

TEST_F(ResourceForkTest, MoreThanTheMapCanHoldIsRefusedWithoutHarm) {
    const QString doc = path("doc.qld");
    const QByteArray old = loadHex("one-resource.hex");
    ASSERT_TRUE(writeFile(doc, old));
    auto fork = ResourceFork::Create(FolderItem(doc), "QuLd", "QuLa");
    ASSERT_TRUE(fork);
    for (int i = 0; i < 6000; ++i) fork->AddResource("x", "many", int16_t(i));
    EXPECT_THROW(fork->ToBytes(), FormatError);
    EXPECT_FALSE(fork->Close());
    EXPECT_TRUE(fork->LastError().contains("too many")) << fork->LastError().toStdString();
    EXPECT_EQ(readFile(doc), old);
}

}  // namespace
