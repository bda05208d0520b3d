// Picture pages and slideshow pages of a two-picture gallery under the
// default settings, compared byte for byte with hand-written pages.
#include "GenFixture.h"

#include "generator/MakeAllHTML.h"

namespace {

class GoldenPagesTest : public gentest::GeneratorTest {
protected:
    void makeGallery()
    {
        ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 64, 48));
        ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 48, 64, QColor(20, 90, 200)));
        ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"),
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                           "<dict>\n\t<key>a.jpg</key>\n\t<string>Sunset &amp; sea</string>\n"
                                           "</dict>\n</plist>\n"));
        auto job = std::make_shared<MakeAllHTML>();
        job->MyImagesFolder = folder();
        job->Event_Run();
        ASSERT_TRUE(job->Completed);
    }
    // The golden page with the file sizes of the pictures as written.
    QByteArray golden(const char* name)
    {
        QByteArray bytes = testsupport::readFile(testsupport::testDataPath(QStringLiteral("generator/data/") +
                                                                          QLatin1String(name)));
        EXPECT_FALSE(bytes.isEmpty()) << name;
        bytes.replace("@SIZE_A@", RizadiStrings::FormatSize(QFileInfo(path("a.jpg")).size()).toLatin1());
        bytes.replace("@SIZE_B@", RizadiStrings::FormatSize(QFileInfo(path("b.jpg")).size()).toLatin1());
        return bytes;
    }
};

TEST_F(GoldenPagesTest, PicturePagesMatchByteForByte)
{
    makeGallery();
    EXPECT_EQ(read(QStringLiteral("html/a.html")), golden("picture-page-a.html"));
    EXPECT_EQ(read(QStringLiteral("html/b.html")), golden("picture-page-b.html"));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
}

TEST_F(GoldenPagesTest, SlideshowPagesMatchByteForByte)
{
    makeGallery();
    EXPECT_EQ(read(QStringLiteral("html/Slideshow0.html")), golden("slideshow-page-0.html"));
    EXPECT_EQ(read(QStringLiteral("html/Slideshow1.html")), golden("slideshow-page-1.html"));
}

TEST_F(GoldenPagesTest, SlideshowDelayRowsGiveSecondsAndSlideshowCanBeOff)
{
    RizadiStrings::HTMLSlideShowDelay = 12;  // the row that reads "30"
    makeGallery();
    EXPECT_TRUE(read(QStringLiteral("html/Slideshow0.html")).contains("content=\"30;URL=Slideshow1.html\""));

    // Switched off: nothing is written, earlier pages stay.
    RizadiStrings::MakeSlideshow = false;
    ASSERT_TRUE(testsupport::writeFile(path("html/Slideshow0.html"), "kept"));
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    EXPECT_EQ(read(QStringLiteral("html/Slideshow0.html")), QByteArray("kept"));
}

TEST_F(GoldenPagesTest, NavigationVariants)
{
    RizadiHTML::LinksInImageHTML = 3;
    RizadiHTML::LinksOnImages = 2;
    RizadiStrings::ResizeImagesWhileAll = false;
    makeGallery();
    const QByteArray b = read(QStringLiteral("html/b.html"));
    // Both navigation lines, and the last item's "next" falls back to the index anchor.
    EXPECT_EQ(b.count("<P><A HREF=\"a.html\" title=\"Previous\">Previous</A>"), 2) << b.constData();
    EXPECT_TRUE(b.contains("<P><A HREF=\"../index.html\" title=\" \"><IMG")) << b.constData();

    // Pop-up mode: the picture and the one navigation line close the window.
    RizadiStrings::PutTargetWindow = 2;
    RizadiHTML::LinksInImageHTML = 1;
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    const QByteArray a = read(QStringLiteral("html/a.html"));
    EXPECT_TRUE(a.contains("<P><A HREF=\"javascript:close()\" title=\" \"><IMG")) << a.constData();
    EXPECT_FALSE(a.contains("Close</A>")) << a.constData();  // LinksInImageHTML 1 in pop-up mode: no line
}

}  // namespace
