// The creator-code job: creator codes in the Finder-info attribute of the
// pictures and movies, types, contents and other files left alone.
#include "JobsFixture.h"

#include "framework/AtomicFile.h"

#include "jobs/ModifyCreator.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr const char* kAttr = "user.com.apple.FinderInfo";

// The raw 32 bytes of the attribute, empty when the file has none.
QByteArray RawFinderInfo(const QString& path) {
    char info[32];
    const ssize_t got = ::getxattr(QFile::encodeName(path).constData(), kAttr, info, sizeof info);
    return got == 32 ? QByteArray(info, 32) : QByteArray();
}

// The creator bytes 4..7, four NULs when there is no attribute.
QByteArray CreatorBytes(const QString& path) {
    const QByteArray info = RawFinderInfo(path);
    return info.isEmpty() ? QByteArray(4, '\0') : info.mid(4, 4);
}

bool SetRawFinderInfo(const QString& path, const QByteArray& info) {
    return ::setxattr(QFile::encodeName(path).constData(), kAttr, info.constData(), 32, 0) == 0;
}

// Finder info with a type, a creator and Finder flags (bytes 8 and 9).
QByteArray FinderInfoOf(const char* type, const char* creator) {
    QByteArray info(32, '\0');
    info.replace(0, 4, QByteArray(type, 4));
    info.replace(4, 4, QByteArray(creator, 4));
    info[8] = char(0x01);
    info[9] = char(0x40);
    return info;
}

class ModifyCreatorTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 60, 40));
        ASSERT_TRUE(testsupport::makePicture(path("b.png"), 30, 30));
        ASSERT_TRUE(write("c.mov", "not really a movie"));
        ASSERT_TRUE(write("notes.txt", "some notes"));
        ASSERT_TRUE(QDir().mkpath(path("sub")));
        ASSERT_TRUE(testsupport::makePicture(path("sub/d.jpg"), 20, 20));
        if (::setxattr(QFile::encodeName(path("notes.txt")).constData(), "user.quillary.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "this file system refuses user extended attributes: " << std::strerror(errno);
        ::removexattr(QFile::encodeName(path("notes.txt")).constData(), "user.quillary.probe");
    }
    void Change(const QString& code, const framework::FolderItem& target) {
        RizadiInterface::MakeChangeCreator(target, code);
        ASSERT_TRUE(WaitForJobs());
    }
    void Change(const QString& code) { Change(code, folder()); }
};

}  // namespace

TEST_F(ModifyCreatorTest, SetsTheCreatorOfEveryAcceptedFileAndNothingElse) {
    ASSERT_TRUE(SetRawFinderInfo(path("a.jpg"), FinderInfoOf("JPEG", "ogle")));
    const auto before = Snapshot(pics);

    Change(QStringLiteral("8BIM"));

    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("8BIM"));
    EXPECT_EQ(CreatorBytes(path("b.png")), QByteArray("8BIM"));
    EXPECT_EQ(CreatorBytes(path("c.mov")), QByteArray("8BIM"));  // movies too
    // Type and Finder flags of a.jpg kept; b.png had no type and has none.
    QByteArray expected = FinderInfoOf("JPEG", "8BIM");
    EXPECT_EQ(RawFinderInfo(path("a.jpg")), expected);
    EXPECT_EQ(RawFinderInfo(path("b.png")).left(4), QByteArray(4, '\0'));
    // Not a picture, in a sub-folder, or a folder: untouched.
    EXPECT_TRUE(RawFinderInfo(path("notes.txt")).isEmpty());
    EXPECT_TRUE(RawFinderInfo(path("sub/d.jpg")).isEmpty());
    EXPECT_TRUE(RawFinderInfo(path("sub")).isEmpty());
    EXPECT_EQ(Snapshot(pics), before);  // contents unchanged

    EXPECT_EQ(notices, QStringList{QStringLiteral("Creators changed")});
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(port.modified);
    EXPECT_FALSE(port.progressVisible);
    // The working pass runs against the number of entries looked at (five).
    ASSERT_FALSE(port.maxima.empty());
    EXPECT_EQ(port.maxima.back(), 5);
}

TEST_F(ModifyCreatorTest, EmptyCodeClearsTheCreatorAndKeepsTheType) {
    ASSERT_TRUE(SetRawFinderInfo(path("a.jpg"), FinderInfoOf("JPEG", "ABCD")));
    QByteArray creatorOnly(32, '\0');
    creatorOnly.replace(4, 4, "ABCD");
    ASSERT_TRUE(SetRawFinderInfo(path("b.png"), creatorOnly));

    Change(QString());

    QByteArray expected = FinderInfoOf("JPEG", "ABCD");
    expected.replace(4, 4, QByteArray(4, '\0'));
    EXPECT_EQ(RawFinderInfo(path("a.jpg")), expected);
    EXPECT_EQ(CreatorBytes(path("b.png")), QByteArray(4, '\0'));
    EXPECT_EQ(framework::FolderItem(path("b.png")).MacCreator(), QString());
    EXPECT_EQ(notices, QStringList{QStringLiteral("Creators changed")});
}

TEST_F(ModifyCreatorTest, OnlyTheCheckedItemsOfTheDocumentFolder) {
    MakeDocument({"a.jpg", "b.png", "c.mov"}, {true, false, true});
    Change(QStringLiteral("prvw"));
    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("prvw"));
    EXPECT_EQ(CreatorBytes(path("b.png")), QByteArray(4, '\0'));
    EXPECT_EQ(CreatorBytes(path("c.mov")), QByteArray("prvw"));
    EXPECT_EQ(notices.count(QStringLiteral("Creators changed")), 1);
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ModifyCreatorTest, CodesOfOtherLengthsAreBroughtToFourCharacters) {
    const struct {
        QString code;
        QString field;
    } cases[] = {
        {QStringLiteral("ttxt"), QStringLiteral("ttxt")},
        {QStringLiteral("toolong"), QStringLiteral("tool")},
        {QStringLiteral("ab"), QStringLiteral("ab  ")},
        {QStringLiteral("x"), QStringLiteral("x   ")},
        {QString::fromUtf8("\xC3\xA9\xE2\x9C\x93xy"), QString::fromUtf8("\xC3\xA9?xy")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(ModifyCreator::CreatorField(c.code), c.field) << c.code.toStdString();

    Change(QStringLiteral("PDFfile"));
    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("PDFf"));
    Change(QStringLiteral("MP"));
    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("MP  "));
    Change(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("\xE9t\xE9 "));
}

TEST_F(ModifyCreatorTest, FolderWithoutAcceptedFilesGetsOnlyTheNotice) {
    const QString empty = tmp.path() + QStringLiteral("/Empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(testsupport::writeFile(empty + QStringLiteral("/readme.txt"), "text"));
    Change(QStringLiteral("8BIM"), framework::FolderItem(empty));
    EXPECT_TRUE(RawFinderInfo(empty + QStringLiteral("/readme.txt")).isEmpty());
    EXPECT_EQ(notices, QStringList{QStringLiteral("Creators changed")});
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(ModifyCreatorTest, NilFolderIsReportedWithTheJobsCode) {
    Change(QStringLiteral("8BIM"), framework::FolderItem());
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].startsWith(QStringLiteral("An error has occured (MODCRE)")))
        << port.reports[0].toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(port.progressVisible);
}

// A file that refuses the attribute (a read-only folder, a full disk) does
// not stop the job; it is named in the report, and no notice says that the
// creators changed.
TEST_F(ModifyCreatorTest, AFileThatRefusesTheAttributeIsNamedAndNoNoticeIsPosted) {
    struct Case {
        const char* what;
        QStringList refused;
    };
    const Case cases[] = {
        {"one file refuses", {"a.jpg"}},
        {"every file refuses, as in a read-only folder", {"a.jpg", "b.png", "c.mov"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"a.jpg", "b.png", "c.mov"})
            ::removexattr(QFile::encodeName(path(QString::fromLatin1(name))).constData(), kAttr);
        port.reports.clear();
        notices.clear();
        QStringList refused;
        for (const QString& name : c.refused) refused << path(name);
        framework::SetAtomicWriteFaultForTesting([refused](const QString& target) { return refused.contains(target); });
        Change(QStringLiteral("8BIM"));
        framework::SetAtomicWriteFaultForTesting({});
        EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(',')).toStdString();
        ASSERT_EQ(port.reports.size(), 1);
        const QString report = port.reports[0];
        EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (MODCRE)"))) << report.toStdString();
        for (const char* name : {"a.jpg", "b.png", "c.mov"}) {
            const bool refusedHere = c.refused.contains(QString::fromLatin1(name));
            EXPECT_EQ(report.contains(QStringLiteral("\n%1: ").arg(QString::fromLatin1(name))), refusedHere)
                << name << ": " << report.toStdString();
            EXPECT_EQ(CreatorBytes(path(QString::fromLatin1(name))),
                      refusedHere ? QByteArray(4, '\0') : QByteArray("8BIM"))
                << name;
        }
        EXPECT_TRUE(report.contains(QStringLiteral("No space left on device"))) << report.toStdString();
    }
}

// Pictures that are links to files elsewhere, as a gallery made of another
// folder's photographs has them: a symbolic link, a second name of a file
// (a hard link), a link to a link. The creator is never written through
// one: each is passed over and named, the file it leads to keeps its bytes
// and every attribute, and no notice says the creators changed; the other
// pictures get theirs. The same as root and as a user.
TEST_F(ModifyCreatorTest, NothingOutsideChangesThroughAPictureThatIsALink) {
    const QString outside = tmp.path() + QStringLiteral("/Outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const struct Case {
        const char* picture;  // in the picture folder
        const char* target;   // in the folder outside
        const char* kind;     // "symbolic", "hard", "chain"
        const char* why;
    } cases[] = {
        {"s.jpg", "one.jpg", "symbolic", "is a symbolic link"},
        {"h.jpg", "two.jpg", "hard", "has another name too (a hard link)"},
        {"h2.png", "three.png", "hard", "has another name too (a hard link)"},
        {"c.jpg", "four.jpg", "chain", "is a symbolic link"},
    };
    for (const Case& c : cases) {
        const QString target = outside + QLatin1Char('/') + QLatin1String(c.target);
        ASSERT_TRUE(testsupport::makePicture(target, 40, 30));
        ASSERT_TRUE(SetRawFinderInfo(target, FinderInfoOf("JPEG", "ogle")));
        const QByteArray from = QFile::encodeName(target), to = QFile::encodeName(path(QLatin1String(c.picture)));
        if (QByteArray(c.kind) == "hard") {
            ASSERT_EQ(::link(from.constData(), to.constData()), 0);
        } else if (QByteArray(c.kind) == "symbolic") {
            ASSERT_EQ(::symlink(from.constData(), to.constData()), 0);
        } else {
            const QByteArray middle = QFile::encodeName(outside + QStringLiteral("/middle.jpg"));
            ASSERT_EQ(::symlink(from.constData(), middle.constData()), 0);
            ASSERT_EQ(::symlink(middle.constData(), to.constData()), 0);
        }
    }
    // What is outside, each file with its attribute.
    const auto outsideNow = [&] {
        QMap<QString, QByteArray> files = Snapshot(outside);
        for (auto it = files.begin(); it != files.end(); ++it) it.value() += "|" + RawFinderInfo(outside + '/' + it.key());
        return files;
    };
    const auto before = outsideNow();

    Change(QStringLiteral("8BIM"));

    EXPECT_EQ(outsideNow(), before);
    EXPECT_EQ(CreatorBytes(path("a.jpg")), QByteArray("8BIM"));
    EXPECT_EQ(CreatorBytes(path("b.png")), QByteArray("8BIM"));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(port.reports.size(), 1);
    const QString report = port.reports[0];
    EXPECT_TRUE(report.startsWith(QStringLiteral("An error has occured (MODCRE)|These files kept their creator:")))
        << report.toStdString();
    for (const Case& c : cases) {
        EXPECT_TRUE(report.contains(QStringLiteral("\n%1: \"%2\" %3").arg(QLatin1String(c.picture),
                                                                          path(QLatin1String(c.picture)),
                                                                          QLatin1String(c.why))))
            << c.picture << ": " << report.toStdString();
    }
    EXPECT_FALSE(report.contains(QStringLiteral("a.jpg"))) << report.toStdString();
    testsupport::ranWherePermissionsBind();
}
