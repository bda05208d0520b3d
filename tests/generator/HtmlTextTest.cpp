// Table tests of the page text helpers and the page file names.
#include "GenFixture.h"

#include <QUrl>

#include "generator/PageStream.h"
#include "generator/RizadiHTML.h"

using namespace RizadiHTML;

namespace {

// One table row. Both texts are UTF-8, so the tests convert them with fromUtf8; fromLatin1 would
// split each accented letter in two.
struct Case {
    const char* in;
    const char* out;
};

class HtmlTextTest : public gentest::GeneratorTest {};

// The ampersand is escaped in the input only, not in the entities made from it: "&eacute;" becomes
// "&amp;eacute;" and shows as typed, while the letter itself becomes "&eacute;" with its ampersand
// intact. The last row shows that a capital accented letter stays as it is beside a small one that
// turns into an entity.
TEST_F(HtmlTextTest, HtmlizeEntitiesAndMarkup)
{
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Caf\u00E9 & cr\u00E8me", "Caf&eacute; &amp; cr&egrave;me"},
        {"\u00EA\u00EB\u00E0\u00E4\u00E2\u00E7\u00F9\u00FB\u00FC\u00EE\u00EF\u00EC\u00F6\u00F4\u00F2",
         "&ecirc;&euml;&agrave;&auml;&acirc;&ccedil;&ugrave;&ucirc;&uuml;&icirc;&iuml;&igrave;&ouml;&ocirc;&ograve;"},
        {"&eacute;", "&amp;eacute;"},
        // Markup and quotes never pass through: the text may land in an attribute.
        {"a<b>", "a&lt;b&gt;"},
        {"say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
        // Other non-ASCII characters are left to the page encoding.
        {"\u00F1\u00DF\u0153", "\u00F1\u00DF\u0153"},
        {"\u00C9t\u00E9", "\u00C9t&eacute;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Htmlize(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Letters, digits, ".", "/" and ":" pass unchanged; the other characters here become one %XX for
// each UTF-8 byte, so the euro sign gives three and the emoji four. A percent sign is encoded as
// well ("%3Ax" gives "%253Ax"), so a name must go through OSize once only: a second pass would
// change the address.
TEST_F(HtmlTextTest, OSizeKeepsSafeCharactersAndEncodesUtf8Bytes)
{
    // "./" is put in front when the text before the first colon could be a scheme: it starts with
    // a letter and has no "/" before the colon. "a.b:d" gets it; "1:2.jpg" starts with a digit,
    // ":x" has nothing before the colon, and in "html/javascript:x.html" a slash comes first, so
    // these three stay as they are.
    const Case cases[] = {
        {"my photo.jpg", "my%20photo.jpg"},
        {"a-b_c.jpg", "a%2Db%5Fc.jpg"},
        {"100%.jpg", "100%25.jpg"},
        {"\u00E9t\u00E9.jpg", "%C3%A9t%C3%A9.jpg"},
        {"\t", "%09"},
        {"../files/Banner.PNG", "../files/Banner.PNG"},
        // An address never begins with a scheme: it stays a file of the
        // page's own folder.
        {"javascript:alert(4).html", "./javascript:alert%284%29.html"},
        {"JavaScript:x", "./JavaScript:x"},
        {"http://x.org/a", "./http://x.org/a"},
        {"a.b:d", "./a.b:d"},
        {"a+b:d", "a%2Bb:d"},  // "%" cannot stand in a scheme
        {"html/javascript:x.html", "html/javascript:x.html"},
        {"1:2.jpg", "1:2.jpg"},
        {":x", ":x"},
        {"%3Ax", "%253Ax"},
        {"a\"b'c<d>&e#f?g", "a%22b%27c%3Cd%3E%26e%23f%3Fg"},
        {"~{|}", "%7E%7B%7C%7D"},
        {"\u20AC", "%E2%82%AC"},
        {"\U0001F600", "%F0%9F%98%80"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OSize(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A page takes the file name up to its first dot; if that is taken, the whole file name; if that
// is taken too, the whole name with a number. Names are compared without regard to case:
// "Dune.gif" would give "Dune.html", which clashes with "dune.html", so it becomes
// "Dune.gif.html". Earlier files win, so the order of the list decides who gets the short name.
TEST_F(HtmlTextTest, PageNamesOfARunAreEachTheirOwn)
{
    // The page at each position belongs to the file at the same position; the reserved names only
    // block and are not returned.
    const struct {
        QStringList files;
        QStringList reserved;
        QStringList pages;
    } cases[] = {
        {{"plage.2.jpg", "plage.jpg"}, {}, {"plage.html", "plage.jpg.html"}},
        {{"dune.jpg", "dune.png", "Dune.gif"}, {}, {"dune.html", "dune.png.html", "Dune.gif.html"}},
        {{"a.jpg", "b.jpg", ".c.jpg"}, {}, {"a.html", "b.html", ".c.jpg.html"}},
        // The run's other pages in the folder keep their names.
        {{"Slideshow0.jpg", "x.jpg"}, {"Slideshow0.html", "Slideshow1.html"}, {"Slideshow0.jpg.html", "x.html"}},
        {{"index.png"}, {"index.html"}, {"index.png.html"}},
        // A whole name that is taken too is numbered.
        {{"a.jpg"}, {"a.html", "A.JPG.html"}, {"a.jpg-2.html"}},
        {{"a.b.jpg", "a.b.jpg"}, {}, {"a.html", "a.b.jpg.html"}},
        {{}, {"a.html"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RizadiHTML::PageNames(c.files, c.reserved), c.pages) << c.files.join(',').toStdString();
}

// Script text gets \xHH for quotes, backslash, angle brackets and line ends. The angle brackets
// matter because a literal "</script>" would end the script element even inside a string.
TEST_F(HtmlTextTest, AttributeAndScriptEscapes)
{
    EXPECT_EQ(AttrEscape(QStringLiteral("a&b<c>\"d'e")), QStringLiteral("a&amp;b&lt;c&gt;&quot;d&#39;e"));
    EXPECT_EQ(JSEscape(QStringLiteral("it's \"x\"\\</script>\n")),
              QStringLiteral("it\\x27s \\x22x\\x22\\x5C\\x3C/script\\x3E\\x0A"));
    // U+2028 counts as a line end in older JavaScript and would break a string literal; it needs
    // the four-digit form, as \x holds two digits only.
    EXPECT_EQ(JSEscape(QString(QChar(0x2028))), QStringLiteral("\\u2028"));
    EXPECT_EQ(JSEscape(QStringLiteral("plain.jpg")), QStringLiteral("plain.jpg"));
}

TEST_F(HtmlTextTest, ScriptAddressSurvivesTheDecodingOfAScriptLink)
{
    // A "javascript:" address is percent-decoded before its script runs;
    // what the script then gets must be the address OSize made.
    for (const QString& name : {QStringLiteral("it's.html"), QStringLiteral("a\\b\".html"),
                               QStringLiteral("100% sure.html"), QStringLiteral("line\nend.html"),
                               QStringLiteral("\u00E9t\u00E9 &amp.html"), QStringLiteral("plain.html")}) {
        const QString address = RizadiHTML::OSize(name);
        // Each "%" of the address is written "%25", so one decoding gives the address back. For
        // "it's.html" the address is "it%27s.html" and the link holds "it%2527s.html"; without the
        // doubling the decoded quote would end the script's string early.
        const QString link = QStringLiteral("javascript:OpenWindow('") + RizadiHTML::ScriptAddress(address) +
                             QStringLiteral("')");
        // Plays the browser's part: 11 is the length of "javascript:", and the rest is decoded
        // once. Going through Latin-1 loses nothing, since the address is plain ASCII by then.
        const QString script = QUrl::fromPercentEncoding(link.mid(11).toLatin1());
        EXPECT_EQ(script, QStringLiteral("OpenWindow('") + address + QStringLiteral("')")) << name.toStdString();
        // Decoding the address itself gives the file name back. This holds because none of these
        // names looks like a scheme; a "./" put in front would remain after decoding.
        EXPECT_EQ(QUrl::fromPercentEncoding(address.toLatin1()), name);
    }
    EXPECT_EQ(RizadiHTML::ScriptAddress(QStringLiteral("it%27s/a.html")), QStringLiteral("it%2527s/a.html"));
}

// The third argument gives the title and, when there is a picture, its alt text. If it is empty,
// the title is a single space and alt is left out. The fifth is copied as it stands into the A tag
// ahead of the title, so it has to bring its own leading space.
TEST_F(HtmlTextTest, HtmlLinkShapes)
{
    EXPECT_EQ(HtmlLink("p2.html", "Next", "Next", "", "", "", "", "", 0, true),
              QStringLiteral("<A HREF=\"p2.html\" title=\"Next\">Next</A>"));
    EXPECT_EQ(HtmlLink("p2.html", "", "", "", "", "b.jpg", "40", "30", 0, true),
              QStringLiteral("<A HREF=\"p2.html\" title=\" \"><IMG width=\"40\" height=\"30\" SRC=\"b.jpg\" "
                             "border=\"0\"></A>"));
    // A width of "0" and an empty height leave both size attributes out, and the fourth argument
    // does not show in the result.
    EXPECT_EQ(HtmlLink("p.html", "t", "T", "ignored", " rel=\"lightbox\"", "b.jpg", "0", "", 2, true),
              QStringLiteral("<A HREF=\"p.html\" rel=\"lightbox\" title=\"T\"><IMG SRC=\"b.jpg\" border=\"2\" "
                             "alt=\"T\">t</A>"));
    // No target: only the picture and the text, whatever `close` says.
    EXPECT_EQ(HtmlLink("", "x", "T", "", " rel=\"a\"", "b.jpg", "1", "2", 0, true),
              QStringLiteral("<IMG width=\"1\" height=\"2\" SRC=\"b.jpg\" border=\"0\" alt=\"T\">x"));
    // Not closed: the caller ends the link.
    EXPECT_EQ(HtmlLink("p.html", "x", "", "", "", "", "", "", 0, false), QStringLiteral("<A HREF=\"p.html\" title=\" \">x"));
}

// Two upper-case digits a channel, red first, with a leading zero where needed: 10 gives "0A". The
// number form holds red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight.
TEST_F(HtmlTextTest, Colours)
{
    EXPECT_EQ(Color2HTMLColor(QColor(255, 0, 128)), QStringLiteral("FF0080"));
    EXPECT_EQ(Color2HTMLColor(QColor(10, 11, 12)), QStringLiteral("0A0B0C"));
    EXPECT_EQ(Color2HTMLColor(quint32(0x00FF0080)), QStringLiteral("FF0080"));
}

TEST_F(HtmlTextTest, BodyTag)
{
    EXPECT_EQ(EcrireCouleurs(QStringLiteral("files/")),
              QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#FF00FF\" "
                             "ALINK=\"#FF0000\">"));
    // Each switch takes one colour attribute out of the tag. They stay off for the rest of this
    // test, which is why the later tags carry no colours.
    RizadiStrings::PutColorhtml = RizadiStrings::PutColorText = RizadiStrings::PutColorLien = false;
    RizadiStrings::PutColorLienVisit = RizadiStrings::PutColorLienActif = false;
    EXPECT_EQ(EcrireCouleurs(QStringLiteral("files/")), QStringLiteral("<BODY>"));
    // The "none" marker also in another spelling of case.
    RizadiFichiers::BackPlaneName = QStringLiteral("<NONE>");
    EXPECT_EQ(EcrireCouleurs(QStringLiteral("files/")), QStringLiteral("<BODY>"));
    RizadiFichiers::BackPlaneName = QStringLiteral("my back.jpg");
    // The caller's prefix goes in front as given; only the picture's name is percent-encoded.
    EXPECT_EQ(EcrireCouleurs(QStringLiteral("../files/")),
              QStringLiteral("<BODY background=\"../files/my%20back.jpg\" bgproperties=\"fixed\">"));
    RizadiHTML::BackPlaneFixed = false;
    RizadiFichiers::BackPlaneName.clear();
    EXPECT_EQ(EcrireCouleurs(QStringLiteral("files/")), QStringLiteral("<BODY background=\"files/\">"));
}

TEST_F(HtmlTextTest, NumberedNames)
{
    // The number is padded with zeros to the digit count of ref, and never cut: 3 under 12 gives
    // "03", 12 under 5 stays "12".
    struct N {
        int ref, num;
        const char* out;
    };
    const N nums[] = {{12, 3, "03"}, {9, 3, "3"}, {100, 7, "007"}, {5, 12, "12"}, {0, 0, "0"}, {10, 1, "01"}};
    for (const N& c : nums)
        EXPECT_EQ(NumeroIndex(c.ref, c.num), QString::fromLatin1(c.out)) << c.ref << " " << c.num;

    struct I {
        const char* indexName;
        const char* page;
        const char* out;
    };
    // Page 1, also written "01", keeps the index name untouched, even "my.page.htm". Otherwise the
    // name is the text before the first dot, the page, a dot and the text after the last dot:
    // "my.page.htm" with "2" gives "my2.htm", and "index", which has no ending, gives "index2.".
    // An empty page takes this second way too, so "my.page.htm" becomes "my.htm".
    const I idx[] = {
        {"index.html", "", "index.html"},    {"index.html", "1", "index.html"},  {"index.html", "01", "index.html"},
        {"index.html", "02", "index02.html"}, {"index.html", "10", "index10.html"}, {"index", "", "index."},
        {"index", "2", "index2."},          {"index", "1", "index"},            {"my.page.htm", "2", "my2.htm"},
        {"my.page.htm", "", "my.htm"},      {"my.page.htm", "1", "my.page.htm"},
    };
    for (const I& c : idx) {
        // NumeroteIndex reads the index name from this global, so it must be set before the call.
        RizadiFichiers::IndexName = QString::fromLatin1(c.indexName);
        EXPECT_EQ(NumeroteIndex(QString::fromLatin1(c.page)), QString::fromLatin1(c.out))
            << c.indexName << " " << c.page;
    }

    // The name is cut at its first dot. A leading dot would leave nothing, so the whole name is
    // kept; spaces and accents stay, as this is a file name and not yet an address.
    const Case pages[] = {{"IMG_0001.JPG", "IMG_0001.html"}, {"a.b.jpg", "a.html"}, {"photo", "photo.html"},
                          {".hidden.jpg", ".hidden.jpg.html"}, {"caf\u00E9 1.png", "caf\u00E9 1.html"}};
    for (const Case& c : pages)
        EXPECT_EQ(NewNameHTML(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));

    RizadiStrings::StringSlideshow = QStringLiteral("Slideshow");
    EXPECT_EQ(NewNameSlideshowHTML(0, 9), QStringLiteral("Slideshow0.html"));
    EXPECT_EQ(NewNameSlideshowHTML(3, 25), QStringLiteral("Slideshow03.html"));
    // A second argument of 0 or -1 still gives one digit; the minus sign is not counted as a
    // place.
    EXPECT_EQ(NewNameSlideshowHTML(3, 0), QStringLiteral("Slideshow3.html"));
    EXPECT_EQ(NewNameSlideshowHTML(7, 120), QStringLiteral("Slideshow007.html"));
    EXPECT_EQ(NewNameSlideshowHTML(0, -1), QStringLiteral("Slideshow0.html"));
}

TEST_F(HtmlTextTest, PageEncodingIsLatin1WithNumericReferences)
{
    // Holds Qt strings and not char pointers, because some rows contain a zero character or half a
    // surrogate pair, which a zero-terminated UTF-8 text cannot carry.
    struct E {
        QString in;
        QByteArray out;
    };
    // Characters up to U+00FF become one byte, higher ones a decimal reference. A surrogate pair
    // is joined first, so U+1F600 gives 128512, and a lone half becomes 65533, the replacement
    // character. U+0080 to U+009F are dropped although they would fit a byte. The "&" passes
    // unchanged: escaping markup has to be done before the text gets here.
    const E cases[] = {
        {QStringLiteral("abc"), QByteArray("abc")},
        {QString::fromUtf8("\u00E9\u00FF"), QByteArray("\xE9\xFF")},
        {QString::fromUtf8("\u0153"), QByteArray("&#339;")},
        {QString::fromUtf8("\u20AC1"), QByteArray("&#8364;1")},
        {QString::fromUtf8("\U0001F600"), QByteArray("&#128512;")},
        {QString(QChar(0xD800)), QByteArray("&#65533;")},
        // Control characters are left out; tab and line ends stay.
        {QString::fromUtf8("a\tb\nc\rd"), QByteArray("a\tb\nc\rd")},
        {QStringLiteral("Sun\0&\x01sea\x1B[31m\x7F"), QByteArray("Sun&sea[31m")},
        {QString::fromUtf8("\u0085\u009Fx\u00A0"), QByteArray("x\xA0")},
        {QString(QChar(0)), QByteArray()},
    };
    for (const E& c : cases)
        EXPECT_EQ(PageStream::Encode(c.in), c.out) << c.in.toStdString();

    // Without Open the stream collects its bytes in memory. WriteLine ends the line with a single
    // "\n", and an empty string writes just that.
    PageStream memory;
    memory.WriteLine(QStringLiteral("<P>"));
    memory.Write(QString::fromUtf8("caf\u00E9"));
    memory.WriteLine(QString());
    EXPECT_EQ(memory.Bytes(), QByteArray("<P>\ncaf\xE9\n"));
}

TEST_F(HtmlTextTest, PageFileReplacedWholeOrNotAtAll)
{
    const QString file = path(QStringLiteral("p.html"));
    ASSERT_TRUE(testsupport::writeFile(file, "old page\n"));
    {
        PageStream s;
        ASSERT_TRUE(s.Open(file));
        s.WriteLine(QStringLiteral("new"));
        // Until the page is closed the old one stays whole.
        EXPECT_EQ(testsupport::readFile(file), QByteArray("old page\n"));
        ASSERT_TRUE(s.Close(QStringLiteral("sfri")));
    }
    EXPECT_EQ(testsupport::readFile(file), QByteArray("new\n"));

    // Open does not create the folder. After it fails, the stream does not fall back to memory
    // like one never opened: writing throws, while Close just returns false.
    PageStream missing;
    EXPECT_FALSE(missing.Open(path(QStringLiteral("no such folder/p.html"))));
    EXPECT_THROW(missing.WriteLine(QStringLiteral("x")), framework::NilObjectException);
    EXPECT_FALSE(missing.Close());
}

}  // namespace
