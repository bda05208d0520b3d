// Saving and reading gallery documents.

#include "DocumentFixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QtEndian>

#include "TinyMovie.h"
#include "document/DocumentFile.h"
#include "document/OperationLayer.h"
#include "framework/AliasRecord.h"
#include "framework/AtomicFile.h"
#include "framework/ResourceFork.h"
#include "platform/MovieInfo.h"
#include "plist/plistFile.h"
#include "settings/SettingsBlock.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

// Checks that a gallery saved by EcrireDoc comes back from disk as it was, and that a refused save
// or read leaves files and state alone. The usual path is to fill the static RizadiFichiers and
// RizadiStrings state, Save, call ResetDocumentState and Read, so that what appears afterwards was
// read from disk. Between the save and the read, some tests edit the file's bytes or resources, or
// move, delete or re-date the files it refers to. A PortScope records the reports, rows and titles
// sent to the window, while the fixture's notices collects the notifications.
class DocumentFile : public DocumentTest {
protected:
    // The three-item example: a checked picture, an unchecked one, a checked
    // one; thumbnails current.
    void MakeThreeItems()
    {
        makeFolder("pics/mini");
        makePicture("pics/a.jpg");
        makePicture("pics/b.png");
        makePicture("pics/c.jpg");
        makePicture("pics/mini/asmall.jpg");
        makePicture("pics/mini/csmall.jpg");
        RizadiFichiers::SelectedFolder = item("pics");
        // Fills in one item without touching the disk; the picture files are made above. A null
        // mini leaves Mini nil, as for b.png, which has no thumbnail file.
        auto make = [&](const char* name, bool checked, qint32 w, qint32 h, const char* size, qint32 wm, qint32 hm,
                        const char* mini, const char* description) {
            auto it = std::make_shared<MyImageItemType>();
            it->Chemin = item(QStringLiteral("pics/") + name);
            it->Checked = checked;
            it->Width = w;
            it->Height = h;
            it->Size = QString::fromUtf8(size);
            it->WidthMini = wm;
            it->HeightMini = hm;
            if (mini)
                it->Mini = item(QStringLiteral("pics/mini/") + mini);
            it->Description = QString::fromUtf8(description);
            return it;
        };
        // The unchecked b.png sits between two checked items, so an item's stored index differs
        // from its place among the checked ones: c.jpg has index 2 but is the second checked item.
        // Code that mixed up the two would give it the wrong sizes or thumbnail.
        RizadiFichiers::MyImageFiles = {
            make("a.jpg", true, 640, 480, "12 K", 100, 75, "asmall.jpg", "Sunrise"),
            make("b.png", false, 300, 200, "3 K", 50, 38, nullptr, ""),
            make("c.jpg", true, 800, 600, "2 Mb", 100, 75, "csmall.jpg", "Harbour & boats"),
        };
        // The upper index, hence 2 for three items. The document stores the number in the same
        // form.
        RizadiFichiers::n = 2;
        // Thumbnail sizes and files are written to the document while this is true; with false
        // they are left out, whatever the items hold.
        RizadiStrings::ThumbsAvailable = true;
        RizadiStrings::PageTitle = QStringLiteral("Three pictures");
        RizadiStrings::SelectedSettingsName = QStringLiteral("Holiday look");
        RizadiStrings::SelectedSettingsNumber = 3;
    }

    // Changes a few gallery settings away from their defaults.
    static void ChangeSettings()
    {
        // The tests that look for 7 after a read first assert that the reset state holds another
        // number.
        RizadiStrings::NumberColumns = 7;
        RizadiStrings::TitlePut = !RizadiStrings::TitlePut;
        RizadiFichiers::CopyrightString = QStringLiteral("\u00a9 Ana");
        RizadiStrings::Keywords = QStringLiteral("sea, boats");
        RizadiStrings::Version = 5;
    }

    // Goes through the same command as the program, which takes its target from Doc. Doc keeps
    // pointing at the file afterwards, so a test can call EcrireDoc again to save over it. Nothing
    // is returned: a failure shows in the port's reports.
    void Save(const QString& relative)
    {
        RizadiFichiers::Doc = item(relative);
        RizadiFichiers::EcrireDoc();
    }

    // Reads on the calling thread, unlike OpenDoc, so the results can be checked as soon as it
    // returns, without WaitForJobs.
    bool Read(const QString& relative)
    {
        return RizadiFichiers::OpenDocumentNow(item(relative));
    }

    // The document's resources as the golden listing shows them.
    QStringList Listing(const QString& relative) const
    {
        // The false opens the file for reading; the helpers further down that change a document
        // pass true and then call Save.
        std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item(relative), false);
        QStringList lines;
        // A file that cannot be opened gives an empty list, which then differs from the 30 golden
        // lines.
        if (!fork)
            return lines;
        // The "#STR" type also carries the settings block. Listing just the document's own five
        // ids keeps the golden file independent of the settings' values.
        const QList<int> documentIds{1, 2, 3, 4, 11};
        // Types and the resources within a type are numbered from 1, while the resource ids
        // themselves may start at 0.
        for (int t = 1; t <= fork->TypeCount(); ++t) {
            const QString type = fork->ResourceType(t);
            // These three types hold binary records of a file or folder, so they are shown by the
            // path they decode to. The other types are shown as UTF-8 text.
            const bool alias = type == "fold" || type == "imgs" || type == "mini";
            for (int i = 1; i <= fork->ResourceCount(type); ++i) {
                const int16_t id = fork->ResourceID(type, i);
                if (type == "#STR" && !documentIds.contains(id))
                    continue;
                const QByteArray data = fork->GetResource(type, id);
                const QString shown = alias ? "alias " + framework::AliasRecord::Decode(data).AbsolutePath()
                                            : QString::fromUtf8(data);
                lines << QStringList{type, QString::number(id), fork->ResourceName(type, i), shown}.join('\t');
            }
        }
        return lines;
    }

    // Reads the expected listing from the test data. Blank lines and lines that start with a hash
    // and a space are dropped; a "#STR" row stays, because its hash is followed by a letter.
    QStringList Golden(const QString& name) const
    {
        const QString text = QString::fromUtf8(testsupport::readFile(testsupport::testDataPath("document/data/" + name)));
        QStringList lines;
        for (const QString& line : text.split('\n')) {
            if (line.isEmpty() || line.startsWith("# "))
                continue;
            // The records decode to absolute paths and the test's folder is not fixed, so the
            // golden file writes $DIR in its place.
            lines << QString(line).replace("$DIR", dir.path());
        }
        return lines;
    }
};

TEST_F(DocumentFile, ThreeItemResourceTableMatchesTheListing)
{
    MakeThreeItems();
    doctest::PortScope scope;
    Save("three.quillary");
    // The streamed text is evaluated just when the assertion fails, and then there is a first
    // report to show; reports[0] is not touched on success.
    ASSERT_TRUE(scope.port.reports.empty()) << scope.port.reports[0].explanation.toStdString();
    const QStringList golden = Golden("three-items.txt");
    // Catches a golden file that is absent or cut short. Without this, an empty golden list and an
    // empty listing would count as a match.
    ASSERT_EQ(golden.size(), 30);
    EXPECT_EQ(Listing("three.quillary"), golden);

    // The "#STR" resources are the document's five and the settings block,
    // no id twice; the container says what the file is.
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item("three.quillary"), false);
    ASSERT_TRUE(fork);
    // Five document texts plus one resource for each settings row. If a settings id fell on one of
    // the document's ids, the two would share a resource and the count would come out short.
    EXPECT_EQ(fork->ResourceCount("#STR"), int(5 + SettingsBlock::Rows().size()));
    for (const SettingsBlock::Row& row : SettingsBlock::Rows())
        EXPECT_TRUE(fork->HasResource("#STR", row.id)) << row.id;
    EXPECT_EQ(fork->MacType(), QStringLiteral("QuLd"));
    EXPECT_EQ(fork->MacCreator(), QStringLiteral("QuLa"));
    // The four bytes that open an AppleSingle file.
    EXPECT_EQ(testsupport::readFile(path("three.quillary")).left(4), QByteArray::fromHex("00051600"));

    // A complete save: unsaved mark cleared, titled, listed as recent.
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(scope.port.modified);
    EXPECT_EQ(scope.port.title, QStringLiteral("three.quillary"));
    EXPECT_EQ(RizadiFichiers::LastFile[0], item("three.quillary"));
    EXPECT_FALSE(scope.port.progressVisible);
}

// Compares the items field by field with the ones that were saved, then the settings as a block,
// and last what the window was told to show.
TEST_F(DocumentFile, SavedAndOpenedAgainGivesTheSameDocument)
{
    MakeThreeItems();
    ChangeSettings();
    // Joins the block into one text of id=data lines, so that a single comparison at the end
    // covers the settings, including those that ChangeSettings leaves alone.
    const QByteArray settingsBefore = [] {
        QByteArray all;
        for (const SettingsBlock::Resource& r : SettingsBlock::CurrentBlock())
            all += QByteArray::number(r.id) + '=' + r.data + '\n';
        return all;
    }();
    // Copies the shared pointers, which keeps the saved items alive through the reset as the
    // values to compare with.
    const std::vector<MyImageItemRef> before = RizadiFichiers::MyImageFiles;
    Save("trip.quillary");

    doctest::ResetDocumentState();
    // Makes sure the 7 is really gone before the read; otherwise finding it afterwards would prove
    // nothing.
    ASSERT_NE(RizadiStrings::NumberColumns, 7);
    doctest::PortScope scope;
    ASSERT_TRUE(Read("trip.quillary"));

    ASSERT_EQ(RizadiFichiers::n, 2);
    ASSERT_EQ(RizadiFichiers::MyImageFiles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const MyImageItemType& want = *before[size_t(i)];
        const MyImageItemType& got = *RizadiFichiers::ItemAt(i);
        EXPECT_EQ(got.Chemin, want.Chemin) << i;
        EXPECT_EQ(got.Checked, want.Checked) << i;
        EXPECT_EQ(got.Description, want.Description) << i;
        // Checked for the unchecked item too: it loses its sizes but still gets an icon for its
        // row.
        EXPECT_FALSE(got.icon.isNull()) << i;
        if (want.Checked) {
            EXPECT_EQ(got.Width, want.Width) << i;
            EXPECT_EQ(got.Height, want.Height) << i;
            EXPECT_EQ(got.Size, want.Size) << i;
            EXPECT_EQ(got.WidthMini, want.WidthMini) << i;
            EXPECT_EQ(got.HeightMini, want.HeightMini) << i;
            EXPECT_EQ(got.Mini, want.Mini) << i;
        } else {
            // Sizes of unchecked items are not kept.
            EXPECT_EQ(got.Width, 0);
            EXPECT_EQ(got.Height, 0);
            EXPECT_TRUE(got.Size.isEmpty());
            EXPECT_EQ(got.WidthMini, 0);
            EXPECT_EQ(got.HeightMini, 0);
            EXPECT_TRUE(got.Mini.IsNil());
        }
    }
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
    EXPECT_TRUE(RizadiStrings::ThumbsAvailable);
    EXPECT_EQ(RizadiStrings::PageTitle, QStringLiteral("Three pictures"));
    EXPECT_EQ(RizadiStrings::SelectedSettingsName, QStringLiteral("Holiday look"));
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, 3);
    EXPECT_EQ(RizadiStrings::Version, 5);
    EXPECT_EQ(RizadiStrings::NumberColumns, 7);
    EXPECT_EQ(RizadiFichiers::CopyrightString, QStringLiteral("\u00a9 Ana"));
    QByteArray settingsAfter;
    for (const SettingsBlock::Resource& r : SettingsBlock::CurrentBlock())
        settingsAfter += QByteArray::number(r.id) + '=' + r.data + '\n';
    EXPECT_EQ(settingsAfter, settingsBefore);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);

    // The window shows the document.
    ASSERT_EQ(scope.port.rows.size(), 3u);
    EXPECT_EQ(scope.port.rows[0].name, QStringLiteral("a.jpg"));
    EXPECT_TRUE(scope.port.rows[0].checked);
    EXPECT_FALSE(scope.port.rows[1].checked);
    EXPECT_EQ(scope.port.rows[2].description, QStringLiteral("Harbour & boats"));
    EXPECT_EQ(scope.port.selectedRow, 0);
    EXPECT_EQ(scope.port.title, QStringLiteral("trip.quillary"));
    EXPECT_TRUE(scope.port.toolbar["step2"]);
    EXPECT_FALSE(scope.port.toolbar["step3"]);
    EXPECT_FALSE(scope.port.toolbar["restore"]) << "no picture has a backup";
    EXPECT_TRUE(scope.port.toolbar["cancel"]);
    ASSERT_EQ(scope.port.goTo.size(), 1u);
    EXPECT_EQ(scope.port.goTo[0].first, path("pics"));
    EXPECT_FALSE(scope.port.goTo[0].second) << "the browser shows the folder without choosing it";
    // The document's folder plus the name of the skipped folder. The path is set by the read
    // although no such folder exists on disk here.
    EXPECT_EQ(RizadiFichiers::SkippedFolderItem.AbsolutePath(), path("pics/skipped"));
    EXPECT_TRUE(scope.port.reports.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, QStringLiteral("Document Read"));
    EXPECT_EQ(notices[0].description, QStringLiteral("The document has been read correctly"));
}

TEST_F(DocumentFile, RestoreIsOnAfterReadingOnlyWhileTheShownPictureHasItsBackup)
{
    MakeThreeItems();
    Save("trip.quillary");
    // In the middle case a backup exists, but for b.png while a.jpg is shown. Restore therefore
    // has to follow the shown picture's own backup and not the mere presence of the originals
    // folder.
    const struct {
        const char* backup;  // the file in the originals folder, none when null
        bool restore;
    } cases[] = {{nullptr, false}, {"b.png", false}, {"a.jpg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backup ? c.backup : "no backup");
        // Removes the backup left by the previous case, so the folder holds at most the one file
        // this case names.
        QDir(path("pics/originals")).removeRecursively();
        if (c.backup)
            makePicture(QStringLiteral("pics/originals/") + QLatin1String(c.backup));
        doctest::ResetDocumentState();
        // The window shows the first row once the list is filled.
        RizadiStrings::LastIndex = 0;
        doctest::PortScope scope;
        ASSERT_TRUE(Read("trip.quillary"));
        // The expected values assume that row 0 is a.jpg; if the order changed, the cases would be
        // testing something else.
        ASSERT_EQ(RizadiFichiers::ItemAt(0)->Chemin.Name(), QStringLiteral("a.jpg"));
        EXPECT_EQ(scope.port.toolbar["restore"], c.restore);
        // Shows that the read did switch the picture buttons on, so an off restore button is its
        // own decision and not a toolbar left untouched.
        EXPECT_TRUE(scope.port.toolbar["rotate90"]);
    }
}

// Plays three ages and texts of descriptions.plist against one saved document. It checks the text
// read, the unsaved mark, and then what the next write puts into the descriptions file.
TEST_F(DocumentFile, WhereTheDocumentAndTheDescriptionsFileDisagreeTheNewerTextWins) {
    // The document holds "Sunrise" for a.jpg and "Harbour & boats" for
    // c.jpg; the folder's descriptions file was written an hour before or
    // an hour after it was saved.
    const auto descriptions = [](const char* a, const char* c) {
        // The third name, gone.jpg, has no item in the document. Its text has to survive the later
        // write, which therefore cannot simply rebuild the file from the items.
        return QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>a.jpg</key>\n\t<string>") +
               a + "</string>\n\t<key>c.jpg</key>\n\t<string>" + c +
               "</string>\n\t<key>gone.jpg</key>\n\t<string>Nobody</string>\n</dict>\n</plist>\n";
    };
    // setFileTime works on an open file. ReadWrite is used because it does not cut the file, as
    // opening with WriteOnly alone would.
    const auto setModified = [](const QString& file, const QDateTime& when) {
        QFile f(file);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
    };
    // At 3600 the descriptions file is newer, so its text replaces the document's "Sunrise" and
    // the document counts as changed. At -3600 "Sunrise" stays and "Dawn (first try)" is passed
    // over. A newer file with the same text changes nothing, so no unsaved mark is set.
    const struct {
        const char* what;
        int descriptionsAge;  // seconds after the document's save (negative: before)
        const char* a;        // what the descriptions file holds for a.jpg
        const char* readA;    // what the document has for a.jpg once read
        bool changed;         // the document is marked changed
    } cases[] = {
        {"typed after the save", 3600, "Sunrise at the quay", "Sunrise at the quay", true},
        {"older than the save", -3600, "Dawn (first try)", "Sunrise", false},
        {"the same text", 3600, "Sunrise", "Sunrise", false},
    };
    for (const auto& c : cases) {
        doctest::ResetDocumentState();
        MakeThreeItems();
        Save("trip.quillary");
        const QString file = path("pics/descriptions.plist");
        ASSERT_TRUE(testsupport::writeFile(file, descriptions(c.a, "Harbour & boats")));
        // The ages are counted from the time the file system gave the document, so the speed of
        // the test has no influence on which file is newer.
        const QDateTime saved = QFileInfo(path("trip.quillary")).lastModified();
        ASSERT_TRUE(setModified(file, saved.addSecs(c.descriptionsAge)));

        doctest::ResetDocumentState();
        doctest::PortScope scope;
        ASSERT_TRUE(Read("trip.quillary")) << c.what;
        EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QString::fromUtf8(c.readA)) << c.what;
        EXPECT_EQ(scope.port.rows[0].description, QString::fromUtf8(c.readA)) << c.what;
        EXPECT_EQ(RizadiFichiers::ItemAt(1)->Description, QString()) << c.what << ": b.png is not in the file";
        EXPECT_EQ(RizadiFichiers::ItemAt(2)->Description, QStringLiteral("Harbour & boats")) << c.what;
        EXPECT_EQ(bool(RizadiStrings::DirtyDoc), c.changed) << c.what << ": texts not in the document file yet";
        EXPECT_EQ(scope.port.modified, c.changed) << c.what;

        // The next description typed writes the file: never an older text.
        RizadiFichiers::ItemAt(2)->Description = QStringLiteral("Harbour at night");
        RizadiFichiers::DescriptionsSaveToFile();
        plist written(file);
        // In the second case this entry held "Dawn (first try)" and now holds the document's
        // "Sunrise": the write brings a.jpg up to date too, although c.jpg was the one edited.
        EXPECT_EQ(written.root->GetString("a.jpg"), QString::fromUtf8(c.readA)) << c.what;
        EXPECT_EQ(written.root->GetString("c.jpg"), QStringLiteral("Harbour at night")) << c.what;
        EXPECT_EQ(written.root->GetString("gone.jpg"), QStringLiteral("Nobody")) << c.what;
        EXPECT_TRUE(scope.port.reports.empty()) << c.what;
    }
}

// Repeats in the test what ticking a box does outside the document, moving the file and writing
// the mark, and then checks where the read looks for each picture.
TEST_F(DocumentFile, ACheckMarkChangedAfterTheSaveWinsAndTheItemIsFoundWhereItWent) {
    // The document: a.jpg and c.jpg checked in the picture folder, b.png
    // unchecked in the skipped folder. After the save, boxes are ticked or
    // cleared in the list: the file moves, and the descriptions file records
    // the mark at once.
    const auto descriptions = [](std::initializer_list<std::pair<const char*, bool>> marks) {
        QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        // A mark is kept under the file name with "check" added, for example a.jpgcheck. Names
        // that a case does not list get no key, and the document's own mark holds for them.
        for (const auto& [name, checked] : marks)
            body += QByteArray("\t<key>") + name + "check</key>\n\t" + (checked ? "<true/>" : "<false/>") + "\n";
        return body + "</dict>\n</plist>\n";
    };
    // A newer mark decides where the picture is looked for: with a.jpg set to false at 3600 it is
    // found as skipped/a.jpg. At -3600 the mark is ignored, a.jpg is sought in the picture folder
    // where it no longer is, and it is reported and left out. The unsaved mark follows a mark that
    // really differs from the document's, so it stays off when the two agree.
    const struct {
        const char* what;
        const char* skippedSetting;
        std::vector<std::pair<const char*, const char*>> moves;  // after the save: from, to (nullptr: deleted)
        std::initializer_list<std::pair<const char*, bool>> marks;
        int age;              // seconds of the descriptions file after the save (negative: before)
        QStringList read;     // the items once read, in their stored order
        QList<bool> checked;  // their marks
        bool changed;         // the document is marked changed
        const char* missing;  // the file reported missing, or nullptr
    } cases[] = {
        {"cleared after the save",
         "skipped",
         {{"pics/a.jpg", "pics/skipped/a.jpg"}},
         {{"a.jpg", false}},
         3600,
         {"skipped/a.jpg", "skipped/b.png", "c.jpg"},
         {false, false, true},
         true,
         nullptr},
        {"ticked after the save",
         "skipped",
         {{"pics/skipped/b.png", "pics/b.png"}},
         {{"b.png", true}},
         3600,
         {"a.jpg", "b.png", "c.jpg"},
         {true, true, true},
         true,
         nullptr},
        {"both at once",
         "skipped",
         {{"pics/a.jpg", "pics/skipped/a.jpg"}, {"pics/skipped/b.png", "pics/b.png"}},
         {{"a.jpg", false}, {"b.png", true}, {"c.jpg", true}},
         3600,
         {"skipped/a.jpg", "b.png", "c.jpg"},
         {false, true, true},
         true,
         nullptr},
        {"the skipped folder is the picture folder",
         ":",
         {},
         {{"a.jpg", false}},
         3600,
         {"a.jpg", "b.png", "c.jpg"},
         {false, false, true},
         true,
         nullptr},
        {"a mark older than the document",
         "skipped",
         {{"pics/a.jpg", "pics/skipped/a.jpg"}},
         {{"a.jpg", false}},
         -3600,
         {"skipped/b.png", "c.jpg"},
         {false, true},
         false,
         "pics/a.jpg"},
        {"a picture deleted, whatever its mark says",
         "skipped",
         {{"pics/a.jpg", nullptr}},
         {{"a.jpg", false}},
         3600,
         {"skipped/b.png", "c.jpg"},
         {false, true},
         false,
         "pics/a.jpg"},
        {"a mark that says what the document says",
         "skipped",
         {},
         {{"a.jpg", true}, {"b.png", false}},
         3600,
         {"a.jpg", "skipped/b.png", "c.jpg"},
         {true, false, true},
         false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doctest::ResetDocumentState();
        // Files that an earlier case moved to pics/skipped would otherwise be found again. The
        // second half of the condition accepts a folder that is not there.
        ASSERT_TRUE(QDir(path("pics")).removeRecursively() || !QDir(path("pics")).exists());
        MakeThreeItems();
        RizadiFichiers::SkippedFolderName = QString::fromLatin1(c.skippedSetting);
        // With ":" the skipped folder is the picture folder itself, so b.png stays where it is and
        // a changed mark moves no file.
        if (QString::fromLatin1(c.skippedSetting) != ":") {
            makeFolder("pics/skipped");
            ASSERT_TRUE(QFile::rename(path("pics/b.png"), path("pics/skipped/b.png")));
            // The item has to follow the file that was just renamed, or the document would be
            // saved with a path that leads nowhere.
            RizadiFichiers::ItemAt(1)->Chemin = item("pics/skipped/b.png");
        }
        Save("trip.quillary");
        // A null target stands for a picture that was deleted.
        for (const auto& [from, to] : c.moves)
            ASSERT_TRUE(to ? QFile::rename(path(from), path(to)) : QFile::remove(path(from))) << from;
        const QString file = path("pics/descriptions.plist");
        ASSERT_TRUE(testsupport::writeFile(file, descriptions(c.marks)));
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QFileInfo(path("trip.quillary")).lastModified().addSecs(c.age),
                                        QFileDevice::FileModificationTime));
        touched.close();

        doctest::ResetDocumentState();
        doctest::PortScope scope;
        ASSERT_TRUE(Read("trip.quillary"));
        QStringList read;
        QList<bool> checked, rows;
        // n is an upper index, hence the <=; with no items it is -1 and the loop does not run.
        for (qint32 i = 0; i <= RizadiFichiers::n; ++i) {
            // Cuts off the picture folder's path, so "skipped/a.jpg" shows in one text both where
            // the item was found and its name.
            read << RizadiFichiers::ItemAt(i)->Chemin.AbsolutePath().mid(path("pics/").size());
            checked << RizadiFichiers::ItemAt(i)->Checked;
        }
        for (const doctest::Row& row : scope.port.rows) rows << row.checked;
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(rows, c.checked) << "the list's boxes";
        if (c.missing) {
            ASSERT_TRUE(scope.port.reported("LIRDOC"));
            // The report names the place stored in the document. This holds for the deleted
            // picture too, whose newer mark would have sent the search to the skipped folder.
            EXPECT_TRUE(scope.port.reports[0].explanation.contains(path(c.missing)));
        } else {
            EXPECT_TRUE(scope.port.reports.empty()) << scope.port.reports[0].explanation.toStdString();
        }
        // Leaving out a picture that cannot be found does not in itself mark the document as
        // changed: both cases with a missing file expect false.
        EXPECT_EQ(bool(RizadiStrings::DirtyDoc), c.changed) << "marks not in the document file yet";
    }
}

TEST_F(DocumentFile, MovieItemKeepsItsSizeAcrossSaveAndOpen)
{
    makeFolder("pics");
    // Skipped and not failed, since without a clip there is nothing to save or read.
    if (!doctest::MakeTinyMovie(path("pics/clip.mov"), 32, 24))
        GTEST_SKIP() << "FFmpeg could not write the test movie";
    makePicture("pics/still.jpg", 20, 10);
    RizadiFichiers::SelectedFolder = item("pics");
    // Fills the list from the folder in a background job, so the items exist only after the wait.
    RizadiInterface::LoadOrigin();
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(ItemNames(), (QStringList{"clip.mov", "still.jpg"}));
    const MyImageItemRef movie = RizadiFichiers::ItemAt(0);
    // Confirms that the program itself takes the clip for a movie; otherwise the test would be
    // checking an ordinary picture.
    ASSERT_TRUE(RizadiFichiers::FiltrerMovie(movie->Chemin));
    // What the generator fills in for the picture folder's items.
    const platform::MovieInfo info = platform::readMovieInfo(movie->Chemin.AbsolutePath());
    ASSERT_TRUE(info.ok) << info.error.toStdString();
    // The sizes are put in by hand from the file's real data. They come back after the read only
    // if the item is checked, so the test also relies on LoadOrigin having checked it.
    movie->Width = qint32(info.width);
    movie->Height = qint32(info.height);
    movie->Size = RizadiStrings::FormatSize(qint32(movie->Chemin.Length()));
    Save("movie.quillary");

    doctest::ResetDocumentState();
    ASSERT_TRUE(Read("movie.quillary"));
    ASSERT_EQ(ItemNames(), (QStringList{"clip.mov", "still.jpg"}));
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Width, 32);
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Height, 24);
    EXPECT_FALSE(RizadiFichiers::ItemAt(0)->Size.isEmpty());
    // The shared pointer taken before the save still holds the old item, although the reset has
    // dropped the list.
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Size, movie->Size);
}

TEST_F(DocumentFile, ALargeDocumentWithLongPathsIsSavedAndReadBack)
{
    // Four hundred items whose paths together pass the 64 KB of names a
    // classic resource map can address: the document is saved whole, every
    // file's full path kept as its resource name.
    const QString folder = "pics-" + QString(60, 'p');
    makeFolder(folder);
    RizadiFichiers::SelectedFolder = item(folder);
    RizadiFichiers::MyImageFiles.clear();
    for (int i = 0; i < 400; ++i) {
        // The name has 3 + 1 + 90 + 4 = 98 characters and the folder 65, which with the slash
        // makes 164 for each item. Four hundred of them give 65,600 bytes, already past 65,536
        // before the path of the test's own folder is added.
        const QString name = QStringLiteral("%1-%2.jpg").arg(i, 3, 10, QLatin1Char('0')).arg(QString(90, 'n'));
        makeText(folder + "/" + name, "x");
        auto it = std::make_shared<MyImageItemType>();
        it->Chemin = item(folder + "/" + name);
        // Leaves every third item unchecked, starting with 1, so checked and unchecked items
        // alternate through the whole list.
        it->Checked = i % 3 != 1;
        it->Width = i;
        // No such thumbnail file is made. The checks below still expect the path back for the
        // checked items.
        it->Mini = item(folder + "/mini/" + name);
        it->Description = QStringLiteral("picture %1").arg(i);
        RizadiFichiers::MyImageFiles.push_back(it);
    }
    RizadiFichiers::n = 399;
    RizadiStrings::ThumbsAvailable = true;
    doctest::PortScope scope;
    Save("large.quillary");
    ASSERT_TRUE(scope.port.reports.empty()) << scope.port.reports[0].explanation.toStdString();

    doctest::ResetDocumentState();
    ASSERT_TRUE(Read("large.quillary"));
    ASSERT_EQ(RizadiFichiers::n, 399);
    // Both ends and a few between. 1 and 250 leave a remainder of 1, so they are unchecked and
    // come back with width 0 and no thumbnail; 0, 2 and 399 are checked.
    for (int i : {0, 1, 2, 250, 399}) {
        const MyImageItemType& got = *RizadiFichiers::ItemAt(i);
        EXPECT_EQ(got.Description, QStringLiteral("picture %1").arg(i));
        EXPECT_EQ(got.Checked, i % 3 != 1);
        EXPECT_EQ(got.Width, got.Checked ? i : 0);
        EXPECT_EQ(got.Mini.IsNil(), !got.Checked);
    }
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item("large.quillary"), false);
    ASSERT_TRUE(fork);
    for (qint16 i : {0, 399})
        EXPECT_EQ(fork->ResourceNameOf("imgs", i), RizadiFichiers::ItemAt(i)->Chemin.AbsolutePath());
}

// The AppleSingle entry IDs of a file, in order.
QList<quint32> ContainerEntries(const QByteArray& file)
{
    QList<quint32> ids;
    // An AppleSingle header takes 26 bytes and ends with the number of entries, high byte first,
    // at offsets 24 and 25. Anything shorter counts as having no entries.
    const int count = file.size() >= 26 ? (quint8(file[24]) << 8) | quint8(file[25]) : 0;
    // Each descriptor takes 12 bytes and begins with its id. The second condition stops the loop
    // before it would read a four-byte id beyond the end of a cut file.
    for (int i = 0; i < count && 26 + 12 * i + 4 <= file.size(); ++i)
        ids << qFromBigEndian<quint32>(file.constData() + 26 + 12 * i);
    return ids;
}

// Puts the highest byte first, as the AppleSingle header requires: 9 becomes 00 00 00 09 on any
// machine.
QByteArray BigEndian32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// An AppleSingle file of the given entries, in order.
QByteArray Container(const QList<QPair<quint32, QByteArray>>& entries)
{
    // The first 24 bytes of the header: the magic number, the format version and 16 filler bytes.
    QByteArray out = BigEndian32(0x00051600) + BigEndian32(0x00020000) + QByteArray(16, '\0');
    // The high byte of the count is fixed at zero, so this builder serves for up to 255 entries.
    out.append(char(0)).append(char(entries.size()));
    // The data starts straight after the descriptors: at 26 + 24 = 50 for two entries and at 62
    // for three.
    quint32 offset = 26 + 12 * quint32(entries.size());
    QByteArray body;
    // The descriptors and the data grow side by side. Advancing the offset by the length of the
    // bytes just added keeps the data packed without gaps, in the order given.
    for (const auto& [id, bytes] : entries) {
        out += BigEndian32(id) + BigEndian32(offset) + BigEndian32(quint32(bytes.size()));
        offset += quint32(bytes.size());
        body += bytes;
    }
    return out + body;
}

// The entry that holds the resources when they do not fit the classic layout. It takes the place
// of entry 2, the ordinary resource fork; a file with both is refused, as a later test shows.
constexpr quint32 kExtendedEntry = 0x80515258;

TEST_F(DocumentFile, TwoThousandItemsAreSavedAndReadBackWhole)
{
    // Far more items than a classic resource map holds, whatever their
    // names (their resources' names must fit in 64 KiB): every item comes
    // back with its check mark, description, sizes and files.
    constexpr int kItems = 2000;
    makeFolder("pics/mini");
    // A few items lie deep enough that their path passes 255 bytes.
    const QString deep = QStringLiteral(u"pics/") + QString(60, QChar(u'é')) + QLatin1Char('/') + QString(60, QChar(u'ü'));
    // "pics/" and the two accented names take 5 + 120 + 1 + 120 = 246 bytes, since é and ü need
    // two bytes each in UTF-8. A slash and a name such as "0007 photo.jpg" add 15, so the path has
    // 261 bytes even without the test's own folder.
    makeFolder(deep);
    RizadiFichiers::SelectedFolder = item("pics");
    RizadiFichiers::MyImageFiles.clear();
    for (int i = 0; i < kItems; ++i) {
        const QString name = QStringLiteral("%1 photo.jpg").arg(i, 4, 10, QLatin1Char('0'));
        // Puts items 7, 507, 1007 and 1507 into the deep folder and the rest directly into pics.
        const QString where = (i % 500 == 7 ? deep : QStringLiteral("pics")) + QLatin1Char('/') + name;
        makeText(where, QByteArray::number(i));
        auto it = std::make_shared<MyImageItemType>();
        it->Chemin = item(where);
        it->Checked = i % 3 != 1;
        // The sizes differ from item to item, so a value read back under the wrong index would
        // show up.
        it->Width = 1000 + i;
        it->Height = 2000 + i;
        it->Size = QStringLiteral("%1 K").arg(i);
        it->WidthMini = 100 + i % 50;
        it->HeightMini = 60 + i % 40;
        if (it->Checked)
            it->Mini = item("pics/mini/" + name);
        // Accented letters and markup characters check that the text is stored as it is, neither
        // escaped nor cut.
        it->Description = QStringLiteral(u"Picture %1: été & <b>").arg(i);
        RizadiFichiers::MyImageFiles.push_back(it);
    }
    RizadiFichiers::n = kItems - 1;
    RizadiStrings::ThumbsAvailable = true;
    RizadiStrings::PageTitle = QStringLiteral("A big trip");
    RizadiStrings::NumberColumns = 7;
    const std::vector<MyImageItemRef> before = RizadiFichiers::MyImageFiles;
    {
        // This port ends with the block, so the read further down is judged by the records of its
        // own port.
        doctest::PortScope scope;
        Save("big.quillary");
        ASSERT_TRUE(scope.port.reports.empty()) << scope.port.reports[0].explanation.toStdString();
        EXPECT_FALSE(RizadiStrings::DirtyDoc);
        EXPECT_EQ(RizadiFichiers::LastFile[0], item("big.quillary"));
    }
    const QByteArray saved = testsupport::readFile(path("big.quillary"));
    // Entry 9 is the Finder info. Entry 2 is absent, because two thousand items do not fit into a
    // classic resource map.
    EXPECT_EQ(ContainerEntries(saved), (QList<quint32>{9, kExtendedEntry}));

    // The names keep the full paths; only those over 255 bytes are cut, at a
    // character boundary.
    {
        std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item("big.quillary"), false);
        ASSERT_TRUE(fork);
        EXPECT_EQ(fork->ResourceCount("imgs"), kItems);
        EXPECT_EQ(fork->ResourceNameOf("imgs", 1999), path("pics/1999 photo.jpg"));
        const QString longPath = before[7]->Chemin.AbsolutePath();
        // Confirms that item 7 really needs cutting; with a shorter path the checks on the cut
        // name would say nothing.
        ASSERT_GT(longPath.toUtf8().size(), 255);
        const QString cut = fork->ResourceNameOf("imgs", 7);
        EXPECT_TRUE(longPath.startsWith(cut)) << cut.toStdString();
        // Cutting between characters can lose one byte where a two-byte letter would cross the
        // limit, so 254 is still right while anything less means too much was dropped.
        EXPECT_GE(cut.toUtf8().size(), 254);
        EXPECT_LE(cut.toUtf8().size(), 255);
    }

    doctest::ResetDocumentState();
    ASSERT_NE(RizadiStrings::NumberColumns, 7);
    doctest::PortScope scope;
    ASSERT_TRUE(Read("big.quillary"));
    EXPECT_TRUE(scope.port.reports.empty());
    ASSERT_EQ(RizadiFichiers::n, kItems - 1);
    ASSERT_EQ(RizadiFichiers::MyImageFiles.size(), size_t(kItems));
    for (int i = 0; i < kItems; ++i) {
        SCOPED_TRACE(i);
        const MyImageItemType& want = *before[size_t(i)];
        const MyImageItemType& got = *RizadiFichiers::ItemAt(i);
        // ASSERT ends the test at the first item that differs, and the trace names its index;
        // EXPECT could print thousands of failures here.
        ASSERT_EQ(got.Chemin, want.Chemin);
        ASSERT_EQ(got.Checked, want.Checked);
        ASSERT_EQ(got.Description, want.Description);
        if (want.Checked) {
            ASSERT_EQ(got.Width, want.Width);
            ASSERT_EQ(got.Height, want.Height);
            ASSERT_EQ(got.Size, want.Size);
            ASSERT_EQ(got.WidthMini, want.WidthMini);
            ASSERT_EQ(got.HeightMini, want.HeightMini);
            ASSERT_EQ(got.Mini, want.Mini);
        } else {
            ASSERT_EQ(got.Width, 0);
            ASSERT_TRUE(got.Size.isEmpty());
            ASSERT_TRUE(got.Mini.IsNil());
        }
    }
    EXPECT_EQ(scope.port.rows.size(), size_t(kItems));
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
    EXPECT_EQ(RizadiStrings::PageTitle, QStringLiteral("A big trip"));
    EXPECT_EQ(RizadiStrings::NumberColumns, 7);

}

TEST_F(DocumentFile, ASmallDocumentKeepsTheClassicLayout)
{
    MakeThreeItems();
    Save("three.quillary");
    const QByteArray bytes = testsupport::readFile(path("three.quillary"));
    // Finder info and the ordinary resource fork: the extended entry is used just for documents
    // that need it.
    EXPECT_EQ(ContainerEntries(bytes), (QList<quint32>{9, 2}));
    // The same document in the extended entry reads the same.
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::FromBytes(bytes);
    // The two-entry table ends at 26 + 24 = 50, so bytes 50 to 81 are the 32 bytes of Finder info
    // and the classic fork begins at 82. The new file keeps the former and carries the resources
    // in the extended form.
    makeText("extended.quillary",
             Container({{9, bytes.mid(50, 32)}, {kExtendedEntry, fork->ExtendedResourceForkBytes()}}));
    doctest::ResetDocumentState();
    ASSERT_TRUE(Read("extended.quillary"));
    EXPECT_EQ(ItemNames(), (QStringList{"a.jpg", "b.png", "c.jpg"}));
    EXPECT_EQ(RizadiFichiers::ItemAt(2)->Description, QStringLiteral("Harbour & boats"));
    EXPECT_EQ(RizadiStrings::PageTitle, QStringLiteral("Three pictures"));
}

TEST_F(DocumentFile, EmptyDocumentRoundTrip)
{
    makeFolder("pics");
    RizadiFichiers::SelectedFolder = item("pics");
    Save("empty.quillary");
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item("empty.quillary"), false);
    ASSERT_TRUE(fork);
    // The upper index of an empty list, written as text. It is a valid value and has to be told
    // apart from a damaged count such as -7.
    EXPECT_EQ(fork->GetResource("#STR", 1), QByteArray("-1"));
    for (const char* type : {"imgs", "chek", "desc", "widt", "mini"})
        EXPECT_EQ(fork->ResourceCount(type), 0) << type;
    // Lets go of the file before it is read through the program.
    fork.reset();

    // An item left over in memory, so that the -1 after the read shows that the list was emptied
    // and not merely never filled.
    RizadiFichiers::MyImageFiles = {std::make_shared<MyImageItemType>()};
    RizadiFichiers::n = 0;
    doctest::PortScope scope;
    ASSERT_TRUE(Read("empty.quillary"));
    EXPECT_EQ(RizadiFichiers::n, -1);
    EXPECT_TRUE(scope.port.rows.empty());
}

TEST_F(DocumentFile, WithoutThumbnailsNoThumbnailResources)
{
    MakeThreeItems();
    RizadiStrings::ThumbsAvailable = false;
    Save("plain.quillary");
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(item("plain.quillary"), false);
    ASSERT_TRUE(fork);
    // The widths, heights and files of the thumbnails. The items still hold them in memory; the
    // flag alone keeps them out of the document.
    for (const char* type : {"wdmn", "htmn", "mini"})
        EXPECT_EQ(fork->ResourceCount(type), 0) << type;
    fork.reset();
    doctest::ResetDocumentState();
    ASSERT_TRUE(Read("plain.quillary"));
    ASSERT_EQ(RizadiFichiers::n, 2);
    // a.jpg is checked and had a thumbnail when it was saved, so the nil comes from the missing
    // resource and not from the rule for unchecked items.
    EXPECT_TRUE(RizadiFichiers::ItemAt(0)->Mini.IsNil());
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->WidthMini, 0);
}

TEST_F(DocumentFile, MissingItemIsReportedAndTheOthersKeepTheirOwnResources)
{
    MakeThreeItems();
    Save("three.quillary");
    ASSERT_TRUE(QFile::remove(path("pics/a.jpg")));
    doctest::ResetDocumentState();
    doctest::PortScope scope;
    ASSERT_TRUE(Read("three.quillary"));
    // The list closes up when an item is dropped: c.jpg was stored as 2 and is now item 1. Its
    // description, sizes and thumbnail still have to be fetched by the stored index, or it would
    // get those of b.png.
    ASSERT_EQ(RizadiFichiers::n, 1);
    EXPECT_EQ(ItemNames(), (QStringList{"b.png", "c.jpg"}));
    const MyImageItemType& c = *RizadiFichiers::ItemAt(1);
    EXPECT_TRUE(c.Checked);
    EXPECT_EQ(c.Description, QStringLiteral("Harbour & boats"));
    EXPECT_EQ(c.Width, 800);
    EXPECT_EQ(c.Size, QStringLiteral("2 Mb"));
    EXPECT_EQ(c.Mini, item("pics/mini/csmall.jpg")) << "the thumbnail of stored index 2";
    ASSERT_TRUE(scope.port.reported("LIRDOC"));
    EXPECT_TRUE(scope.port.reports[0].explanation.contains(path("pics/a.jpg")))
        << scope.port.reports[0].explanation.toStdString();
    ASSERT_EQ(notices.size(), 1u) << "the document is still read";
}

// ---------------------------------------------------------------- saving

TEST_F(DocumentFile, InterruptedSaveLeavesThePreviousDocument)
{
    MakeThreeItems();
    Save("keep.quillary");
    const QByteArray previous = testsupport::readFile(path("keep.quillary"));
    ASSERT_FALSE(previous.isEmpty());
    // Hidden files are listed as well, since a temporary file left behind could be one.
    const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("changed");
    RizadiStrings::DirtyDoc = true;
    doctest::PortScope scope;
    scope.port.title = QStringLiteral("before");
    const auto recentBefore = RizadiFichiers::LastFile;
    // The hook makes the atomic write fail in place of a full disk. It is global, so it stays in
    // force for later saves until it is cleared.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    RizadiFichiers::EcrireDoc();
    // Cleared ahead of the checks, so that nothing below can end the test with the fault still
    // switched on.
    framework::SetAtomicWriteFaultForTesting(nullptr);

    EXPECT_EQ(testsupport::readFile(path("keep.quillary")), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entriesBefore)
        << "no temporary file is left";
    EXPECT_TRUE(scope.port.reported("ECRDOC"));
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(scope.port.title, QStringLiteral("before")) << "a failed save does not retitle the window";
    EXPECT_EQ(RizadiFichiers::LastFile, recentBefore) << "nor list the file as recent";
    EXPECT_FALSE(scope.port.progressVisible);
}

TEST_F(DocumentFile, SaveWithoutPictureFolderIsRefusedAndChangesNothing)
{
    makeText("old.quillary", "an older file");
    // Doc is set but no picture folder has been selected, and that alone is the reason for the
    // refusal.
    RizadiFichiers::Doc = item("old.quillary");
    doctest::PortScope scope;
    RizadiFichiers::EcrireDoc();
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_TRUE(scope.port.reported("ECRDOC"));
    EXPECT_EQ(scope.port.reports[0].explanation,
              QStringLiteral("You can not save your document, no images folder has been selected."));
    EXPECT_EQ(testsupport::readFile(path("old.quillary")), QByteArray("an older file"));
    EXPECT_EQ(scope.port.titleChanges, 0);
    EXPECT_TRUE(RizadiFichiers::LastFile[0].IsNil());
}

TEST_F(DocumentFile, SaveOverAFolderIsRefused)
{
    MakeThreeItems();
    // Creates a folder with the document's name and a file inside it; the save may neither replace
    // nor empty it.
    makeText("taken.quillary/inside.txt", "kept");
    doctest::PortScope scope;
    Save("taken.quillary");
    EXPECT_TRUE(scope.port.reported("ECRDOC"));
    EXPECT_EQ(testsupport::readFile(path("taken.quillary/inside.txt")), QByteArray("kept"));
    EXPECT_EQ(scope.port.titleChanges, 0);
    EXPECT_TRUE(RizadiFichiers::LastFile[0].IsNil());
}

TEST_F(DocumentFile, SaveOverALockedDocumentIsRefusedAndChangesNothing)
{
    MakeThreeItems();
    Save("locked.quillary");
    const QByteArray previous = testsupport::readFile(path("locked.quillary"));
    ASSERT_FALSE(previous.isEmpty());
    // Locked after the first save, so a complete earlier document is there to be compared byte for
    // byte.
    ASSERT_TRUE(item("locked.quillary").SetLocked(true));
    const auto recentBefore = RizadiFichiers::LastFile;

    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("changed");
    RizadiStrings::DirtyDoc = true;
    doctest::PortScope scope;
    RizadiFichiers::EcrireDoc();
    // Unlocked before the checks, so an ASSERT that returns early cannot leave a locked file in
    // the test's folder.
    ASSERT_TRUE(item("locked.quillary").SetLocked(false));

    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_TRUE(scope.port.reported("ECRDOC"));
    EXPECT_EQ(scope.port.reports[0].explanation,
              QStringLiteral("The document could not be saved.  The destination disk could be full or write protected."));
    EXPECT_EQ(testsupport::readFile(path("locked.quillary")), previous);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_EQ(scope.port.titleChanges, 0);
    EXPECT_EQ(RizadiFichiers::LastFile, recentBefore);
    EXPECT_FALSE(scope.port.progressVisible);
}

// ---------------------------------------------------------------- reading

struct BadDocument {
    const char* label;
    // Makes the damaged file out of a good one. Some cases ignore the argument and supply bytes of
    // their own.
    std::function<QByteArray(const QByteArray& good)> bytes;
};

// Feeds one damaged file after another to the read while a document is in memory, and expects a
// single report and no trace of the read in the items, settings, file name or window.
TEST_F(DocumentFile, DamagedDocumentsAreRefusedAndChangeNothing)
{
    MakeThreeItems();
    Save("good.quillary");
    const QByteArray good = testsupport::readFile(path("good.quillary"));
    // The cases below cut the good file at 50 and 82, so it has to be clearly longer than that.
    ASSERT_GT(good.size(), 200);
    const BadDocument cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"truncated", [](const QByteArray& g) { return g.left(g.size() / 2); }},
        {"garbage", [](const QByteArray&) { return QByteArray("This is no gallery document at all.\n").repeated(20); }},
        {"header only", [](const QByteArray& g) { return g.left(26); }},
        {"extended, truncated",
         [](const QByteArray& g) {
             const QByteArray fork = framework::ResourceFork::FromBytes(g)->ExtendedResourceForkBytes();
             // The entry table is built for the shortened data and so agrees with the file. The
             // loss of the last 3 bytes can be noticed only by checking the resource map itself.
             return Container({{9, g.mid(50, 32)}, {kExtendedEntry, fork.left(fork.size() - 3)}});
         }},
        {"extended, empty entry",
         [](const QByteArray& g) { return Container({{9, g.mid(50, 32)}, {kExtendedEntry, QByteArray()}}); }},
        {"extended, garbage",
         [](const QByteArray& g) {
             // A correct container around 540 bytes of plain text, so the refusal has to come from
             // reading the map.
             return Container({{9, g.mid(50, 32)}, {kExtendedEntry, QByteArray("not a resource map ").repeated(30)}});
         }},
        {"a folder record that is no record",
         [](const QByteArray& g) {
             std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::FromBytes(g);
             // The container and the resource map remain well formed here; just the folder's
             // record is replaced by bytes that do not decode.
             fork->RemoveResource(QStringLiteral("fold"), 0);
             fork->AddResource("QPal garbage", QStringLiteral("fold"), 0);
             return fork->ToBytes();
         }},
        {"both layouts",
         [](const QByteArray& g) {
             const QByteArray fork = framework::ResourceFork::FromBytes(g)->ExtendedResourceForkBytes();
             // Either entry alone would be read, as the test of the classic layout shows. With
             // both present the file could hold two different documents, and it is refused.
             return Container({{9, g.mid(50, 32)}, {2, g.mid(82)}, {kExtendedEntry, fork}});
         }},
    };
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray bytes = c.bytes(good);
        makeText("bad.quillary", bytes);
        // The document in memory before the read.
        MakeThreeItems();
        // Stands for a setting of the document in memory. A read that applied the settings before
        // finding the damage would put this at risk.
        RizadiStrings::NumberColumns = 9;
        RizadiFichiers::Doc = item("three.quillary");
        const std::vector<MyImageItemRef> itemsBefore = RizadiFichiers::MyImageFiles;
        doctest::PortScope scope;
        // The fixture's list carries over from case to case, so it is emptied for the check
        // further down.
        notices.clear();
        EXPECT_FALSE(Read("bad.quillary"));
        ASSERT_EQ(scope.port.reports.size(), 1u);
        EXPECT_TRUE(scope.port.reported("LIRDOC"));
        EXPECT_TRUE(scope.port.reports[0].explanation.contains("could not be read"))
            << scope.port.reports[0].explanation.toStdString();
        EXPECT_EQ(testsupport::readFile(path("bad.quillary")), bytes);
        // Compares the shared pointers, not the contents: a list rebuilt with equal items would
        // fail as well.
        EXPECT_EQ(RizadiFichiers::MyImageFiles, itemsBefore);
        EXPECT_EQ(RizadiFichiers::n, 2);
        EXPECT_EQ(RizadiStrings::NumberColumns, 9);
        EXPECT_EQ(RizadiFichiers::Doc, item("three.quillary")) << "the document keeps its file";
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(scope.port.titleChanges, 0);
    }
}

TEST_F(DocumentFile, ADocumentIsKnownByItsContentNotItsName)
{
    MakeThreeItems();
    Save("three.quillary");
    for (const char* other : {"Trip", "trip.txt", "trip.QUILLARY"}) {
        SCOPED_TRACE(other);
        // QFile::copy does not overwrite, so the three names have to differ from one another and
        // from files already there.
        ASSERT_TRUE(QFile::copy(path("three.quillary"), path(other)));
        doctest::ResetDocumentState();
        // Another title than the saved one, so the title found afterwards is known to come from
        // the copy.
        RizadiStrings::PageTitle = QStringLiteral("before");
        doctest::PortScope scope;
        ASSERT_TRUE(Read(other));
        EXPECT_TRUE(scope.port.reports.empty());
        EXPECT_EQ(ItemNames(), (QStringList{"a.jpg", "b.png", "c.jpg"}));
        EXPECT_EQ(RizadiStrings::PageTitle, QStringLiteral("Three pictures"));
        EXPECT_EQ(RizadiFichiers::Doc, item(other));
    }
}

// Sets the type in the file's bytes, the creator in its attribute and the ending of its name
// against one another, to show which of them decides.
TEST_F(DocumentFile, TheDocumentTestGoesByTheTypeAsTheDesktopDoes)
{
    MakeThreeItems();
    Save("three.quillary");
    const QByteArray bytes = testsupport::readFile(path("three.quillary"));
    // Copies that keep the bytes alone, as a download or a mail attachment.
    for (const char* copy : {"Trip", "Trip.dat"})
        makeText(copy, bytes);
    makeText("notes");
    makeText("broken.quillary", "not a document");
    makeText("foreign.quillary", bytes);
    framework::FolderItem foreign = item("foreign.quillary");
    // The result is false where the file system cannot hold the attribute. foreign.quillary is
    // then judged by its bytes like a plain copy and counts as a document, which is why its row
    // expects !attributes.
    const bool attributes = foreign.SetMacTypeAndCreator(QStringLiteral("QuLd"), QStringLiteral("XXXX"));
    {
        std::unique_ptr<framework::ResourceFork> fork =
            framework::ResourceFork::Create(item("look.qls"), QStringLiteral("QuLs"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork && fork->Save());
    }
    // Has no ending and no attribute, but its bytes carry the type of a settings file, which is
    // enough to rule it out.
    makeText("look copy", testsupport::readFile(path("look.qls")));
    // The type in the bytes makes Trip and Trip.dat documents without the right ending. The ending
    // in turn takes broken.quillary, whose bytes say nothing. An ending is not enough for a file
    // that does not exist, nor is a folder a document.
    const struct {
        const char* name;
        bool document;
    } cases[] = {
        {"three.quillary", true},
        {"Trip", true},
        {"Trip.dat", true},
        {"notes", false},
        {"broken.quillary", true},  // taken by its ending: reading it says what is wrong
        {"foreign.quillary", !attributes},  // another creator in its attribute
        {"look.qls", false},
        {"look copy", false},
        {"pics/a.jpg", false},
        {"pics", false},
        {"missing.quillary", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RizadiFichiers::IsGalleryDocument(item(c.name)), c.document) << c.name;
}

TEST_F(DocumentFile, ANamedSettingsFileIsNoDocument)
{
    makeFolder("pics");
    {
        std::unique_ptr<framework::ResourceFork> fork =
            framework::ResourceFork::Create(item("look.qls"), QStringLiteral("QuLs"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork);
        // Gives the file a resource of its own, so it is a sound container with content and is not
        // refused for being damaged or empty.
        fork->AddResource("7", QStringLiteral("DFLT"), 6, QStringLiteral("setting"));
        ASSERT_TRUE(fork->Save());
    }
    const QByteArray bytes = testsupport::readFile(path("look.qls"));
    doctest::PortScope scope;
    EXPECT_FALSE(Read("look.qls"));
    EXPECT_TRUE(scope.port.reported("LIRDOC"));
    EXPECT_EQ(testsupport::readFile(path("look.qls")), bytes);
}

TEST_F(DocumentFile, AbsurdItemCountIsRefused)
{
    makeFolder("pics");
    // The stored number is an upper index, so -1 is its lowest sensible value and -7 is not.
    // 2147483647 is the largest 32-bit number: adding 1 to get the count would overflow.
    for (const char* count : {"1000000", "-7", "2147483647"}) {
        SCOPED_TRACE(count);
        {
            std::unique_ptr<framework::ResourceFork> fork =
                framework::ResourceFork::Create(item("odd.quillary"), QStringLiteral("QuLd"), QStringLiteral("QuLa"));
            ASSERT_TRUE(fork);
            fork->AddResource(count, QStringLiteral("#STR"), 1, QStringLiteral("n"));
            // The folder's record is valid, which leaves the count as the reason for the refusal.
            fork->AddResource(framework::AliasRecord::Encode(item("pics")), QStringLiteral("fold"), 0);
            ASSERT_TRUE(fork->Save());
        }
        // Starts from an empty list, so an item or a count taken over before the refusal would be
        // seen below.
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        doctest::PortScope scope;
        EXPECT_FALSE(Read("odd.quillary"));
        EXPECT_TRUE(scope.port.reported("LIRDOC"));
        EXPECT_EQ(RizadiFichiers::n, -1);
        EXPECT_TRUE(RizadiFichiers::MyImageFiles.empty());
        EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
        QFile::remove(path("odd.quillary"));
    }
}

TEST_F(DocumentFile, MissingResourcesReadAsEmpty)
{
    makeFolder("pics");
    makePicture("pics/a.jpg");
    {
        // Only the folder and one item's file: no count, no flags, no title.
        std::unique_ptr<framework::ResourceFork> fork =
            framework::ResourceFork::Create(item("bare.quillary"), QStringLiteral("QuLd"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork);
        fork->AddResource(framework::AliasRecord::Encode(item("pics")), QStringLiteral("fold"), 0);
        fork->AddResource(framework::AliasRecord::Encode(item("pics/a.jpg")), QStringLiteral("imgs"), 0);
        ASSERT_TRUE(fork->Save());
    }
    // Old values that the read has to replace: a missing resource is read as false, 0 or an empty
    // text and does not leave what was there before.
    RizadiStrings::ThumbsAvailable = true;
    RizadiStrings::PageTitle = QStringLiteral("old");
    ASSERT_TRUE(Read("bare.quillary"));
    // The missing count is read as 0, which as an upper index means one item, and resource 0 of
    // "imgs" supplies it.
    ASSERT_EQ(RizadiFichiers::n, 0) << "a missing count is the upper index 0";
    EXPECT_FALSE(RizadiFichiers::ItemAt(0)->Checked);
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, 0);
    EXPECT_TRUE(RizadiStrings::PageTitle.isEmpty());
}

TEST_F(DocumentFile, WithoutAStoredFolderThePictureFolderStaysAsItWas)
{
    makeFolder("pics");
    makePicture("pics/a.jpg");
    // Writes a document with one checked picture and no "fold" resource, so there is neither a
    // recorded folder nor a place for one.
    auto makeDocument = [&] {
        std::unique_ptr<framework::ResourceFork> fork =
            framework::ResourceFork::Create(item("nofolder.quillary"), QStringLiteral("QuLd"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork);
        fork->AddResource("0", QStringLiteral("#STR"), 1, QStringLiteral("n"));
        fork->AddResource(framework::AliasRecord::Encode(item("pics/a.jpg")), QStringLiteral("imgs"), 0);
        fork->AddResource("1", QStringLiteral("chek"), 0);
        ASSERT_TRUE(fork->Save());
    };
    makeDocument();

    // A picture folder is selected: it stays, and the read completes.
    makeFolder("current");
    RizadiFichiers::SelectedFolder = item("current");
    {
        doctest::PortScope scope;
        ASSERT_TRUE(Read("nofolder.quillary"));
        EXPECT_EQ(RizadiFichiers::SelectedFolder, item("current"));
        // The browser is not sent anywhere, because the picture folder did not change.
        EXPECT_TRUE(scope.port.goTo.empty());
        EXPECT_TRUE(scope.port.reports.empty());
        EXPECT_EQ(notices.size(), 1u);
    }
    // None is selected: the special folders cannot be resolved, which is
    // reported once the window shows the document; no notice.
    doctest::ResetDocumentState();
    notices.clear();
    doctest::PortScope scope;
    // The result is left unchecked on purpose of what follows: the item and the title are in place
    // even though the read ends with a report and without a notice.
    Read("nofolder.quillary");
    EXPECT_EQ(ItemNames(), QStringList{"a.jpg"});
    EXPECT_EQ(scope.port.title, QStringLiteral("nofolder.quillary"));
    EXPECT_TRUE(scope.port.reported("LIRDOC"));
    EXPECT_TRUE(notices.empty());
}

// A document as the program saved it before it kept its folder's place
// beside the folder's record.
void ForgetTheFolderPlace(const FolderItem& document)
{
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(document, true);
    ASSERT_TRUE(fork);
    // "frel" holds the folder's place as seen from the document, for example "." for a document
    // saved inside it. Without it, the record in "fold" is what is left to go by.
    ASSERT_TRUE(fork->RemoveResource(QStringLiteral("frel"), 0));
    ASSERT_TRUE(fork->Save());
}

// A document whose kept place of its folder is `place`.
void SetTheFolderPlace(const FolderItem& document, const QByteArray& place)
{
    std::unique_ptr<framework::ResourceFork> fork = framework::ResourceFork::Open(document, true);
    ASSERT_TRUE(fork);
    // Removed first, so that the new place becomes the one resource with this type and id. A
    // document without a place is accepted, since the result is not tested.
    fork->RemoveResource(QStringLiteral("frel"), 0);
    fork->AddResource(place, QStringLiteral("frel"), 0);
    ASSERT_TRUE(fork->Save());
}

// Moves a file or folder as the file manager does.
void Move(const QString& from, const QString& to)
{
    // A rename does not create folders, so the parent of the target is made first: 2024/june for a
    // move to 2024/june/sea.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    ASSERT_TRUE(QDir().rename(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

TEST_F(DocumentFile, APictureFolderRenamedOrMovedWithItsDocumentIsFoundAsAnAliasFindsIt)
{
    using Moves = std::vector<std::pair<const char*, const char*>>;
    // The stored place is followed from where the document lies now. For pics/docs/trip.quillary
    // it leads one level up, so from holiday/docs it arrives at holiday. With both moved to 2024,
    // "pics" beside the document leads to 2024/pics. The older document has no place stored and is
    // still expected to find the folder it lies in.
    const struct {
        const char* label;
        const char* saved;  // the document's place when it was saved
        bool older;         // saved before the folder's place was kept
        Moves moves;        // renames and moves, as the file manager makes them
        const char* opened; // the document's place now
        const char* folder; // the picture folder now
    } cases[] = {
        {"saved inside its folder, the folder renamed", "pics/trip.quillary", false, {{"pics", "holiday"}},
         "holiday/trip.quillary", "holiday"},
        {"saved inside its folder, the folder moved with it", "pics/trip.quillary", false,
         {{"pics", "2024/june/sea"}}, "2024/june/sea/trip.quillary", "2024/june/sea"},
        {"saved in a folder of its folder, the folder renamed", "pics/docs/trip.quillary", false,
         {{"pics", "holiday"}}, "holiday/docs/trip.quillary", "holiday"},
        {"saved beside its folder, both moved", "trip.quillary", false,
         {{"trip.quillary", "2024/trip.quillary"}, {"pics", "2024/pics"}}, "2024/trip.quillary", "2024/pics"},
        {"saved inside its folder by the older program, the folder renamed", "pics/trip.quillary", true,
         {{"pics", "holiday"}}, "holiday/trip.quillary", "holiday"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Several cases rename pics to holiday, which would collide with the folder an earlier
        // case left behind, so the test's folder is emptied and made again.
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        doctest::ResetDocumentState();
        MakeThreeItems();
        ChangeSettings();
        // Needed for the case saved in pics/docs. For a document at the top the path is "." and
        // nothing new is made.
        makeFolder(QFileInfo(c.saved).path());
        Save(c.saved);
        if (c.older)
            ForgetTheFolderPlace(item(c.saved));
        for (const auto& [from, to] : c.moves)
            Move(path(from), path(to));
        // As long as the old folder existed, its recorded path would still lead there and the
        // search would not be tested.
        ASSERT_FALSE(QFileInfo::exists(path("pics")));
        const QString folder = path(c.folder);

        doctest::ResetDocumentState();
        doctest::PortScope scope;
        ASSERT_TRUE(Read(c.opened));
        EXPECT_TRUE(scope.port.reports.empty()) << scope.port.reports[0].explanation.toStdString();
        EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), folder);
        ASSERT_EQ(ItemNames(), (QStringList{"a.jpg", "b.png", "c.jpg"}));
        // The pictures were recorded with their old paths, so finding the folder is not enough:
        // the items, and the thumbnails below, have to be carried over to it.
        for (qint32 i = 0; i <= RizadiFichiers::n; ++i)
            EXPECT_EQ(RizadiFichiers::ItemAt(i)->Chemin.Parent().AbsolutePath(), folder) << i;
        EXPECT_EQ(RizadiFichiers::ItemAt(0)->Mini.AbsolutePath(), folder + "/mini/asmall.jpg");
        EXPECT_EQ(RizadiFichiers::ItemAt(2)->Mini.AbsolutePath(), folder + "/mini/csmall.jpg");
        EXPECT_EQ(RizadiFichiers::ItemAt(2)->Description, QStringLiteral("Harbour & boats"));
        // The document's settings are its own again.
        EXPECT_EQ(RizadiStrings::NumberColumns, 7);
        EXPECT_EQ(RizadiFichiers::CopyrightString, QStringLiteral("\u00a9 Ana"));
        EXPECT_EQ(RizadiFichiers::SkippedFolderItem.AbsolutePath(), folder + "/skipped");
        ASSERT_EQ(scope.port.goTo.size(), 1u);
        EXPECT_EQ(scope.port.goTo[0].first, folder);
        EXPECT_EQ(scope.port.rows.size(), 3u);
        EXPECT_EQ(notices.size(), 1u);
        // The list belongs to the fixture and outlives the case; the next one expects exactly one
        // notice again.
        notices.clear();
    }
}

// The place kept beside the folder's record comes from the file like the
// rest of it: a folder found there is taken only when one of the document's
// pictures is in it, and a document with no picture in its folder is looked
// for at its recorded path alone.
TEST_F(DocumentFile, APictureFolderThatIsTrulyGoneIsReportedByItsPath)
{
    // What the saved document holds besides its folder.
    enum class Holds { ThreePictures, NoPicture, PicturesElsewhere };
    // Nine steps up. On a path no deeper than that they end at the root, where further steps have
    // no effect, so the exact depth of the test's folder does not matter.
    const QByteArray toTheRoot = "../../../../../../../../../";
    // A place that leads to an existing folder is not enough. A document saved in pics has the
    // place ".", so after its move to other the place means other; that folder holds x.jpg and
    // none of the document's pictures, and is not taken. Where the document has no picture in its
    // folder, nothing can confirm a found folder, and the recorded path alone counts.
    const struct {
        const char* label;
        const char* saved;
        bool older;
        std::function<void()> change;
        const char* opened;
        Holds holds = Holds::ThreePictures;
    } cases[] = {
        {"deleted", "three.quillary", false, [this] { ASSERT_TRUE(QDir(path("pics")).removeRecursively()); },
         "three.quillary"},
        {"renamed, the document beside it", "three.quillary", false, [this] { Move(path("pics"), path("holiday")); },
         "three.quillary"},
        {"renamed, the document moved out of it alone into another folder of pictures", "pics/trip.quillary", false,
         [this] {
             makeFolder("other");
             makePicture("other/x.jpg");
             Move(path("pics/trip.quillary"), path("other/trip.quillary"));
             Move(path("pics"), path("holiday"));
         },
         "other/trip.quillary"},
        {"renamed, an older document beside it", "three.quillary", true,
         [this] { Move(path("pics"), path("holiday")); }, "three.quillary"},
        {"renamed, the document in it with a damaged place", "pics/trip.quillary", false,
         [this] {
             // The explicit length keeps the bytes after the embedded zero, where a plain C string
             // would end. The document does lie in holiday beside its pictures, yet with a place
             // stored it is not treated like an older one, and the folder is not found.
             SetTheFolderPlace(item("pics/trip.quillary"), QByteArray("..\0/x", 6));
             Move(path("pics"), path("holiday"));
         },
         "holiday/trip.quillary"},
        {"renamed, the document in it with a place that leads elsewhere", "pics/trip.quillary", false,
         [this] {
             // Four steps up from holiday lead to a folder without the document's pictures, so it
             // is passed over even though the right folder is the one the document lies in.
             SetTheFolderPlace(item("pics/trip.quillary"), "../../../..");
             Move(path("pics"), path("holiday"));
         },
         "holiday/trip.quillary"},
        {"renamed, an older document moved out of it alone", "pics/trip.quillary", true,
         [this] {
             // An older document looks in the folder it lies in, but other holds nothing except
             // the document itself.
             Move(path("pics/trip.quillary"), path("other/trip.quillary"));
             Move(path("pics"), path("holiday"));
         },
         "other/trip.quillary"},
        {"deleted, a document with no picture whose place leads to the root", "docs/trip.quillary", false,
         [&] {
             // With no picture to look for, the root cannot be confirmed as the picture folder,
             // although it certainly exists.
             SetTheFolderPlace(item("docs/trip.quillary"), toTheRoot);
             ASSERT_TRUE(QDir(path("pics")).removeRecursively());
         },
         "docs/trip.quillary", Holds::NoPicture},
        {"deleted, a document whose pictures lie outside it and whose place leads to the root", "docs/trip.quillary",
         false,
         [&] {
             SetTheFolderPlace(item("docs/trip.quillary"), toTheRoot);
             ASSERT_TRUE(QDir(path("pics")).removeRecursively());
         },
         "docs/trip.quillary", Holds::PicturesElsewhere},
        {"renamed, a document with no picture saved inside it (its place \".\")", "pics/trip.quillary", false,
         [this] { Move(path("pics"), path("holiday")); }, "holiday/trip.quillary", Holds::NoPicture},
        {"renamed, a document with no picture moved out of it alone into a folder of pictures (its place \".\")",
         "pics/trip.quillary", false,
         [this] {
             makeFolder("other");
             // Bears the name of one of the usual three pictures, but this document was saved
             // without items, so the match counts for nothing.
             makePicture("other/a.jpg");
             Move(path("pics/trip.quillary"), path("other/trip.quillary"));
             Move(path("pics"), path("holiday"));
         },
         "other/trip.quillary", Holds::NoPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        doctest::ResetDocumentState();
        MakeThreeItems();
        if (c.holds == Holds::NoPicture) {
            // The list and its upper index have to change together; -1 is the index of an empty
            // list.
            RizadiFichiers::MyImageFiles.clear();
            RizadiFichiers::n = -1;
        } else if (c.holds == Holds::PicturesElsewhere) {
            // Points the items at copies outside the picture folder. The files in pics stay on
            // disk, but the document no longer refers to them.
            for (const MyImageItemRef& picture : RizadiFichiers::MyImageFiles) {
                const QString name = QStringLiteral("elsewhere/") + picture->Chemin.Name();
                makePicture(name);
                picture->Chemin = item(name);
            }
        }
        makeFolder(QFileInfo(c.saved).path());
        Save(c.saved);
        if (c.older)
            ForgetTheFolderPlace(item(c.saved));
        // Runs after the save, so the document still records pics as its folder.
        c.change();

        // What the window showed before the read stays.
        doctest::ResetDocumentState();
        makeFolder("current");
        // Another folder than the one in the document, so it can be seen below that the refused
        // read did not replace it.
        RizadiFichiers::SelectedFolder = item("current");
        RizadiStrings::NumberColumns = 9;
        doctest::PortScope scope;
        notices.clear();
        EXPECT_FALSE(Read(c.opened));
        ASSERT_EQ(scope.port.reports.size(), 1u);
        EXPECT_TRUE(scope.port.reported("LIRDOC"));
        const QString said = scope.port.reports[0].explanation;
        // The path shown is the one recorded at the save, whatever folder the document is opened
        // from and whatever place it carries.
        EXPECT_TRUE(said.contains("cannot be found:\n" + path("pics") + "\n")) << said.toStdString();
        EXPECT_TRUE(said.contains("open the document again")) << said.toStdString();
        EXPECT_FALSE(said.contains("null error")) << said.toStdString();
        EXPECT_EQ(RizadiFichiers::SelectedFolder, item("current"));
        EXPECT_EQ(RizadiFichiers::n, -1);
        EXPECT_EQ(RizadiStrings::NumberColumns, 9);
        EXPECT_TRUE(notices.empty());
        EXPECT_FALSE(scope.port.progressVisible);
        EXPECT_EQ(scope.port.titleChanges, 0);
    }
}

// Opens a document from inside a running folder read and checks that nothing of the folder's list
// remains in the items, the rows or the picture folder.
TEST_F(DocumentFile, ADocumentReadSupersedesAFolderRead)
{
    MakeThreeItems();
    Save("three.quillary");
    makeFolder("big");
    for (int i = 0; i < 30; ++i)
        makeText(QStringLiteral("big/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));

    // Calls the test back whenever a row is added, which gives it a fixed point in the middle of
    // the folder read. The base class records the row first, so rows.size() already includes it.
    struct Port : doctest::RecordingPort {
        std::function<void()> onRow;
        void imageListAddRow() override {
            RecordingPort::imageListAddRow();
            // The hook may be empty, and calling an empty std::function would throw.
            if (onRow) onRow();
        }
    } port;
    RizadiInterface::SetWindowPort(&port);
    bool opened = false;
    port.onRow = [&] {
        // Only once; the hook stays set, since it is running now.
        if (!opened && port.rows.size() == 2) {
            // Set before the read, because the document's own rows come through the same port and
            // call this hook again; at the second of them it would otherwise start another read.
            opened = true;
            EXPECT_TRUE(Read("three.quillary"));
        }
    };
    RizadiFichiers::SelectedFolder = item("big");
    RizadiInterface::LoadOrigin();
    ASSERT_TRUE(WaitForJobs());
    // The port is a local object, so the window's pointer to it is dropped before the object goes
    // away.
    RizadiInterface::SetWindowPort(nullptr);
    // Without this the checks below could not tell a read that was replaced from a hook that did
    // not run.
    ASSERT_TRUE(opened);
    EXPECT_EQ(ItemNames(), (QStringList{"a.jpg", "b.png", "c.jpg"}));
    // Two rows of the folder were already shown when the document was opened. A total of 3 means
    // they were cleared and that the folder read added none of its other 28 afterwards.
    EXPECT_EQ(port.rows.size(), 3u);
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
    EXPECT_EQ(RizadiFichiers::MyImageFiles.size(), 3u);
}

TEST_F(DocumentFile, DecimalTextReading)
{
    // The number at the start counts and the rest is ignored, so "7px" gives 7 and " 3" gives 3;
    // text without a number gives 0. Values beyond 32 bits stop at the nearest limit. The lowest
    // limit is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the
    // minus is applied.
    struct Case {
        const char* text;
        qint32 value;
    } cases[] = {{"", 0}, {"12", 12}, {"-1", -1}, {"abc", 0}, {"7px", 7}, {" 3", 3},
                 {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(RizadiFichiers::ReadDecimal(c.text), c.value) << c.text;
}

}  // namespace
