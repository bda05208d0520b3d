// A gallery whose file names, description, title and settings carry
// quotes, markup, accents, spaces and "&": the pages show them as text and
// link to the right files, and nothing of them becomes markup or script.
#include "GenFixture.h"

#include <QRegularExpression>

#include "generator/MakeAllHTML.h"
#include "generator/PageStream.h"
#include "generator/RizadiHTML.h"

namespace {

// Runs the whole generator on a folder whose file names and settings hold quotes, tags and script
// text, then reads the written pages back and checks their bytes. The settings are global statics
// that a run reads, so a test assigns them first, then builds a job, calls Event_Run and opens the
// pages. Two helpers scan a finished page with regular expressions: one checks tags and quoted
// addresses, the other collects addresses for a test to filter. Payloads carry numbers, as in
// alert(2) for the keywords and alert(3) for the link, so a failure points to its source.
class OddNamesTest : public gentest::GeneratorTest {};

// Every tag of the page, checked: quotes balanced, no "<" inside a tag,
// no event-handler attribute.
void expectWellFormedTags(const QByteArray& page, const char* name)
{
    // Latin-1 maps each byte to one character, so no byte of the page is dropped or merged before
    // the checks.
    const QString text = QString::fromLatin1(page);
    // A match runs from "<" to the first ">", so it can swallow a second "<" and can stop inside
    // an attribute value. Both cases are what the checks below look for.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QString t = it.next().captured(0);
        // A raw ">" in a value cuts the match short: title="a>b" gives a tag ending at title="a>,
        // which holds one quote, an odd count.
        EXPECT_EQ(t.count(QLatin1Char('"')) % 2, 0) << name << ": " << t.toStdString();
        // The mid(1) skips the tag's own bracket. Text such as "<b <i>" matches as one tag and
        // fails here on its second "<".
        EXPECT_FALSE(t.mid(1).contains(QLatin1Char('<'))) << name << ": " << t.toStdString();
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\s on[a-z]+\\s*="), QRegularExpression::CaseInsensitiveOption)))
            << name << ": " << t.toStdString();
    }
    static const QRegularExpression address(QStringLiteral("(?:HREF|SRC|src|href)=\"([^\"]*)\""));
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QString v = it.next().captured(1);
        // The path part is percent-encoded; the fragment is page text.
        EXPECT_FALSE(v.section(QLatin1Char('#'), 0, 0).contains(QLatin1Char(' '))) << name << ": " << v.toStdString();
        // An apostrophe would be legal between double quotes, but the addresses are expected to
        // carry it as %27.
        EXPECT_FALSE(v.contains(QLatin1Char('\''))) << name << ": " << v.toStdString();
        // Only addresses that begin with the alert payload are matched, in upper or lower case.
        EXPECT_FALSE(v.startsWith(QLatin1String("javascript:alert"), Qt::CaseInsensitive)) << name;
    }
}

TEST_F(OddNamesTest, NoInjectionAndLinksNameTheFiles)
{
    // Resizing would rewrite pictures and add an originals folder, which has no part in a test
    // about names.
    RizadiStrings::ResizeImagesWhileAll = false;
    const QString quoteName = QStringLiteral("my \"photo\" & 'x' onload=alert(1).jpg");
    // fromUtf8 reads the literal's bytes as UTF-8, so the escapes give the right letters only if
    // the compiler's execution character set is UTF-8.
    const QString accentName = QString::fromUtf8("\u00E9t\u00E9 <b>bold<i>.png");
    ASSERT_TRUE(testsupport::makePicture(path(quoteName), 10, 8));
    ASSERT_TRUE(testsupport::makePicture(path(accentName), 8, 10));
    // Neither of these two characters exists in ISO-8859-1, so the page has to write them as
    // numeric references.
    ASSERT_TRUE(testsupport::makePicture(path("\u0153uvre \u20AC.jpg"), 6, 6));
    // The key is the file name with its extension, escaped once for XML. Parsing undoes that
    // escaping, so the generator receives a description with real tags and has to escape it again
    // for HTML.
    ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"),
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                       "<key>my \"photo\" &amp; 'x' onload=alert(1).jpg</key>"
                                       "<string>&lt;script&gt;alert(1)&lt;/script&gt; &amp; \"more\"</string>\n"
                                       "</dict>\n</plist>\n"));
    RizadiStrings::htmldir = QStringLiteral("out put's");
    RizadiStrings::PageTitle = QStringLiteral("<script>alert('t')</script>");
    RizadiStrings::TitleAsBanner = false;
    // Written raw, the leading quote and bracket would close the content attribute and the META
    // tag, and the script would follow as markup.
    RizadiStrings::Keywords = QStringLiteral("a\"><script>alert(2)</script>");
    RizadiHTML::LinksOnImages = 6;
    RizadiHTML::PersonnalizedLink = QStringLiteral("javascript:alert(3)");

    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    ASSERT_TRUE(job->Completed);

    const QString html = path("out put's");
    const QStringList pages = QDir(html).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Three picture pages plus the slideshow pages, which count from Slideshow0.html. The index
    // lies one folder up and is not among them.
    ASSERT_EQ(pages.size(), 6) << pages.join(',').toStdString();
    for (const QString& p : pages) {
        const QByteArray page = testsupport::readFile(html + QLatin1Char('/') + p);
        // The temporary UTF-8 bytes live until the call returns, so the name pointer stays valid
        // for its whole use.
        expectWellFormedTags(page, p.toUtf8().constData());
        // The search is case-sensitive. The generator's own script tag is written in capitals with
        // an attribute, so a match here can come only from a name or a setting.
        EXPECT_FALSE(page.contains("<script>")) << p.toStdString();
        EXPECT_FALSE(page.contains("<b>")) << p.toStdString();
        EXPECT_FALSE(page.contains("alert(3)")) << p.toStdString();
    }

    // On disk the page keeps the picture's name unchanged apart from the extension, which becomes
    // .html.
    const QByteArray quotePage = testsupport::readFile(html + QStringLiteral("/my \"photo\" & 'x' onload=alert(1).html"));
    ASSERT_FALSE(quotePage.isEmpty());
    // The picture's address names the file, percent-encoded.
    EXPECT_TRUE(quotePage.contains("SRC=\"../my%20%22photo%22%20%26%20%27x%27%20onload%3Dalert%281%29.jpg\""))
        << quotePage.constData();
    // Caption: description and name as text.
    EXPECT_TRUE(quotePage.contains("<br>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;more&quot;"))
        << quotePage.constData();
    // In text just the quotes, apostrophes and ampersand change. The parentheses and equals sign
    // stay, though the address above encodes them as %28, %29 and %3D.
    EXPECT_TRUE(quotePage.contains("<TITLE>my &quot;photo&quot; &amp; &#39;x&#39; onload=alert(1).html</TITLE>"));
    // The way back to the index names the folder's index page.
    EXPECT_TRUE(quotePage.contains("HREF=\"../index.html\" title=\"index\">index</A>")) << quotePage.constData();
    EXPECT_TRUE(quotePage.contains("<META name=\"keywords\" content=\"a&quot;&gt;&lt;script&gt;alert(2)&lt;/script&gt;\">"));
    EXPECT_TRUE(quotePage.contains("&lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt;</FONT>"));

    // Accented names: ISO-8859-1 bytes in text, UTF-8 percent-encoding in addresses.
    const QByteArray accentPage =
        testsupport::readFile(html + QLatin1Char('/') + QString::fromUtf8("\u00E9t\u00E9 <b>bold<i>.html"));
    ASSERT_FALSE(accentPage.isEmpty());
    // The accented letter is one character but two UTF-8 bytes, C3 A9, hence %C3%A9 in the
    // address.
    EXPECT_TRUE(accentPage.contains("SRC=\"../%C3%A9t%C3%A9%20%3Cb%3Ebold%3Ci%3E.png\"")) << accentPage.constData();
    EXPECT_TRUE(accentPage.contains("<br>&eacute;t&eacute; &lt;b&gt;bold&lt;i&gt;.html")) << accentPage.constData();
    const QByteArray oeuvre = testsupport::readFile(html + QString::fromUtf8("/\u0153uvre \u20AC.html"));
    // The references are decimal code points: hexadecimal 153 is 339 and 20AC is 8364.
    EXPECT_TRUE(oeuvre.contains("<TITLE>&#339;uvre &#8364;.html</TITLE>")) << oeuvre.constData();
    // Links between pages name the pages as written.
    EXPECT_TRUE(accentPage.contains("HREF=\"my%20%22photo%22%20%26%20%27x%27%20onload%3Dalert%281%29.html\""))
        << accentPage.constData();
    // The refresh of a slideshow page names the next page.
    const QByteArray slide0 = testsupport::readFile(html + QStringLiteral("/Slideshow0.html"));
    EXPECT_TRUE(slide0.contains("URL=Slideshow1.html\">")) << slide0.constData();
}

// Every address of a page: HREF, SRC, background and the refresh URL.
QStringList addressesOf(const QByteArray& page)
{
    // Group 1 takes a quoted attribute value, including the value of a PARAM tag. Group 2 takes
    // the refresh target, which sits inside a content attribute that the first alternative does
    // not list.
    static const QRegularExpression address(QStringLiteral(
        "(?:HREF|SRC|src|href|background|value)=\"([^\"]*)\"|URL=([^\"]*)\""));
    QStringList found;
    const QString text = QString::fromLatin1(page);
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // A refresh match leaves group 1 empty, so the second group is used. An empty attribute
        // adds an empty string to the list.
        found << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return found;
}

// A browser reads a relative address that starts with "javascript:" as a scheme, not as a file.
// The odd name lies between a.jpg and z.jpg, so one neighbour reaches it by Next and the other by
// Previous.
TEST_F(OddNamesTest, PictureNamedLikeASchemeNeverGivesItsNeighboursAScriptLink)
{
    RizadiStrings::ResizeImagesWhileAll = false;
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 6, 6));
    ASSERT_TRUE(testsupport::makePicture(path("javascript:alert(4).jpg"), 6, 6));
    ASSERT_TRUE(testsupport::makePicture(path("z.jpg"), 6, 6));
    // Pages per picture, then the lightbox (links straight to the files).
    for (const qint32 mode : {1, 4}) {
        RizadiHTML::ImagesInHTML = mode;
        auto job = std::make_shared<MakeAllHTML>();
        job->MyImagesFolder = folder();
        job->Event_Run();
        ASSERT_TRUE(job->Completed);
        QStringList pages = QDir(path("html")).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (QString& p : pages)
            p.prepend(QStringLiteral("html/"));
        // The index is written in the gallery folder itself, so the other names get the html/
        // prefix and one read() serves them all.
        pages << QStringLiteral("index.html");
        // Counts the addresses that mention the odd picture. Without it, pages with no such link
        // at all would pass the loop.
        int seen = 0;
        for (const QString& p : pages) {
            for (const QString& a : addressesOf(read(p))) {
                if (!a.contains(QLatin1String("alert")))
                    continue;
                ++seen;
                EXPECT_FALSE(a.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
                    << "mode " << mode << ", " << p.toStdString() << ": " << a.toStdString();
            }
        }
        EXPECT_GT(seen, 0) << "mode " << mode;
    }
    // The neighbours' Next and Previous links name the page as a file.
    RizadiHTML::ImagesInHTML = 1;
    // The loop ended in mode 4, so the pages are made again in mode 1 before their links are read.
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    // The leading "./" makes the colon part of a path, so it can stay unencoded while the
    // parentheses become %28 and %29.
    EXPECT_TRUE(read(QStringLiteral("html/a.html")).contains("HREF=\"./javascript:alert%284%29.html\""));
    EXPECT_TRUE(read(QStringLiteral("html/z.html")).contains("HREF=\"./javascript:alert%284%29.html\""));
}

TEST_F(OddNamesTest, HeaderAndFooterStayRawOnlyWhenTheSettingSaysHtml)
{
    // The page read below is a picture page, not the index, so the header and footer must be
    // switched on for picture pages too.
    RizadiStrings::EntetePiedPageImagesAsIndex = true;
    RizadiHTML::Entete = QStringLiteral("<b>Welcome</b>");
    RizadiHTML::PiedPage = QStringLiteral("<i>Bye & thanks</i>");
    RizadiStrings::ResizeImagesWhileAll = false;
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 4, 4));
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    // The HTML setting has not been touched yet, so this first half relies on it starting out as
    // true.
    QByteArray page = read(QStringLiteral("html/a.html"));
    EXPECT_TRUE(page.contains("\n<b>Welcome</b>\n<div align=\"center\">\n")) << page.constData();
    EXPECT_TRUE(page.contains("</div>\n<i>Bye & thanks</i>\n</BODY>")) << page.constData();

    // Just this flag changes. The second run writes the same page again, which is why it is read
    // afresh.
    RizadiStrings::HTMLinEntetePiedPage = false;
    job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    page = read(QStringLiteral("html/a.html"));
    EXPECT_TRUE(page.contains("\n&lt;b&gt;Welcome&lt;/b&gt;\n")) << page.constData();
    EXPECT_TRUE(page.contains("\n&lt;i&gt;Bye &amp; thanks&lt;/i&gt;\n")) << page.constData();
}

}  // namespace
