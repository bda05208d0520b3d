// Jobs run one after another on the same folder, as a photographer runs
// them: the copyright stamp, the resize, the site (with its resize step) and
// the rename, in chains of two and three, each ended by a restore. Whatever
// ran, every original comes back byte for byte, under its picture's new name
// when a rename took it along, nothing the program wrote stays beside them,
// the originals folder goes, and the restore says so; each job on the way
// says it did all it was asked.
#include "JobsFixture.h"

#include "framework/ProgramResources.h"
#include "jobs/CopyrightJob.h"
#include "framework/TemporaryFiles.h"
#include "pictures/Originals.h"

#include <QRegularExpression>

#include <functional>

namespace {

struct Job {
    const char* code;
    std::function<void(const framework::FolderItem& folder)> run;
    QStringList notices;  // what it posts when all went well
};

const std::vector<Job>& Jobs() {
    static const std::vector<Job> jobs{
        {"MKCP", [](const framework::FolderItem& f) { RizadiInterface::MakeAddCopyright(f, QStringLiteral("(c) Ann")); },
         {QStringLiteral("Copyrights inserted into images")}},
        {"RSZI", [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); },
         {QStringLiteral("All images resized")}},
        {"MKPG", [](const framework::FolderItem& f) { RizadiInterface::MakePages(f, false); },
         {QStringLiteral("Thumbs created"), QStringLiteral("All images resized"), QStringLiteral("Make all completed")}},
        {"RIMG", [](const framework::FolderItem& f) { RizadiInterface::MakeNames(f, QStringLiteral("ren")); },
         {QStringLiteral("Images renamed")}},
    };
    return jobs;
}

// Every chain of two jobs (a job twice included), every order of three
// different jobs, and the chains of three with a job twice that a
// photographer runs most (the site or the resize again after the stamp, the
// stamp again after a rename).
std::vector<std::vector<int>> Chains() {
    std::vector<std::vector<int>> chains;
    const int n = static_cast<int>(Jobs().size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) chains.push_back({a, b});
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c)
                if (a != b && b != c && a != c) chains.push_back({a, b, c});
    chains.push_back({2, 0, 2});
    chains.push_back({1, 0, 1});
    chains.push_back({0, 3, 0});
    return chains;
}

class ChainsTest : public jobtest::JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiFichiers::CopyrightString = QStringLiteral("(c) Ann");
        RizadiStrings::StartNumbering = 1;
        ASSERT_EQ(RizadiStrings::TailleAll, 512);
        ASSERT_TRUE(RizadiStrings::ResizeImagesWhileAll);
        // Pictures of 600 pixels, more than the resize's 512.
        ASSERT_TRUE(testsupport::makePicture(path("p0.jpg"), 600, 400, QColor(30, 120, 200)));
        ASSERT_TRUE(testsupport::makePicture(path("p1.jpeg"), 400, 600, QColor(200, 60, 40)));
        ASSERT_TRUE(testsupport::makePicture(path("p2.png"), 600, 450, QColor(40, 160, 60)));
        ASSERT_TRUE(write("p3.gif", testsupport::stripedGif(600, 300)));
        for (const char* name : {"p0.jpg", "p1.jpeg", "p2.png", "p3.gif"}) originals[QLatin1String(name)] = read(QLatin1String(name));
    }
    void FreshFolder() {
        ASSERT_TRUE(QDir(pics).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(pics));
        for (auto it = originals.cbegin(); it != originals.cend(); ++it) ASSERT_TRUE(write(it.key(), it.value()));
    }
    QString Reports() const { return port.reports.join(QLatin1Char('\n')); }

    QMap<QString, QByteArray> originals;
};

}  // namespace

TEST_F(ChainsTest, EveryOriginalComesBackAfterAnyChainOfJobs) {
    for (const std::vector<int>& chain : Chains()) {
        QStringList codes;
        for (int j : chain) codes << QLatin1String(Jobs()[size_t(j)].code);
        SCOPED_TRACE(codes.join(QStringLiteral(" -> ")).toStdString());
        ASSERT_NO_FATAL_FAILURE(FreshFolder());
        for (int j : chain) {
            const Job& job = Jobs()[size_t(j)];
            port.reports.clear();
            notices.clear();
            job.run(folder());
            ASSERT_TRUE(WaitForJobs());
            EXPECT_TRUE(port.reports.isEmpty()) << job.code << ": " << Reports().toStdString();
            for (const QString& notice : job.notices)
                EXPECT_TRUE(notices.contains(notice)) << job.code << ": " << notices.join(',').toStdString();
        }
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakeRestoreAll(folder());
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << Reports().toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});

        // Which originals a rename took along: those still in the folder
        // under their own names then (the stamp moves an original it keeps
        // first, of another name than its JPEG file, out of the folder).
        bool backedUp = false;
        QSet<QString> renamed, inFolder(originals.keyBegin(), originals.keyEnd());
        for (int j : chain) {
            const QByteArray code = Jobs()[size_t(j)].code;
            if (code == "MKCP" && !backedUp) inFolder.intersect({QStringLiteral("p0.jpg")});
            if (code == "RIMG") renamed.unite(inFolder);
            backedUp = true;
        }
        QMap<QString, QByteArray> pictures = Snapshot(pics);
        // The site's own files beside the pictures, and the rename's
        // descriptions, are not the restore's to take away.
        for (const QString site : {"index.html", "html", "mini", "files", "descriptions.plist"})
            for (const QString& key : pictures.keys())
                if (key == site || key.startsWith(site + QLatin1Char('/'))) pictures.remove(key);
        EXPECT_FALSE(exists("originals"));
        EXPECT_EQ(pictures.size(), originals.size()) << QStringList(pictures.keys()).join(", ").toStdString();
        for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
            const QString ext = QFileInfo(it.key()).suffix();
            const QString back = pictures.key(it.value());
            EXPECT_FALSE(back.isEmpty()) << it.key().toStdString() << " is not back";
            if (renamed.contains(it.key()))
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^ren0[1-9]\\.") + ext + '$').match(back).hasMatch())
                    << it.key().toStdString() << " is back as " << back.toStdString();
            else
                EXPECT_EQ(back, it.key());
        }
    }
}
