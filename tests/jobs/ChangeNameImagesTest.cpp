// The rename job: numbering, descriptions moving with the files, and names
// that are taken.
#include "JobsFixture.h"

#include "jobs/ChangeNameImages.h"
#include "jobs/JobLaunchers.h"
#include "plist/plistFile.h"

#include <functional>
#include <utility>

using framework::FolderItem;

class ChangeNameImagesTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        RizadiStrings::NumChiffres = 2;
        RizadiStrings::StartNumbering = 1;
    }

    // Writes descriptions.plist by hand: name -> description.
    void WriteDescriptions(const QList<QPair<QString, QString>>& entries)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& e : entries)
            xml += "\t<key>" + e.first.toUtf8() + "</key>\n\t<string>" + e.second.toUtf8() + "</string>\n";
        xml += "</dict>\n</plist>\n";
        ASSERT_TRUE(write(QStringLiteral("descriptions.plist"), xml));
    }

    QString DescriptionOf(const QString& name)
    {
        plist list(path(QStringLiteral("descriptions.plist")));
        if (!list.root->FindChild(name) && list.root->GetType(name).isEmpty())
            return QStringLiteral("<missing>");
        return list.root->GetString(name, QStringLiteral("<missing>"));
    }

    void Rename(const QString& base)
    {
        RizadiInterface::MakeNames(folder(), base);
        ASSERT_TRUE(WaitForJobs());
    }
};

TEST_F(ChangeNameImagesTest, NumbersInListOrderAndMovesDescriptions)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.png", "B"));
    ASSERT_TRUE(write("c.mov", "C"));
    ASSERT_TRUE(write("notes.txt", "N"));
    WriteDescriptions({{"a.jpg", "First"}, {"c.mov", "Third & last"}});
    Rename(QStringLiteral("Holiday"));
    EXPECT_EQ(read("Holiday01.jpg"), QByteArray("A"));
    EXPECT_EQ(read("Holiday02.png"), QByteArray("B"));
    EXPECT_EQ(read("Holiday03.mov"), QByteArray("C"));
    EXPECT_EQ(read("notes.txt"), QByteArray("N"));
    EXPECT_FALSE(exists("a.jpg"));
    EXPECT_EQ(DescriptionOf("Holiday01.jpg"), QStringLiteral("First"));
    EXPECT_EQ(DescriptionOf("Holiday02.png"), QString());
    EXPECT_EQ(DescriptionOf("Holiday03.mov"), QStringLiteral("Third & last"));
    // The old names' entries stay, and a name without one gains an empty one.
    EXPECT_EQ(DescriptionOf("a.jpg"), QStringLiteral("First"));
    EXPECT_EQ(DescriptionOf("b.png"), QString());
    EXPECT_EQ(notices, QStringList{QStringLiteral("Images renamed")});
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(port.reports.isEmpty());
}

TEST_F(ChangeNameImagesTest, NumberTextTable)
{
    struct Case {
        qint32 digits;
        qint64 k;
        const char* expected;
    };
    const Case cases[] = {{2, 1, "01"}, {2, 100, "100"}, {3, 7, "007"}, {1, 5, "5"}, {0, 5, "5"}, {-3, 12, "12"},
                          {4, 12345, "12345"}};
    for (const Case& c : cases)
        EXPECT_EQ(ChangeNameImages::NumberText(c.digits, c.k), QString::fromLatin1(c.expected))
            << c.digits << " " << c.k;
}

TEST_F(ChangeNameImagesTest, EmptyBaseNoDotAndStartNumber)
{
    RizadiStrings::StartNumbering = 9;
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    Rename(QString());
    EXPECT_EQ(read("09.jpg"), QByteArray("A"));
    EXPECT_EQ(read("10.jpg"), QByteArray("B"));
}

TEST_F(ChangeNameImagesTest, OnlyCheckedItemsOfTheDocumentFolder)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    ASSERT_TRUE(write("c.jpg", "C"));
    MakeDocument({"c.jpg", "a.jpg", "b.jpg"}, {true, false, true});
    Rename(QStringLiteral("P"));
    EXPECT_EQ(read("P01.jpg"), QByteArray("C"));
    EXPECT_EQ(read("P02.jpg"), QByteArray("B"));
    EXPECT_EQ(read("a.jpg"), QByteArray("A"));
}

TEST_F(ChangeNameImagesTest, NameTakenByAnotherFileIsRefusedNotOverwritten)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    ASSERT_TRUE(write("P02.jpg", "unchecked picture"));
    WriteDescriptions({{"b.jpg", "bee"}, {"P02.jpg", "keep me"}});
    MakeDocument({"a.jpg", "b.jpg", "P02.jpg"}, {true, true, false});
    Rename(QStringLiteral("P"));
    EXPECT_EQ(read("P01.jpg"), QByteArray("A"));
    EXPECT_EQ(read("b.jpg"), QByteArray("B"));          // refused: keeps its name
    EXPECT_EQ(read("P02.jpg"), QByteArray("unchecked picture"));
    EXPECT_EQ(DescriptionOf("P02.jpg"), QStringLiteral("keep me"));
    EXPECT_EQ(DescriptionOf("b.jpg"), QStringLiteral("bee"));
    // No file of the folder is lost or left under a private name.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(ChangeNameImagesTest, EarlierRunsNamesMetInAnotherOrder)
{
    // An earlier run's names, and a new picture that sorts before them.
    ASSERT_TRUE(write("H01.jpg", "one"));
    ASSERT_TRUE(write("H02.jpg", "two"));
    ASSERT_TRUE(write("0new.jpg", "new"));
    WriteDescriptions({{"H01.jpg", "d1"}, {"H02.jpg", "d2"}, {"0new.jpg", "d0"}});
    Rename(QStringLiteral("H"));
    EXPECT_EQ(read("H01.jpg"), QByteArray("new"));
    EXPECT_EQ(read("H02.jpg"), QByteArray("one"));
    EXPECT_EQ(read("H03.jpg"), QByteArray("two"));
    EXPECT_EQ(DescriptionOf("H01.jpg"), QStringLiteral("d0"));
    EXPECT_EQ(DescriptionOf("H02.jpg"), QStringLiteral("d1"));
    EXPECT_EQ(DescriptionOf("H03.jpg"), QStringLiteral("d2"));
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(ChangeNameImagesTest, SameRunTwiceChangesNothing)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.png", "B"));
    Rename(QStringLiteral("X"));
    const auto first = Snapshot(pics);
    Rename(QStringLiteral("X"));
    EXPECT_EQ(Snapshot(pics), first);
}

TEST_F(ChangeNameImagesTest, LongBaseIsCutForEveryFile)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpeg.png", "B"));
    const QString base(300, QLatin1Char('L'));
    Rename(base);
    // 254 - 2 digits = 252 for base, dot and extension: ".jpg" leaves 248.
    const QString cut(248, QLatin1Char('L'));
    EXPECT_EQ(read(cut + QStringLiteral("01.jpg")), QByteArray("A"));
    EXPECT_EQ(read(cut + QStringLiteral("02.png")), QByteArray("B"));
}

TEST_F(ChangeNameImagesTest, BaseWithASlashRenamesNothingOutOfTheFolder)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    Rename(QStringLiteral("sub/x"));
    EXPECT_EQ(read("a.jpg"), QByteArray("A"));
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
}

// A descriptions file that cannot be read, or is cut short, is reported and
// left as it is; the pictures are renamed all the same, though the notice
// that all went well is not posted (the descriptions did not follow).
TEST_F(ChangeNameImagesTest, UnreadableDescriptionsFileIsNotReplaced)
{
    const struct {
        const char* label;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"garbage", QByteArray("\x01\x02 not a list"), "could not be read"},
        {"cut short", QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "\t<key>a.jpg</key>\n\t<string>Alpha</string>\n"),
         "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString& name : QDir(pics).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(path(name)));
        port.reports.clear();
        notices.clear();
        ASSERT_TRUE(write("a.jpg", "A"));
        ASSERT_TRUE(write("descriptions.plist", c.bytes));
        Rename(QStringLiteral("R"));
        EXPECT_EQ(read("R01.jpg"), QByteArray("A"));
        EXPECT_EQ(read("descriptions.plist"), c.bytes);
        ASSERT_EQ(port.reports.size(), 1);
        EXPECT_TRUE(port.reports[0].contains(QStringLiteral("CHNMIM")));
        EXPECT_TRUE(port.reports[0].contains(QLatin1String(c.said))) << port.reports[0].toStdString();
        EXPECT_TRUE(notices.isEmpty());
    }
}

namespace {

// A window port that ends the running job at the first progress step taken
// once `when` holds.
class KillingPort : public jobtest::RecordingPort {
public:
    explicit KillingPort(std::function<bool()> when) : when_(std::move(when)) {}
    void setProgressValue(int value) override
    {
        RecordingPort::setProgressValue(value);
        if (!done_ && when_() && framework::Thread::Current()) {
            done_ = true;
            framework::Thread::Current()->Kill();
        }
    }

private:
    std::function<bool()> when_;
    bool done_ = false;
};

}  // namespace

TEST_F(ChangeNameImagesTest, JobEndedMidwayKeepsTheDescriptionsOfTheRenamesDone)
{
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    ASSERT_TRUE(write("c.jpg", "C"));
    WriteDescriptions({{"a.jpg", "da"}, {"b.jpg", "db"}, {"c.jpg", "dc"}});
    // Ended at the yield that follows the second rename: the progress step
    // of the second file comes once the first has its new name.
    KillingPort killer([this] { return exists(QStringLiteral("P01.jpg")); });
    RizadiInterface::SetWindowPort(&killer);
    Rename(QStringLiteral("P"));
    RizadiInterface::SetWindowPort(&port);
    EXPECT_EQ(read("P01.jpg"), QByteArray("A"));
    EXPECT_EQ(read("P02.jpg"), QByteArray("B"));
    EXPECT_EQ(read("c.jpg"), QByteArray("C"));  // put back under its own name
    EXPECT_EQ(DescriptionOf("P01.jpg"), QStringLiteral("da"));
    EXPECT_EQ(DescriptionOf("P02.jpg"), QStringLiteral("db"));
    EXPECT_EQ(DescriptionOf("c.jpg"), QStringLiteral("dc"));
    EXPECT_FALSE(exists("P03.jpg"));
    // No file left under a private name.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_TRUE(notices.isEmpty());
}
