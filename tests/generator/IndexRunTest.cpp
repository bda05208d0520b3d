// The index page run: one file per page, the frame of each page, replacing
// the pages of an earlier run, and the failure path.
//
// The shared page parts are stand-ins here that write one marker line each,
// so that the run's own lines and their order are what is checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "IndexFixture.h"
#include "support/TestSupport.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator/IndexRun.h"
#include "texts/Constantes.h"

using namespace indextest;

namespace {

// Runs WriteIndexPages against a real folder and compares the files it leaves there with expected
// lines. SetUp first replaces the shared page parts in run with callbacks that write one marker or
// log one call. A test then adds items, changes the global settings, may split the list with
// Paginate, and starts the run. The written pages are read back as lines by Page and IndexFiles,
// while error reports and the progress bar are seen through a PortScope. Two orders matter: items
// are added before Paginate, which computes the page count from run.z, and the PortScope exists
// before the run starts.
class IndexRunTest : public IndexFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, so the callbacks and settings assigned below are the ones in
        // force when the test body starts.
        IndexFixture::SetUp();
        // The marker shows each argument the run passes: the flag appears as 1 or 0, and the
        // quotes make an empty refresh address visible. Chained arg() calls also replace place
        // markers inside earlier arguments, so a test title must not contain text such as %2.
        run.EcrireHEAD = [](RizadiHTML::PageStream& s, const QString& title, bool indexPage,
                            const QString& refresh, qint32 delay) {
            s.WriteLine(QStringLiteral("[HEAD %1 %2 '%3' %4]").arg(title).arg(indexPage).arg(refresh).arg(delay));
        };
        // The folder is checked inside the callback because the marker line does not show it.
        // EXPECT rather than ASSERT lets the marker still be written after a mismatch, so the line
        // comparison stays useful.
        run.EcrireTitle = [this](const framework::FolderItem& folder, RizadiHTML::PageStream& s, bool indexPage,
                                 const QString& prefix) {
            EXPECT_EQ(folder, pics);
            s.WriteLine(QStringLiteral("[TITLE %1 %2]").arg(indexPage).arg(prefix));
        };
        run.EcrireSupport = [this](RizadiHTML::PageStream& s, const framework::FolderItem& folder, bool indexPage,
                                   const QString& prefix) {
            EXPECT_EQ(folder, pics);
            s.WriteLine(QStringLiteral("[BADGE %1 %2]").arg(indexPage).arg(prefix));
        };
        // The entry tells which callback ran, for which folder, and whether index.html existed at
        // that moment. "1:Trip-" reads as the first callback, folder Trip, no first page yet.
        run.CreateLightbox = [this](const framework::FolderItem& folder) {
            lightboxCalls << QStringLiteral("1:") + folder.Name() + (PageExists("index.html") ? "+" : "-");
        };
        run.CreateLightbox2 = [this](const framework::FolderItem& folder) {
            lightboxCalls << QStringLiteral("2:") + folder.Name() + (PageExists("index.html") ? "+" : "-");
        };
        // This title reappears in the [HEAD ...] marker that the tests expect, so changing it
        // means changing those lines too.
        RizadiStrings::PageTitle = QStringLiteral("Trip");
        // Plain BODY tag.
        RizadiStrings::PutColorhtml = RizadiStrings::PutColorText = RizadiStrings::PutColorLien = false;
        RizadiStrings::PutColorLienVisit = RizadiStrings::PutColorLienActif = false;
    }

    // Looks at the disk at the moment of the call, which lets the lightbox callbacks use it in the
    // middle of a run.
    bool PageExists(const QString& name) const { return QFile::exists(PagePath(name)); }
    QString PagePath(const QString& name) const { return pics.AbsolutePath() + QLatin1Char('/') + name; }
    QStringList Page(const QString& name) const { return LinesOf(testsupport::readFile(PagePath(name))); }
    // Files of the index folder named like index pages.
    QStringList IndexFiles() const
    {
        // Sorted by name, index.html comes before index2.html because the dot sorts before the
        // digits. The pattern is wide on purpose of the comparison: an unexpected extra page shows
        // up in the list and fails the test.
        return QDir(pics.AbsolutePath()).entryList({"index*"}, QDir::Files, QDir::Name);
    }
    // Splits the items into pages the way the generation job counts them.
    void Paginate(int perPage)
    {
        // The limit and the page size are global settings and the page count belongs to run, so
        // all three are set together to agree.
        RizadiStrings::LimitImagePage = true;
        RizadiStrings::NumberImagePage = perPage;
        // Rounds up: with run.z at 44 and 20 items a page, (44 + 1 + 19) / 20 gives 3. An empty
        // list, with run.z at -1, would give 0 and is raised to one page.
        run.NumberPages = std::max(1, (run.z + 1 + perPage - 1) / perPage);
    }

    // Filled by the two lightbox callbacks in call order, and cleared by hand when a test makes
    // more than one run.
    QStringList lightboxCalls;
};

QString UnableToCreateLine()
{
    return Constantes::ErreurUnableCreateFile();
}

} // namespace

TEST_F(IndexRunTest, ListPageLinesInOrder)
{
    // The port is installed for this test only. Its destructor takes it out again, so later tests
    // do not report into a dead object.
    PortScope scope;
    Add(QStringLiteral("Beach.jpg"));
    // Without the table the links of a page form one single line, and without the slideshow no
    // line stands between them and the badge. The whole page can then be compared as nine fixed
    // lines.
    RizadiStrings::ThumbsInTable = false;
    RizadiStrings::MakeSlideshow = false;
    // Deliberately different from the item count of one, so the progress check below proves that
    // the maximum comes from this field.
    run.maxi = 7;
    IndexPages::WriteIndexPages(run);

    EXPECT_EQ(IndexFiles(), QStringList{"index.html"});
    EXPECT_EQ(Page("index.html"),
              (QStringList{"<HTML>", "[HEAD Trip 1 '' 0]", "<BODY>", "[TITLE 1 files/]", "<div align=\"center\">",
                           "<A HREF=\"html/Beach.html\" title=\" \">Beach.jpg</A>", "[BADGE 1 files/]", "</BODY>",
                           "</HTML>"}));
    EXPECT_TRUE(scope.port.reports.empty());
    EXPECT_EQ(scope.port.progressMaximum, 7);
    // The bar must not be left showing once the run has ended.
    EXPECT_FALSE(scope.port.progressVisible);
}

TEST_F(IndexRunTest, HeaderSlideshowAndFooterAroundTheTable)
{
    Add(QStringLiteral("Beach.jpg"));
    // The header holds a character that needs escaping and the footer holds tags and a line break,
    // so both ways of writing them can be told apart.
    RizadiHTML::Entete = QStringLiteral("Sea & Sun");
    RizadiHTML::PiedPage = QStringLiteral("<i>bye</i>\nsee you");
    RizadiStrings::HTMLinEntetePiedPage = false;
    // With these four settings off no caption row follows the thumbnails, so the table ends
    // directly after the row of cells.
    RizadiStrings::PutDescription = RizadiFichiers::ImagesAndTexts = false;
    RizadiFichiers::ImagesDimensions = RizadiStrings::FilesSizes = false;
    IndexPages::WriteIndexPages(run);

    const QStringList lines = Page("index.html");
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"<HTML>", "[HEAD Trip 1 '' 0]", "<BODY>", "Sea &amp; Sun",
                                            "[TITLE 1 files/]", "<div align=\"center\">"}));
    // Counting from the end keeps the check independent of the lines inside the table. The nine
    // lines are three that close the table, one slideshow link, two footer lines, the badge and
    // two closing tags. The footer's line break has become a line of its own.
    EXPECT_EQ(lines.mid(lines.size() - 9),
              (QStringList{"</TR>", "</TABLE>", "</div>",
                           "<div align=\"center\"><P><A HREF=\"html/Slideshow0.html\" title=\"Slideshow\">"
                           "Slideshow</A></P></div>",
                           "&lt;i&gt;bye&lt;/i&gt;", "see you", "[BADGE 1 files/]", "</BODY>", "</HTML>"}));

    // The same run is started again over its own page. With HTML allowed, the header and footer
    // must come through unescaped.
    RizadiStrings::HTMLinEntetePiedPage = true;
    IndexPages::WriteIndexPages(run);
    const QStringList asHtml = Page("index.html");
    EXPECT_EQ(asHtml[3], QStringLiteral("Sea & Sun"));
    EXPECT_TRUE(asHtml.contains(QStringLiteral("<i>bye</i>")));
}

TEST_F(IndexRunTest, FortyFiveItemsMakeThreePages)
{
    PortScope scope;
    AddNumbered(45);
    // 45 items at 20 a page give two full pages and a last one of five. The assertion below stops
    // the test early if the fixture's item count and this arithmetic disagree.
    Paginate(20);
    RizadiStrings::ThumbsInTable = false;
    ASSERT_EQ(run.NumberPages, 3);
    IndexPages::WriteIndexPages(run);

    EXPECT_EQ(IndexFiles(), (QStringList{"index.html", "index2.html", "index3.html"}));
    // Item positions count from 0 and both ends belong to the page, so {40, 44} stands for five
    // items.
    const std::vector<std::pair<QString, std::pair<int, int>>> pages = {
        {"index.html", {0, 19}}, {"index2.html", {20, 39}}, {"index3.html", {40, 44}}};
    int pageIndex = 0;
    for (const auto& [name, range] : pages) {
        const QStringList lines = Page(name);
        const QString list = lines[5];
        EXPECT_EQ(list.count(QStringLiteral("<A HREF=")), range.second - range.first + 1) << name.toStdString();
        EXPECT_TRUE(list.startsWith(QStringLiteral("<A HREF=\"html/p%1.html\"").arg(range.first)));
        EXPECT_TRUE(list.endsWith(QStringLiteral(">p%1.jpg</A>").arg(range.second)));
        EXPECT_TRUE(lines[6].startsWith(QLatin1String("<P><div align=\"center\">")));
        // The current page appears in the navigation as an anchor without an address, numbered
        // from 1 while pageIndex counts from 0.
        EXPECT_TRUE(lines[6].contains(QStringLiteral("<A>%1 </A> ").arg(pageIndex + 1)));
        ++pageIndex;
    }
    // After the run the field still holds the number of the last page written.
    EXPECT_EQ(run.PageNum, QStringLiteral("3"));
    EXPECT_TRUE(scope.port.reports.empty());
}

TEST_F(IndexRunTest, TwelvePagesAreZeroPadded)
{
    AddNumbered(12);
    // One item a page turns twelve items into twelve pages, the case where page numbers need two
    // digits.
    Paginate(1);
    IndexPages::WriteIndexPages(run);
    QStringList expected = {"index.html"};
    // The first page keeps the plain index name; numbers start at 02 and are padded to the width
    // of the highest one.
    for (int k = 2; k <= 12; ++k)
        expected << QStringLiteral("index%1.html").arg(k, 2, 10, QLatin1Char('0'));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(IndexFiles(), expected);
    EXPECT_EQ(run.PageNum, QStringLiteral("12"));
    // A middle page shows every kind of link: Previous and Next lead to 04 and 06, page 5 itself
    // has no address, and page 1 leads to index.html rather than to a numbered name.
    EXPECT_TRUE(Page("index05.html").contains(QStringLiteral(
        "<P><div align=\"center\"><A HREF=\"index04.html\" title=\"Previous\">Previous</A> "
        "<A HREF=\"index.html\" title=\" \">1</A> <A HREF=\"index02.html\" title=\" \">2</A> "
        "<A HREF=\"index03.html\" title=\" \">3</A> <A HREF=\"index04.html\" title=\" \">4</A> <A>5 </A> "
        "<A HREF=\"index06.html\" title=\" \">6</A> <A HREF=\"index07.html\" title=\" \">7</A> "
        "<A HREF=\"index08.html\" title=\" \">8</A> <A HREF=\"index09.html\" title=\" \">9</A> "
        "<A HREF=\"index10.html\" title=\" \">10</A> <A HREF=\"index11.html\" title=\" \">11</A> "
        "<A HREF=\"index12.html\" title=\" \">12</A> <A HREF=\"index06.html\" title=\" \">Next</A></div></P>")));
}

TEST_F(IndexRunTest, OnePageWithoutLimitHasNoNavigation)
{
    AddNumbered(30);
    RizadiStrings::LimitImagePage = false;
    // Set by hand because Paginate would switch the limit on.
    run.NumberPages = 1;
    RizadiStrings::ThumbsInTable = false;
    IndexPages::WriteIndexPages(run);
    EXPECT_EQ(IndexFiles(), QStringList{"index.html"});
    const QStringList lines = Page("index.html");
    EXPECT_EQ(lines[5].count(QStringLiteral("<A HREF=")), 30);
    // The slideshow link follows the list directly, which proves that no navigation line was
    // written. Its file number has two digits for thirty items, where a single item gives
    // Slideshow0.html.
    EXPECT_TRUE(lines[6].startsWith(QLatin1String("<div align=\"center\"><P><A HREF=\"html/Slideshow00.html\"")));
    // Without page splitting the page number stays empty instead of becoming 1.
    EXPECT_EQ(run.PageNum, QString());
}

TEST_F(IndexRunTest, NoItemsGiveOnePageWithAnEmptyTable)
{
    IndexPages::WriteIndexPages(run);
    const QStringList lines = Page("index.html");
    const int table = static_cast<int>(lines.indexOf(QStringLiteral("<TABLE border=\"0\" cellpadding=\"2\" cellspacing=\"2\">")));
    // indexOf gives -1 when the table head is missing, and the next check would then compare lines
    // from the top of the page. Stopping here gives the clearer failure.
    ASSERT_GE(table, 0);
    EXPECT_EQ(lines.mid(table + 1, 4), (QStringList{"<TR>", "</TR>", "</TABLE>", "</div>"}));
}

TEST_F(IndexRunTest, EarlierPageGoesToTheTrashAndLaterOnesStay)
{
    // Two leftovers of an earlier, longer run: one has a name this run needs, the other lies
    // beyond its single page.
    ASSERT_TRUE(testsupport::writeFile(PagePath("index.html"), "old first page"));
    ASSERT_TRUE(testsupport::writeFile(PagePath("index5.html"), "old fifth page"));
    Add(QStringLiteral("Beach.jpg"));
    IndexPages::WriteIndexPages(run);

    // value(0) yields an empty string when the page has no lines, so a missing page fails the
    // comparison instead of breaking the test program.
    EXPECT_EQ(Page("index.html").value(0), QStringLiteral("<HTML>"));
    EXPECT_EQ(testsupport::readFile(PagePath("index5.html")), QByteArray("old fifth page"));
    const QString trash = framework::SpecialFolder::Trash().AbsolutePath();
    // The Trash is searched by content, since the page may carry another name there.
    bool found = false;
    for (const QString& name : QDir(trash).entryList(QDir::Files))
        found = found || testsupport::readFile(trash + QLatin1Char('/') + name) == "old first page";
    EXPECT_TRUE(found) << "the earlier page is not in the Trash";
}

TEST_F(IndexRunTest, PageThatCannotBeMovedAwayIsNeverOverwritten)
{
    PortScope scope;
    // The earlier second page cannot go to the Trash: the run stops there
    // rather than write over a file it could not put aside.
    QStringList asked;
    // Returning false stands for a Trash that refuses the file. The names asked for are kept to
    // show which pages the run tried to move.
    run.MoveFileToTrash = [&asked](const framework::FolderItem& file, QString*) {
        asked << file.Name();
        return false;
    };
    ASSERT_TRUE(testsupport::writeFile(PagePath("index2.html"), "the user's own page"));
    AddNumbered(6);
    // Six items at two a page make three pages, so there is one page before the refusal and one
    // after it.
    Paginate(2);
    IndexPages::WriteIndexPages(run);

    // index.html did not exist and needed no move, and the third page was never reached, so the
    // callback is asked exactly once.
    EXPECT_EQ(asked, QStringList{"index2.html"});
    // The page finished before the refusal stays complete on disk.
    EXPECT_EQ(Page("index.html").last(), QStringLiteral("</HTML>"));
    EXPECT_EQ(testsupport::readFile(PagePath("index2.html")), QByteArray("the user's own page"));
    EXPECT_FALSE(PageExists("index3.html"));
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_EQ(scope.port.reports[0].explanation, UnableToCreateLine());
    EXPECT_TRUE(scope.port.reports[0].message.endsWith(QLatin1String(" (MKALIX)")));
}

TEST_F(IndexRunTest, PageMovedAsideUnderAnotherNameIsTakenAgain)
{
    // The Trash may rename the page before it takes it; the run then takes
    // the page file again by its name.
    ASSERT_TRUE(testsupport::writeFile(PagePath("index.html"), "old"));
    run.MoveFileToTrash = [](const framework::FolderItem& file, QString*) {
        // The parameter is const, so a copy is renamed. The old page then lies in the same folder
        // as index_7.html, and a run that kept writing through the renamed item would overwrite
        // it. The two checks at the end tell both files apart.
        framework::FolderItem moving = file;
        return moving.SetName(QStringLiteral("index_7.html"));
    };
    Add(QStringLiteral("Beach.jpg"));
    IndexPages::WriteIndexPages(run);
    EXPECT_EQ(Page("index.html").first(), QStringLiteral("<HTML>"));
    EXPECT_EQ(testsupport::readFile(PagePath("index_7.html")), QByteArray("old"));
}

TEST_F(IndexRunTest, FirstPageGetsTheBrowsersCreatorCode)
{
    Add(QStringLiteral("Beach.jpg"));
    RizadiStrings::Brows = QStringLiteral("MOSS");
    IndexPages::WriteIndexPages(run);
    // Only where the file system keeps extended attributes.
    framework::FolderItem probe(PagePath("probe"));
    ASSERT_TRUE(testsupport::writeFile(probe.AbsolutePath(), "x"));
    if (!probe.SetMacCreator(QStringLiteral("test")))
        GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(framework::FolderItem(PagePath("index.html")).MacCreator(), QStringLiteral("MOSS"));
    // Only the creator is set; the type stays empty.
    EXPECT_EQ(framework::FolderItem(PagePath("index.html")).MacType(), QString());
}

TEST_F(IndexRunTest, FailureStopsTheRunAndKeepsWhatWasWritten)
{
    PortScope scope;
    AddNumbered(6);
    // At two items a page, position 3 is the second item of page 2. The failure thus strikes when
    // that page has already been started.
    run.MyImgFiles[3]->Chemin = framework::FolderItem();  // an item without a file on page 2
    Paginate(2);
    IndexPages::WriteIndexPages(run);

    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_EQ(scope.port.reports[0].explanation, Constantes::ErreurNil());
    EXPECT_TRUE(scope.port.reports[0].message.endsWith(QLatin1String(" (MKALIX)")));
    // Page 1 is complete, page 2 keeps its opening lines but lacks the closing tag, and page 3 is
    // never created. The three checks together fix the point where the run stopped.
    EXPECT_EQ(Page("index.html").last(), QStringLiteral("</HTML>"));
    const QStringList second = Page("index2.html");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.first(), QStringLiteral("<HTML>"));
    EXPECT_NE(second.last(), QStringLiteral("</HTML>"));
    EXPECT_FALSE(PageExists("index3.html"));
    EXPECT_FALSE(scope.port.progressVisible);
}

TEST_F(IndexRunTest, ItemBeyondTheListIsAnIndexOutOfRange)
{
    PortScope scope;
    AddNumbered(2);
    // Only positions 0 and 1 exist, so position 2 is the first one outside the list. The run must
    // turn this into one report instead of reading past the end.
    run.z = 4;
    IndexPages::WriteIndexPages(run);
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_EQ(scope.port.reports[0].explanation, Constantes::ErreurOutOfBounds());
    EXPECT_TRUE(scope.port.reports[0].message.endsWith(QLatin1String(" (MKALIX)")));
}

TEST_F(IndexRunTest, IndexNameMustBeOneFileName)
{
    PortScope scope;
    AddNumbered(2);
    Paginate(1);  // page 1 of several takes the index name as it is
    // The three names cover a path to the parent folder, the parent folder itself and a path into
    // a subfolder.
    for (const QString& name : {QStringLiteral("../escape.html"), QStringLiteral(".."), QStringLiteral("a/b.html")}) {
        // Emptied for each name, so that one report is expected from every single run.
        scope.port.reports.clear();
        RizadiFichiers::IndexName = name;
        IndexPages::WriteIndexPages(run);
        ASSERT_EQ(scope.port.reports.size(), 1u) << name.toStdString();
        EXPECT_EQ(scope.port.reports[0].explanation, UnableToCreateLine());
    }
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/escape.html")));
    // Hidden files are listed as well, so even a leftover whose name starts with a dot would fail
    // this check.
    EXPECT_TRUE(QDir(pics.AbsolutePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(IndexRunTest, MissingIndexFolderIsReported)
{
    PortScope scope;
    // The child is only named and never created, so the first page has no folder to go into.
    run.MyIndexFolder = pics.Child(QStringLiteral("not there"));
    Add(QStringLiteral("Beach.jpg"));
    IndexPages::WriteIndexPages(run);
    ASSERT_EQ(scope.port.reports.size(), 1u);
    EXPECT_EQ(scope.port.reports[0].explanation, UnableToCreateLine());
}

TEST_F(IndexRunTest, LightboxScriptsAreCopiedOnceBeforeTheFirstPage)
{
    AddNumbered(5);
    // Five items at two a page give three pages, which shows that the scripts are copied once for
    // the run and not once for each page.
    Paginate(2);
    RizadiHTML::ImagesInHTML = 4;
    IndexPages::WriteIndexPages(run);
    EXPECT_EQ(lightboxCalls, QStringList{"1:Trip-"});
    EXPECT_EQ(IndexFiles().size(), 3);

    lightboxCalls.clear();
    RizadiHTML::ImagesInHTML = 5;
    // The page of the first run would turn the recorded mark into a plus. With it gone, the minus
    // again proves that the copy comes before the page.
    QFile::remove(PagePath("index.html"));
    IndexPages::WriteIndexPages(run);
    EXPECT_EQ(lightboxCalls, QStringList{"2:Trip-"});

    lightboxCalls.clear();
    // Only the values 4 and 5 call for scripts; each of the lower modes makes a full run without
    // either callback.
    for (int mode : {0, 1, 2, 3}) {
        RizadiHTML::ImagesInHTML = mode;
        IndexPages::WriteIndexPages(run);
    }
    EXPECT_TRUE(lightboxCalls.isEmpty());
}

namespace {
// The run on a job of its own, as the generation job runs it.
class IndexJob : public framework::Thread {
public:
    // The job keeps a reference, so the run must outlive it.
    explicit IndexJob(IndexPages::IndexRun& run) : run_(run) {}
    bool done = false;

protected:
    void Event_Run() override
    {
        IndexPages::WriteIndexPages(run_);
        // Reached only when the run returns normally. An exception leaving it would keep the flag
        // false, and the waiting test would fail.
        done = true;
    }

private:
    IndexPages::IndexRun& run_;
};
} // namespace

TEST_F(IndexRunTest, RunsOnAJobThatYieldsBetweenRowsAndPages)
{
    PortScope scope;
    AddNumbered(23);
    // 23 items at ten a page give pages of ten, ten and three. With three columns the full pages
    // also need several rows.
    Paginate(10);
    RizadiStrings::NumberColumns = 3;
    auto job = std::make_shared<IndexJob>(run);
    job->Run();
    ASSERT_TRUE(testsupport::waitUntil([&] { return job->done; }));
    EXPECT_EQ(IndexFiles(), (QStringList{"index.html", "index2.html", "index3.html"}));
    EXPECT_EQ(Page("index3.html").last(), QStringLiteral("</HTML>"));
    // The last page holds positions 20 to 22, one cell for each.
    EXPECT_EQ(Page("index3.html").count(QStringLiteral("<TD valign=\"middle\">")), 3);
    EXPECT_TRUE(scope.port.reports.empty());
    EXPECT_FALSE(scope.port.progressVisible);
}
