// The PHP picture page and the index pages whose thumbnails open the pictures
// in a lightbox, for a three-picture gallery, compared byte for byte with
// pages written by hand (tests/generator/data/php-lightbox/).
//
// The PHP page and the lightbox links are two values of one setting (the
// display mode of the index links), so one gallery is made twice: first in
// PHP mode, which writes html/images.php and index links into it, then in
// lightbox mode, which rewrites the index page and leaves the PHP page of the
// first run where it is.
#include "GenFixture.h"

#include <cmath>

#include "generator/MakeAllHTML.h"
#include "platform/MovieWriter.h"

namespace {

// The size text of a file as the pages show it: below 1024 bytes the count
// and " bytes", below one mebibyte the rounded count of kibibytes and " K",
// else the rounded count of mebibytes and " Mb".
QByteArray SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QByteArray::number(bytes) + " bytes";
    if (bytes < 1048576)
        return QByteArray::number(static_cast<qint64>(std::lround(static_cast<double>(bytes) / 1024.0))) + " K";
    return QByteArray::number(static_cast<qint64>(std::lround(static_cast<double>(bytes) / 1048576.0))) + " Mb";
}

class GoldenPhpLightboxTest : public gentest::GeneratorTest {
protected:
    void SetUp() override
    {
        gentest::GeneratorTest::SetUp();
        // The pictures stay as they are, so the sizes measured before the
        // run are the sizes on the pages.
        RizadiStrings::ResizeImagesWhileAll = false;
        cafe = QStringLiteral("my caf\u00e9.jpg");
        ASSERT_TRUE(testsupport::makePicture(path("beach.jpg"), 160, 120));
        ASSERT_TRUE(testsupport::makePicture(path("dune.png"), 90, 120, QColor(20, 90, 200)));
        ASSERT_TRUE(testsupport::makePicture(path(cafe), 40, 30, QColor(90, 60, 30)));
        ASSERT_TRUE(testsupport::writeFile(
            path("descriptions.plist"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>beach.jpg</key>\n\t<string>Sun &amp; sea</string>\n"
            "\t<key>my caf\xc3\xa9.jpg</key>\n\t<string>Caf\xc3\xa9 \"noir\" &lt;b&gt;</string>\n"
            "</dict>\n</plist>\n"));
        // The title banner, drawn before the pages when the site is made.
        ASSERT_TRUE(testsupport::makePicture(path("files/banner.png"), 200, 40));
        // The program's lightbox folders, as the application core copies them.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tervane/Quillary");
        for (const char* name : {"lightbox", "lightbox2"}) {
            const QString from = testsupport::sourceDir() + QStringLiteral("/resources/") + QLatin1String(name);
            const QString to = data + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(to));
            for (const QString& f : QDir(from).entryList(QDir::Files))
                QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
        }
        sizes = {SizeText(QFileInfo(path("beach.jpg")).size()), SizeText(QFileInfo(path("dune.png")).size()),
                 SizeText(QFileInfo(path(cafe)).size())};
        pictures = {read(QStringLiteral("beach.jpg")), read(QStringLiteral("dune.png")), read(cafe)};
    }

    void makeSite(qint32 mode)
    {
        RizadiHTML::ImagesInHTML = mode;
        auto job = std::make_shared<MakeAllHTML>();
        job->MyImagesFolder = folder();
        job->Event_Run();
        ASSERT_TRUE(job->Completed);
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
    }

    // The hand-written page with the size texts of this run's pictures.
    std::string golden(const char* name) const
    {
        QByteArray bytes = testsupport::readFile(
            testsupport::testDataPath(QStringLiteral("generator/data/php-lightbox/") + QLatin1String(name)));
        EXPECT_FALSE(bytes.isEmpty()) << name;
        bytes.replace("@SIZE_BEACH@", sizes[0]);
        bytes.replace("@SIZE_DUNE@", sizes[1]);
        bytes.replace("@SIZE_CAFE@", sizes[2]);
        if (sizes.size() > 3) bytes.replace("@SIZE_WALK@", sizes[3]);
        return bytes.toStdString();
    }
    std::string written(const QString& rel) const { return read(rel).toStdString(); }

    void expectPicturesUntouched() const
    {
        EXPECT_EQ(read(QStringLiteral("beach.jpg")), pictures[0]);
        EXPECT_EQ(read(QStringLiteral("dune.png")), pictures[1]);
        EXPECT_EQ(read(cafe), pictures[2]);
    }

    QString cafe;
    QList<QByteArray> sizes;
    QList<QByteArray> pictures;
};

TEST_F(GoldenPhpLightboxTest, PhpModeWritesTheServerPageAndLinksEveryThumbnailToIt)
{
    makeSite(2);
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images.php"));
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-php.html"));
    // One page for all pictures: no page per picture, no ASP page, no scripts.
    for (const char* page : {"html/beach.html", "html/dune.html", "html/images.asp", "js"})
        EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(page)))) << page;
    expectPicturesUntouched();
}

TEST_F(GoldenPhpLightboxTest, PhpLinksOnTwoIndexPagesNameTheirPage)
{
    // Two pictures a page: the query's index is the number of the index page
    // that lists the picture, and the one server page serves both.
    RizadiStrings::NumberImagePage = 2;
    makeSite(2);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-php-page1.html"));
    EXPECT_EQ(written(QStringLiteral("index2.html")), golden("index-php-page2.html"));
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images.php"));
    EXPECT_FALSE(QFileInfo::exists(path("index1.html")));
}

TEST_F(GoldenPhpLightboxTest, LightboxRunAfterThePhpRunKeepsThePhpPage)
{
    makeSite(2);
    makeSite(4);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-lightbox.html"));
    // The server page of the earlier run stays as it was written.
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images.php"));
    // The scripts that the HEAD lines load are beside the index page.
    EXPECT_EQ(read(QStringLiteral("js/lightbox.js")),
              testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/resources/lightbox/lightbox.js")));
    EXPECT_TRUE(QFileInfo(path("js/lightbox.css")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("js/prototype.js")));
    EXPECT_FALSE(QFileInfo::exists(path("html/beach.html")));
    expectPicturesUntouched();
}

TEST_F(GoldenPhpLightboxTest, PopUpWindowsOpenTheServerPageButNeverALightboxPicture)
{
    // Pop-up mode: the index page declares the window script and opens the
    // server page in a window 30 pixels wider and 150 taller than the
    // picture (the address inside the script link has every "%" written
    // "%25", since the browser decodes a "javascript:" address before it
    // runs it); the server page has no title and only closes itself.
    RizadiStrings::PutTargetWindow = 2;
    makeSite(2);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-php-popup.html"));
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images-popup.php"));

    // The lightbox links stay plain picture links; only the slideshow link
    // opens a window.
    makeSite(4);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-lightbox-popup.html"));
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images-popup.php"));
}

TEST_F(GoldenPhpLightboxTest, IndexPagesInTheirOwnFolderReachPicturesPagesAndScripts)
{
    // Index pages in a sub-folder: every link climbs back to the picture
    // folder, and the script lines reach the one copy of the scripts, which
    // stays in the picture folder.
    RizadiFichiers::IndexFolder = QStringLiteral("gallery");
    makeSite(2);
    EXPECT_EQ(written(QStringLiteral("gallery/index.html")), golden("index-php-subfolder.html"));
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images-subfolder.php"));
    EXPECT_FALSE(QFileInfo::exists(path("index.html")));

    makeSite(4);
    EXPECT_EQ(written(QStringLiteral("gallery/index.html")), golden("index-lightbox-subfolder.html"));
    EXPECT_TRUE(QFileInfo(path("js/lightbox.js")).isFile());
    EXPECT_TRUE(QFileInfo(path("js/lightbox.css")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("gallery/js")));
    expectPicturesUntouched();
}

TEST_F(GoldenPhpLightboxTest, ListLayoutLinksLikeTheTable)
{
    // The list of links instead of the table: in these modes there is no
    // page per picture, so each link goes where the table's would.
    RizadiStrings::ThumbsInTable = false;
    RizadiStrings::ThumbsAvailable = true;
    makeSite(2);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("list-php.html"));
    EXPECT_EQ(written(QStringLiteral("html/images.php")), golden("images.php"));
    makeSite(4);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("list-lightbox.html"));
}

TEST_F(GoldenPhpLightboxTest, SecondLightboxGroupsThumbnailsAndCaptionsApart)
{
    makeSite(5);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-lightbox2.html"));
    for (const char* f : {"prototype.js", "scriptaculous.js", "lightbox.js", "lightbox.css"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("js/") + QLatin1String(f))).isFile()) << f;
    EXPECT_FALSE(QFileInfo::exists(path("html/images.php")));
    expectPicturesUntouched();
}

TEST_F(GoldenPhpLightboxTest, AMovieOpensAsItsFileNeverInTheLightbox) {
    // A picture and a phone movie: the lightbox shows the picture; the
    // movie's thumbnail and caption are plain links to the movie file, in
    // both lightbox modes (there are no pages in these modes).
    ASSERT_TRUE(QFile::remove(path("dune.png")));
    ASSERT_TRUE(QFile::remove(path(cafe)));
    platform::MovieWriter writer;
    platform::MovieFormat format;
    format.width = 32;
    format.height = 24;
    format.framesPerSecond = 1;
    format.codec = platform::MovieCodec::Mpeg4;
    ASSERT_TRUE(writer.Open(path("walk.mp4"), format));
    QImage frame(32, 24, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    ASSERT_TRUE(writer.Append(frame) && writer.Append(frame) && writer.Finish());
    sizes << SizeText(QFileInfo(path("walk.mp4")).size());

    makeSite(4);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-lightbox-movie.html"));
    makeSite(5);
    EXPECT_EQ(written(QStringLiteral("index.html")), golden("index-lightbox2-movie.html"));
}

}  // namespace
