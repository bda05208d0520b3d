// The PHP and ASP picture page, the lightbox script lines and the copy of
// the lightbox scripts into the site.
#include "GenFixture.h"

#include <functional>

#include "generator/Lightbox.h"
#include "generator/MakeAllHTML.h"

namespace {

// Makes a site from one small picture in each of the server page and lightbox modes and compares
// the text written with the exact lines expected, then copies the lightbox scripts into picture
// folders in different states. SetUp puts the script folders into the data folder, where the
// copying code finds them, and must run before anything else. ImagesInHTML chooses the mode and
// has to be set before runGallery starts the job. Failures to copy show up in port.reports.
class ServerPageTest : public gentest::GeneratorTest {
protected:
    // The ASSERT leaves only this helper when it fails, not the test that called it. The tests
    // therefore check that the page they read is not empty before they look into it.
    void runGallery()
    {
        auto job = std::make_shared<MakeAllHTML>();
        job->MyImagesFolder = folder();
        job->Event_Run();
        ASSERT_TRUE(job->Completed);
    }
    void SetUp() override
    {
        // The base class goes first, since the settings and paths used below come from its
        // fixture.
        gentest::GeneratorTest::SetUp();
        RizadiStrings::ResizeImagesWhileAll = false;
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 8, 6));
        // The program's lightbox folders, as the application core copies them.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tervane/Quillary");
        for (const char* name : {"lightbox", "lightbox2"}) {
            const QString from = testsupport::sourceDir() + QStringLiteral("/resources/") + QLatin1String(name);
            const QString to = data + QLatin1Char('/') + QLatin1String(name);
            // QFile::copy makes no folders, so the target has to exist before the first file is
            // copied. It does not overwrite either: a file already there stays as it is.
            QDir().mkpath(to);
            for (const QString& f : QDir(from).entryList(QDir::Files))
                QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
        }
    }
};

TEST_F(ServerPageTest, PhpPageReadsGetAndEscapesWhatItEchoes)
{
    RizadiHTML::ImagesInHTML = 2;
    runGallery();
    const QByteArray page = read(QStringLiteral("html/images.php"));
    ASSERT_FALSE(page.isEmpty());
    // PHP has dropped this old array, so a page that read it would get no values.
    EXPECT_FALSE(page.contains("HTTP_GET_VARS"));
    // Each value is put into a form that fits its place: the name is URL-encoded, width and height
    // are cast to integers, and a missing one becomes empty or 0 by way of isset.
    const QByteArray img = "<?php echo(rawurlencode(isset($_GET['img']) ? (string)$_GET['img'] : ''));?>";
    const QByteArray width = "<?php echo((int)(isset($_GET['width']) ? $_GET['width'] : 0));?>";
    const QByteArray height = "<?php echo((int)(isset($_GET['height']) ? $_GET['height'] : 0));?>";
    // The index is stripped to its digits. Empty and 1 both give index.html, since the first page
    // has no number in its name; 01 does too, being compared as an integer, and 2 gives
    // index2.html.
    const QByteArray index =
        "<?php $q = preg_replace('/[^0-9]/', '', isset($_GET['index']) ? (string)$_GET['index'] : ''); "
        "echo(($q !== '' && (int)$q == 1) ? 'index.html' : 'index' . $q . '.html');?>";
    // Default settings: the picture links to the index page; after it the
    // index link line.
    const QByteArray pictureLine = "<P><A HREF=\"../" + index + "\" title=\" \"><IMG width=\"" + width +
                                   "\" height=\"" + height + "\" SRC=\"../" + img + "\" border=\"1\"></A></P>\n";
    const QByteArray navigation = "<P></P><P><A HREF=\"../" + index + "\" title=\" \">index</A> </P>\n";
    EXPECT_TRUE(page.contains(pictureLine + navigation)) << page.constData();
    EXPECT_TRUE(page.startsWith("<HTML>\n<HEAD>\n<TITLE></TITLE>\n")) << page.constData();
    EXPECT_TRUE(page.endsWith("</div>\n</BODY>\n</HTML>\n"));
    // One server page serves all the pictures, so no page of its own is made for a.jpg.
    EXPECT_FALSE(QFileInfo::exists(path("html/a.html")));
}

TEST_F(ServerPageTest, AspPageUsesEncodedExpressions)
{
    RizadiHTML::ImagesInHTML = 3;
    RizadiHTML::LinksOnImages = 5;
    runGallery();
    const QByteArray page = read(QStringLiteral("html/images.asp"));
    ASSERT_FALSE(page.isEmpty());
    // URLEncode writes a space as +, which in the path of a link means a plus sign, so it is
    // changed to %20. A real plus is already %2B by then and is not touched. With LinksOnImages at
    // 5 the picture links to its original.
    EXPECT_TRUE(page.contains("<A HREF=\"../originals/<%=Replace(Server.URLEncode(Request(\"img\")), \"+\", \"%20\")%>\""))
        << page.constData();
    // No value of the request is written out bare; each goes through a conversion first.
    EXPECT_FALSE(page.contains("<%=Request("));
    EXPECT_FALSE(QFileInfo::exists(path("html/images.php")));
}

TEST_F(ServerPageTest, LightboxLinesPointAtTheCopyFromEveryPage)
{
    RizadiHTML::ImagesInHTML = 5;
    runGallery();
    // Slideshow pages live in html/: their script lines reach the copy in the picture folder.
    const QByteArray slide = read(QStringLiteral("html/Slideshow0.html"));
    EXPECT_TRUE(slide.contains("<script type=\"text/javascript\" src=\"../js/prototype.js\"></script>\n"
                               "<script type=\"text/javascript\" src=\"../js/scriptaculous.js?load=effects,builder\">"
                               "</script>\n<script type=\"text/javascript\" src=\"../js/lightbox.js\"></script>\n"
                               "<link rel=\"stylesheet\" href=\"../js/lightbox.css\" type=\"text/css\" media=\"screen\" />\n"
                               "</HEAD>"))
        << slide.constData();

    // The index pages (in the picture folder) load "js/..." as they stand.
    MakeAllHTML job;
    job.Dif_IdxF_ImgF = QString();
    RizadiHTML::PageStream head;
    job.EcrireHEAD(head, QStringLiteral("t"), true, QString(), 0);
    EXPECT_TRUE(head.Bytes().contains("<script type=\"text/javascript\" src=\"js/lightbox.js\"></script>"));
    // Mode 4 uses the first lightbox, which has a style sheet but does without prototype.js. The
    // head goes into a fresh stream, or the lines of mode 5 could still be in it.
    RizadiHTML::ImagesInHTML = 4;
    RizadiHTML::PageStream head4;
    job.EcrireHEAD(head4, QStringLiteral("t"), true, QString(), 0);
    EXPECT_FALSE(head4.Bytes().contains("prototype.js"));
    EXPECT_TRUE(head4.Bytes().contains("<link rel=\"stylesheet\" href=\"js/lightbox.css\" type=\"text/css\" media=\"screen\" />"));
}

TEST_F(ServerPageTest, LightboxCopyReplacesOwnCopyButNeverAUsersFolder)
{
    const framework::FolderItem pictures = folder();
    RizadiFichiers::CreateLightbox(pictures);
    EXPECT_TRUE(QFileInfo(path("js/lightbox.js")).isFile());
    EXPECT_TRUE(QFileInfo(path("js/lightbox.css")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("js/prototype.js")));

    // Mode 5 after mode 4: the copy holds the second version only.
    ASSERT_TRUE(testsupport::writeFile(path("js/stale.txt"), "x"));
    RizadiFichiers::CreateLightbox2(pictures);
    for (const char* f : {"prototype.js", "scriptaculous.js", "effects.js", "builder.js", "lightbox.js", "lightbox.css"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("js/") + QLatin1String(f))).isFile()) << f;
    EXPECT_FALSE(QFileInfo::exists(path("js/stale.txt")));
    EXPECT_TRUE(port.reports.isEmpty());

    // A "js" folder of the user's own is left whole and the case reported.
    ASSERT_TRUE(QDir(path("js")).removeRecursively());
    // This folder has the name of the copy but was not made by the copying code. Having the name
    // must not be enough for it to be replaced.
    ASSERT_TRUE(QDir().mkpath(path("js")));
    ASSERT_TRUE(testsupport::writeFile(path("js/mine.js"), "my own script"));
    RizadiFichiers::CreateLightbox(pictures);
    EXPECT_EQ(read(QStringLiteral("js/mine.js")), QByteArray("my own script"));
    EXPECT_FALSE(QFileInfo::exists(path("js/lightbox.js")));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("LIGBX1")));
}

TEST_F(ServerPageTest, JsThatIsAFileOrALinkIsNeverFollowedNorRemoved)
{
    // An earlier copy of ours somewhere else, and a folder of the user's.
    const QString elsewhere = tmp.path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/copy")));
    // The marker file makes this folder look like a copy of ours, which could be replaced if it
    // stood at js itself. Reached through a link it has to be left alone.
    ASSERT_TRUE(testsupport::writeFile(elsewhere + QStringLiteral("/copy/") + generator::kLightboxMarker, "x"));
    ASSERT_TRUE(testsupport::writeFile(elsewhere + QStringLiteral("/copy/lightbox.js"), "old copy"));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/mine")));
    ASSERT_TRUE(testsupport::writeFile(elsewhere + QStringLiteral("/mine/site.js"), "my script"));

    // All the cases need the same path, js, so each is kept as a function and made only when its
    // turn comes.
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a file", [&] { return testsupport::writeFile(path("js"), "my notes"); }},
        {"a link to our earlier copy",
         [&] { return QFile::link(elsewhere + QStringLiteral("/copy"), path("js")); }},
        {"a link to the user's folder",
         [&] { return QFile::link(elsewhere + QStringLiteral("/mine"), path("js")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        const QFileInfo before(path("js"));
        for (const bool second : {false, true}) {
            // The list is emptied before each call, so that the count of one belongs to this call
            // alone.
            port.reports.clear();
            if (second)
                RizadiFichiers::CreateLightbox2(folder());
            else
                RizadiFichiers::CreateLightbox(folder());
            ASSERT_EQ(port.reports.size(), 1);
            EXPECT_TRUE(port.reports[0].contains(second ? QStringLiteral("LIGBX2") : QStringLiteral("LIGBX1")));
            const QFileInfo after(path("js"));
            EXPECT_EQ(after.isSymLink(), before.isSymLink());
            EXPECT_EQ(after.isFile(), before.isFile());
        }
        // Both targets are checked in every case: copying or deleting through the link would
        // change files outside the picture folder.
        EXPECT_EQ(testsupport::readFile(elsewhere + QStringLiteral("/copy/lightbox.js")), QByteArray("old copy"));
        EXPECT_EQ(testsupport::readFile(elsewhere + QStringLiteral("/mine/site.js")), QByteArray("my script"));
        // For a link, isFile speaks of the target, so the second condition leaves just the case
        // where js itself is a file.
        if (before.isFile() && !before.isSymLink()) {
            EXPECT_EQ(read(QStringLiteral("js")), QByteArray("my notes"));
        }
        // On a link this removes the link and not the folder behind it, so the targets are still
        // there for the next case.
        ASSERT_TRUE(QFile::remove(path("js")));
    }
}

}  // namespace
