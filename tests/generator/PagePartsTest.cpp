// The page parts every page shares: HEAD block, title line, badge, caption.
#include "GenFixture.h"

#include <QRegularExpression>

#include "generator/MakeAllHTML.h"
#include "generator/PageStream.h"
#include "generator/RizadiHTML.h"
#include "framework/Fonts.h"

using RizadiHTML::PageStream;

namespace {

// Writes single page parts into a PageStream that was never opened on a file, so Bytes() hands
// back what was written and the tests compare it line by line or byte by byte. The settings are
// global and read when a part is written, so a test changes one, takes a new stream and writes the
// part again. Later steps in a test build on the settings left by earlier ones, so their order
// matters. Parts that touch the disk, such as the banner and the badge, use the fixture's folder.
class PagePartsTest : public gentest::GeneratorTest {
protected:
    QStringList lines(const PageStream& s) const
    {
        // Text ending in a newline splits into one empty piece too many, which is dropped:
        // "a\nb\n" gives two lines. A lone "\n" gives one empty line, and no bytes at all give an
        // empty list.
        QStringList l = QString::fromLatin1(s.Bytes()).split(QLatin1Char('\n'));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    // Neither Run nor Event_Run is called on this job. The tests call its writing methods
    // directly.
    MakeAllHTML job;
};

TEST_F(PagePartsTest, HeadBlockLines)
{
    PageStream s;
    // The empty string means no refresh target, so no refresh line is written and the delay of 0
    // plays no part.
    job.EcrireHEAD(s, QString::fromUtf8("Caf\u00E9 & co"), false, QString(), 0);
    // Comparing the whole list fixes the order and also proves that unset keywords, description
    // and extra text leave no blank lines.
    EXPECT_EQ(lines(s), QStringList({QStringLiteral("<HEAD>"), QStringLiteral("<TITLE>Caf&eacute; &amp; co</TITLE>"),
                                     QStringLiteral("<META http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\">"),
                                     QStringLiteral("<META name=\"generator\" content=\"Quillary\">"),
                                     QStringLiteral("</HEAD>")}));

    // Pop-up script: index pages only, and only in pop-up mode.
    RizadiStrings::PutTargetWindow = 2;
    PageStream picture;
    job.EcrireHEAD(picture, QStringLiteral("p"), false, QString(), 0);
    // Pop-up mode is on here, yet a picture page keeps its five lines because the index flag is
    // false.
    EXPECT_EQ(lines(picture).size(), 5);
    PageStream index;
    job.EcrireHEAD(index, QStringLiteral("p"), true, QString(), 0);
    const QStringList l = lines(index);
    // The five basic lines plus eight of script, which fill positions 4 to 11 just before the
    // closing HEAD tag. The size is asserted first because the checks below index into the list.
    ASSERT_EQ(l.size(), 13);
    EXPECT_EQ(l[4], QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">"));
    EXPECT_EQ(l[6], QStringLiteral("function OpenWindow(link,tx,ty)"));
    EXPECT_EQ(l[8], QStringLiteral("window.open(link,\"window\",'toolbar=no,location=no,scrolling=yes,directories=no,"
                                   "status=no,menubar=no,scrollbars=yes,resizable=yes,width='+ tx + ',height=' + ty);"));
    EXPECT_EQ(l[11], QStringLiteral("</SCRIPT>"));

    // Keywords, description, extra HEAD text and the refresh line, in order.
    RizadiStrings::PutTargetWindow = 0;
    RizadiStrings::Keywords = QStringLiteral("sea, sun");
    // The description is expected to be HTML already and goes in as it stands: "&amp;" must not
    // turn into "&amp;amp;".
    RizadiStrings::HTMLDescription = QStringLiteral("My trip &amp; more");
    RizadiHTML::HeadHead = QStringLiteral("<style>p{}</style>");
    PageStream full;
    job.EcrireHEAD(full, QStringLiteral("p"), false, QStringLiteral("Slideshow01.html"), 0);
    const QStringList f = lines(full);
    // The five basic lines plus four optional ones at positions 4 to 7, with the closing tag at 8.
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f[4], QStringLiteral("<META name=\"keywords\" content=\"sea, sun\">"));
    EXPECT_EQ(f[5], QStringLiteral("<META name=\"description\" content=\"My trip &amp; more\">"));
    EXPECT_EQ(f[6], QStringLiteral("<style>p{}</style>"));
    EXPECT_EQ(f[7], QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;URL=Slideshow01.html\">"));

    // Extra HEAD text that is not HTML is shown as text.
    RizadiStrings::HTMLinEntetePiedPage = false;
    // The extra text is still set from the step above. Only the flag differs, and it is the one
    // that also governs page headers and footers.
    PageStream plain;
    job.EcrireHEAD(plain, QStringLiteral("p"), false, QString(), 0);
    EXPECT_TRUE(lines(plain).contains(QStringLiteral("&lt;style&gt;p{}&lt;/style&gt;")));
}

TEST_F(PagePartsTest, HeadFailureIsReportedAndTheBlockEnds)
{
    PageStream broken;
    // The folder "missing" was never created, so opening fails. The stream then refuses writes,
    // unlike one that was never opened, which collects its text in memory.
    ASSERT_FALSE(broken.Open(path("missing/x.html")));
    job.EcrireHEAD(broken, QStringLiteral("t"), false, QString(), 0);
    // One report for the whole block, not one for each line that could not be written.
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("ECRHAD")));
}

TEST_F(PagePartsTest, TitleLine)
{
    const framework::FolderItem pictures = folder();
    // Text title.
    RizadiStrings::TitleAsBanner = false;
    RizadiStrings::PageTitle = QStringLiteral("Trip & co");
    // The font at the stored position of the system's list, as browsers
    // know it: a family found with several foundries is listed once per
    // foundry ("C059 [UKWN]"), the page names the family alone.
    framework::SetInstalledFontsForTesting(QStringList{"C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Nimbus Sans [URW ]",
                                                       "Nimbus Sans [urw]", "Tom & Jerry"});
    // Positions outside the six entries fall back to the first: both 6 and -3 give C059. Position
    // 5 shows that a family name is escaped like other text.
    const struct {
        qint32 police;
        const char* face;
    } fonts[] = {{0, "C059"}, {1, "C059"}, {2, "DejaVu Sans"}, {4, "Nimbus Sans"},
                 {5, "Tom &amp; Jerry"}, {6, "C059"}, {-3, "C059"}};
    for (const auto& f : fonts) {
        RizadiStrings::police = f.police;
        PageStream text;
        job.EcrireTitle(pictures, text, true, QStringLiteral("files/"));
        // The red colour is expected without being set here, so the loop relies on the title
        // colour being on from the start.
        EXPECT_EQ(lines(text), QStringList{QStringLiteral("<P><div align=\"center\"><FONT SIZE=\"+4\" FACE=\"") +
                                           QString::fromUtf8(f.face) +
                                           QStringLiteral("\" color=\"#FF0000\">Trip &amp; co</FONT></div></P>")})
            << f.police;
    }
    // The replaced list is global and would outlast this test, so it is cleared once the loop is
    // done.
    framework::SetInstalledFontsForTesting(std::nullopt);
    RizadiStrings::PutColorTitle = false;
    PageStream nocolour;
    job.EcrireTitle(pictures, nocolour, true, QStringLiteral("files/"));
    EXPECT_FALSE(nocolour.Bytes().contains("color="));

    // Banner: a line with its size, or an empty line when there is none.
    RizadiStrings::TitleAsBanner = true;
    PageStream none;
    job.EcrireTitle(pictures, none, true, QStringLiteral("files/"));
    // A missing banner still leaves one newline, whereas a title that is switched off leaves no
    // bytes.
    EXPECT_EQ(none.Bytes(), QByteArray("\n"));
    ASSERT_TRUE(QDir().mkpath(path("files")));
    // The banner is looked up in the files folder of the gallery, and its pixel size supplies the
    // width and height of the line.
    ASSERT_TRUE(testsupport::makePicture(path("files/banner.png"), 600, 80));
    PageStream banner;
    job.EcrireTitle(pictures, banner, true, QStringLiteral("files/"));
    EXPECT_EQ(banner.Bytes(),
              QByteArray("<div align=\"center\"><IMG SRC=\"files/banner.png\" width=\"600\" height=\"80\"></div>\n"));

    // Switched off: nothing at all.
    RizadiStrings::TitlePut = false;
    PageStream off;
    job.EcrireTitle(pictures, off, true, QStringLiteral("files/"));
    EXPECT_TRUE(off.Bytes().isEmpty());
    RizadiStrings::PutTargetWindow = 2;
    // The title is still switched off from the step above, so pop-up mode on a picture page adds
    // nothing either.
    PageStream popup;
    job.EcrireTitle(pictures, popup, false, QStringLiteral("../files/"));
    EXPECT_TRUE(popup.Bytes().isEmpty());
}

TEST_F(PagePartsTest, BadgeOnlyUnderIndexPages)
{
    const framework::FolderItem pictures = folder();
    PageStream picture;
    job.EcrireSupport(picture, pictures, false, QStringLiteral("../files/"));
    EXPECT_TRUE(picture.Bytes().isEmpty());
    // A picture page must not copy the badge file either, since it writes no line that would use
    // it.
    EXPECT_FALSE(QFileInfo::exists(path("files/support.jpg")));

    // An image already in memory spares the test the program's resources. Its pixels start out
    // undefined, so they are filled before the badge is saved.
    RizadiFichiers::SupportImage = QImage(88, 31, QImage::Format_RGB32);
    RizadiFichiers::SupportImage.fill(Qt::darkBlue);
    PageStream index;
    job.EcrireSupport(index, pictures, true, QStringLiteral("files/"));
    // The address comes from the program's own constant, so the expected line follows if that
    // changes. It appears as link, tooltip and alternative text.
    const QString address = MakeAllHTMLText::ProductPage;
    EXPECT_EQ(QString::fromLatin1(index.Bytes()),
              QLatin1String("<P><div align=\"center\"><A HREF=\"") + address + QLatin1String("\" title=\"") + address +
                  QLatin1String("\"><IMG width=\"88\" height=\"31\" SRC=\"files/support.jpg\" border=\"1\" alt=\"") +
                  address + QLatin1String("\"></A></div></P>\n"));
    // The call has two effects: it writes the line and saves the picture the line points to.
    EXPECT_TRUE(QFileInfo(path("files/support.jpg")).isFile());

    RizadiHTML::Support = false;
    PageStream off;
    job.EcrireSupport(off, pictures, true, QStringLiteral("files/"));
    // Only the bytes are checked here, because the badge file from the step above is still on
    // disk.
    EXPECT_TRUE(off.Bytes().isEmpty());
    // The image is global, and left in place it would give later tests a badge they did not set.
    RizadiFichiers::SupportImage = QImage();
}

TEST_F(PagePartsTest, CaptionCombinations)
{
    // The four flags stand for the four caption settings in the order they are assigned below. The
    // last field is the expected HTML.
    struct Row {
        bool desc, name, dims, size;
        const char* description;
        const char* out;
    };
    // A part that is shown brings its own leading line break, so nothing shown gives an empty
    // string. In the second row the description is switched on but empty, and its break is left
    // out as well.
    const Row rows[] = {
        {true, true, true, true, "Sunset", "<br>Sunset<br>beach.jpg<br>800x600<br>(56 K)"},
        {true, true, true, true, "", "<br>beach.jpg<br>800x600<br>(56 K)"},
        {false, false, false, false, "Sunset", ""},
        {true, false, false, false, "a<b> & \"c\"", "<br>a&lt;b&gt; &amp; &quot;c&quot;"},
        {false, false, true, true, "Sunset", "<br>800x600<br>(56 K)"},
    };
    for (const Row& r : rows) {
        RizadiHTML::PutDescriptionInImage = r.desc;
        RizadiHTML::ImagesAndTextsInImage = r.name;
        RizadiHTML::ImagesDimensionsInImage = r.dims;
        RizadiHTML::FilesSizesInImage = r.size;
        EXPECT_EQ(job.LegendeInImage(3, QStringLiteral("beach.jpg"), 800, 600, QStringLiteral("56 K"),
                                     QString::fromLatin1(r.description)),
                  QString::fromLatin1(r.out));
    }
}

TEST_F(PagePartsTest, MissingBadgeIsReportedAndTheLineStillWritten)
{
    framework::SetProgramResourcesFolder(path("nowhere"));
    // With no image in memory and a size of zero, the badge has to come from the resources folder,
    // which does not exist.
    RizadiFichiers::SupportImage = QImage();
    RizadiFichiers::wSupport = RizadiFichiers::hSupport = 0;
    PageStream index;
    // This local job hides the fixture's member of the same name.
    MakeAllHTML job;
    job.EcrireSupport(index, folder(), true, QStringLiteral("files/"));
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("CRESUP")));
    // The compared text begins at SRC, so the test does not fix which width and height are written
    // for a badge that could not be loaded.
    EXPECT_TRUE(index.Bytes().contains("SRC=\"files/support.jpg\" border=\"1\""));
    EXPECT_FALSE(QFileInfo::exists(path("files/support.jpg")));
}

}  // namespace
