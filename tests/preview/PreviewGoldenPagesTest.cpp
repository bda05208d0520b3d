// Whole preview pages of fixture folders, compared byte for byte with pages
// written by hand (tests/preview/data/: ISO-8859-1, every line ended by CR).
#include "PreviewFixture.h"

#include "document/TinyMovie.h"

using namespace previewtest;

namespace {

// Builds complete pages from small picture folders and compares the bytes in page.s with a stored
// page. Each test selects a folder with MakeFolder, fills it, changes the global settings it
// needs, then calls Build and ExpectGolden. SetUp has reset those settings, so a test lists just
// its differences from the defaults, and a changed default can alter these pages. The PortScope
// stands before Build so that the reports it collects can be checked to be empty.
class PreviewGoldenPages : public PreviewFixture {};

}  // namespace

TEST_F(PreviewGoldenPages, FramedTableOnABackplane)
{
    indextest::PortScope scope;
    MakeFolder(QStringLiteral("Dunes"));
    Picture(QStringLiteral("beach.jpg"), 64, 48, 2048);
    Picture(QStringLiteral("dune.png"), 30, 40, 5000);
    Picture(QStringLiteral("my photo.jpg"), 50, 50, 3072);
    File(QStringLiteral("notes.txt"));
    // MakeFolder creates just the root, so makePicture has to create "sub" on its own for this to
    // pass.
    Picture(QStringLiteral("sub/inner.jpg"), 10, 10, 1000);
    Descriptions({{"beach.jpg", "Sun & sea"}, {"my photo.jpg", QStringLiteral("Caf\u00e9")}});
    InstallGoldFrame();
    // No such file is made here: the page needs the name alone to write the background address.
    RizadiFichiers::BackPlaneName = QStringLiteral("paper.jpg");
    RizadiStrings::PageTitle = QStringLiteral("Dunes del a\u00f1o");
    RizadiStrings::NumberColumns = 2;
    RizadiStrings::Taille = 20;

    EXPECT_EQ(page.Build(), PreviewHTMLPage::Result::Built);

    EXPECT_TRUE(scope.port.reports.empty());
    ExpectGolden(QStringLiteral("framed-table.html"));
    EXPECT_EQ(page.Title, QStringLiteral("Dunes del a\u00f1o"));
    EXPECT_EQ(page.PageNum, QStringLiteral("1"));
}

TEST_F(PreviewGoldenPages, ListLayoutWithEscapedHeaderAndFooter)
{
    indextest::PortScope scope;
    MakeFolder(QStringLiteral("Walk"));
    Picture(QStringLiteral("a.jpg"), 10, 10, 1500);
    Picture(QStringLiteral("c d.png"), 10, 10, 1500);
    File(QStringLiteral("clip.mov"));
    File(QStringLiteral("readme.txt"));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    RizadiStrings::PageTitle = QStringLiteral("Walk");
    RizadiStrings::ThumbsInTable = false;
    RizadiStrings::TitlePut = false;
    RizadiStrings::PutTargetWindow = 2;
    RizadiStrings::Keywords = QStringLiteral("sea & \"sand\"");
    RizadiStrings::HTMLDescription = QStringLiteral("Walk \u00e0 pied");
    // With this off the head text, header and footer are escaped: "Tom & Jerry" is written as "Tom
    // &amp; Jerry".
    RizadiStrings::HTMLinEntetePiedPage = false;
    RizadiHTML::HeadHead = QStringLiteral("<!-- extra & more -->");
    RizadiHTML::Entete = QStringLiteral("Tom & Jerry");
    RizadiHTML::PiedPage = QStringLiteral("Bye <b>now</b>");
    RizadiStrings::PutColorText = RizadiStrings::PutColorLien = false;
    RizadiStrings::PutColorLienVisit = RizadiStrings::PutColorLienActif = false;
    // The last component is below 0x10 and needs its leading zero: the digits are 12, AB and 0C.
    RizadiHTML::ColorHTML = QColor(0x12, 0xAB, 0x0C);
    RizadiHTML::Support = false;
    RizadiStrings::StringSlideshow = QStringLiteral("Diaporama \u00e9");

    EXPECT_EQ(page.Build(), PreviewHTMLPage::Result::Built);

    EXPECT_TRUE(scope.port.reports.empty());
    ExpectGolden(QStringLiteral("list-layout.html"));
    // No badge, so nothing was written into the private folder.
    EXPECT_FALSE(QFileInfo::exists(page.PrivateFolder() + QStringLiteral("/support.jpg")));
}

TEST_F(PreviewGoldenPages, MovieAndPageLimit)
{
    indextest::PortScope scope;
    MakeFolder(QStringLiteral("Trip"));
    const QString clip = root + QStringLiteral("/clip.mov");
    ASSERT_TRUE(doctest::MakeTinyMovie(clip, 32, 24));
    {
        // Known size text: the container is followed by zeros, which
        // readers of the movie pass over.
        QFile file(clip);
        ASSERT_LT(file.size(), 20480);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The write is buffered. The file closes at the end of this block, so the full 20480 bytes
        // are on disk before Build reads the size.
        file.write(QByteArray(20480 - file.size(), '\0'));
    }
    Picture(QStringLiteral("p1.jpg"), 40, 30, 1024);
    Picture(QStringLiteral("p2.jpg"), 40, 30, 2000);
    Picture(QStringLiteral("p3.jpg"), 40, 30, 1024);
    File(QStringLiteral("zz.txt"));
    RizadiStrings::PageTitle = QStringLiteral("Trip");
    // The movie and three pictures compete for three places, so the page has to leave one out.
    RizadiStrings::NumberImagePage = 3;
    RizadiStrings::PutDescription = false;
    RizadiFichiers::ImagesAndTexts = false;
    RizadiStrings::FilesSizes = false;

    EXPECT_EQ(page.Build(), PreviewHTMLPage::Result::Built);

    EXPECT_TRUE(scope.port.reports.empty());
    ExpectGolden(QStringLiteral("movie-limited.html"));
    // The golden page proves just the badge's address; this proves that Build also wrote the
    // picture there.
    EXPECT_TRUE(QFileInfo(page.PrivateFolder() + QStringLiteral("/support.jpg")).isFile());
}
