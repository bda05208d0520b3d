// Reading the picture folder into the document's items, the descriptions
// file, and choosing the picture folder.

#include <cstdio>

#include "DocumentFixture.h"

#include <QFileInfo>

#include "document/OperationLayer.h"
#include "framework/Failure.h"
#include "TinyMovie.h"
#include "plist/HostileLists.h"
#include "plist/ListLayouts.h"
#include "plist/plistFiles.h"
#include "plist/plistFile.h"

using doctest::DocumentTest;
using framework::FolderItem;

namespace {

// A file has two keys, its name for the description and its name with "check" added for the mark.
// The false mark of "a.jpg" contradicts its place in the picture folder on purpose: the read has
// to go by the place. "gone.jpg" matches no file. The cut-short test below splits this text by
// lines and relies on their numbers, so adding or joining lines here means changing the numbers
// there.
const QByteArray kDescriptions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>a.jpg</key>\n\t<string>Alpha</string>\n"
    "\t<key>a.jpgcheck</key>\n\t<false/>\n"
    "\t<key>D.JPG</key>\n\t<string>Delta</string>\n"
    "\t<key>e.jpg</key>\n\t<string>Echo</string>\n"
    "\t<key>gone.jpg</key>\n\t<string>Nobody</string>\n"
    "</dict>\n"
    "</plist>\n";

// A 1 x 1 GIF picture, byte by byte (Qt writes no GIF).
const QByteArray kTinyGif = QByteArray::fromHex(
    "474946383961010001008000000000ffffff21f90401000000002c00000000010001000002024401003b");

class FolderRead : public DocumentTest {
protected:
    // The fixture folder: pictures of three kinds, an upper-case ending, a
    // movie, a text file, a sub-folder, a skipped-pictures folder and a
    // descriptions file.
    void MakeFixture()
    {
        makeFolder("pics/sub");
        makeFolder("pics/skipped");
        makePicture("pics/a.jpg");
        makePicture("pics/B.png");
        makeText("pics/c.gif", kTinyGif);
        makePicture("pics/D.JPG");
        // The read accepts the file by its ending, so text does as content where no movie can be
        // made.
        if (!doctest::MakeTinyMovie(path("pics/clip.mov"), 32, 24))
            makeText("pics/clip.mov", "stands in for a movie");
        makeText("pics/notes.txt");
        // This picture must not turn up among the items: the read does not go down into an
        // ordinary sub-folder.
        makePicture("pics/sub/inside.jpg");
        // The same name as in the picture folder, so two items share the one description kept
        // under "a.jpg".
        makePicture("pics/skipped/a.jpg");
        makePicture("pics/skipped/e.jpg");
        makeText("pics/skipped/readme.txt");
        makeText("pics/descriptions.plist", kDescriptions);
    }

    void ReadFolder(const QString& relative)
    {
        // LoadOrigin takes the folder from SelectedFolder, so that is set first. The items are
        // filled in on another thread and may be incomplete until WaitForJobs returns.
        RizadiFichiers::SelectedFolder = item(relative);
        RizadiInterface::LoadOrigin();
        ASSERT_TRUE(WaitForJobs());
    }
};

TEST_F(FolderRead, FixtureFolderGivesTheItemsInOrder)
{
    MakeFixture();
    doctest::PortScope scope;
    // This flag and the title below start with values that the read has to replace, so a read that
    // leaves them alone fails.
    RizadiStrings::ThumbsAvailable = true;
    RizadiStrings::PageTitle = QStringLiteral("typed title");
    ReadFolder("pics");

    // The picture folder comes first and the skipped folder after it, each sorted by name without
    // regard to case: "B.png" stands between "a.jpg" and "c.gif". The check mark follows the
    // folder, so the first "a.jpg" is checked although the descriptions file says otherwise.
    struct Expected {
        const char* folder;
        const char* name;
        bool checked;
        const char* description;
    } expected[] = {
        {"pics", "a.jpg", true, "Alpha"},  {"pics", "B.png", true, ""},
        {"pics", "c.gif", true, ""},       {"pics", "clip.mov", true, ""},
        {"pics", "D.JPG", true, "Delta"},  {"pics/skipped", "a.jpg", false, "Alpha"},
        {"pics/skipped", "e.jpg", false, "Echo"},
    };
    // Seven items, so the last index is 6.
    ASSERT_EQ(RizadiFichiers::n, 6) << ItemNames().join(", ").toStdString();
    ASSERT_EQ(RizadiFichiers::MyImageFiles.size(), 7u);
    ASSERT_EQ(scope.port.rows.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const Expected& e = expected[i];
        const MyImageItemRef it = RizadiFichiers::ItemAt(i);
        ASSERT_TRUE(it);
        EXPECT_EQ(it->Chemin.AbsolutePath(), path(QString::fromLatin1(e.folder) + "/" + e.name)) << i;
        EXPECT_EQ(it->Checked, e.checked) << i;
        EXPECT_EQ(it->Description, QString::fromLatin1(e.description)) << i;
        EXPECT_FALSE(it->icon.isNull()) << i;
        // A folder read leaves sizes and thumbnails to the generator.
        EXPECT_EQ(it->Width, 0);
        EXPECT_EQ(it->Height, 0);
        EXPECT_TRUE(it->Size.isEmpty());
        EXPECT_TRUE(it->Mini.IsNil());
        const doctest::Row& row = scope.port.rows[size_t(i)];
        EXPECT_EQ(row.name, QString::fromLatin1(e.name)) << i;
        EXPECT_EQ(row.checked, e.checked) << i;
        EXPECT_EQ(row.description, QString::fromLatin1(e.description)) << i;
        EXPECT_TRUE(row.hasPicture) << i;
    }
    EXPECT_EQ(scope.port.selectedRow, 0);
    EXPECT_EQ(scope.port.badRowCalls, 0);
    // The first maximum set is that of the picture folder: five pictures and movies, notes.txt,
    // descriptions.plist and the folders "sub" and "skipped" make 9. Entries that give no item
    // count as well.
    EXPECT_EQ(scope.port.maxima.front(), 9) << "the progress maximum counts every entry";
    EXPECT_FALSE(scope.port.progressVisible);

    EXPECT_EQ(RizadiStrings::PageTitle, QStringLiteral("pics"));
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(scope.port.modified);
    EXPECT_EQ(scope.port.title, QStringLiteral("Untitled"));
    EXPECT_EQ(RizadiFichiers::SkippedFolderItem.AbsolutePath(), path("pics/skipped"));
    // The paths of the special folders are set even where there is no such folder: the fixture
    // makes neither "originals" nor "files".
    EXPECT_EQ(RizadiFichiers::OriginalsFolderItem.AbsolutePath(), path("pics/originals"));
    EXPECT_EQ(RizadiFichiers::FilesFolderItem.AbsolutePath(), path("pics/files"));
    EXPECT_TRUE(scope.port.toolbar["step2"]);
    EXPECT_FALSE(scope.port.toolbar["step3"]);
    EXPECT_TRUE(scope.port.toolbar["save"]);
    EXPECT_FALSE(scope.port.toolbar["restore"]);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, QStringLiteral("Folder read"));
    EXPECT_EQ(notices[0].title, QStringLiteral("Open complete"));
    EXPECT_EQ(notices[0].description, QStringLiteral("The folder has been read correctly"));
    EXPECT_TRUE(scope.port.reports.empty());
    // The read never writes the descriptions file.
    EXPECT_EQ(testsupport::readFile(path("pics/descriptions.plist")), kDescriptions);
}

TEST_F(FolderRead, WithoutDescriptionsFileNothingIsCreated)
{
    makeFolder("pics");
    makePicture("pics/x.jpg");
    ReadFolder("pics");
    ASSERT_EQ(RizadiFichiers::n, 0);
    EXPECT_TRUE(RizadiFichiers::ItemAt(0)->Description.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("pics/descriptions.plist")));
}

TEST_F(FolderRead, SkippedSettingColonListsEveryFileTwice)
{
    makeFolder("pics");
    makePicture("pics/x.jpg");
    makePicture("pics/y.png");
    // The setting ":" resolves to the picture folder itself, so the read goes through the same
    // folder twice, first for checked items and then for unchecked ones. Item 1 is "y.png" of the
    // first pass, item 2 "x.jpg" of the second.
    RizadiFichiers::SkippedFolderName = QStringLiteral(":");
    ReadFolder("pics");
    EXPECT_EQ(ItemNames(), (QStringList{"x.jpg", "y.png", "x.jpg", "y.png"}));
    EXPECT_TRUE(RizadiFichiers::ItemAt(1)->Checked);
    EXPECT_FALSE(RizadiFichiers::ItemAt(2)->Checked);
}

TEST_F(FolderRead, ASkippedFolderNameNeverLeadsOutOfThePictureFolder)
{
    makeFolder("pics");
    makePicture("pics/x.jpg");
    makeFolder("outside");
    makePicture("outside/secret.jpg");
    // A path that climbs at once, the bare parent, and a path that enters a sub-folder before it
    // climbs. For each of them the skipped folder becomes nil and only the picture folder is read.
    for (const char* name : {"../outside", "..", "sub/../../outside"}) {
        SCOPED_TRACE(name);
        RizadiFichiers::SkippedFolderName = QString::fromLatin1(name);
        ReadFolder("pics");
        EXPECT_EQ(ItemNames(), QStringList{"x.jpg"});
        EXPECT_TRUE(RizadiFichiers::SkippedFolderItem.IsNil());
    }
}

TEST_F(FolderRead, FolderWithoutPicturesEndsEmptyAndComplete)
{
    makeFolder("pics");
    makeText("pics/readme.txt");
    doctest::PortScope scope;
    // An item left from an earlier folder, with n kept in step, so that the test shows the read
    // clearing both.
    RizadiFichiers::MyImageFiles.push_back(std::make_shared<MyImageItemType>());
    RizadiFichiers::n = 0;
    ReadFolder("pics");
    EXPECT_EQ(RizadiFichiers::n, -1);
    EXPECT_TRUE(RizadiFichiers::MyImageFiles.empty());
    EXPECT_TRUE(scope.port.rows.empty());
    // A folder without pictures still counts as read: the next step is offered, the document is
    // marked and the notice is raised.
    EXPECT_TRUE(scope.port.toolbar["step2"]);
    EXPECT_FALSE(scope.port.toolbar["restore"]);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, QStringLiteral("Folder read"));
}

TEST_F(FolderRead, TheSettingsDrawerFollowsTheFolderOnceItIsRead)
{
    MakeFixture();
    doctest::PortScope scope;
    const bool shown = RizadiStrings::ShowSettingsWindow;
    RizadiStrings::ShowSettingsWindow = true;
    ReadFolder("pics");
    RizadiStrings::ShowSettingsWindow = shown;
    // Refreshed when the read starts, and again with the items read.
    ASSERT_FALSE(scope.port.drawerRefreshes.empty());
    // The port notes n at each refresh, so the last value tells whether a refresh came after the
    // items were in. The check below rules out that both are -1 because nothing was read.
    EXPECT_EQ(scope.port.drawerRefreshes.back(), RizadiFichiers::n);
    EXPECT_GE(RizadiFichiers::n, 0);
}

TEST_F(FolderRead, NamesThatAreNotTextAreLeftOutAndReported)
{
    makeFolder("pics/skipped");
    makePicture("pics/a.jpg");
    makePicture("pics/b.jpg");
    makePicture("pics/skipped/c.jpg");
    // Latin-1 names from an old disk: their bytes are not UTF-8.
    const QByteArray picture = testsupport::readFile(path("pics/a.jpg"));
    // 0xE9 is an accented letter in Latin-1, but in UTF-8 it opens a sequence of several bytes,
    // and neither "." nor "t" can continue one.
    const QByteArray raws[] = {QFile::encodeName(path("pics")) + "/caf\xE9.jpg",
                               QFile::encodeName(path("pics/skipped")) + "/\xE9t\xE9.jpg"};
    for (const QByteArray& raw : raws) {
        // The C library takes the name as plain bytes. A QFile takes a QString, which cannot carry
        // these bytes to the disk unchanged.
        FILE* f = std::fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(picture.constData(), 1, size_t(picture.size()), f), size_t(picture.size()));
        std::fclose(f);
    }
    doctest::PortScope scope;
    ReadFolder("pics");
    QStringList names;
    for (qint32 i = 0; i <= RizadiFichiers::n; ++i)
        names << RizadiFichiers::ItemAt(i)->Chemin.Name();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    // One report names both.
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_TRUE(scope.port.reports[0].message.endsWith(QLatin1String("(READOR)")));
    const QString text = scope.port.reports[0].explanation;
    // U+FFFD stands in for each byte that is not valid UTF-8: one in this name, two in the next.
    EXPECT_TRUE(text.contains(QString::fromUtf8("caf\uFFFD.jpg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\uFFFDt\uFFFD.jpg"))) << text.toStdString();
    // The report does not stop the read, which still ends with its usual notice.
    EXPECT_EQ(notices.size(), 1u);
    for (const QByteArray& raw : raws)
        std::remove(raw.constData());  // no text names them for the clean-up
}

TEST_F(FolderRead, AFolderThatIsGoneReadsAsEmpty)
{
    // No such folder was made. The read ends like that of an empty folder, notice included.
    ReadFolder("nowhere");
    EXPECT_EQ(RizadiFichiers::n, -1);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(FolderRead, ANewReadSupersedesTheRunningOne)
{
    // The first folder needs more files than the row at which the test steps in, so that the read
    // is still under way then.
    makeFolder("first");
    for (int i = 0; i < 40; ++i)
        makeText(QStringLiteral("first/f%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    makeFolder("second");
    makeText("second/s1.jpg");
    makeText("second/s2.jpg");

    // While the first read adds its third row, the second folder is chosen.
    bool started = false;
    int firstRowsSeen = 0;
    struct Port : doctest::RecordingPort {
        std::function<void()> onRow;
        // The base class adds the row first, so that onRow sees a count that includes it.
        void imageListAddRow() override {
            RecordingPort::imageListAddRow();
            if (onRow) onRow();
        }
    } port;
    RizadiInterface::SetWindowPort(&port);
    port.onRow = [&] {
        // Choosing the second folder from inside the row callback puts the change in the middle of
        // the first read without relying on timing. The flag is set before LoadOrigin is called,
        // so that rows added later cannot start this again.
        if (!started && port.rows.size() == 3) {
            started = true;
            firstRowsSeen = RizadiFichiers::n + 1;
            RizadiFichiers::SelectedFolder = item("second");
            RizadiInterface::LoadOrigin();
        }
    };
    RizadiFichiers::SelectedFolder = item("first");
    RizadiInterface::LoadOrigin();
    ASSERT_TRUE(WaitForJobs());

    // The port is a local variable and the program holds a pointer to it, so it is taken out
    // before the outcome is checked.
    RizadiInterface::SetWindowPort(nullptr);
    ASSERT_TRUE(started);
    // Items join the list along with their rows. A read that filled the list beforehand would show
    // 40 here.
    EXPECT_LE(firstRowsSeen, 3);
    EXPECT_EQ(ItemNames(), (QStringList{"s1.jpg", "s2.jpg"}));
    EXPECT_EQ(port.rows.size(), 2u);
    // A late call of the first read for a row that the shorter second list does not have would be
    // counted here.
    EXPECT_EQ(port.badRowCalls, 0);
    EXPECT_EQ(RizadiFichiers::MyImageFiles.size(), 2u);
    ASSERT_EQ(notices.size(), 1u) << "only the second read completes";
}

TEST_F(FolderRead, DescriptionsAreWrittenForEveryItem)
{
    makeFolder("pics/skipped");
    makePicture("pics/a.jpg");
    makePicture("pics/skipped/b.jpg");
    ReadFolder("pics");
    ASSERT_EQ(RizadiFichiers::n, 1);
    // The characters "&", "<" and ">" have a meaning in XML, so they come back unchanged only if
    // they are escaped on writing and restored on reading.
    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("Sunrise & <sea>");
    RizadiFichiers::DescriptionsSaveToFile();

    plist written(path("pics/descriptions.plist"));
    ASSERT_FALSE(written.error) << written.errorMessage.toStdString();
    EXPECT_EQ(written.root->GetString("a.jpg"), QStringLiteral("Sunrise & <sea>"));
    EXPECT_EQ(written.root->GetType("a.jpgcheck"), QStringLiteral("boolean"));
    // The fallback given to GetBoolean is the opposite of the value expected, here and for "b.jpg"
    // below, so a missing key fails the test instead of passing for the right mark.
    EXPECT_TRUE(written.root->GetBoolean("a.jpgcheck", false));
    EXPECT_EQ(written.root->GetString("b.jpg"), QString());
    EXPECT_EQ(written.root->GetType("b.jpgcheck"), QStringLiteral("boolean"));
    EXPECT_FALSE(written.root->GetBoolean("b.jpgcheck", true));

    // Read again: descriptions come back, check marks come from where the files lie.
    ReadFolder("pics");
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QStringLiteral("Sunrise & <sea>"));
    EXPECT_TRUE(RizadiFichiers::ItemAt(0)->Checked);
    EXPECT_FALSE(RizadiFichiers::ItemAt(1)->Checked);
}

TEST_F(FolderRead, DescriptionsOfOtherFilesAreKept)
{
    makePicture("pics/a.jpg");
    makeText("pics/descriptions.plist",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n"
             "<dict>\n"
             "\t<key>gone.jpg</key>\n"
             "\t<string>A picture deleted since</string>\n"
             "\t<key>a.jpg</key>\n"
             "\t<string>Old text</string>\n"
             "</dict>\n"
             "</plist>\n");
    ReadFolder("pics");
    ASSERT_EQ(RizadiFichiers::n, 0);
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QStringLiteral("Old text"));
    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("New text");
    // The save merges: it replaces the entries of the items it has and carries the others over
    // from the file on disk. "gone.jpg" has no item, so its text can come only from the old file.
    RizadiFichiers::DescriptionsSaveToFile();

    plist written(path("pics/descriptions.plist"));
    ASSERT_FALSE(written.error) << written.errorMessage.toStdString();
    EXPECT_EQ(written.root->GetString("a.jpg"), QStringLiteral("New text"));
    EXPECT_EQ(written.root->GetString("gone.jpg"), QStringLiteral("A picture deleted since"));
}

TEST_F(FolderRead, AnUnreadableDescriptionsFileIsRefusedAndLeftAsItIs)
{
    makePicture("pics/a.jpg");
    // At this point there is no descriptions file. The damage comes between the read and the save,
    // so the save has to find it by looking at the file on disk itself, without a warning from the
    // read.
    ReadFolder("pics");
    ASSERT_EQ(RizadiFichiers::n, 0);
    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("Typed after the damage");
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("these are no descriptions\n\x01\xff")},
        {"damaged binary", QByteArray("bplist00\x01\x02\x03 cut short")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        makeText("pics/descriptions.plist", c.bytes);
        // To keep the entries of other files, the save needs the old content. Where that cannot be
        // understood it throws before it changes the file, since writing would lose whatever was
        // in there.
        EXPECT_THROW(RizadiFichiers::DescriptionsSaveToFile(), framework::FormatError);
        EXPECT_EQ(testsupport::readFile(path("pics/descriptions.plist")), c.bytes);
        // The two are "a.jpg" and the descriptions file. Hidden files are counted as well, so a
        // temporary file with a dot in front would show.
        EXPECT_EQ(QDir(path("pics")).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
    }
}

// A descriptions file that is no property list (a typo, a broken tag,
// text outside a value...) gives no descriptions, is named once with its
// line and what is wrong, and a description typed over it is refused: the
// file stays as it is. One cut short gives what stands before the cut.
TEST_F(FolderRead, ADamagedDescriptionsFileIsNamedAndNeverWrittenOver)
{
    makePicture("pics/a.jpg");
    for (const plisttest::DamagedList& c : plisttest::DamagedDescriptions()) {
        SCOPED_TRACE(c.label);
        makeText("pics/descriptions.plist", c.bytes);
        // A new port for each case, so that the single report expected below belongs to this read
        // alone.
        doctest::PortScope scope;
        ReadFolder("pics");
        ASSERT_EQ(RizadiFichiers::n, 0);
        EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, c.cutShort ? QStringLiteral("Sunset") : QString());
        ASSERT_EQ(scope.port.reports.size(), 1u);
        EXPECT_TRUE(scope.port.reported(QStringLiteral("READOR")));
        const QString told = scope.port.reports[0].explanation;
        EXPECT_TRUE(told.contains(path("pics/descriptions.plist"))) << told.toStdString();
        EXPECT_TRUE(told.contains(c.cutShort ? QStringLiteral("cut short") : QStringLiteral("line %1: ").arg(c.line)))
            << told.toStdString();

        RizadiFichiers::ItemAt(0)->Description = QStringLiteral("Typed over the damage");
        // The report of the read does not unlock the file: the save refuses it even after the user
        // has been told.
        EXPECT_THROW(RizadiFichiers::DescriptionsSaveToFile(), framework::FormatError);
        EXPECT_EQ(testsupport::readFile(path("pics/descriptions.plist")), c.bytes);
    }
}

// A descriptions file in any layout of a valid list gives the items their
// descriptions, and the next description typed writes it in the program's
// layout, keeping every entry.
TEST_F(FolderRead, DescriptionsInAnyLayoutAreReadAndWrittenBackWhole)
{
    makePicture("pics/a.jpg");
    // With "&" in the file name the key needs escaping too, not just the description.
    makePicture("pics/Tom & Jerry.jpg");
    for (const plisttest::Layout& layout : plisttest::DescriptionsLayouts()) {
        SCOPED_TRACE(layout.label);
        makeText("pics/descriptions.plist", layout.bytes);
        doctest::PortScope scope;
        ReadFolder("pics");
        ASSERT_EQ(ItemNames(), (QStringList{"a.jpg", "Tom & Jerry.jpg"}));
        EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QStringLiteral("Sunset"));
        EXPECT_EQ(RizadiFichiers::ItemAt(1)->Description, QStringLiteral("Cat & mouse <1>"));
        EXPECT_TRUE(scope.port.reports.empty());

        RizadiFichiers::ItemAt(0)->Description = QStringLiteral("Dawn");
        RizadiFichiers::DescriptionsSaveToFile();
        const QByteArray saved = testsupport::readFile(path("pics/descriptions.plist"));
        // The comparison starts at "<dict>" and ends with the entry of "b.jpg", which has no file
        // in this folder and so can come only from the old list. Tabs, line ends and the order of
        // the entries are part of what is expected.
        EXPECT_TRUE(saved.contains("\n<dict>\n\t<key>a.jpg</key>\n\t<string>Dawn</string>\n\t<key>a.jpgcheck</key>\n"
                                   "\t<true/>\n\t<key>Tom &amp; Jerry.jpg</key>\n\t<string>Cat &amp; mouse &lt;1&gt;"
                                   "</string>\n\t<key>b.jpg</key>\n\t<string></string>\n"))
            << saved.toStdString();
        // CheckList answers with what is wrong, so an empty answer is the pass. It covers the
        // parts of the text that the comparison above leaves out.
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
    }
}

// A descriptions file cut short after any of its lines gives the
// descriptions that stand before the cut, with one report, and no save of
// the image list writes it over.
TEST_F(FolderRead, ADescriptionsFileCutShortGivesTheDescriptionsBeforeTheCut)
{
    makePicture("pics/a.jpg");
    makePicture("pics/D.JPG");
    const QList<QByteArray> lines = kDescriptions.split('\n');
    ASSERT_EQ(lines.size(), 17);  // 16 lines and the empty text after the last line end
    // Line 6 holds the description of "a.jpg", line 10 that of "D.JPG"; line
    // 16 is "</plist>".
    for (int kept = 4; kept <= 15; ++kept) {
        SCOPED_TRACE(kept);
        // The line end goes back on because split took it off. With 9 lines kept, the text stops
        // after the key "D.JPG" and before its value: "a.jpg" has its description and "D.JPG" has
        // none.
        const QByteArray bytes = QList<QByteArray>(lines.mid(0, kept)).join('\n') + '\n';
        makeText("pics/descriptions.plist", bytes);
        doctest::PortScope scope;
        // The notices belong to the fixture and add up over the rounds, unlike the reports of the
        // port, which is new each time.
        notices.clear();
        ReadFolder("pics");
        ASSERT_EQ(ItemNames(), (QStringList{"a.jpg", "D.JPG"}));
        EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, kept >= 6 ? QStringLiteral("Alpha") : QString());
        EXPECT_EQ(RizadiFichiers::ItemAt(1)->Description, kept >= 10 ? QStringLiteral("Delta") : QString());
        ASSERT_EQ(scope.port.reports.size(), 1u);
        EXPECT_TRUE(scope.port.reported(QStringLiteral("READOR")));
        EXPECT_TRUE(scope.port.reports[0].explanation.contains(QStringLiteral("cut short")));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].name, QStringLiteral("Folder read"));

        RizadiFichiers::ItemAt(0)->Description = QStringLiteral("Typed after the cut");
        EXPECT_THROW(RizadiFichiers::DescriptionsSaveToFile(), framework::FormatError);
        EXPECT_EQ(testsupport::readFile(path("pics/descriptions.plist")), bytes);
        // Two pictures and the descriptions file make 3.
        EXPECT_EQ(QDir(path("pics")).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";
    }
}

// Forty thousand dictionaries one inside the other: reported as a damaged
// file, the folder is read all the same, and the file stays as it is.
TEST_F(FolderRead, DescriptionsNestedBeyondTheCapAreReportedNotFollowed)
{
    makePicture("pics/a.jpg");
    makePicture("pics/b.jpg");
    // Far beyond the cap of 512 levels that the report names, so the reader has to give up early
    // instead of following the nesting down.
    const QByteArray bytes = plisttest::NestedDictionaries(40000);
    makeText("pics/descriptions.plist", bytes);
    doctest::PortScope scope;
    ReadFolder("pics");
    // The damage costs the descriptions, not the folder: both pictures are listed.
    ASSERT_EQ(ItemNames(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QString());
    EXPECT_EQ(RizadiFichiers::ItemAt(1)->Description, QString());
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_TRUE(scope.port.reported(QStringLiteral("READOR")));
    EXPECT_TRUE(scope.port.reports[0].explanation.contains(QStringLiteral("Nested more than 512 levels deep")))
        << scope.port.reports[0].explanation.toStdString();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].name, QStringLiteral("Folder read"));

    EXPECT_THROW(RizadiFichiers::DescriptionsSaveToFile(), framework::FormatError);
    EXPECT_EQ(testsupport::readFile(path("pics/descriptions.plist")), bytes);
}

TEST_F(FolderRead, DescriptionsNeedAPictureFolder)
{
    // The fixture leaves SelectedFolder nil, so there is no folder to put the file in.
    EXPECT_THROW(RizadiFichiers::DescriptionsSaveToFile(), framework::NilObjectException);
}

// ---------------------------------------------------------- choosing

class ChoosingFolder : public DocumentTest {};

TEST_F(ChoosingFolder, ChoosingReadsTheFolderForgetsTheDocumentAndRecordsIt)
{
    makeFolder("pics");
    makePicture("pics/a.jpg");
    doctest::PortScope scope;
    // A document is open at first, so that the check below can show the choice of a folder closing
    // it.
    RizadiFichiers::Doc = item("old.quillary");
    RizadiFichiers::SaveOrigin(item("pics"));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_EQ(ItemNames(), QStringList{"a.jpg"});
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 1u) << "the empty list takes it in entry 0";
    EXPECT_EQ(RizadiFichiers::LastFolder[0], item("pics"));

    // The same folder again is listed once; one listed already moves to
    // the top.
    RizadiFichiers::SaveOrigin(item("pics"));
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 1u);
    makeFolder("other");
    // There is no wait between these two choices: a folder enters the recent list when it is
    // chosen, whether or not its read gets to finish.
    RizadiFichiers::SaveOrigin(item("other"));
    RizadiFichiers::SaveOrigin(item("pics"));
    ASSERT_TRUE(WaitForJobs());
    // The list goes from "pics" to "other, pics" and then to "pics, other": the entry moves up and
    // is not added a second time.
    EXPECT_EQ(RizadiFichiers::LastFolder, (std::vector<framework::FolderItem>{item("pics"), item("other")}));
}

TEST_F(ChoosingFolder, TheRecentListKeepsTenEntries)
{
    // Eleven choices for ten places: "f10" ends up first, "f1" last, and "f0" is gone.
    for (int i = 0; i < 11; ++i) {
        makeFolder(QStringLiteral("f%1").arg(i));
        RizadiFichiers::SaveOrigin(item(QStringLiteral("f%1").arg(i)));
    }
    ASSERT_TRUE(WaitForJobs());
    ASSERT_EQ(RizadiFichiers::LastFolder.size(), 10u);
    EXPECT_EQ(RizadiFichiers::LastFolder[0], item("f10"));
    EXPECT_EQ(RizadiFichiers::LastFolder[9], item("f1")) << "the oldest dropped out";
}

TEST_F(ChoosingFolder, NilFolderForgetsTheDocumentAndStartsNoRead)
{
    RizadiFichiers::Doc = item("old.quillary");
    RizadiFichiers::SaveOrigin(FolderItem());
    // Asked straight after the call and without a wait, so that a read just started would be seen.
    EXPECT_EQ(framework::Thread::ActiveCount(), 0);
    EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil());
    EXPECT_TRUE(RizadiFichiers::Doc.IsNil());
    EXPECT_EQ(RizadiFichiers::LastFolder.size(), 1u);
    EXPECT_TRUE(RizadiFichiers::LastFolder[0].IsNil());
}

TEST_F(ChoosingFolder, FromHistoryTheListIsLeftAlone)
{
    makeFolder("pics");
    RizadiFichiers::DirCalledFromHistory = true;
    RizadiFichiers::SaveOrigin(item("pics"));
    // The flag is taken back before the read is waited for, so it has to do its work within the
    // call to SaveOrigin.
    RizadiFichiers::DirCalledFromHistory = false;
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(RizadiFichiers::LastFolder[0].IsNil());
}

TEST_F(ChoosingFolder, AFolderJustReadIsLeftWithoutAQuestionAChangedDocumentIsAskedAbout) {
    makeFolder("pics");
    makePicture("pics/a.jpg");
    makeFolder("other");
    makePicture("other/b.jpg");
    makePicture("other/c.jpg");
    doctest::PortScope scope;
    auto& questions = scope.port.questions;
    const QString question = QStringLiteral("Do you want to save the document Untitled ?");

    // Read, and nothing changed since: no work of the user's to lose.
    ASSERT_TRUE(RizadiFichiers::SaveOrigin(item("pics")));
    ASSERT_TRUE(WaitForJobs());
    // The mark is set although there is nothing to lose, so its value alone cannot decide whether
    // to ask. Further down, the test sets it again after a read, and that brings the question
    // although the value stays the same.
    ASSERT_TRUE(RizadiStrings::DirtyDoc) << "a folder read marks the document";
    EXPECT_FALSE(RizadiFichiers::DocumentChangedByUser());
    ASSERT_TRUE(RizadiFichiers::SaveOrigin(item("other")));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_EQ(ItemNames(), (QStringList{"b.jpg", "c.jpg"}));

    // A change of the user's (a setting, a description, a check mark):
    // Cancel keeps folder, items, document file and recent folders.
    RizadiStrings::DirtyDoc = true;
    RizadiFichiers::ItemAt(0)->Description = QStringLiteral("typed");
    // Without a document file the question says "Untitled", and a Yes has to ask where to save.
    RizadiFichiers::Doc = FolderItem();
    // Copies from before the refused choice. After Cancel, the list and the FoldersChosen counter
    // have to equal them, which shows that the choice left no trace.
    const std::vector<FolderItem> recent = RizadiFichiers::LastFolder;
    const quint64 chosen = RizadiFichiers::FoldersChosen;
    // The answers used in this test are -1 for Cancel, 1 for Yes and 0 for No.
    scope.port.answers = {-1};
    EXPECT_FALSE(RizadiFichiers::SaveOrigin(item("pics")));
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_EQ(framework::Thread::ActiveCount(), 0) << "no read is started";
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("other"));
    EXPECT_EQ(ItemNames(), (QStringList{"b.jpg", "c.jpg"}));
    EXPECT_EQ(RizadiFichiers::ItemAt(0)->Description, QStringLiteral("typed"));
    EXPECT_EQ(RizadiFichiers::LastFolder, recent);
    EXPECT_EQ(RizadiFichiers::FoldersChosen, chosen);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);

    // Yes with the save-as sheet cancelled: the changes are not on disk,
    // so the document stays.
    scope.port.answers = {1};
    // The port hands out this empty path as the answer of the sheet, which stands for cancelling
    // it.
    scope.port.fileToSave.clear();
    EXPECT_FALSE(RizadiFichiers::SaveOrigin(item("pics")));
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("other"));

    // Yes with a file: the document is saved, then the folder chosen.
    scope.port.answers = {1};
    scope.port.fileToSave = path("trip.quillary");
    EXPECT_TRUE(RizadiFichiers::SaveOrigin(item("pics")));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_TRUE(QFileInfo::exists(path("trip.quillary")));
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
    EXPECT_EQ(ItemNames(), QStringList{"a.jpg"});
    // One question each for Cancel, for Yes without a file and for Yes with one.
    EXPECT_EQ(questions.size(), 3);

    // No: the changes are dropped, as the user said.
    RizadiStrings::DirtyDoc = true;
    scope.port.answers = {0};
    EXPECT_TRUE(RizadiFichiers::SaveOrigin(item("other")));
    ASSERT_TRUE(WaitForJobs());
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("other"));
    EXPECT_EQ(questions.size(), 4);
}

TEST_F(ChoosingFolder, AChangeMadeWhileTheFolderIsReadIsTheUsers) {
    makeFolder("pics");
    for (const char* name : {"pics/a.jpg", "pics/b.jpg", "pics/c.jpg"}) makePicture(QString::fromLatin1(name));
    makeFolder("other");
    doctest::PortScope scope;
    ASSERT_TRUE(RizadiFichiers::SaveOrigin(item("pics")));
    // Makes sure that the change below really falls into the read. If the read had ended already,
    // the test would prove nothing about it.
    ASSERT_GT(framework::Thread::ActiveCount(), 0) << "the read goes on in the background";
    RizadiStrings::DirtyDoc = true;  // a setting changed while the list fills
    ASSERT_TRUE(WaitForJobs());
    // The read sets the same mark for itself, and that must not hide the change the user made in
    // the meantime.
    EXPECT_TRUE(RizadiFichiers::DocumentChangedByUser());
    // No answer is scripted, so the port gives -1, which is Cancel, and the folder stays.
    EXPECT_FALSE(RizadiFichiers::SaveOrigin(item("other")));
    EXPECT_EQ(scope.port.questions.size(), 1);
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));

    // The picture being corrected is asked about whatever the document holds.
    RizadiStrings::DirtyDoc = false;
    // Dirty is about the picture being corrected and DirtyDoc about the document. With the second
    // one off, the question has to come from the first.
    RizadiStrings::Dirty = true;
    // Item 0 is "a.jpg", the name expected in the question.
    RizadiStrings::LastIndex = 0;
    scope.port.answers = {-1};
    EXPECT_FALSE(RizadiFichiers::SaveOrigin(item("other")));
    EXPECT_EQ(scope.port.questions.last(), QStringLiteral("Do you want to save changes to a.jpg ?"));
    EXPECT_EQ(RizadiFichiers::SelectedFolder, item("pics"));
}

TEST_F(ChoosingFolder, TheChooserHandsTheFolderToTheBrowser)
{
    makeFolder("pics");
    doctest::PortScope scope;
    scope.port.folderToChoose = path("pics");
    // The choice goes out through goToFolder, with raise set, and the port records both.
    RizadiFichiers::SelectOrigin();
    ASSERT_EQ(scope.port.goTo.size(), 1u);
    EXPECT_EQ(scope.port.goTo[0].first, path("pics"));
    EXPECT_TRUE(scope.port.goTo[0].second);

    // A cleared path is how the port plays a cancelled chooser. The count of 1 below is the call
    // from the first choice.
    scope.port.folderToChoose.clear();
    RizadiFichiers::SelectOrigin();
    EXPECT_EQ(scope.port.goTo.size(), 1u) << "cancelling changes nothing";
}

}  // namespace
