// Our lightbox scripts in a real browser engine (headless Chromium): a link
// with rel="lightbox[group]" opens the overlay with the group's pictures, a
// plain rel="lightbox" link opens alone, titles are shown as text.
#include "GenFixture.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Loads a small page with the lightbox scripts in headless Chromium and checks what the overlay
// shows after a series of clicks. The helper check copies one script folder next to a generated
// page, whose own script clicks the links and puts its findings into a pre element. runPage starts
// the browser, has it print the finished document and cuts out that element's text. Both tests
// differ only in the folder and the head lines they pass.
QString runPage(const QString& chromium, const QString& page)
{
    QProcess p;
    // --dump-dom prints the document after its scripts have run, which is how the result gets back
    // to the test. The virtual time budget lets timers in the page run ahead without real waiting.
    p.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--virtual-time-budget=3000"),
                       QStringLiteral("--dump-dom"), QUrl::fromLocalFile(page).toString()});
    if (!p.waitForFinished(testsupport::kPatienceMs)) {
        // The second wait lets the killed process end before QProcess is destroyed. The empty
        // result then fails the comparison in check.
        p.kill();
        p.waitForFinished();
        return QString();
    }
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    // The page's own script is part of the printed document, but it writes the id with blanks and
    // single quotes, so this text matches only the finished element.
    const qsizetype at = dom.indexOf(QLatin1String("id=\"result\">"));
    if (at < 0)
        return QString();
    // The marker is 12 characters long. A < inside the result is printed as &lt;, so the next
    // plain < is the start of the closing tag.
    const qsizetype from = at + 12;
    return dom.mid(from, dom.indexOf(QLatin1Char('<'), from) - from);
}

class LightboxScriptTest : public gentest::GeneratorTest {
protected:
    void check(const char* version, const QByteArray& headLines)
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        // The skip leaves only this helper, so a test should have nothing after its call to check.
        if (chromium.isEmpty())
            GTEST_SKIP() << "no chromium on this machine";
        const QString from = testsupport::sourceDir() + QStringLiteral("/resources/") + QLatin1String(version);
        ASSERT_TRUE(QDir().mkpath(path("js")));
        // QFile::copy refuses to replace an existing file, so the js folder must not already hold
        // these names.
        for (const QString& f : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + f, path("js/") + f));
        // The clicks wait for the load event, when the scripts named in the head have been loaded.
        // The order is open the first link, go to the next picture, close, then open the third
        // link, which belongs to no group.
        const QByteArray page =
            "<HTML><HEAD>\n" + headLines +
            "</HEAD><BODY>\n"
            "<A HREF=\"a.jpg\" rel=\"lightbox[g]\" title=\"A &lt;b&gt;x\">a</A>\n"
            "<A HREF=\"b.jpg\" rel=\"lightbox[g]\" title=\"B\">b</A>\n"
            "<A HREF=\"c.jpg\" rel=\"lightbox\" title=\"C\">c</A>\n"
            "<script>window.addEventListener('load', function () {\n"
            "  var q = function (s) { return document.querySelector(s); };\n"
            "  var out = [];\n"
            "  document.getElementsByTagName('a')[0].click();\n"
            "  out.push(q('.lightbox-overlay').style.display, q('.lightbox-picture').getAttribute('src'),\n"
            "           q('.lightbox-caption').textContent, q('.lightbox-counter').textContent,\n"
            "           String(q('.lightbox-caption').children.length));\n"
            "  q('.lightbox-next').click();\n"
            "  out.push(q('.lightbox-picture').getAttribute('src'));\n"
            "  q('.lightbox-close').click();\n"
            "  out.push(q('.lightbox-overlay').style.display);\n"
            "  document.getElementsByTagName('a')[2].click();\n"
            "  out.push(q('.lightbox-picture').getAttribute('src'), q('.lightbox-counter').textContent);\n"
            "  var r = document.createElement('pre'); r.id = 'result'; r.textContent = out.join('|');\n"
            "  document.body.appendChild(r);\n"
            "});</script>\n</BODY></HTML>\n";
        ASSERT_TRUE(testsupport::writeFile(path("page.html"), page));
        // Read in click order: overlay shown, first picture, its title, counter, no child elements
        // in the caption, second picture, overlay hidden, third picture, and an empty counter for
        // a picture on its own. The zero proves that the title's tag stayed text; the &lt; comes
        // from printing the document.
        EXPECT_EQ(runPage(chromium, path("page.html")),
                  QStringLiteral("block|a.jpg|A &lt;b&gt;x|1 / 2|0|b.jpg|none|c.jpg|"));
    }
};

TEST_F(LightboxScriptTest, FirstVersion)
{
    check("lightbox", "<script type=\"text/javascript\" src=\"js/lightbox.js\"></script>\n"
                      "<link rel=\"stylesheet\" href=\"js/lightbox.css\" type=\"text/css\" media=\"screen\" />\n");
}

TEST_F(LightboxScriptTest, SecondVersionWithItsLibraries)
{
    // The order of the scripts matters: scriptaculous builds on prototype, and the lightbox script
    // comes after both.
    check("lightbox2",
          "<script type=\"text/javascript\" src=\"js/prototype.js\"></script>\n"
          "<script type=\"text/javascript\" src=\"js/scriptaculous.js?load=effects,builder\"></script>\n"
          "<script type=\"text/javascript\" src=\"js/lightbox.js\"></script>\n"
          "<link rel=\"stylesheet\" href=\"js/lightbox.css\" type=\"text/css\" media=\"screen\" />\n");
}

}  // namespace
