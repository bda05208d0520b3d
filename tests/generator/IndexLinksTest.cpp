// Where the thumbnail and caption links of the index pages lead, per display
// mode and way of opening, and how their parts are escaped.
#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

#include "IndexFixture.h"
#include "generator/IndexRun.h"

using namespace indextest;
using IndexPages::ThumbLinkFor;
using IndexPages::ThumbRow;

namespace {

struct LinkCase {
    int mode;
    int targetWindow;
    QString pageNum;
    QString target;
    QString thumbAttributes;
    QString captionAttributes;
};

class IndexThumbLinks : public IndexFixture, public ::testing::WithParamInterface<LinkCase> {};

} // namespace

TEST_P(IndexThumbLinks, TargetAndAttributes)
{
    const LinkCase& c = GetParam();
    const auto item = Add(QStringLiteral("my photo.jpg"), QStringLiteral("Sun"), 800, 600);
    RizadiHTML::ImagesInHTML = c.mode;
    RizadiStrings::PutTargetWindow = c.targetWindow;

    const auto thumb = ThumbLinkFor(run, *item, ThumbRow::Thumbnail, c.pageNum);
    const auto caption = ThumbLinkFor(run, *item, ThumbRow::Caption, c.pageNum);
    EXPECT_EQ(thumb.target, c.target);
    EXPECT_EQ(caption.target, c.target);
    EXPECT_EQ(thumb.attributes, c.thumbAttributes);
    EXPECT_EQ(caption.attributes, c.captionAttributes);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IndexThumbLinks,
    ::testing::Values(
        // The picture file: never a new window or a pop-up.
        LinkCase{0, 0, "", "my%20photo.jpg", "", ""},
        LinkCase{0, 1, "", "my%20photo.jpg", "", ""},
        LinkCase{0, 2, "", "my%20photo.jpg", "", ""},
        // One page per picture.
        LinkCase{1, 0, "", "html/my%20photo.html", "", ""},
        LinkCase{1, 1, "", "html/my%20photo.html\" target=\"_blank", "", ""},
        // A "javascript:" address is percent-decoded before the script runs:
        // the page's own escapes are escaped once more.
        LinkCase{1, 2, "", "javascript:OpenWindow('html/my%2520photo.html','830','750')", "", ""},
        // The PHP and ASP pages, told the picture, its size and the page to go back to.
        LinkCase{2, 0, "2", "html/images.php?img=my%20photo.jpg&width=800&height=600&index=2", "", ""},
        LinkCase{2, 0, "", "html/images.php?img=my%20photo.jpg&width=800&height=600&index=", "", ""},
        LinkCase{2, 1, "03", "html/images.php?img=my%20photo.jpg&width=800&height=600&index=03\" target=\"_blank",
                 "", ""},
        LinkCase{2, 2, "2",
                 "javascript:OpenWindow('html/images.php?img=my%2520photo.jpg&width=800&height=600&index=2','830',"
                 "'750')",
                 "", ""},
        LinkCase{2, 2, "",
                 "javascript:OpenWindow('html/images.php?img=my%2520photo.jpg&width=800&height=600&index=','830',"
                 "'750')",
                 "", ""},
        LinkCase{3, 0, "1", "html/images.asp?img=my%20photo.jpg&width=800&height=600&index=1", "", ""},
        LinkCase{3, 2, "1",
                 "javascript:OpenWindow('html/images.asp?img=my%2520photo.jpg&width=800&height=600&index=1','830',"
                 "'750')",
                 "", ""},
        // The lightboxes show the picture file over the page; never a pop-up.
        LinkCase{4, 0, "", "my%20photo.jpg", " rel=\"lightbox\"", " rel=\"lightbox\""},
        LinkCase{4, 2, "", "my%20photo.jpg", " rel=\"lightbox\"", " rel=\"lightbox\""},
        LinkCase{5, 1, "", "my%20photo.jpg", " rel=\"lightbox[minis]\"", " rel=\"lightbox[txt]\""},
        LinkCase{5, 2, "", "my%20photo.jpg", " rel=\"lightbox[minis]\"", " rel=\"lightbox[txt]\""}));

TEST_F(IndexFixture, FileLinkFromAnotherIndexFolderIsRelative)
{
    ASSERT_TRUE(QDir(pics.AbsolutePath()).mkpath(QStringLiteral("site/pages")));
    run.MyIndexFolder = pics.Child(QStringLiteral("site")).Child(QStringLiteral("pages"));
    const auto item = Add(QStringLiteral("beach.jpg"));
    for (int mode : {0, 4, 5}) {
        RizadiHTML::ImagesInHTML = mode;
        EXPECT_EQ(ThumbLinkFor(run, *item, ThumbRow::Thumbnail, QString()).target,
                  QStringLiteral("../../beach.jpg"))
            << "mode " << mode;
    }
}

TEST_F(IndexFixture, NamesAndFolderSettingsCannotBreakOutOfTheLink)
{
    // A quote or an apostrophe in a file name or in the HTML folder's name
    // would end the HREF value or the script's string.
    const auto item = Add(QStringLiteral("it's \"new\".jpg"), QString(), 10, 20);
    run.Dif_IdxF_HTMLF = QStringLiteral("Tom's pages/");
    RizadiStrings::PutTargetWindow = 2;
    for (int mode : {1, 2, 3}) {
        RizadiHTML::ImagesInHTML = mode;
        const QString target = ThumbLinkFor(run, *item, ThumbRow::Thumbnail, QString()).target;
        EXPECT_FALSE(target.contains(QLatin1Char('"'))) << target.toStdString();
        // The browser percent-decodes a "javascript:" address before it runs
        // the script: the script must still get one string, the page's address.
        ASSERT_TRUE(target.startsWith(QLatin1String("javascript:"))) << target.toStdString();
        const QString script = QUrl::fromPercentEncoding(target.mid(11).toLatin1());
        const QString inside = script.mid(QStringLiteral("OpenWindow('").size());
        const QString address = inside.left(inside.indexOf(QLatin1String("','")));
        EXPECT_FALSE(address.contains(QLatin1Char('\''))) << script.toStdString();
        EXPECT_FALSE(address.contains(QLatin1Char('\\'))) << script.toStdString();
        EXPECT_TRUE(address.startsWith(QLatin1String("Tom%27s%20pages/"))) << script.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(address.section(QLatin1Char('?'), 0, 0).toLatin1()),
                  mode == 1 ? QStringLiteral("Tom's pages/it's \"new\".html")
                            : QStringLiteral("Tom's pages/images.") + (mode == 2 ? "php" : "asp"))
            << script.toStdString();
    }
    RizadiHTML::ImagesInHTML = 2;
    RizadiStrings::PutTargetWindow = 0;
    EXPECT_EQ(ThumbLinkFor(run, *item, ThumbRow::Thumbnail, QString()).target,
              QStringLiteral("Tom%27s%20pages/images.php?img=it%27s%20%22new%22.jpg&width=10&height=20&index="));
}

TEST_F(IndexFixture, PopUpWindowOfAHugePictureDoesNotWrap)
{
    const auto item = Add(QStringLiteral("big.jpg"), QString(), 2147483647, 2147483600);
    RizadiHTML::ImagesInHTML = 1;
    RizadiStrings::PutTargetWindow = 2;
    EXPECT_EQ(ThumbLinkFor(run, *item, ThumbRow::Thumbnail, QString()).target,
              QStringLiteral("javascript:OpenWindow('html/big.html','2147483677','2147483750')"));
}
