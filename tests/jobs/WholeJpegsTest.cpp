// JPEGs whose data holds bytes a decoder passes over after scans it read
// whole (a camera's padding before the end marker, zeros between the scans
// of a progressive JPEG) are whole pictures to every job that rewrites
// pictures.
#include "JobsFixture.h"

#include "framework/ProgramResources.h"
#include "jobs/CopyrightJob.h"
#include "jobs/JobLaunchers.h"
#include "support/PhotoFixture.h"

#include <QImageReader>

#include <functional>

using framework::FolderItem;

class WholeJpegsTest : public jobtest::JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiStrings::ResizeImagesWhileAll = true;
        RizadiStrings::TailleAll = 400;
        RizadiFichiers::CopyrightString = QStringLiteral("Ann");
        RizadiFichiers::CopyrightPicture = QImage();
        RizadiFichiers::CopyrightPictureIndex = 0;
    }
};

// Padding of zeros, of 0xAA and of 0xFF 0x00 pairs before the end marker,
// and zeros before the second scan of a progressive JPEG: the site (its
// resize step on), the resize tool and the copyright stamp each rewrite
// every one, report nothing and post their notices.
TEST_F(WholeJpegsTest, PaddedJpegsAndGapsBetweenScansAreRewrittenUnderEveryNotice)
{
    const QImage photo = testsupport::photographPicture(1200, 900, 8);
    const QByteArray baseline = testsupport::jpegSampled(photo, false, 88);
    testsupport::JpegForm progressiveForm;
    progressiveForm.progressive = true;
    const QByteArray progressive = testsupport::jpegEncoded(photo, progressiveForm);
    const QList<qsizetype> gaps = testsupport::markersBetweenScans(progressive);
    ASSERT_GE(gaps.size(), 2);
    const auto padded = [&baseline](const QByteArray& bytes) { return baseline.chopped(2) + bytes + baseline.right(2); };
    const QMap<QString, QByteArray> files = {
        {QStringLiteral("zeros.jpg"), padded(QByteArray(512, '\0'))},
        {QStringLiteral("aa.jpg"), padded(QByteArray(64, '\xAA'))},
        {QStringLiteral("pairs.jpg"), padded(QByteArray("\xFF\x00", 2).repeated(8))},
        {QStringLiteral("gap.jpg"), progressive.left(gaps[1]) + QByteArray(64, '\0') + progressive.mid(gaps[1])},
    };
    const struct {
        const char* job;
        std::function<void(const FolderItem&)> run;
        QStringList notices;
    } jobs[] = {
        {"the site", [](const FolderItem& f) { RizadiInterface::MakePages(f, false); },
         {QStringLiteral("Thumbs created"), QStringLiteral("All images resized"), QStringLiteral("Make all completed")}},
        {"the resize", [](const FolderItem& f) { RizadiInterface::MakeResize(f); }, {QStringLiteral("All images resized")}},
        {"the copyright stamp", [](const FolderItem& f) { RizadiInterface::MakeAddCopyright(f, QStringLiteral("Ann")); },
         {QStringLiteral("Copyrights inserted into images")}},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.job);
        const QString f = tmp.path() + QLatin1Char('/') + QLatin1String(job.job);
        ASSERT_TRUE(QDir().mkpath(f));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            ASSERT_TRUE(testsupport::writeFile(f + QLatin1Char('/') + it.key(), it.value()));
        port.reports.clear();
        notices.clear();
        job.run(FolderItem(f));
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join(QLatin1Char('\n')).toStdString();
        for (const QString& notice : job.notices)
            EXPECT_TRUE(notices.contains(notice)) << notice.toStdString() << " in " << notices.join(u',').toStdString();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString file = f + QLatin1Char('/') + it.key();
            EXPECT_NE(testsupport::readFile(file), it.value()) << it.key().toStdString() << " rewritten";
            bool damaged = true;
            EXPECT_FALSE(pictures::decodePicture(file, QSize(), nullptr, nullptr, &damaged).isNull());
            EXPECT_FALSE(damaged) << it.key().toStdString();
        }
    }
}
