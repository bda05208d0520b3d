// A folder of hostile file names made into a site in every way of
// publishing it: read back with an HTML reader, no page runs a script that
// came from a name, and every address of the site leads to a file.
#include "JobsFixture.h"

#include <cstdio>

#include "framework/ProgramResources.h"
#include "jobs/JobLaunchers.h"
#include "settings/RizadiHTMLSettings.h"
#include "support/HtmlCheck.h"

namespace {

class HostileNamesTest : public jobtest::JobsTest {};

// Names a browser would take for a scheme, a way up, markup, quotes,
// references, a query or a fragment; a hidden name; the way up spelled
// with escapes.
const char* const kHostileNames[] = {
    "javascript:alert(4).jpg",
    "..jpg",
    "..%2F..%2Fescape.jpg",
    "say \"cheese\" it's.jpg",
    "<img src=x onerror=alert(1)>.png",
    "<SCRIPT>alert(5)<\\SCRIPT>.jpg",
    ".hidden.jpg",
    "&amp;&#39; #top?x=1.jpg",
    "data:text,hi.gif",
};

TEST_F(HostileNamesTest, NoScriptFromANameAndEveryLinkLeadsToAFile)
{
    framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
    RizadiStrings::ResizeImagesWhileAll = false;
    // Each way of publishing, in a folder of its own.
    const struct {
        const char* name;
        qint32 display;  // RizadiHTML::ImagesInHTML
        bool table;
        qint32 target;   // RizadiStrings::PutTargetWindow
    } ways[] = {
        {"pages", 1, true, 0},  {"pages in pop-ups", 1, false, 2}, {"files in new windows", 0, false, 1},
        {"lightbox", 4, true, 0}, {"lightbox 2", 5, true, 0},
    };
    int way = 0;
    for (const auto& w : ways) {
        pics = tmp.path() + QStringLiteral("/way%1").arg(++way);
        ASSERT_TRUE(QDir().mkpath(pics));
        int colour = 0;
        for (const char* name : kHostileNames) {
            const QString file = QString::fromUtf8(name);
            // Qt writes no GIF: a 1 x 1 GIF, byte by byte.
            if (file.endsWith(QLatin1String(".gif")))
                ASSERT_TRUE(write(file, QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000"
                                                            "00002c00000000010001000002024401003b")));
            else
                ASSERT_TRUE(testsupport::makePicture(path(file), 40, 30,
                                                     QColor::fromHsv((colour++ * 40) % 360, 200, 200)))
                    << name;
        }
        // A name from an old disk that is not UTF-8: left out, and said so.
        const QByteArray rawName = QFile::encodeName(pics) + "/caf\xE9.jpg";
        FILE* raw = std::fopen(rawName.constData(), "wb");
        ASSERT_NE(raw, nullptr);
        const QByteArray picture = read(QStringLiteral("..jpg"));
        std::fwrite(picture.constData(), 1, size_t(picture.size()), raw);
        std::fclose(raw);

        RizadiHTML::ImagesInHTML = w.display;
        RizadiStrings::ThumbsInTable = w.table;
        RizadiStrings::PutTargetWindow = w.target;
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakePages(folder(), false);
        ASSERT_TRUE(WaitForJobs()) << w.name;
        // The file left out is said, and the site is made all the same; but
        // no notice says that every page was made, since one is missing.
        ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("index.html")))) << w.name;
        EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")))
            << w.name << ": " << notices.join(u',').toStdString();

        const htmlcheck::Findings site = htmlcheck::CheckSite(pics);
        EXPECT_TRUE(site.problems.isEmpty()) << w.name << ":\n" << site.problems.join('\n').toStdString();
        EXPECT_GT(site.localLinks, 30) << w.name;

        // Every picture is on the index page, with its own thumbnail.
        const QList<htmlcheck::Element> index = htmlcheck::Elements(read(QStringLiteral("index.html")));
        QSet<QString> thumbnails;
        for (const htmlcheck::Element& e : index)
            if (e.name == QLatin1String("img") && e.Attribute(QStringLiteral("src")).startsWith(QLatin1String("mini/")))
                thumbnails.insert(e.Attribute(QStringLiteral("src")));
        // (The list shows thumbnails only for the document's own folder.)
        if (w.table) {
            EXPECT_EQ(thumbnails.size(), int(std::size(kHostileNames))) << w.name << port.reports.join('\n').toStdString();
        }
        if (w.display == 1) {
            EXPECT_EQ(QDir(path("html")).entryList({QStringLiteral("*.html")}, QDir::Files | QDir::Hidden).size(),
                      2 * int(std::size(kHostileNames)))
                << w.name;
        }
        // The name that is not text is named in the report, and in no page.
        const QString report = port.reports.join(QLatin1Char('\n'));
        EXPECT_TRUE(report.contains(QString::fromUtf8("caf\uFFFD.jpg"))) << w.name << ": " << report.toStdString();
        EXPECT_FALSE(read(QStringLiteral("index.html")).contains("caf")) << w.name;
        std::remove(rawName.constData());  // no text names it for the clean-up
    }
}

}  // namespace
