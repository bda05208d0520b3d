// The main window's saved corrections (a rotation, a brightness change, a
// crop, written back) as steps of a chain of jobs on the same folder, each
// chain ended by a restore: every original comes back byte for byte, nothing
// the program wrote stays beside them, and the restore says so.
#include "ProgramForWindows.h"
#include "controls/CvDblClk.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/Thread.h"
#include "jobs/CopyrightJob.h"
#include "jobs/FolderJobs.h"
#include "jobs/JobLaunchers.h"
#include "platform/Notices.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "windows/dialogs/ContrastDialog.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/PreviewGeometry.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// The program's window layer, but for the program's end.
class Layer : public WindowLayer {
public:
    // Drops the request without calling the base class, so a test that leads to it still gets to
    // its checks and its TearDown.
    void exitEventLoop(int) override {}
};

// Runs the program's real window and jobs on a temporary folder. OpenFreshFolder makes and reads
// the pictures, Show selects one, Rotate, Brighten and Crop correct it and end in Save, and Job
// and Stamp start a job and wait for it. Settings, list and flags are static members shared with
// the program, so what one test leaves there would reach the next.
class CorrectionChains : public ::testing::Test {
protected:
    void SetUp() override {
        windowtests::StartProgram(&layer);
        drawer.emplace();
        window = &DialogPrev::Get();
        window->show();
        windowtests::AnswerQuestions(&asked, &answers);
        // The observer holds this fixture's address, which is why TearDown has to take it away
        // again.
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString&, const QString&) { notices << name; });
        // The defaults come first, as they would overwrite the values set below.
        RizadiFichiers::SettingsParDefaut();
        // Off, so that a correction stays unsaved until Save writes it; Save asserts that the
        // dirty flag is still set.
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::BackupImages = false;  // backups on
        // The names after a rename are matched against ren01 to ren09, so the numbering must start
        // low.
        RizadiStrings::StartNumbering = 1;
        // The test looks for a folder of this name at the end of each chain; the two must stay the
        // same.
        RizadiFichiers::OriginalsFolderName = "originals";
        RizadiFichiers::CopyrightString = "(c) Ann";
        ASSERT_TRUE(folder.isValid());
        pics = folder.path() + "/Pics";
    }
    void TearDown() override {
        // Taken away before the waiting below, so a late notice no longer reaches this fixture.
        DeclareLib::SetNoticeObserver({});
        DialogPrev::QuestionAnswerer = nullptr;
        // A test that stopped halfway can leave these set, and they outlive the fixture.
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
        // Jobs must end before the list they may be working on is emptied.
        windowtests::LetJobsEnd();
        RizadiFichiers::MyImageFiles.clear();
        // n is the last index, so an empty list goes with -1, and loops up to and including n then
        // do nothing.
        RizadiFichiers::n = -1;
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
        // TearDown runs even after a SetUp that failed, so the drawer may never have been made.
        if (drawer) drawer->GiveBack();
    }
    static bool JobsDone() {
        // Both counts matter: a job that still waits for its turn has no active thread yet.
        return testsupport::waitUntil(
            [] { return framework::Thread::ActiveCount() == 0 && FolderJobs::Waiting() == 0; });
    }
    QString path(const QString& name) const { return pics + "/" + name; }

    // The folder of four pictures of 600 pixels, read as the program reads
    // it when it is chosen.
    void OpenFreshFolder() {
        // Removes what the chain before left, renamed files and backups included; at the first
        // chain there is nothing to remove, so the result is not checked.
        QDir(pics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pics));
        ASSERT_TRUE(testsupport::makePicture(path("p0.jpg"), 600, 400, QColor(30, 120, 200)));
        ASSERT_TRUE(testsupport::makePicture(path("p1.jpeg"), 400, 600, QColor(200, 60, 40)));
        ASSERT_TRUE(testsupport::makePicture(path("p2.png"), 600, 450, QColor(40, 160, 60)));
        ASSERT_TRUE(testsupport::writeFile(path("p3.gif"), testsupport::stripedGif(600, 300)));
        // The bytes are read back from disk before the program sees the folder, so they are the
        // reference for the restore.
        originals.clear();
        for (const char* name : {"p0.jpg", "p1.jpeg", "p2.png", "p3.gif"})
            originals[name] = testsupport::readFile(path(name));
        RizadiFichiers::SelectedFolder = framework::GetFolderItem(pics);
        RizadiInterface::LoadOrigin();
        ASSERT_TRUE(JobsDone());
        // Four pictures, so the last index is 3.
        ASSERT_EQ(RizadiFichiers::n, 3);
    }
    // Shows the item whose file is `name`.
    void Show(const QString& name) {
        // Compares the whole name with its extension: after a stamp the chains ask for p2.jpg, not
        // p2.png.
        for (qint32 row = 0; row <= RizadiFichiers::n; ++row) {
            if (RizadiFichiers::ItemAt(row)->Chemin.Name() != name) continue;
            window->SetListIndex(row);
            ASSERT_EQ(window->ShownItem()->Chemin.Name(), name);
            ASSERT_FALSE(RizadiStrings::PicPreview.isNull());
            return;
        }
        QStringList names;
        for (qint32 row = 0; row <= RizadiFichiers::n; ++row) names << RizadiFichiers::ItemAt(row)->Chemin.Name();
        // Leaves only this method. The chain's remaining steps still run, until the test asks for
        // fatal failures.
        FAIL() << name.toStdString() << " is not in the list: " << names.join(", ").toStdString();
    }
    // The shown picture corrected, then written back.
    void Save() {
        // Without this check a correction that changed nothing would pass as saved, since the flag
        // would be clear before and after.
        ASSERT_TRUE(RizadiStrings::Dirty);
        window->ToolbarCommand("save");
        EXPECT_FALSE(RizadiStrings::Dirty) << asked.join('\n').toStdString();
    }
    void Rotate() {
        window->ToolbarCommand("rotate90");
        Save();
    }
    void Brighten() {
        // The sheet's brightness slider moved, and OK.
        QTimer::singleShot(0, [] {
            // Queued before the command, because the sheet is modal and holds the command until it
            // is closed; the timer fires in the sheet's own event loop and presses OK from there.
            auto* sheet = qobject_cast<ContrastDialog*>(QApplication::activeModalWidget());
            if (!sheet) return;
            sheet->Controls().As<QSlider>("SliderBrightness")->setValue(60);
            sheet->Controls().As<QPushButton>("PushOk")->click();
        });
        // An image is shared until one side changes, so this copy keeps the old pixels for the
        // comparison.
        const QImage before = RizadiStrings::PicPreview;
        window->ToolbarCommand("contrast");
        ASSERT_NE(RizadiStrings::PicPreview, before) << "brightened";
        Save();
    }
    void Crop() {
        const PictureFit fit = window->Fit();
        // The command is sent twice: the first time starts the selection, the second time, after
        // the drag, cuts to it.
        window->ToolbarCommand("crop");
        CvDblClk* canvas = window->CvPreview();
        const auto send = [canvas](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            // Qt's convention: a move names no button of its own and lists the held ones, while a
            // release names the left button with none held any more.
            QMouseEvent event(type, at, canvas->mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &event);
        };
        // The drag goes from 5 pixels inside the shown picture's corner to its middle, so with a
        // shown width of 300 it spans 5 to 150, a little less than half.
        send(QEvent::MouseButtonPress, QPoint(fit.l + 5, fit.t + 5), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(fit.l + fit.ww / 2, fit.t + fit.hh / 2), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(fit.l + fit.ww / 2, fit.t + fit.hh / 2), Qt::NoButton);
        const QSize before = RizadiStrings::PicPreview.size();
        window->ToolbarCommand("crop");
        ASSERT_LT(RizadiStrings::PicPreview.width(), before.width()) << "cut";
        Save();
    }
    void Job(const std::function<void(const framework::FolderItem&)>& job) {
        job(RizadiFichiers::SelectedFolder);
        ASSERT_TRUE(JobsDone());
        // The jobs in a chain must run without a question; the test empties the list before each
        // chain.
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    }
    // The stamp leaves the list as it was (its JPEG files of other names
    // are not in it): the folder chosen again.
    void Stamp() {
        Job([](const framework::FolderItem& f) { RizadiInterface::MakeAddCopyright(f, "(c) Ann"); });
        RizadiInterface::LoadOrigin();
        ASSERT_TRUE(JobsDone());
    }

    Layer layer;
    std::optional<windowtests::DrawerAndWindowMenu> drawer;
    DialogPrev* window = nullptr;
    // Questions and notices are gathered here by the hooks set in SetUp, for the checks and the
    // failure messages.
    QStringList asked, notices;
    QList<int> answers;
    QTemporaryDir folder;
    QString pics;
    QMap<QString, QByteArray> originals;
};

}  // namespace

// Each chain gets a fresh folder, runs its steps and ends in a restore. The originals are then
// looked for by content, as a rename may have given them other names.
TEST_F(CorrectionChains, EveryOriginalComesBackAfterCorrectionsAmongTheJobs) {
    const auto resize = [](const framework::FolderItem& f) { RizadiInterface::MakeResize(f); };
    const auto rename = [](const framework::FolderItem& f) { RizadiInterface::MakeNames(f, "ren"); };
    const struct Case {
        const char* what;
        std::function<void()> steps;
        // Being corrected does not settle it: the cut p0.jpg comes back under a new name, while
        // the rotated p2.png, the brightened p1.jpeg and the cut p3.gif return under their first
        // ones. Chains without a rename leave the list empty.
        QStringList renamed;  // the originals a rename took along
    } cases[] = {
        {"p2.png rotated, then a resize and a rename",
         [&] {
             Show("p2.png");
             Rotate();
             Job(resize);
             Job(rename);
         },
         {"p0.jpg", "p1.jpeg", "p3.gif"}},
        {"p1.jpeg brightened, then a resize and a rename",
         [&] {
             Show("p1.jpeg");
             Brighten();
             Job(resize);
             Job(rename);
         },
         {"p0.jpg", "p2.png", "p3.gif"}},
        {"p0.jpg and p3.gif cut, then a resize and a rename",
         [&] {
             Show("p0.jpg");
             Crop();
             Show("p3.gif");
             Crop();
             Job(resize);
             Job(rename);
         },
         {"p0.jpg", "p1.jpeg", "p2.png"}},
        {"a stamp, then p2.jpg rotated",
         [&] {
             Stamp();
             Show("p2.jpg");
             Rotate();
         },
         {}},
        {"a stamp, then p1.jpg brightened and p0.jpg cut",
         [&] {
             Stamp();
             Show("p1.jpg");
             Brighten();
             Show("p0.jpg");
             Crop();
         },
         {}},
        {"a stamp, then p3.jpg cut, then a resize",
         [&] {
             Stamp();
             Show("p3.jpg");
             Crop();
             Job(resize);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An assertion inside a method returns only from that method, so the macro is needed to
        // stop the test here.
        ASSERT_NO_FATAL_FAILURE(OpenFreshFolder());
        asked.clear();
        c.steps();
        if (HasFatalFailure()) return;
        // Emptied again so that the checks below see only what the restore itself asked and
        // announced.
        asked.clear();
        notices.clear();
        RizadiInterface::MakeRestoreAll(RizadiFichiers::SelectedFolder);
        ASSERT_TRUE(JobsDone());
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        EXPECT_TRUE(notices.contains("Originals restored")) << notices.join(',').toStdString();
        // Hidden files count as leftovers too. Folders are not listed, so the backup folder has
        // its own check at the end.
        QStringList pictures = QDir(pics).entryList(QDir::Files | QDir::Hidden);
        pictures.removeAll("descriptions.plist");
        // Together with the search below this leaves no room for extras: four files in all, and
        // four originals of different content to be found among them.
        EXPECT_EQ(pictures.size(), originals.size()) << pictures.join(", ").toStdString();
        for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
            const auto back = std::find_if(pictures.cbegin(), pictures.cend(), [&](const QString& p) {
                return testsupport::readFile(path(p)) == it.value();
            });
            if (back == pictures.cend()) {
                ADD_FAILURE() << it.key().toStdString() << " is not back";
                // Goes on with the next original, as there is no file to compare a name with.
                continue;
            }
            // The extension must be the original's own: p1.jpeg has to match ren01.jpeg to
            // ren09.jpeg, and a .jpg would fail.
            const QString ext = QFileInfo(it.key()).suffix();
            if (c.renamed.contains(it.key()))
                EXPECT_TRUE(QRegularExpression("^ren0[1-9]\\." + ext + '$').match(*back).hasMatch())
                    << it.key().toStdString() << " is back as " << back->toStdString();
            else
                EXPECT_EQ(*back, it.key());
        }
        EXPECT_FALSE(QFileInfo::exists(path("originals")));
    }
}
