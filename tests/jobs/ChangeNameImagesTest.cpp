// The rename job: numbering, descriptions moving with the files, and names
// that are taken.
#include "JobsFixture.h"

#include "framework/AtomicFile.h"
#include "framework/TemporaryFiles.h"
#include "jobs/ChangeNameImages.h"
#include "jobs/JobLaunchers.h"
#include "plist/ListLayouts.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"

#include <functional>
#include <utility>

using framework::FolderItem;

class ChangeNameImagesTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        RizadiStrings::NumChiffres = 2;
        RizadiStrings::StartNumbering = 1;
    }

    // Writes descriptions.plist by hand: name -> description.
    void WriteDescriptions(const QList<QPair<QString, QString>>& entries) {
        QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& e : entries)
            xml += "\t<key>" + e.first.toUtf8() + "</key>\n\t<string>" + e.second.toUtf8() + "</string>\n";
        xml += "</dict>\n</plist>\n";
        ASSERT_TRUE(write(QStringLiteral("descriptions.plist"), xml));
    }

    QString DescriptionOf(const QString& name) {
        plist list(path(QStringLiteral("descriptions.plist")));
        if (!list.root->FindChild(name) && list.root->GetType(name).isEmpty()) return QStringLiteral("<missing>");
        return list.root->GetString(name, QStringLiteral("<missing>"));
    }

    void Rename(const QString& base) {
        RizadiInterface::MakeNames(folder(), base);
        ASSERT_TRUE(WaitForJobs());
    }

    // In a folder of its own pictures (name -> bytes) and the descriptions
    // file `descriptions`, renames them "pic01"... with nothing reported or
    // posted before.
    void RenameWithDescriptions(const QList<QPair<QString, QByteArray>>& pictures, const QByteArray& descriptions) {
        for (const QString& name : QDir(pics).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(path(name)));
        port.reports.clear();
        notices.clear();
        for (const auto& [name, bytes] : pictures) ASSERT_TRUE(write(name, bytes));
        ASSERT_TRUE(write("descriptions.plist", descriptions));
        Rename(QStringLiteral("pic"));
    }
};

TEST_F(ChangeNameImagesTest, NumbersInListOrderAndMovesDescriptions) {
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

TEST_F(ChangeNameImagesTest, NumberTextTable) {
    struct Case {
        qint32 digits;
        qint64 k;
        const char* expected;
    };
    const Case cases[] = {{2, 1, "01"}, {2, 100, "100"}, {3, 7, "007"},      {1, 5, "5"},
                          {0, 5, "5"},  {-3, 12, "12"},  {4, 12345, "12345"}};
    for (const Case& c : cases)
        EXPECT_EQ(ChangeNameImages::NumberText(c.digits, c.k), QString::fromLatin1(c.expected))
            << c.digits << " " << c.k;
}

TEST_F(ChangeNameImagesTest, EmptyBaseNoDotAndStartNumber) {
    RizadiStrings::StartNumbering = 9;
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    Rename(QString());
    EXPECT_EQ(read("09.jpg"), QByteArray("A"));
    EXPECT_EQ(read("10.jpg"), QByteArray("B"));
}

TEST_F(ChangeNameImagesTest, OnlyCheckedItemsOfTheDocumentFolder) {
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    ASSERT_TRUE(write("c.jpg", "C"));
    MakeDocument({"c.jpg", "a.jpg", "b.jpg"}, {true, false, true});
    Rename(QStringLiteral("P"));
    EXPECT_EQ(read("P01.jpg"), QByteArray("C"));
    EXPECT_EQ(read("P02.jpg"), QByteArray("B"));
    EXPECT_EQ(read("a.jpg"), QByteArray("A"));
}

TEST_F(ChangeNameImagesTest, NameTakenByAnotherFileIsRefusedNotOverwritten) {
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpg", "B"));
    ASSERT_TRUE(write("P02.jpg", "unchecked picture"));
    WriteDescriptions({{"b.jpg", "bee"}, {"P02.jpg", "keep me"}});
    MakeDocument({"a.jpg", "b.jpg", "P02.jpg"}, {true, true, false});
    Rename(QStringLiteral("P"));
    EXPECT_EQ(read("P01.jpg"), QByteArray("A"));
    EXPECT_EQ(read("b.jpg"), QByteArray("B"));  // refused: keeps its name
    EXPECT_EQ(read("P02.jpg"), QByteArray("unchecked picture"));
    EXPECT_EQ(DescriptionOf("P02.jpg"), QStringLiteral("keep me"));
    EXPECT_EQ(DescriptionOf("b.jpg"), QStringLiteral("bee"));
    // No file of the folder is lost or left under a private name.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(ChangeNameImagesTest, EarlierRunsNamesMetInAnotherOrder) {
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

TEST_F(ChangeNameImagesTest, SameRunTwiceChangesNothing) {
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.png", "B"));
    Rename(QStringLiteral("X"));
    const auto first = Snapshot(pics);
    Rename(QStringLiteral("X"));
    EXPECT_EQ(Snapshot(pics), first);
}

TEST_F(ChangeNameImagesTest, LongBaseIsCutForEveryFile) {
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("b.jpeg.png", "B"));
    const QString base(300, QLatin1Char('L'));
    Rename(base);
    // 254 - 2 digits = 252 for base, dot and extension: ".jpg" leaves 248.
    const QString cut(248, QLatin1Char('L'));
    EXPECT_EQ(read(cut + QStringLiteral("01.jpg")), QByteArray("A"));
    EXPECT_EQ(read(cut + QStringLiteral("02.png")), QByteArray("B"));
}

TEST_F(ChangeNameImagesTest, BaseWithASlashRenamesNothingOutOfTheFolder) {
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    Rename(QStringLiteral("sub/x"));
    EXPECT_EQ(read("a.jpg"), QByteArray("A"));
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
}

// A descriptions file that cannot be read, or is cut short, is reported and
// left as it is; the pictures are renamed all the same, though the notice
// that all went well is not posted (the descriptions did not follow).
TEST_F(ChangeNameImagesTest, UnreadableDescriptionsFileIsNotReplaced) {
    const struct {
        const char* label;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"garbage", QByteArray("\x01\x02 not a list"), "could not be read"},
        {"cut short",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                    "\t<key>a.jpg</key>\n\t<string>Alpha</string>\n"),
         "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString& name : QDir(pics).entryList(QDir::Files)) ASSERT_TRUE(QFile::remove(path(name)));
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

// A descriptions file that no reader of property lists takes whole (a typo,
// a broken tag, text outside a value, one cut short...) is read as no
// list: the rename leaves it byte for byte, names it with what is wrong,
// and posts no success notice; the pictures are renamed all the same.
TEST_F(ChangeNameImagesTest, DamagedDescriptionsFileIsLeftAsItIsAndNamed) {
    for (const plisttest::DamagedList& c : plisttest::DamagedDescriptions()) {
        SCOPED_TRACE(c.label);
        RenameWithDescriptions({{"a.jpg", "A"}, {"b.jpg", "B"}}, c.bytes);
        EXPECT_EQ(read("pic01.jpg"), QByteArray("A"));
        EXPECT_EQ(read("pic02.jpg"), QByteArray("B"));
        EXPECT_EQ(read("descriptions.plist"), c.bytes);
        EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"descriptions.plist", "pic01.jpg", "pic02.jpg"}));
        ASSERT_EQ(port.reports.size(), 1);
        const QString report = port.reports[0];
        EXPECT_TRUE(report.contains(QStringLiteral("CHNMIM")));
        EXPECT_TRUE(report.contains(QStringLiteral("\"") + path("descriptions.plist") + QStringLiteral("\"")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(c.cutShort ? QStringLiteral("cut short")
                                               : QStringLiteral("line %1: ").arg(c.line)))
            << report.toStdString();
        EXPECT_TRUE(notices.isEmpty());
    }
}

// A descriptions file laid out in any way a valid list may be is read
// whole: the descriptions follow the new names, and the file written back
// is the program's.
TEST_F(ChangeNameImagesTest, DescriptionsInAnyLayoutFollowTheNewNames) {
    for (const plisttest::Layout& layout : plisttest::DescriptionsLayouts()) {
        SCOPED_TRACE(layout.label);
        RenameWithDescriptions({{"a.jpg", "A"}, {"Tom & Jerry.jpg", "T"}}, layout.bytes);
        EXPECT_EQ(read("pic01.jpg"), QByteArray("A"));
        EXPECT_EQ(read("pic02.jpg"), QByteArray("T"));
        EXPECT_EQ(DescriptionOf("pic01.jpg"), QStringLiteral("Sunset"));
        EXPECT_EQ(DescriptionOf("pic02.jpg"), QStringLiteral("Cat & mouse <1>"));
        EXPECT_EQ(DescriptionOf("b.jpg"), QString()) << "the other entries stay";
        const QByteArray saved = read("descriptions.plist");
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        EXPECT_TRUE(saved.contains("\n<dict>\n\t<key>a.jpg</key>\n\t<string>Sunset</string>\n")) << saved.toStdString();
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Images renamed")});
    }
}

namespace {

// A window port that ends the running job at the first progress step taken
// once `when` holds.
class KillingPort : public jobtest::RecordingPort {
public:
    explicit KillingPort(std::function<bool()> when) : when_(std::move(when)) {}
    void setProgressValue(int value) override {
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

TEST_F(ChangeNameImagesTest, JobEndedMidwayKeepsTheDescriptionsOfTheRenamesDone) {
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

// A disk with room for the journal but not for the descriptions file: the
// pictures take their new names, and the one report says that the
// descriptions could not follow, with why, and which pictures' descriptions
// stay under their old names; no notice says all went well. The same when a
// rename cut short is finished at the next start.
TEST_F(ChangeNameImagesTest, DescriptionsThatCannotBeWrittenAreNamedWithThePicturesTheyStayBehindFor) {
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "finished at the next start" : "the rename itself");
        for (const QString& name : QDir(pics).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(path(name)));
        ASSERT_TRUE(write("p1.jpg", "one"));
        ASSERT_TRUE(write("p2.jpg", "two"));
        ASSERT_TRUE(write("p3.jpg", "three"));
        WriteDescriptions({{"p1.jpg", "Sunset"}, {"p3.jpg", "Dune"}});
        const QByteArray descriptions = read("descriptions.plist");
        notices.clear();
        port.reports.clear();
        if (atStart) ChangeNameImages::StopForTesting = [](int made) { return made == 3; };
        framework::SetAtomicWriteFaultForTesting([](const QString& target) {
            return QFileInfo(target).fileName() == QLatin1String("descriptions.plist");
        });
        Rename(QStringLiteral("pic"));
        const QString said = atStart ? ChangeNameImages::FinishInterruptedRenames().join('\n') : port.reports.join('\n');
        framework::SetAtomicWriteFaultForTesting({});
        ChangeNameImages::StopForTesting = nullptr;

        EXPECT_EQ(read("pic01.jpg"), QByteArray("one"));
        EXPECT_EQ(read("pic02.jpg"), QByteArray("two"));
        EXPECT_EQ(read("pic03.jpg"), QByteArray("three"));
        EXPECT_EQ(read("descriptions.plist"), descriptions);
        if (!atStart) {
            EXPECT_EQ(port.reports.size(), 1) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(path("descriptions.plist")) && said.contains(QStringLiteral("No space left on device")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("descriptions stay under their old names: p1.jpg (now pic01.jpg), "
                                                 "p3.jpg (now pic03.jpg).")))
            << said.toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed"))) << notices.join(',').toStdString();
        EXPECT_TRUE(renaming::RenamesUnderWay().isEmpty());
    }
}

// ------------------------------------------------- moves without replacing

#include "jobs/RenameJournal.h"

#include <QSet>
#include <QUrl>

namespace {

// Applies a plan to a folder of names, as the disk would: a move must find
// its file and a free name.
QMap<QString, QString> Apply(const renaming::Plan& plan, const std::vector<renaming::Wanted>& files,
                             QSet<QString> names, QStringList* collisions) {
    QMap<QString, QString> where;  // old name -> name now
    for (const renaming::Wanted& w : files) where[w.oldName] = w.oldName;
    for (const renaming::Move& m : plan.moves) {
        const QString file = files[static_cast<size_t>(m.file)].oldName;
        if (where[file] != m.from || names.contains(m.to)) *collisions << m.from + " -> " + m.to;
        names.remove(m.from);
        names.insert(m.to);
        where[file] = m.to;
    }
    return where;
}

TEST(RenamePlan, NoMoveEverReplacesAFileAndOnlyCyclesStepAside) {
    using R = renaming::Refusal;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;  // old -> new, in list order
        QStringList others;                                      // files of the folder not in the list
        std::vector<R> refusals;
        int privateMoves;              // moves to or from a private name
        QStringList inOriginals = {};  // names the originals folder holds
        QStringList carrying = {};     // files whose backups go along
    };
    const QString longName = QString(200, QChar(0xE9)) + ".jpg";  // 400 bytes
    const Case cases[] = {
        {"free names", {{"a.jpg", "P01.jpg"}, {"b.png", "P02.png"}}, {}, {R::None, R::None}, 0},
        {"a chain of an earlier run's names",
         {{"0new.jpg", "H01.jpg"}, {"H01.jpg", "H02.jpg"}, {"H02.jpg", "H03.jpg"}},
         {},
         {R::None, R::None, R::None},
         0},
        {"two files trading names", {{"a.jpg", "b.jpg"}, {"b.jpg", "a.jpg"}}, {}, {R::None, R::None}, 2},
        {"a cycle of three and a free one",
         {{"x.jpg", "y.jpg"}, {"y.jpg", "z.jpg"}, {"z.jpg", "x.jpg"}, {"w.jpg", "v.jpg"}},
         {},
         {R::None, R::None, R::None, R::None},
         2},
        {"a name held by a file not renamed",
         {{"a.jpg", "P01.jpg"}, {"b.jpg", "P02.jpg"}},
         {"P02.jpg"},
         {R::None, R::NameTaken},
         0},
        {"a refused file holds up the one that wanted its name",
         {{"P01.jpg", "P02.jpg"}, {"a.jpg", "P01.jpg"}, {"b.jpg", "P03.jpg"}},
         {"P02.jpg"},
         {R::NameTaken, R::NameTaken, R::None},
         0},
        {"a file keeping its own name holds it",
         {{"P01.jpg", "P01.jpg"}, {"a.jpg", "P01.jpg"}},
         {},
         {R::None, R::NameTaken},
         0},
        {"a name too long for the disk", {{"a.jpg", "P01.jpg"}, {"b.jpg", ""}}, {}, {R::None, R::NotAName}, 0},
        {"a name the originals folder holds for no file of the list",
         {{"a.jpg", "P01.jpg"}, {"b.jpg", "P02.jpg"}},
         {},
         {R::BackupNameTaken, R::None},
         0,
         {"a.jpg", "P01.jpg"},
         {"a.jpg"}},
        {"a backup going along frees its name",
         {{"P01.jpg", "P02.jpg"}, {"a.jpg", "P01.jpg"}},
         {},
         {R::None, R::None},
         0,
         {"P01.jpg", "a.jpg"},
         {"P01.jpg", "a.jpg"}},
        {"a backup that does not go along holds its name",
         {{"P01.jpg", "P02.jpg"}, {"a.jpg", "P01.jpg"}},
         {},
         {R::None, R::BackupNameTaken},
         0,
         {"P01.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<renaming::Wanted> files;
        QSet<QString> names;
        for (const auto& [from, to] : c.files) {
            files.push_back({QString::fromUtf8(from), *to ? QString::fromUtf8(to) : longName,
                             c.carrying.contains(QString::fromUtf8(from))});
            names.insert(QString::fromUtf8(from));
        }
        for (const QString& other : c.others) names.insert(other);
        const renaming::Plan plan = renaming::PlanMoves(
            files, [&names](const QString& n) { return names.contains(n); }, ".aside-",
            [&c](const QString& n) { return c.inOriginals.contains(n); });
        ASSERT_EQ(plan.refusals, c.refusals);
        QStringList collisions;
        const QMap<QString, QString> where = Apply(plan, files, names, &collisions);
        EXPECT_TRUE(collisions.isEmpty()) << collisions.join(", ").toStdString();
        for (size_t i = 0; i < files.size(); ++i) {
            const QString expected = c.refusals[i] == R::None ? files[i].newName : files[i].oldName;
            EXPECT_EQ(where[files[i].oldName], expected) << files[i].oldName.toStdString();
        }
        int privateMoves = 0;
        for (const renaming::Move& m : plan.moves) {
            if (m.from.startsWith(".aside-") || m.to.startsWith(".aside-")) ++privateMoves;
            EXPECT_LE(m.to.size(), 40) << "private names are short";
        }
        EXPECT_EQ(privateMoves, c.privateMoves);
    }
}

}  // namespace

// A rename stopped after any of its moves, as a crash would stop it, is
// finished at the next start of the program or at the next rename of the
// folder: every picture under its new name with its description, nothing
// under a private name, no journal left.
TEST_F(ChangeNameImagesTest, ARenameCutShortAnywhereIsFinishedAtTheNextStartOrRename) {
    struct Scenario {
        const char* what;
        QList<QPair<QString, QByteArray>> files;  // name, content; the description is "d-" + content
        QStringList documentOrder;                // empty: the folder's own order
        qint32 digits, start;
        bool finishedByTheNextRename;        // else at start-up
        QMap<QString, QByteArray> expected;  // name -> content at the end
    };
    const Scenario scenarios[] = {
        {"two files trading names and a chain, finished at start-up",
         {{"H02.jpg", "two"}, {"H01.jpg", "one"}, {"0new.jpg", "new"}, {"a.png", "png"}, {"H04.png", "four"}},
         {"H02.jpg", "H01.jpg", "0new.jpg", "a.png", "H04.png"},
         2,
         1,
         false,
         {{"H01.jpg", "two"}, {"H02.jpg", "one"}, {"H03.jpg", "new"}, {"H04.png", "png"}, {"H05.png", "four"}}},
        // H10 -> H9 -> H11 -> H10 in the folder's order; the next rename
        // then renames the finished names once more, in that order.
        {"a cycle of three, finished by the next rename",
         {{"H10.jpg", "ten"}, {"H11.jpg", "eleven"}, {"H9.jpg", "nine"}, {"x.png", "x"}},
         {},
         1,
         9,
         true,
         {{"H9.jpg", "eleven"}, {"H10.jpg", "nine"}, {"H11.png", "x"}, {"H12.jpg", "ten"}}},
    };
    for (const Scenario& sc : scenarios) {
        RizadiStrings::NumChiffres = sc.digits;
        RizadiStrings::StartNumbering = sc.start;
        for (int stopAfter = 1;; ++stopAfter) {
            SCOPED_TRACE(
                QStringLiteral("%1, stopped after move %2").arg(QLatin1String(sc.what)).arg(stopAfter).toStdString());
            for (const QString& name : QDir(pics).entryList(QDir::Files | QDir::Hidden))
                ASSERT_TRUE(QFile::remove(path(name)));
            QList<QPair<QString, QString>> descriptions;
            for (const auto& [name, bytes] : sc.files) {
                ASSERT_TRUE(write(name, bytes));
                descriptions.append({name, QStringLiteral("d-") + QString::fromLatin1(bytes)});
            }
            WriteDescriptions(descriptions);
            if (!sc.documentOrder.isEmpty()) MakeDocument(sc.documentOrder, {});
            notices.clear();
            port.reports.clear();
            bool stopped = false;
            ChangeNameImages::StopForTesting = [&](int made) { return stopped = made == stopAfter; };
            Rename(QStringLiteral("H"));
            ChangeNameImages::StopForTesting = nullptr;
            RizadiFichiers::SelectedFolder = FolderItem();
            if (!stopped) break;  // every stop point was tried
            EXPECT_TRUE(exists(QStringLiteral(".quillary-renaming")));
            EXPECT_TRUE(notices.isEmpty());
            // and the copy of a journal being written when the program stopped
            const QString halfJournal =
                testsupport::temporaryNameOf(testsupport::endedProcessId(), QStringLiteral(".quillary-renaming"));
            ASSERT_TRUE(write(halfJournal, "half a journal"));

            if (sc.finishedByTheNextRename) {
                Rename(QStringLiteral("H"));
                EXPECT_EQ(notices, QStringList{QStringLiteral("Images renamed")});
            } else {
                EXPECT_TRUE(ChangeNameImages::FinishInterruptedRenames().isEmpty());
            }
            for (auto it = sc.expected.cbegin(); it != sc.expected.cend(); ++it) {
                EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
                EXPECT_EQ(DescriptionOf(it.key()), QStringLiteral("d-") + QString::fromLatin1(it.value()))
                    << it.key().toStdString();
            }
            QStringList left = QDir(pics).entryList(QDir::Files | QDir::Hidden);
            left.removeAll(QStringLiteral("descriptions.plist"));
            QStringList names = sc.expected.keys();
            left.sort();
            names.sort();
            EXPECT_EQ(left, names) << left.join(' ').toStdString();
            EXPECT_TRUE(renaming::RenamesUnderWay().isEmpty());
            EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        }
    }
}

// A journal planted in a folder names places outside it, or names that no
// rename of this program gives (its temporary and private forms, another
// originals folder): it is refused and set aside, named in the report,
// nothing of it is done and no picture is lost, neither at the next start
// nor by the next rename there, nor by the clean-up of a job after them.
TEST_F(ChangeNameImagesTest, APlantedJournalIsRefusedSetAsideAndNothingOfItIsDone) {
    const QString other = tmp.path() + QStringLiteral("/Other");
    ASSERT_TRUE(QDir().mkpath(other));
    const QByteArray otherDescriptions =
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n";
    ASSERT_TRUE(testsupport::writeFile(other + QStringLiteral("/descriptions.plist"), otherDescriptions));
    ASSERT_TRUE(testsupport::writeFile(other + QStringLiteral("/a.jpg"), "another folder's file"));
    const QByteArray enc = QUrl::toPercentEncoding(other);
    const QByteArray sibling = QUrl::toPercentEncoding(pics + QStringLiteral("/../Other"));
    const QByteArray own = QUrl::toPercentEncoding(pics);
    const QByteArray temporary = ".quillary-tmp-999999-a-abcdef";
    ASSERT_TRUE(framework::IsTemporaryName(QString::fromLatin1(temporary)));
    // "<a>" stands for a.jpg's device and inode, "<o>" for those of Other/a.jpg.
    struct Case {
        const char* what;
        QByteArray body;  // between the head line and "end"
        const char* why;  // what the report says of it
    } cases[] = {
        {"descriptions of another folder", "descriptions " + enc + "\nfile <a> a.jpg planted.jpg Planted\n",
         "outside its folder"},
        {"descriptions through ..", "descriptions " + sibling + "\nfile <a> a.jpg planted.jpg Planted\n",
         "outside its folder"},
        {"a file named out of the folder",
         "descriptions " + own + "\nfile <a> a.jpg " + QUrl::toPercentEncoding(QStringLiteral("../Other/x.jpg")) +
             " Planted\n",
         "outside its folder"},
        {"a move out of the folder",
         "descriptions \nfile <a> a.jpg b.jpg Planted\nmove 0 a.jpg " +
             QUrl::toPercentEncoding(QStringLiteral("../Other/a.jpg")) + "\n",
         "outside its folder"},
        {"a new name of the program's temporary form",
         "descriptions " + own + "\nfile <a> a.jpg " + temporary + " Planted\nmove 0 a.jpg " + temporary + "\n",
         "a name no rename gives"},
        {"a move to the program's temporary form",
         "descriptions " + own + "\nfile <a> a.jpg H07.jpg Planted\nmove 0 a.jpg " + temporary + "\n",
         "which no rename does"},
        {"a private name where no cycle steps aside",
         "descriptions " + own +
             "\nfile <a> a.jpg H07.jpg Planted\nmove 0 a.jpg .quillary-renaming-0123abcd-1\n"
             "move 0 .quillary-renaming-0123abcd-1 H07.jpg\n",
         "where no rename puts it"},
        {"a new name no rename gives",
         "descriptions " + own + "\nfile <a> a.jpg notes.txt Planted\nmove 0 a.jpg notes.txt\n",
         "a name no rename gives"},
        {"the originals folder of another folder",
         "descriptions " + own + "\noriginals " + enc +
             "\nfile <a> a.jpg H07.jpg Planted\nbackup 0 <o>\n"
             "move 0 a.jpg H07.jpg\n",
         "which is not the originals folder of"},
    };
    for (const bool atStart : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (atStart ? ", at start" : ", by the next rename"));
            for (const QString& name : QDir(pics).entryList(QDir::Files | QDir::Hidden))
                ASSERT_TRUE(QFile::remove(path(name)));
            ASSERT_TRUE(write("a.jpg", "A"));
            WriteDescriptions({{QStringLiteral("a.jpg"), QStringLiteral("Alpha")}});
            const auto identity = [](const QString& file) {
                quint64 device = 0, inode = 0;
                EXPECT_TRUE(renaming::Identity(file, &device, &inode));
                return QByteArray::number(device) + ' ' + QByteArray::number(inode);
            };
            QByteArray body = c.body;
            body.replace("<a>", identity(path("a.jpg"))).replace("<o>", identity(other + QStringLiteral("/a.jpg")));
            const QByteArray journal = "Quillary renaming 1\n" + body + "end\n";
            ASSERT_TRUE(write(".quillary-renaming", journal));
            notices.clear();
            port.reports.clear();
            QString said;
            if (atStart) {
                renaming::NoteRenameUnderWay(pics);
                const QStringList report = ChangeNameImages::FinishInterruptedRenames();
                ASSERT_EQ(report.size(), 1) << report.join('\n').toStdString();
                said = report[0];
                // The next job's clean-up of the folder finds nothing of the
                // program's own to remove.
                EXPECT_EQ(framework::RemoveLeftoverTemporaryFiles({pics}), 0);
                EXPECT_EQ(read("a.jpg"), QByteArray("A"));
                EXPECT_EQ(DescriptionOf(QStringLiteral("a.jpg")), QStringLiteral("Alpha"));
                EXPECT_FALSE(renaming::RenamesUnderWay().contains(pics));
            } else {
                Rename(QStringLiteral("H"));
                ASSERT_EQ(port.reports.size(), 1);
                said = port.reports[0];
                EXPECT_TRUE(said.contains(QStringLiteral("The pictures were renamed."))) << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("not renamed"))) << said.toStdString();
                EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));
                EXPECT_EQ(read("H01.jpg"), QByteArray("A")) << "the rename asked for is done";
                EXPECT_EQ(DescriptionOf(QStringLiteral("H01.jpg")), QStringLiteral("Alpha"));
            }
            // The report says what happened: the journal refused, why, and
            // where it is kept.
            EXPECT_TRUE(said.contains(QStringLiteral("The rename journal was refused: ") + path(".quillary-renaming") +
                                      QStringLiteral(": ")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromLatin1(c.why))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("set aside, not deleted: it is kept as ") +
                                      path(".quillary-renaming-refused")))
                << said.toStdString();
            EXPECT_EQ(read(".quillary-renaming-refused"), journal) << "kept for the user to look at";
            EXPECT_FALSE(exists(".quillary-renaming"));
            // Every file of the folder is one the test made or the rename's.
            QStringList names = QDir(pics).entryList(QDir::Files | QDir::Hidden);
            names.sort();
            EXPECT_EQ(names,
                      (QStringList{".quillary-renaming-refused", atStart ? "a.jpg" : "H01.jpg", "descriptions.plist"}))
                << names.join(' ').toStdString();
            EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/descriptions.plist")), otherDescriptions);
            EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/a.jpg")), QByteArray("another folder's file"));
            EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.jpg", "descriptions.plist"}));
            renaming::NoteRenameDone(pics);
        }
    }
}

// A picture with a long name is renamed (no private name passes the limit),
// and a base of letters of two bytes each is cut to the disk's 255 bytes.
TEST_F(ChangeNameImagesTest, LongNamesAndBasesOfWideLetters) {
    const QString longName = QString(230, QLatin1Char('n')) + QStringLiteral(".jpg");
    ASSERT_TRUE(write(longName, "long"));
    ASSERT_TRUE(write(QStringLiteral("b.jpg"), "B"));
    Rename(QString(200, QChar(0xE9)));  // "é", two bytes in a file name
    QStringList names = QDir(pics).entryList(QDir::Files);
    names.removeAll(QStringLiteral("descriptions.plist"));
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    for (const QString& name : names) {
        EXPECT_TRUE(name.startsWith(QChar(0xE9))) << name.toStdString();
        EXPECT_LE(QFile::encodeName(name).size(), 255);
    }
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Images renamed")});
}

// Files that keep their names are named in the report, and no notice says
// that every file was renamed.
TEST_F(ChangeNameImagesTest, FilesNotRenamedAreSaidAndTheNoticeIsNotPosted) {
    ASSERT_TRUE(write("P01.jpg", "first of the list, whose name is wanted"));
    ASSERT_TRUE(write("a.jpg", "A"));
    ASSERT_TRUE(write("P02.jpg", "not in the list"));
    MakeDocument({"a.jpg", "P01.jpg", "P02.jpg"}, {true, true, false});
    // P01 -> P02 is taken by a file not renamed; a -> P01 is then held up.
    Rename(QStringLiteral("P"));
    EXPECT_EQ(read("P01.jpg"), QByteArray("first of the list, whose name is wanted"));
    EXPECT_EQ(read("a.jpg"), QByteArray("A"));
    EXPECT_EQ(read("P02.jpg"), QByteArray("not in the list"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("P01.jpg keeps its name: P02.jpg is the name of another file")))
        << port.reports[0].toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("a.jpg keeps its name: P01.jpg")))
        << port.reports[0].toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed"))) << notices.join(',').toStdString();
}

// A descriptions file the rename cannot read, beside pictures that cannot be
// renamed (their new name taken, or a folder the user may not write in):
// the one report names the descriptions file and every picture that kept
// its name, and no notice says all went well.
TEST_F(ChangeNameImagesTest, EveryPictureNotRenamedIsNamedBesideARefusedDescriptionsFile) {
    if (testsupport::ranWherePermissionsBind()) return;
    const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>a.jpg</key>\n\t<string>Alpha</string>\n";
    const struct Case {
        const char* what;
        std::function<void()> arrange;  // after a.jpg, R01.jpg and the descriptions file are written
        std::function<void()> undo;
        QString says;
    } cases[] = {
        {"its new name taken by a file that stays", [&] { MakeDocument({"a.jpg", "R01.jpg"}, {true, false}); },
         [] { RizadiFichiers::SelectedFolder = FolderItem(); },
         QStringLiteral("a.jpg keeps its name: R01.jpg is the name of another file.")},
        {"a folder the user may not write in",
         [&] {
             ASSERT_TRUE(QFile::remove(path("R01.jpg")));
             ASSERT_TRUE(QFile::setPermissions(pics, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         [&] { ASSERT_TRUE(QFile::setPermissions(pics, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner)); },
         QStringLiteral("a.jpg could not be renamed R01.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(pics).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(path(name)));
        ASSERT_TRUE(write("a.jpg", "A"));
        ASSERT_TRUE(write("R01.jpg", "another file"));
        ASSERT_TRUE(write("descriptions.plist", cut));
        c.arrange();
        port.reports.clear();
        notices.clear();
        Rename(QStringLiteral("R"));
        c.undo();
        EXPECT_EQ(read("a.jpg"), QByteArray("A"));
        EXPECT_EQ(read("descriptions.plist"), cut);
        // (The selected folder read again after it says its own.)
        const QStringList renames = port.reports.filter(QStringLiteral("An error has occured (CHNMIM)|"));
        ASSERT_EQ(renames.size(), 1) << port.reports.join('\n').toStdString();
        EXPECT_TRUE(renames[0].contains(QStringLiteral("descriptions.plist\" is cut short"))) << renames[0].toStdString();
        EXPECT_TRUE(renames[0].contains(QStringLiteral("These files were not renamed:\n")) &&
                    renames[0].contains(QLatin1Char('\n') + c.says))
            << renames[0].toStdString();
        EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));
    }
}

// A rename journal that is a link to a file elsewhere is never followed:
// refused and set aside like any other refused journal (the link itself,
// what it leads to left as it is), named in the report, and nothing of it
// is done, neither at the next start nor by the next rename there.
TEST_F(ChangeNameImagesTest, AJournalThatIsALinkIsRefusedAndSetAside) {
    const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere/journal");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).path()));
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at the start" : "by the next rename");
        for (const QString& name : QDir(pics).entryList(QDir::Files | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::remove(path(name)));
        ASSERT_TRUE(write("a.jpg", "A"));
        quint64 device = 0, inode = 0;
        ASSERT_TRUE(renaming::Identity(path("a.jpg"), &device, &inode));
        // A sound plan of a rename of this folder, but not in it.
        const QByteArray journal = "Quillary renaming 1\ndescriptions \noriginals \nfile " + QByteArray::number(device) +
                                   ' ' + QByteArray::number(inode) +
                                   " a.jpg H07.jpg Planted\nmove 0 a.jpg H07.jpg\nend\n";
        ASSERT_TRUE(testsupport::writeFile(elsewhere, journal));
        ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere/journal"), path(".quillary-renaming")));
        port.reports.clear();
        notices.clear();
        QString said;
        if (atStart) {
            renaming::NoteRenameUnderWay(pics);
            said = ChangeNameImages::FinishInterruptedRenames().join('\n');
            EXPECT_EQ(read("a.jpg"), QByteArray("A"));
            EXPECT_FALSE(renaming::RenamesUnderWay().contains(pics));
        } else {
            Rename(QStringLiteral("R"));
            ASSERT_EQ(port.reports.size(), 1);
            said = port.reports[0];
            EXPECT_EQ(read("R01.jpg"), QByteArray("A")) << "the rename asked for is done";
            EXPECT_FALSE(notices.contains(QStringLiteral("Images renamed")));
        }
        EXPECT_FALSE(exists("H07.jpg"));
        EXPECT_TRUE(said.contains(QStringLiteral("The rename journal was refused: \"") + path(".quillary-renaming") +
                                  QStringLiteral("\" is a symbolic link")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("it is kept as ") + path(".quillary-renaming-refused")))
            << said.toStdString();
        EXPECT_FALSE(QFileInfo(path(".quillary-renaming")).isSymLink() || exists(".quillary-renaming"));
        EXPECT_TRUE(QFileInfo(path(".quillary-renaming-refused")).isSymLink());
        EXPECT_EQ(QFileInfo(path(".quillary-renaming-refused")).symLinkTarget(), QFileInfo(elsewhere).absoluteFilePath());
        EXPECT_EQ(testsupport::readFile(elsewhere), journal);
        EXPECT_EQ(QDir(QFileInfo(elsewhere).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"journal"});
        renaming::NoteRenameDone(pics);
    }
}
