// A complete site made by the generation run, index pages included: every
// address that a page names leads to a file that is on disk.
#include "GenFixture.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include "framework/AtomicFile.h"
#include "framework/ProgramResources.h"
#include "generator/MakeAllHTML.h"

namespace {

class SiteTest : public gentest::GeneratorTest {
protected:
    void SetUp() override
    {
        gentest::GeneratorTest::SetUp();
        ASSERT_TRUE(testsupport::makePicture(path("sea side.jpg"), 120, 90));
        ASSERT_TRUE(testsupport::makePicture(path("\u00E9t\u00E9 & co.png"), 90, 120));
        ASSERT_TRUE(testsupport::makePicture(path("it's.jpg"), 50, 50));
    }

    // Every HREF / SRC / refresh address of every page under `folder` that
    // names a file of the site must name an existing file. Addresses into
    // the thumbnails folder are made by the thumbnail job, not by this run.
    void expectAllLinksResolve(const QString& folder, int* checked)
    {
        static const QRegularExpression address(
            QStringLiteral("(?:HREF|SRC|src|href|background)=\"([^\"]*)\"|URL=([^\"]*)\""));
        const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& name : pages) {
            const QString text = QString::fromLatin1(testsupport::readFile(folder + QLatin1Char('/') + name));
            for (auto it = address.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                QString v = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
                v = v.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
                const bool thumbnail = v.split(QLatin1Char('/')).contains(QStringLiteral("mini"));
                if (v.isEmpty() || v.contains(QLatin1Char(':')) || thumbnail)
                    continue;
                const QString decoded = QUrl::fromPercentEncoding(v.toLatin1());
                const QString target = QDir::cleanPath(folder + QLatin1Char('/') + decoded);
                EXPECT_TRUE(QFileInfo::exists(target)) << name.toStdString() << ": " << v.toStdString();
                ++*checked;
            }
        }
    }
};

TEST_F(SiteTest, EveryLinkOfTheSiteLeadsToAFile)
{
    RizadiStrings::TitleAsBanner = false;
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    ASSERT_TRUE(job->Completed);
    ASSERT_TRUE(QFileInfo(path("index.html")).isFile());
    int checked = 0;
    expectAllLinksResolve(pics, &checked);
    expectAllLinksResolve(path("html"), &checked);
    // Picture pages, slideshow pages and the index page link to each other.
    EXPECT_GT(checked, 15);
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("html/sea%20side.html"));
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("files/support.jpg"));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
}

// Every file under `root`, by relative path, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(QDir(root).relativeFilePath(file), testsupport::readFile(file));
    }
    return files;
}

TEST_F(SiteTest, SiteMadeAgainOnAFullDiskKeepsEveryEarlierPage)
{
    RizadiStrings::TitleAsBanner = false;
    RizadiStrings::ResizeImagesWhileAll = false;
    auto first = std::make_shared<MakeAllHTML>();
    first->MyImagesFolder = folder();
    first->Event_Run();
    ASSERT_TRUE(first->Completed);
    const QMap<QString, QByteArray> before = filesUnder(pics);
    ASSERT_TRUE(before.contains(QStringLiteral("index.html")));
    ASSERT_TRUE(before.contains(QStringLiteral("html/sea side.html")));
    ASSERT_TRUE(before.contains(QStringLiteral("html/Slideshow0.html")));

    // The disk is full now: no page can be written whole. Every page of the
    // earlier run stays as it was, none goes to the Trash, no page is cut
    // short and no temporary file stays behind.
    const QString trash = framework::SpecialFolder::Trash().AbsolutePath();
    const QStringList trashBefore = QDir(trash).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    RizadiStrings::PageTitle = QStringLiteral("Second run");
    QStringList attempts;
    framework::SetAtomicWriteFaultForTesting([&attempts](const QString& target) {
        attempts << QFileInfo(target).fileName();
        return true;
    });
    auto second = std::make_shared<MakeAllHTML>();
    second->MyImagesFolder = folder();
    second->Event_Run();
    framework::SetAtomicWriteFaultForTesting({});

    EXPECT_TRUE(attempts.contains(QStringLiteral("index.html"))) << attempts.join(',').toStdString();
    EXPECT_EQ(filesUnder(pics), before);
    EXPECT_EQ(QDir(trash).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), trashBefore);
    EXPECT_FALSE(port.reports.isEmpty());

    // Room again: the next run replaces the pages in place.
    auto third = std::make_shared<MakeAllHTML>();
    third->MyImagesFolder = folder();
    third->Event_Run();
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("<TITLE>Second run</TITLE>"));
    EXPECT_EQ(QDir(trash).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), trashBefore);
}

TEST_F(SiteTest, BadgeAndScriptsComeFromTheOneResourcesFolder)
{
    // A resources folder of its own: the badge and the lightbox scripts of
    // the site are both taken from it.
    const QString resources = tmp.path() + QStringLiteral("/resources");
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/TervanePlugins")));
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/lightbox")));
    ASSERT_TRUE(testsupport::writeFile(resources + QStringLiteral("/lightbox/lightbox.js"), "// ours"));
    ASSERT_TRUE(testsupport::writeFile(resources + QStringLiteral("/lightbox/lightbox.css"), "/* ours */"));
    ASSERT_TRUE(testsupport::makePicture(resources + QStringLiteral("/dadodurerivireve.jpg"), 7, 5));
    framework::SetProgramResourcesFolder(resources);
    // A user without a copy of the scripts in the data folder.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (tmp.path() + QStringLiteral("/data")).toLocal8Bit());
    RizadiHTML::ImagesInHTML = 4;
    RizadiStrings::ResizeImagesWhileAll = false;
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(job->Completed);
    EXPECT_EQ(read(QStringLiteral("js/lightbox.js")), QByteArray("// ours"));
    EXPECT_TRUE(read(QStringLiteral("index.html")).contains("width=\"7\" height=\"5\" SRC=\"files/support.jpg\""))
        << read(QStringLiteral("index.html")).constData();
}

TEST_F(SiteTest, LightboxScriptsReachableFromEveryPageThatLoadsThem)
{
    // The program's lightbox folders are found among the shipped resources.
    RizadiHTML::ImagesInHTML = 5;
    // Index pages in a folder of their own: their "js/" lines must still
    // reach the copy in the picture folder.
    RizadiFichiers::IndexFolder = QStringLiteral("site");
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    job->Event_Run();
    ASSERT_TRUE(job->Completed);
    EXPECT_TRUE(QFileInfo(path("js/scriptaculous.js")).isFile());
    EXPECT_TRUE(read(QStringLiteral("html/Slideshow0.html")).contains("src=\"../js/lightbox.js\""));
    EXPECT_TRUE(read(QStringLiteral("site/index.html")).contains("src=\"../js/lightbox.js\""))
        << read(QStringLiteral("site/index.html")).constData();
    int checked = 0;
    expectAllLinksResolve(path("site"), &checked);
    expectAllLinksResolve(path("html"), &checked);
    EXPECT_GT(checked, 10);
}

}  // namespace
