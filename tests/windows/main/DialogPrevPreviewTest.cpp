// The main window's layout, its close, its image list and its preview:
// driven headless through the window's own handlers and the port's
// questions.
#include "ProgramForWindows.h"
#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "controls/CvDblClk.h"
#include "controls/SmartSplitter.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "document/TinyMovie.h"
#include "framework/Thread.h"
#include "jobs/JobLaunchers.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "support/PhotoFixture.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/ImageListModel.h"
#include "windows/main/MoviePlayer.h"
#include "windows/main/PreviewGeometry.h"
#include "windows/main/WindowLayer.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include <functional>
#include <utility>

namespace {

// Replaces the layer's exit from the event loop by a note of the exit code. A quit reached through
// this layer therefore leaves the loop of the test process running, and the tests that pump events
// or wait for jobs can go on.
class RecordingLayer : public WindowLayer {
public:
    void exitEventLoop(int code) override { exits << code; }
    QList<int> exits;
};

// The program keeps its state in static members of RizadiStrings, RizadiFichiers and
// RizadiInterface, which outlive a test. SetUp therefore puts the settings the tests depend on to
// known values, and TearDown clears what a test may have left behind. A test that changes another
// static setting has to put it back itself, as the ones using ExtMOV and AutomaticSaving do.
class MainWindow : public ::testing::Test {
protected:
    // The order matters: the program is started first, then the stored place and width are zeroed,
    // and the window is asked for after that. A place kept by an earlier test is thus gone before
    // DialogPrev::Get runs, and the layout tests can count on the designed geometry.
    void SetUp() override {
        windowtests::StartProgram(&layer);
        RizadiInterface::DialogPrevLeft = RizadiInterface::DialogPrevTop = 0;
        RizadiInterface::DialogPrevWidth = 0;
        drawer.emplace();
        window = &DialogPrev::Get();
        window->show();
        // The port gets pointers to the fixture's two lists. A test may therefore refill answers
        // or clear asked between two steps without installing anything again. Answers are 1 for
        // Yes, 0 for No and -1 for Cancel, and they are used in the order in which the questions
        // come.
        windowtests::AnswerQuestions(&asked, &answers);
        // A fatal failure in SetUp keeps the test body from running, while TearDown still runs.
        // Without a temporary folder the paths built by path() would point outside it, so nothing
        // may be written before this holds.
        ASSERT_TRUE(folder.isValid());
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::BackupImages = false;
        RizadiFichiers::OriginalsFolderName = "originals";
        RizadiFichiers::ImageQualitySave = 512;
    }
    // Undoes SetUp roughly backwards. The question, file and key hooks go first, because a test
    // may have installed lambdas that refer to its own local variables, which no longer exist
    // here. The unsaved flags are dropped before the window is deleted, so that no test hands
    // unsaved work to the next one.
    void TearDown() override {
        DialogPrev::QuestionAnswerer = nullptr;
        DialogPrev::SaveFileChooser = nullptr;
        DialogPrev::OptionKeyDown = nullptr;
        RizadiStrings::Dirty = false;
        RizadiStrings::DirtyDoc = false;
        RizadiStrings::Quitting = false;
        RizadiStrings::NeverSaveQLPDocs = false;
        App::Instance().ForgetQuitForTesting();
        // Jobs work on the same static folder and image list that the next lines clear, so they
        // have to end before that. Moving this below the clearing would pull the list away from
        // under a running job.
        windowtests::LetJobsEnd();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::SkippedFolderItem = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        // n is the index of the last picture, not their number, so -1 goes with the empty list. It
        // has to change together with MyImageFiles.
        RizadiFichiers::n = -1;
        delete DialogPrev::Existing();
        RizadiInterface::SetWindowPort(nullptr);
        if (drawer) drawer->GiveBack();
    }
    // Optional so that it can be built in SetUp, after StartProgram, and not together with the
    // fixture. TearDown gives it back once the window is deleted.
    std::optional<windowtests::DrawerAndWindowMenu> drawer;

    QString path(const QString& name) const { return folder.path() + "/" + name; }

    // A picture folder whose items are `names` (pictures of the sizes
    // given), listed and the first one shown.
    void showFolder(const QList<std::tuple<QString, int, int>>& pictures) {
        // Fills the static list directly instead of starting the job that reads a folder, so rows
        // stand in the order given and are there at once. Files from an earlier call stay in the
        // temporary folder; just the list is replaced. A test that needs the real reading calls
        // LoadOrigin or drops a folder.
        RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
        RizadiFichiers::MyImageFiles.clear();
        for (const auto& [name, w, h] : pictures) {
            // In a helper, a failed ASSERT returns from the helper alone: the failure is recorded,
            // but the calling test goes on with a half filled list and without RefreshPreview
            // having been called.
            ASSERT_TRUE(testsupport::makePicture(path(name), w, h));
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = framework::GetFolderItem(path(name));
            item->Checked = true;
            RizadiFichiers::MyImageFiles.push_back(item);
        }
        // Index of the last item: two pictures give 1, and no pictures would give -1, the value
        // TearDown leaves.
        RizadiFichiers::n = qint32(pictures.size()) - 1;
        RizadiFichiers::SkippedFolderName = "skipped";
        // Worked out from SelectedFolder, so that has to be set first. The key and check box tests
        // expect pictures left out to land in this folder.
        RizadiFichiers::SkippedFolderItem =
            RizadiFichiers::CalculerDossierSpecial("skipped", RizadiFichiers::SelectedFolder);
        window->RefreshPreview();
    }
    // Reads the names from the static list and not from the rows of the widget. The reorder test
    // can thus compare the two and notice when one moves without the other.
    QStringList order() const {
        QStringList names;
        for (const auto& item : RizadiFichiers::MyImageFiles) names << item->Chemin.Name();
        return names;
    }
    // Hands the event straight to the list's handler, so the test needs neither keyboard focus nor
    // a real key press. The text is given apart from the key code because the tests send the same
    // code, Key_R, with different characters: r, R and character 174 for Option-r.
    void key(int k, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QKeyEvent event(QEvent::KeyPress, k, modifiers, text);
        window->ListPreview_KeyDown(event);
    }

    RecordingLayer layer;
    DialogPrev* window = nullptr;
    QStringList asked;
    QList<int> answers;
    // The folder and its files are removed when the fixture is destroyed. That comes after
    // TearDown, and so after the jobs that may still have been reading or writing there have
    // ended.
    QTemporaryDir folder;
};

// ---------------------------------------------------------------- layout

TEST_F(MainWindow, ControlsStandWhereTheyAreDesignedAndEachHasAName) {
    // Places are in the coordinates of the 912 x 640 design. The preview ends at 387 + 520 = 907,
    // which leaves the margin of 5 pixels that the shrinking test checks again. visible is the
    // state before a folder is shown, when the preview, the progress bar and the players are still
    // hidden.
    struct Placed {
        const char* name;
        QRect rect;
        bool visible;
    } placed[] = {
        {"TabPanelFilesFavorites", {5, 2, 179, 630}, true}, {"ListPreview", {201, 9, 171, 615}, true},
        {"CanvasSplitter", {370, 9, 14, 615}, true},        {"CanvasSplitterFolders", {186, 9, 14, 615}, true},
        {"CvPreview", {387, 9, 520, 615}, false},           {"ProgressAvanc", {6, 627, 901, 5}, false},
        {"WavePlayerPreview", {416, 627, 470, 16}, false},  {"MoviePlayerPreview", {624, 2, 37, 36}, false},
    };
    EXPECT_EQ(window->centralWidget()->size(), QSize(912, 640));
    for (const Placed& p : placed) {
        QWidget* control = window->Controls().Control(p.name);
        // Has to be fatal, since the next lines use the pointer. The name is printed because the
        // loop gives no other hint of which control is absent.
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.rect) << p.name;
        // isVisibleTo asks about the control's own hidden state up to the window, so the result
        // does not depend on whether the platform has really put the window on a screen.
        EXPECT_EQ(control->isVisibleTo(window), p.visible) << p.name;
    }
    for (QWidget* control : window->Controls().All())
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    EXPECT_EQ(window->TabPanelFilesFavorites()->tabText(0), "Files");
    EXPECT_EQ(window->TabPanelFilesFavorites()->tabText(1), "Favorites");
    EXPECT_EQ(window->ProgressAvanc()->maximum(), 100);
    // The window may be made shorter than its design, down to what fits a
    // laptop's screen.
    EXPECT_EQ(window->centralWidget()->minimumSize(), QSize(700, 520));

    // Growing the window stretches the preview and keeps the lists' width.
    window->resize(window->width() + 100, window->height() + 50);
    // The layout follows the resize through events, so they are handled before the sizes are read.
    QCoreApplication::processEvents();
    // The growth of 100 x 50 goes to the preview: 520 + 100 = 620 wide and 615 + 50 = 665 high.
    // The list keeps its 171 pixels, and the progress bar moves down with the bottom edge, from
    // 627 to 677.
    EXPECT_EQ(window->CvPreview()->size(), QSize(620, 665));
    EXPECT_EQ(window->ListPreview()->width(), 171);
    EXPECT_EQ(window->ProgressAvanc()->y(), 677);
}

TEST_F(MainWindow, SplitterLimitsKeepAHundredPixelsBetweenTheColumns) {
    // Asks the bar to work out the limits from where the columns stand now. The folders' bar ends
    // at 186 + 14 = 200 and the list's bar is at 370, so the expected 270 is 370 - 100, and 300 is
    // 200 + 100. The last limit leaves 100 pixels of the preview: 387 + 520 - 100 = 807.
    window->CanvasSplitter()->behave();
    EXPECT_EQ(window->CanvasSplitterFolders()->MaxLimit, 270);
    EXPECT_EQ(window->CanvasSplitter()->MinLimit, 300);
    EXPECT_EQ(window->CanvasSplitter()->MaxLimit, 387 + 520 - 100);
    EXPECT_EQ(RizadiInterface::DialogPrevFilesSlider, 370);
}

// ---------------------------------------------------------------- closing

TEST_F(MainWindow, TheListsSplitterAndThePreviewStayInTheWindowHoweverItShrinks) {
    showFolder({{"wide.jpg", 2080, 1230}});
    if (FloatSettings* drawer = FloatSettings::Existing()) drawer->Hide();
    // Read once the drawer is hidden, so that it is the width of the window alone. It is the width
    // at which both ways of shrinking stop.
    const int design = window->width();
    const struct {
        const char* name;
        int step;  // pixels the window loses at a time
    } cases[] = {
        {"in one step (maximized, then restored)", 1366 - design},
        {"in steps", 40},
    };
    // The columns are pushed to their limit in a wide window, then the window shrinks around them.
    // A bar that kept its old x, or limits left over from the wide window, would put the bar or
    // the preview outside the content.
    SmartSplitter* bar = window->CanvasSplitter();
    QWidget* preview = window->CvPreview();
    for (const auto& c : cases) {
        window->resize(1366, window->height());
        QCoreApplication::processEvents();
        // The image list as wide as the limits let it be.
        bar->setPosition(2000);
        // 2000 lies far beyond the window, so setPosition has to stop at its limit, 100 pixels
        // before the preview's right edge. This is fatal because the shrinking proves little
        // unless it starts from the widest list.
        ASSERT_EQ(bar->x(), preview->x() + preview->width() - 100) << c.name;
        for (int width = 1366; width > design;) {
            // The last step is cut so that the loop ends exactly on the design width. With a
            // design of 912 and steps of 40, the width goes 1366, 1326 and so on down to 926, and
            // then to 912 instead of 886. The one step case gets there at once.
            width = std::max(design, width - c.step);
            window->resize(width, window->height());
            QCoreApplication::processEvents();
        }
        const int content = window->centralWidget()->width();
        EXPECT_LE(bar->x() + bar->width(), content) << c.name;
        EXPECT_TRUE(preview->isVisible()) << c.name;
        // The right margin stays the 5 pixels of the design, 912 - 907, whatever the width.
        EXPECT_EQ(preview->x() + preview->width(), content - 5) << c.name;
        EXPECT_GE(preview->x() + preview->width() - bar->x(), 100) << c.name;
        // The picture fitted to what the preview has now.
        EXPECT_EQ(window->Fit().ww, FitPicture(2080, 1230, preview->width(), preview->height()).ww) << c.name;
        // The limits follow the smaller window: a drag keeps the 100 pixels.
        bar->setPosition(2000);
        EXPECT_EQ(preview->x() + preview->width() - bar->x(), 100) << c.name;
        EXPECT_TRUE(preview->isVisible()) << c.name;
        // Back to the designed place, so that the second case does not inherit the bar from the
        // first.
        bar->setPosition(370);
    }
}

// One row per situation in which the window is asked to close. The picture is asked about before
// the document, Cancel at either question refuses the close, and while quitting the document is
// neither asked about nor reset. Event_CancelClose returns true when the window has to stay open.
TEST_F(MainWindow, CloseDecisionTable) {
    struct Case {
        const char* what;
        bool picture;    // a corrected picture not saved
        bool document;   // an unsaved document
        bool quitting;
        bool neverSave;
        QList<int> answers;
        bool chooseFile;  // the save sheet gives a file
        // refused is the expected return value. reset says whether the document was emptied, seen
        // by SelectedFolder being nil. The two are separate: a picture answered No with no unsaved
        // document lets the window close, yet the folder stays selected.
        bool refused;
        bool reset;
        int questions;
    } cases[] = {
        {"nothing unsaved", false, false, false, false, {}, false, false, true, 0},
        {"nothing unsaved while quitting", false, false, true, false, {}, false, false, false, 0},
        {"document: Yes, saved", false, true, false, false, {1}, true, false, true, 1},
        {"document: Yes, sheet cancelled", false, true, false, false, {1}, false, true, false, 1},
        {"document: No", false, true, false, false, {0}, false, false, true, 1},
        {"document: Cancel", false, true, false, false, {-1}, false, true, false, 1},
        {"never save", false, true, false, true, {}, false, false, true, 0},
        {"picture: Yes", true, false, false, false, {1}, false, false, true, 1},
        {"picture: No, no document question", true, false, false, false, {0}, false, false, false, 1},
        {"picture: Cancel", true, true, false, false, {-1}, false, true, false, 1},
        {"picture No then document No", true, true, false, false, {0, 0}, false, false, true, 2},
        {"quitting: only the picture", true, true, true, false, {1}, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showFolder({{"a.jpg", 60, 40}});
        // Marked after showFolder, so that the folder is put in place while nothing is unsaved and
        // the first question comes from the close request.
        if (c.picture) window->MakeDirty(true);
        RizadiStrings::DirtyDoc = c.document;
        RizadiStrings::Quitting = c.quitting;
        RizadiStrings::NeverSaveQLPDocs = c.neverSave;
        // A nil Doc is a document that has no file yet, so answering Yes has to go through the
        // save sheet. That is what makes the sheet's own cancel reachable.
        RizadiFichiers::Doc = framework::FolderItem();
        const QString docPath = path("gallery.qld");
        // An empty path stands for a cancelled sheet. The lambda refers to c and docPath of this
        // pass and is good just that long; the next pass installs a new one, and TearDown removes
        // the last.
        DialogPrev::SaveFileChooser = [&](const QString&, const QString&, const QString&) {
            return c.chooseFile ? docPath : QString();
        };
        asked.clear();
        answers = c.answers;
        const bool refused = window->Event_CancelClose();
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(asked.size(), c.questions) << asked.join('\n').toStdString();
        EXPECT_EQ(RizadiFichiers::SelectedFolder.IsNil(), c.reset) << "the document reset";
        // value(0) gives 0 for an empty list, so the rows without answers pass over this check
        // instead of reading out of range.
        if (c.picture && c.answers.value(0) == 1) {
            EXPECT_FALSE(RizadiStrings::Dirty) << "the picture was saved";
        }
        // Every close request keeps the window's place.
        EXPECT_EQ(RizadiInterface::DialogPrevFilesSlider, 370);
        // The flags are static, so they are cleared before the next row calls showFolder. A Dirty
        // left from a refused close could otherwise bring a question into the following row's
        // count.
        RizadiStrings::Quitting = false;
        RizadiStrings::NeverSaveQLPDocs = false;
        RizadiStrings::Dirty = false;
        // The row that saves leaves gallery.qld behind. It is removed so that a later row starts
        // without that file; where none was written, the call just returns false.
        QFile::remove(docPath);
        // A close that was let through may have hidden the window, and the next row expects it
        // open.
        window->show();
    }
}

// Corrections to a PNG are saved as a JPEG under the same base name, so saving a.png needs the
// name a.jpg. With that name taken the save has to fail, and the failure has to refuse the close:
// were the window to close anyway, the rotation would be lost.
TEST_F(MainWindow, APictureThatCannotBeSavedKeepsTheWindowOpen) {
    // a.jpg belongs to another picture: a.png's corrections may not go there.
    showFolder({{"a.png", 60, 40}});
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 10, 10, QColor(0, 0, 255)));
    const QByteArray other = testsupport::readFile(path("a.jpg"));
    window->ToolbarCommand("rotate90");
    ASSERT_TRUE(RizadiStrings::Dirty);
    // Two answers because two questions follow: Yes to saving, then the message that the save
    // failed, which goes through the same port and is found in asked by its code SAVPRV.
    answers = {1, 1};  // save the picture; then the report
    EXPECT_TRUE(window->Event_CancelClose());
    EXPECT_TRUE(RizadiStrings::Dirty);
    EXPECT_EQ(testsupport::readFile(path("a.jpg")), other);
    EXPECT_TRUE(QFileInfo(path("a.png")).isFile());
    EXPECT_EQ(window->ShownItem()->Chemin.Name(), "a.png");
    EXPECT_TRUE(asked.join('\n').contains("SAVPRV")) << asked.join('\n').toStdString();
}

// ---------------------------------------------------------------- the image list

TEST_F(MainWindow, ReorderingMovesTheItemWithItsRowAndTheShownItemStaysShownAtItsNewPlace) {
    showFolder({{"0.jpg", 20, 20}, {"1.jpg", 20, 20}, {"2.jpg", 20, 20}, {"3.jpg", 20, 20}, {"4.jpg", 20, 20}});
    // to is the gap the row is dropped into, counted before the row is taken out. Moving 1 to 4
    // therefore lands at index 3, in front of 4.jpg. A drop into gap from or from + 1 changes
    // nothing, and 5, the number of rows, is the end.
    struct Drag {
        int from, to;
        QStringList order;
    } drags[] = {
        {1, 4, {"0.jpg", "2.jpg", "3.jpg", "1.jpg", "4.jpg"}},
        {3, 0, {"1.jpg", "0.jpg", "2.jpg", "3.jpg", "4.jpg"}},
        {2, 2, {"1.jpg", "0.jpg", "2.jpg", "3.jpg", "4.jpg"}},  // dropped where it was
        {2, 3, {"1.jpg", "0.jpg", "2.jpg", "3.jpg", "4.jpg"}},  // just below itself
        {0, 5, {"0.jpg", "2.jpg", "3.jpg", "4.jpg", "1.jpg"}},  // to the end
    };
    window->SetListIndex(1);
    // Kept as a reference to the item itself, so the later checks ask for the same item and not
    // just for the same name.
    const MyImageItemRef shown = window->ShownItem();
    ASSERT_EQ(shown->Chemin.Name(), "1.jpg");
    // Each drag starts from the order the one before left. The shown 1.jpg goes from index 1 to 3,
    // to 0, stays at 0 twice, and ends at 4, so the captions read 4/5, 1/5, 1/5, 1/5 and 5/5.
    // LastIndex has to follow, because saving depends on the shown picture's row.
    for (const Drag& d : drags) {
        // Cleared for each drag, so that the check at the end of the pass speaks of this drag
        // alone.
        RizadiStrings::DirtyDoc = false;
        window->DragReorderRows(d.from, d.to);
        EXPECT_EQ(order(), d.order) << d.from << " -> " << d.to;
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(window->ImageList()->index(row, 1).data().toString(), d.order[row]) << "row i is item i";
        EXPECT_EQ(window->ShownItem(), shown);
        EXPECT_EQ(RizadiStrings::LastIndex, window->ShownIndex());
        EXPECT_EQ(RizadiFichiers::MyImageFiles[size_t(RizadiStrings::LastIndex)], shown);
        // The caption tells the shown picture's new place.
        const QString place = QStringLiteral("1.jpg (%1/5) ").arg(window->ShownIndex() + 1);
        EXPECT_TRUE(window->Caption().startsWith(place)) << window->Caption().toStdString();
        EXPECT_EQ(window->CvPreview()->accessibleDescription(), window->Caption());
        EXPECT_FALSE(RizadiStrings::DirtyDoc) << "a reorder does not mark the document";
    }
}

// Rotates a.jpg, moves it to the second row and then saves. Row 0 is b.jpg by then, so a save that
// went by the row known at the time of the rotation would overwrite the wrong picture. Comparing
// the bytes of b.jpg shows that it was not touched.
TEST_F(MainWindow, ASaveAfterAReorderWritesIntoTheShownItemsFile) {
    showFolder({{"a.jpg", 40, 20}, {"b.jpg", 40, 20}});
    const QByteArray a = testsupport::readFile(path("a.jpg"));
    const QByteArray b = testsupport::readFile(path("b.jpg"));
    window->ToolbarCommand("save");
    EXPECT_EQ(testsupport::readFile(path("a.jpg")), a) << "nothing to save: the file is not written again";
    // The originals folder comes into being with the first real save, so its absence confirms that
    // the save without corrections did nothing on disk.
    EXPECT_FALSE(QFileInfo(path("originals")).exists());
    window->ToolbarCommand("rotate90");
    window->DragReorderRows(0, 2);  // a.jpg now second
    ASSERT_EQ(order(), (QStringList{"b.jpg", "a.jpg"}));
    EXPECT_FALSE(window->ToolbarAction("restore")->isEnabled()) << "no original kept yet";
    window->ToolbarCommand("save");
    EXPECT_FALSE(RizadiStrings::Dirty);
    EXPECT_TRUE(window->ToolbarAction("restore")->isEnabled()) << "the original kept can be restored";
    EXPECT_EQ(testsupport::readFile(path("b.jpg")), b);
    // The size is read from the file and not from the window: 40 x 20 turned by a quarter is 20 x
    // 40.
    EXPECT_EQ(QImageReader(path("a.jpg")).size(), QSize(20, 40)) << "the turned picture went into a.jpg";
    EXPECT_TRUE(QFileInfo(path("originals/a.jpg")).isFile()) << "its original kept";
}

// The picture is 40 x 20, so a quarter turn shows as swapped sides. The presses build on each
// other, r giving 20 x 40 and Option-r bringing back 40 x 20, so their order cannot be changed
// freely.
TEST_F(MainWindow, KeysOfTheImageList) {
    showFolder({{"a.jpg", 40, 20}, {"b.jpg", 40, 20}});
    RizadiStrings::DirtyDoc = false;
    key(Qt::Key_R, "r");
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(20, 40)) << "r turns clockwise";
    EXPECT_TRUE(RizadiStrings::Dirty);
    EXPECT_TRUE(window->ToolbarAction("save")->isEnabled());
    key(Qt::Key_R, "R", Qt::ShiftModifier);
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(20, 40)) << "capital R does nothing";
    key(Qt::Key_R, QString(QChar(174)), Qt::AltModifier);
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(40, 20)) << "Option-r turns back";
    key(Qt::Key_R, QString(QChar(174)), Qt::AltModifier);
    // Were the repeated press obeyed, the picture would be 20 x 40 again. The two presses have to
    // follow each other directly for this to be tested.
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(40, 20)) << "a second Option-r at once is ignored";

    // Space leaves the picture out (into the skipped folder) or takes it
    // back, without marking the document.
    key(Qt::Key_Space, " ");
    EXPECT_FALSE(RizadiFichiers::MyImageFiles[0]->Checked);
    EXPECT_TRUE(QFileInfo(path("skipped/a.jpg")).isFile());
    // The model has to agree with the item: the check state is read back through the role the view
    // uses, besides the item's flag and the place of the file.
    EXPECT_EQ(window->ImageList()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    key(Qt::Key_Space, " ");
    EXPECT_TRUE(RizadiFichiers::MyImageFiles[0]->Checked);
    EXPECT_TRUE(QFileInfo(path("a.jpg")).isFile());

    // A click on the check box moves it too, marks the document and writes
    // the descriptions file.
    window->ImageList()->setData(window->ImageList()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Row 1 is not the row shown, so the change has to act on the row of the index it was given.
    // It comes through the model's setData, unlike the space bar, and this path is the one that
    // marks the document.
    EXPECT_FALSE(RizadiFichiers::MyImageFiles[1]->Checked);
    EXPECT_TRUE(QFileInfo(path("skipped/b.jpg")).isFile());
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(QFileInfo(path("descriptions.plist")).isFile());
}

// Once a.jpg is gone, b.jpg takes row 0 while the turned a.jpg is still the picture in memory and
// marked unsaved. A save started by the change of row would then write a.jpg's pixels into b.jpg,
// so Dirty has to be dropped with the deleted picture and the bytes of b.jpg must not change.
TEST_F(MainWindow, DeletingTheCorrectedPictureNeverWritesItIntoTheNextOne) {
    showFolder({{"a.jpg", 40, 20}, {"b.jpg", 40, 20}});
    const QByteArray b = testsupport::readFile(path("b.jpg"));
    window->ToolbarCommand("rotate90");
    ASSERT_TRUE(RizadiStrings::Dirty);
    // More answers than needed are supplied, so the result does not hang on how many questions the
    // deletion asks.
    answers = {1, 1, 1};  // whatever is asked, Yes
    window->ToolbarCommand("delete");
    EXPECT_FALSE(QFileInfo(path("a.jpg")).exists()) << "in the Trash";
    ASSERT_EQ(order(), QStringList{"b.jpg"});
    EXPECT_EQ(window->ShownItem(), RizadiFichiers::MyImageFiles[0]) << "the row that took its place is shown";
    EXPECT_EQ(window->ImageList()->rowCount(), 1);
    EXPECT_FALSE(RizadiStrings::Dirty);
    EXPECT_EQ(testsupport::readFile(path("b.jpg")), b);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
}

TEST_F(MainWindow, LeavingACorrectedPictureAsksAboutItsOwnFile) {
    showFolder({{"a.jpg", 40, 20}, {"b.jpg", 40, 20}});
    window->ToolbarCommand("vertical");
    answers = {-1};
    window->SetListIndex(1);
    EXPECT_EQ(asked.size(), 1);
    // Compared by its end because the port puts a heading before the text. The name has to be that
    // of the picture being left, a.jpg, and not of the row just chosen.
    EXPECT_TRUE(asked.value(0).endsWith("Do you want to save changes to a.jpg ?"));
    EXPECT_EQ(window->ListIndex(), 0) << "Cancel keeps the corrected picture's row";
    EXPECT_TRUE(RizadiStrings::Dirty);
    // Putting the row back is a change of row in itself. With the correction still unsaved it
    // could ask again, so the count has to stay at one.
    EXPECT_EQ(asked.size(), 1) << "setting the row back asks nothing";

    answers = {0};
    window->SetListIndex(1);
    EXPECT_EQ(window->ShownItem()->Chemin.Name(), "b.jpg");
    EXPECT_FALSE(RizadiStrings::Dirty) << "No drops the corrections";
    // No original is kept, because nothing was written over the file.
    EXPECT_FALSE(QFileInfo(path("originals/a.jpg")).exists());
}

// Qt takes a tooltip that looks like markup as rich text, whereas a cell shows its text as it is.
// The cell must therefore give the raw name and the tooltips the escaped one; escaping both would
// show &lt; in the list, and escaping neither would turn parts of the name into formatting.
TEST_F(MainWindow, NamesAndDescriptionsAreShownAsPlainText) {
    showFolder({{"<b>bold<i>.jpg", 40, 20}});
    RizadiFichiers::MyImageFiles[0]->Description = "<i>x</i> & y";
    ImageListModel* list = window->ImageList();
    EXPECT_EQ(list->index(0, 1).data().toString(), "<b>bold<i>.jpg");
    EXPECT_TRUE(list->index(0, 1).data(Qt::ToolTipRole).toString().contains("&lt;b&gt;bold"));
    EXPECT_TRUE(list->index(0, 2).data(Qt::ToolTipRole).toString().contains("&lt;i&gt;x&lt;/i&gt; &amp; y"));
    EXPECT_TRUE(window->CvPreview()->toolTip().contains("&lt;b&gt;bold&lt;i&gt;.jpg (1/1)"))
        << window->CvPreview()->toolTip().toStdString();
}

// Runs the same checks on the column widths over lists of different lengths, widths and
// descriptions. Widths are compared with what the list itself says a column needs, so most
// expectations do not depend on the font.
TEST_F(MainWindow, TheColumnsShareTheListsWidthTwoFiveThree) {
    const QString longest = "2009-07-14 Plage de la Baule au coucher du soleil sur la mer.jpg";
    QStringList cameraFolder;
    // The number is padded to four digits, DSC_0001.jpg to DSC_0060.jpg. Sixty rows are more than
    // the list can show, which brings up the scroll bar.
    for (int i = 1; i <= 60; ++i) cameraFolder << QString("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
    QStringList wallpapers;
    for (int i = 1; i <= 20; ++i) wallpapers << QString("wallpaper-3840x2160-%1.jpg").arg(i, 2, 10, QChar('0'));
    // Numbered by hundreds: they differ only in their last characters but two.
    QStringList hundreds;
    // Runs from 0100 to 2000. The names share their beginning and their last two digits, so a cut
    // that kept just the end of the number would make them look alike.
    for (int i = 1; i <= 20; ++i) hundreds << QString("wallpaper-3840x2160-%1.jpg").arg(i * 100, 4, 10, QChar('0'));
    struct Case {
        const char* what;
        QStringList names;
        int listWidth;        // 0: as the window lays it out
        QSize window;         // empty: the design's
        QString description;  // of the first row
        bool whole;           // the first row's name and description shown whole
    } cases[] = {
        {"camera names in the designed list", {"DSC_0012.JPG", "DSC_0013.JPG"}, 0, {}, "Sunset at the harbour", false},
        {"a long name in the designed list", {"DSC_0001.jpg", longest}, 0, {}, "", false},
        {"a folder long enough for the scroll bar", cameraFolder, 0, {}, "Cat and mouse chase", false},
        {"the list widened by its bar", {longest, "DSC_0001.jpg"}, 340, {}, "", false},
        {"the list dragged to 390 pixels", {"DSC_0012.JPG", "DSC_0013.JPG"}, 390, {}, "Cat and mouse chase", true},
        {"twenty wallpapers in a list of 390 pixels", wallpapers, 390, {}, "Sunset at the harbour and the boats", false},
        {"twenty wallpapers not yet described, in the designed list", hundreds, 0, {}, "", false},
        {"the window as large as a laptop's screen", {"DSC_0001.jpg", longest}, 0, {1366, 700}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<std::tuple<QString, int, int>> pictures;
        for (const QString& name : c.names) pictures << std::make_tuple(name, 40, 30);
        showFolder(pictures);
        RizadiFichiers::MyImageFiles[0]->Description = c.description;
        // The description was written straight into the item, which tells the view nothing.
        // RowChanged makes it read the row again and measure its texts.
        window->ImageList()->RowChanged(0);
        if (!c.window.isEmpty()) window->resize(c.window);
        ImageListView* list = window->ListPreview();
        if (c.listWidth > 0) list->resize(c.listWidth, list->height());
        QCoreApplication::processEvents();
        // The scroll bar narrows the list's room when it comes.
        if (c.names.size() > 40) {
            // The scroll bar may come some events after the rows, so it is waited for. Reading the
            // viewport earlier would give a width that is about to shrink.
            EXPECT_TRUE(testsupport::waitUntil([list] { return list->verticalScrollBar()->isVisible(); }));
        }
        const int viewport = list->viewport()->width();
        const int check = list->columnWidth(ImageListModel::CheckColumn);
        const int name = list->columnWidth(ImageListModel::NameColumn);
        const int description = list->columnWidth(ImageListModel::DescriptionColumn);
        const int nameNeed = list->ColumnNeed(ImageListModel::NameColumn);
        const int descriptionNeed = list->ColumnNeed(ImageListModel::DescriptionColumn);
        // The check box takes the box's width of its share.
        EXPECT_EQ(check, list->CheckColumnWidth()) << "the whole box, no wider";
        EXPECT_LE(check, viewport * 2 / 10);
        // The descriptions the rest, ending with the list's edge.
        EXPECT_EQ(check + name + description, viewport);
        // The names and the descriptions share the rest 5 : 3: a column too
        // narrow for its texts has at least its share, and a column wider
        // than its texts need leaves nothing the other could use.
        const int room = viewport - check;
        // Whole numbers: with a viewport of 160 and a check column of 20, room is 140 and the
        // names' share is 87. The descriptions' share is taken as the rest, 140 - 87 = 53, and not
        // worked out as 3/8, so that no pixel is lost to rounding.
        const int nameShare = room * 5 / 8;
        if (name < nameNeed) {
            EXPECT_GE(name, nameShare);
        }
        if (description < descriptionNeed) {
            EXPECT_GE(description, room - nameShare);
        }
        // The names get more than their share only when their texts need it. Spare width beyond
        // that goes to the descriptions.
        EXPECT_LE(name, qMax(nameNeed, nameShare));
        // When both columns fit, the names take exactly what they need and the descriptions fill
        // the list up to its edge, so they may end up wider than their texts.
        if (nameNeed + descriptionNeed <= room) {
            EXPECT_EQ(name, nameNeed);
            EXPECT_GE(description, descriptionNeed);
        }
        if (c.description.isEmpty() && c.names.size() < 40) {
            // With nothing to describe, the names take what the heading's
            // first letters leave, and no two pictures look alike.
            EXPECT_EQ(description, descriptionNeed);
            // The full heading is wider than what the column asks for here, since an empty column
            // may show a shortened heading. The pixels won go to the names.
            EXPECT_LT(descriptionNeed, list->header()->sectionSizeHint(ImageListModel::DescriptionColumn));
            QStringList shown;
            for (int row = 0; row < c.names.size(); ++row) shown << list->ShownName(row);
            // A set drops repeated texts, so its size equals the number of rows just when no two
            // cut names are the same.
            EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), c.names.size())
                << "pictures look alike: " << shown.join(" | ").toStdString();
        }
        if (c.whole) {
            EXPECT_EQ(list->ShownName(0), c.names[0]);
            EXPECT_EQ(list->ShownText(0, ImageListModel::DescriptionColumn), c.description);
        }
        if (!c.description.isEmpty() && description < descriptionNeed) {
            // A description too long for its cell is cut at its end.
            const QString shown = list->ShownText(0, ImageListModel::DescriptionColumn);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its last character, the ellipsis, the text has to be the beginning of the
            // description.
            EXPECT_TRUE(c.description.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        // A name too long for its cell is told whole by its tooltip, and a
        // screen reader reads the cells' texts whole.
        EXPECT_EQ(window->ImageList()->index(1, ImageListModel::NameColumn).data(Qt::ToolTipRole).toString(),
                  Qt::convertFromPlainText(c.names[1], Qt::WhiteSpaceNormal));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(table && table->tableInterface());
        QAccessibleInterface* nameCell = table->tableInterface()->cellAt(1, ImageListModel::NameColumn);
        ASSERT_TRUE(nameCell);
        EXPECT_EQ(nameCell->text(QAccessible::Name), c.names[1]);
        if (!c.description.isEmpty()) {
            QAccessibleInterface* descriptionCell = table->tableInterface()->cellAt(0, ImageListModel::DescriptionColumn);
            ASSERT_TRUE(descriptionCell);
            EXPECT_EQ(descriptionCell->text(QAccessible::Name), c.description);
        }
        // The window and the list go back to their designed widths, because the next case with a
        // width of 0 counts on them.
        window->resize(DialogPrev::kDesignWidth, window->height());
        list->resize(171, list->height());
    }
}

TEST_F(MainWindow, NamesTooLongForTheirCellKeepTheirBeginningAndTheirExtension) {
    const QFontMetrics metrics(window->ListPreview()->font());
    const auto w = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    const QString dots(QChar(0x2026));
    // Each name in the room of what it is expected to show, and a pixel
    // more (the widths of the parts need not add up to the whole's).
    const struct {
        // The table follows a name in a shrinking cell. DSC_0012.JPG first loses its middle, then
        // digits from the left of the number, then the number; when even one character and the
        // extension do not fit, the extension goes too and DS with an ellipsis is left.
        const char* what;
        QString name, shown;
    } exact[] = {
        {"whole", "DSC_0012.JPG", "DSC_0012.JPG"},
        {"the beginning, the number and the extension", "DSC_0012.JPG", "DS" + dots + "0012.JPG"},
        {"less room: the number's characters before the beginning's", "DSC_0012.JPG", "D" + dots + "012.JPG"},
        {"less still: the first character and the extension", "DSC_0012.JPG", "D" + dots + ".JPG"},
        {"narrower than that: the beginning", "DSC_0012.JPG", "DS" + dots},
        {"a wallpaper among twenty", "wallpaper-3840x2160-0100.jpg", "wa" + dots + "0100.jpg"},
        {"a long extension", "scan_0042.jpeg", "s" + dots + "0042.jpeg"},
    };
    // Widths are measured from the expected text in the list's own font and not written as
    // numbers, so the cases hold for whatever font the test runs with.
    for (const auto& c : exact) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImageListView::ElidedName(c.name, metrics, w(c.shown) + 1).toStdString(), c.shown.toStdString());
    }

    // Pictures of one folder, in the room a list gives their names.
    QStringList wallpapers;
    for (int i = 1; i <= 20; ++i) wallpapers << QString("wallpaper-3840x2160-%1.jpg").arg(i, 2, 10, QChar('0'));
    const struct {
        const char* what;
        QStringList names;
        int width;       // the text's room in the name cell
        int start, end;  // the characters each name keeps at its start and at its end
    } folders[] = {
        {"a pixel short", {"DSC_0012.JPG", "DSC_0013.JPG"}, w("DSC_0012.JPG") - 1, 2, 7},
        {"a wide cell: the prefix and the number",
         {"IMG_20230412_101512.jpg", "IMG_20230412_101733.jpg"}, 120, 4, 7},
        {"a narrow cell: the beginning and the number",
         {"IMG_20230412_101512.jpg", "IMG_20230412_101733.jpg"}, 70, 1, 5},
        {"camera numbers in a narrow cell", {"DSC_0042.jpg", "DSC_0043.jpg"}, 58, 1, 5},
        {"twenty wallpapers in a narrow cell", wallpapers, 80, 1, 6},
        {"no extension: the middle goes", {"scan 0001 left", "scan 0001 right"}, 60, 1, 1},
        {"a last dot that starts no extension", {"Trip to St. Malo", "Trip to St. Ives"}, w("Trip to St. Malo") - 10, 4, 2},
        {"an ending too long for an extension", {"holiday.backup2023", "holiday.backup2024"}, 80, 2, 1},
    };
    for (const auto& c : folders) {
        SCOPED_TRACE(c.what);
        QStringList shown;
        for (const QString& name : c.names) {
            SCOPED_TRACE(name.toStdString());
            const QString text = ImageListView::ElidedName(name, metrics, c.width);
            shown << text;
            EXPECT_LE(w(text), c.width) << text.toStdString();
            // Cut once, never at its start.
            EXPECT_EQ(text.count(dots), 1) << text.toStdString();
            EXPECT_TRUE(text.startsWith(name.left(c.start))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(name.right(c.end))) << text.toStdString();
        }
        // The start and end counts alone would not tell some names apart: both scan names may
        // begin with s and end with t. Comparing the whole folder catches a cut that removes the
        // one part in which they differ.
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), c.names.size())
            << "pictures look alike: " << shown.join(" | ").toStdString();
    }
}

TEST_F(MainWindow, NamesShownInTheirCellsTellThePicturesApartAtEveryWidth) {
    // The elision is chosen for the room the text is drawn in: a name that
    // fits the cell but not within the text's margins still keeps its number.
    showFolder({{"photo_01.jpg", 40, 30}, {"photo_02.jpg", 40, 30}, {"photo_03.jpg", 40, 30}});
    ImageListView* list = window->ListPreview();
    // The narrowest column that shows the names whole.
    int whole = 300;
    // Tries one pixel less than whole in each pass and stops when the first name is cut. If the
    // name is whole at 90 and cut at 89, the pass with whole at 90 breaks, leaving 90 as the
    // narrowest good width.
    for (; whole > 0; --whole) {
        list->header()->resizeSection(ImageListModel::NameColumn, whole - 1);
        if (list->ShownName(0) != "photo_01.jpg") break;
    }
    // Goes through 31 neighbouring widths up to the whole name. The difficult ones lie just below
    // it, where the name fits the cell but not the narrower room between the text's margins.
    for (int width = whole - 30; width <= whole; ++width) {
        list->header()->resizeSection(ImageListModel::NameColumn, width);
        const QStringList shown = {list->ShownName(0), list->ShownName(1), list->ShownName(2)};
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3)
            << "column " << width << ": " << shown.join(" | ").toStdString();
    }
    // Sets the width found once more, which confirms that it shows the whole name and that the
    // search did not stop one pixel off.
    list->header()->resizeSection(ImageListModel::NameColumn, whole);
    EXPECT_EQ(list->ShownName(0), "photo_01.jpg");
}

// Once a heading has been resized, the list stops sharing its width by itself and keeps the chosen
// widths of the first two columns. The descriptions take what is left, so the three still fill the
// viewport.
TEST_F(MainWindow, TheColumnsAsTheUserSizedThemAreKept) {
    showFolder({{"IMG_20230714_182233_HDR.jpg", 40, 30}, {"DSC_0001.jpg", 40, 30}});
    ImageListView* list = window->ListPreview();
    QHeaderView* heading = list->header();
    ASSERT_FALSE(list->SizedByUser());
    const auto columns = [list] {
        return QList<int>{list->columnWidth(ImageListModel::CheckColumn), list->columnWidth(ImageListModel::NameColumn),
                          list->columnWidth(ImageListModel::DescriptionColumn)};
    };
    // The third width is worked out from the viewport at the time of the call, so the same
    // expectation serves for lists of different widths.
    const auto asSized = [list](int check, int name) {
        return QList<int>{check, name, list->viewport()->width() - check - name};
    };
    // The user gives the descriptions more room: the names' heading dragged
    // narrower, then the check boxes'.
    heading->resizeSection(ImageListModel::NameColumn, 70);
    ASSERT_TRUE(list->SizedByUser());
    // Read after the names were resized and before the check boxes are, to show that dragging one
    // heading leaves the other column at its designed width.
    const int designedCheck = list->columnWidth(ImageListModel::CheckColumn);
    ASSERT_EQ(columns(), asSized(designedCheck, 70));
    heading->resizeSection(ImageListModel::CheckColumn, 24);
    ASSERT_EQ(columns(), asSized(24, 70));
    // The steps run one after the other without undoing anything, so the chosen 24 and 70 have to
    // outlast their sum. The last one drags the descriptions to 400, more than the list has, and
    // the column has to come back to the remaining room.
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"another folder read into the list",
         [&] {
             showFolder({{"IMG_20230801_090000.jpg", 40, 30}, {"a.jpg", 40, 30}, {"b.jpg", 40, 30}});
         }},
        {"a name changed",
         [&] {
             window->ImageList()->RowChanged(0);
             QCoreApplication::processEvents();
         }},
        {"the list widened by its bar",
         [&] {
             list->resize(320, list->height());
             QCoreApplication::processEvents();
         }},
        {"the window made larger",
         [&] {
             window->resize(1366, 700);
             QCoreApplication::processEvents();
         }},
        {"the list back at its designed width",
         [&] {
             window->resize(DialogPrev::kDesignWidth, window->height());
             list->resize(171, list->height());
             QCoreApplication::processEvents();
         }},
        {"the descriptions' far edge dragged", [&] { heading->resizeSection(ImageListModel::DescriptionColumn, 400); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(columns(), asSized(24, 70));
    }
    // A list too narrow for the chosen width: the names give way down to the
    // descriptions' narrowest, and get their width back with the room.
    list->resize(90, list->height());
    QCoreApplication::processEvents();
    // The chosen 24 + 70 = 94 is already more than the 90 pixels of the list. The descriptions
    // hold their smallest width, so the names give up theirs for a while; the chosen 70 must be
    // remembered and not overwritten, or it could not come back below.
    EXPECT_EQ(list->columnWidth(ImageListModel::DescriptionColumn), ImageListView::kMinDescriptionWidth);
    list->resize(171, list->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(columns(), asSized(24, 70));
}

TEST_F(MainWindow, TheDrawerShownAndHiddenLeavesTheListItsWidth) {
    QList<std::tuple<QString, int, int>> pictures;
    for (int i = 1; i <= 20; ++i)
        pictures << std::make_tuple(QString("wallpaper-3840x2160-%1.jpg").arg(i, 2, 10, QChar('0')), 40, 30);
    showFolder(pictures);
    ImageListView* list = window->ListPreview();
    // The drawer shown, as at a start after a run that quit with it shown.
    FloatSettings::Toggle(window);
    QCoreApplication::processEvents();
    // Guards the baseline: the widths read next have to belong to a window whose drawer is shown,
    // since the loop begins by hiding it.
    ASSERT_TRUE(FloatSettings::Existing() && FloatSettings::Existing()->isVisible());
    const int width = list->width();
    const int bar = window->CanvasSplitter()->x();
    const auto columns = [list] {
        return QList<int>{list->columnWidth(ImageListModel::CheckColumn), list->columnWidth(ImageListModel::NameColumn),
                          list->columnWidth(ImageListModel::DescriptionColumn)};
    };
    const QList<int> widths = columns();
    const QString shown = list->ShownName(0);
    // A name cut down to the bare ellipsis would be equal before and after whatever happened, so
    // the baseline has to show some of its letters.
    ASSERT_NE(shown, QString(QChar(0x2026)));
    // Ctrl+L, and again, a few times over.
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        // The value is the state expected after the toggle. Each round hides the drawer and shows
        // it again, so it ends where it began; three rounds reveal a width that drifts by a pixel
        // or so each time.
        for (const bool drawerShown : {false, true}) {
            FloatSettings::Toggle(window);
            QCoreApplication::processEvents();
            ASSERT_EQ(FloatSettings::Existing() && FloatSettings::Existing()->isVisible(), drawerShown);
            EXPECT_EQ(list->width(), width) << "drawer shown " << drawerShown;
            EXPECT_EQ(window->CanvasSplitter()->x(), bar) << "drawer shown " << drawerShown;
            EXPECT_EQ(columns(), widths) << "drawer shown " << drawerShown;
            EXPECT_EQ(list->ShownName(0), shown) << "drawer shown " << drawerShown;
        }
    }
}

// ---------------------------------------------------------------- the preview

TEST_F(MainWindow, ThePreviewFitsThePictureAndCaptionsIt) {
    // The larger of the two ratios decides: 2080 / 520 = 4 against 1230 / 615 = 2. At 4 the
    // picture is 520 wide and 1230 / 4 = 307 high, cut to whole pixels, and its top is (615 - 307)
    // / 2 = 154. The caption tells the same ratio as 25 %.
    showFolder({{"wide.jpg", 2080, 1230}, {"small.jpg", 100, 50}});
    EXPECT_EQ(window->CvPreview()->size(), QSize(520, 615));
    const PictureFit& fit = window->Fit();
    EXPECT_DOUBLE_EQ(fit.dratio, 4.0);
    EXPECT_EQ(fit.ww, 520);
    EXPECT_EQ(fit.hh, 307);
    EXPECT_EQ(fit.t, 154);
    EXPECT_TRUE(window->Caption().startsWith("wide.jpg (1/2) [2080 x 1230 pixels - ")) << window->Caption().toStdString();
    EXPECT_TRUE(window->Caption().endsWith(" ] 25 %"));
    window->SetListIndex(1);
    EXPECT_TRUE(window->Caption().endsWith(" ] 100 %"));
    // 100 x 50 would fit several times over, but a small picture is shown at its own size and not
    // enlarged.
    EXPECT_DOUBLE_EQ(window->Fit().dratio, 1.0);

    // An unreadable file: no picture and the caption says so.
    ASSERT_TRUE(testsupport::writeFile(path("small.jpg"), "not a picture"));
    // The file was replaced behind the window's back, so the picture is loaded again by hand.
    window->ChargerImage();
    EXPECT_TRUE(RizadiStrings::PicPreview.isNull());
    EXPECT_EQ(window->Caption(), "This file is corrupted");
}

// A job that rewrote the pictures in place: the window shows the picture as
// its file now is, without another row being chosen.
TEST_F(MainWindow, TheShownPictureFollowsItsFileWhenAJobRewroteIt) {
    // The site's settings as a new document has them.
    RizadiFichiers::SettingsParDefaut();
    // Set after the defaults, which would otherwise replace these values. Together they make the
    // site job resize the pictures to a longest side of 512.
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 512;
    RizadiStrings::Size4Pics = 2;  // the longest side
    // A job counts as finished when no thread is active any more. The wait handles a job that has
    // not ended by the time the call that started it returns.
    const auto jobsDone = [] { return testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }); };
    // The folder read as the program reads it, its special folders with it.
    ASSERT_TRUE(testsupport::makePicture(path("first.jpg"), 1200, 900));
    ASSERT_TRUE(testsupport::makePicture(path("shown.jpg"), 1600, 1200));
    RizadiFichiers::SelectedFolder = framework::GetFolderItem(folder.path());
    RizadiInterface::LoadOrigin();
    ASSERT_TRUE(jobsDone());
    ASSERT_EQ(RizadiFichiers::n, 1);
    // The second row is chosen on purpose: a restore that shows the first picture of the folder
    // then gives a visible change.
    window->SetListIndex(1);
    // What the window shows of the selected row, and what its file is.
    const auto shown = [this] {
        const int row = window->ListIndex();
        const QString name = RizadiFichiers::ItemAt(row)->Chemin.Name();
        // The weight is cut out of the caption, between the dash and the closing bracket, so that
        // what is really displayed is compared. Chained arg calls replace markers in the text
        // built so far, so a file name with a percent sign and a digit would upset this; the names
        // used here have none.
        return QString("%1 (%2/2) [%3 x %4 pixels - %5 ] restore %6")
            .arg(name)
            .arg(row + 1)
            .arg(RizadiStrings::PicPreview.width())
            .arg(RizadiStrings::PicPreview.height())
            .arg(window->Caption().section(" - ", 1).section(" ]", 0, 0))
            .arg(window->ToolbarAction("restore")->isEnabled());
    };
    // Builds the same text from the file alone: its pixels, its weight and whether an original is
    // kept. Comparing the two texts checks everything at once, and a failure prints both.
    const auto onDisk = [this](const QString& name, int row) {
        const QSize pixels = QImageReader(path(name)).size();
        return QString("%1 (%2/2) [%3 x %4 pixels - %5 ] restore %6")
            .arg(name)
            .arg(row + 1)
            .arg(pixels.width())
            .arg(pixels.height())
            .arg(RizadiStrings::FormatSize(QFileInfo(path(name)).size()))
            .arg(QFileInfo(path("originals/" + name)).isFile());
    };
    ASSERT_EQ(shown(), onDisk("shown.jpg", 1));
    // Compared with written numbers as well, so that the two helpers cannot agree on a common
    // mistake.
    ASSERT_EQ(shown(), "shown.jpg (2/2) [1600 x 1200 pixels - " +
                           RizadiStrings::FormatSize(QFileInfo(path("shown.jpg")).size()) + " ] restore 0");
    // The second job depends on the first. The site step shrinks 1600 x 1200 to 512 x 384, as 1200
    // x 512 / 1600 is 384, and keeps the originals; the restore then brings first.jpg back to its
    // 1200 x 900.
    const struct {
        const char* what;
        std::function<void()> job;
        QString name;  // the row shown after the job
        int row;
        QSize pixels;  // its picture then
    } cases[] = {
        // The site's resize step leaves the list as it is.
        {"the site made, its pictures resized",
         [] { RizadiInterface::MakePages(RizadiFichiers::SelectedFolder, false); },
         "shown.jpg",
         1,
         {512, 384}},
        // The restore reads the folder again, which shows its first picture.
        {"the originals restored",
         [] { RizadiInterface::MakeRestoreAll(RizadiFichiers::SelectedFolder); },
         "first.jpg",
         0,
         {1200, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.job();
        ASSERT_TRUE(jobsDone());
        // The jobs have ended, but the window may still have events from them to handle before it
        // shows the result.
        QCoreApplication::processEvents();
        EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();
        EXPECT_EQ(QImageReader(path(c.name)).size(), c.pixels);
        EXPECT_EQ(shown(), onDisk(c.name, c.row));
        EXPECT_EQ(window->ShownItem(), RizadiFichiers::ItemAt(c.row));
    }

    // Corrections not saved yet stay on screen; the caption's weight and the
    // restore item follow the file all the same.
    window->SetListIndex(1);
    window->ToolbarCommand("rotate90");
    ASSERT_TRUE(RizadiStrings::Dirty);
    const QString before = window->Caption();
    // The effect of a job is made by hand here: an original appears and the file is rewritten at
    // 800 x 600. The preview must keep the unsaved 1200 x 1600, since loading the file again would
    // throw the rotation away.
    ASSERT_TRUE(QDir().mkpath(path("originals")));
    ASSERT_TRUE(testsupport::makePicture(path("originals/shown.jpg"), 16, 12));
    ASSERT_TRUE(testsupport::makePicture(path("shown.jpg"), 800, 600));
    RizadiInterface::RefreshDialogPrev(RizadiFichiers::SelectedFolder, false, false);
    EXPECT_TRUE(RizadiStrings::Dirty);
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(1200, 1600)) << "the turned picture";
    EXPECT_NE(window->Caption(), before);
    EXPECT_TRUE(
        window->Caption().contains(" - " + RizadiStrings::FormatSize(QFileInfo(path("shown.jpg")).size()) + " ]"));
    EXPECT_TRUE(window->ToolbarAction("restore")->isEnabled());
    // Another folder's job leaves the window as it is.
    window->MakeDirty(false);
    ASSERT_TRUE(testsupport::makePicture(path("shown.jpg"), 400, 300));
    // Nothing is unsaved and the file has changed once more, so the differing folder is what has
    // to keep the preview from loading it. Had it been loaded, the picture would be 400 x 300.
    RizadiInterface::RefreshDialogPrev(framework::FolderItem(folder.path() + "/originals"), false, false);
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(1200, 1600));
}

TEST_F(MainWindow, AnyChangeOfThePreviewsSizeFitsAndCentresThePictureAgain) {
    showFolder({{"wide.jpg", 2080, 1230}});
    // The first case docks the drawer, so it has to start hidden; otherwise the preview would not
    // change its size.
    if (FloatSettings* drawer = FloatSettings::Existing()) drawer->Hide();
    QCoreApplication::processEvents();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"the drawer docked beside the preview", [this] { FloatSettings::Instance().ShowWithin(window); }},
        {"the drawer taken away", [] { FloatSettings::Existing()->Hide(); }},
        {"the window made narrower", [this] { window->resize(DialogPrev::kMinWidth, window->height()); }},
    };
    for (const auto& c : cases) {
        const QSize before = window->CvPreview()->size();
        c.change();
        QCoreApplication::processEvents();
        const QSize canvas = window->CvPreview()->size();
        // If the size stayed the same, an old fit would be correct by chance and the case would
        // prove nothing.
        ASSERT_NE(canvas, before) << c.name;
        // Worked out from the canvas alone, without room for a caption. This suits a wide picture:
        // at the design size it ends at 154 + 307 = 461 of 615, far above the caption.
        const PictureFit expected = FitPicture(2080, 1230, canvas.width(), canvas.height());
        const PictureFit& fit = window->Fit();
        EXPECT_EQ(QRect(fit.l, fit.t, fit.ww, fit.hh), QRect(expected.l, expected.t, expected.ww, expected.hh))
            << c.name;
        EXPECT_TRUE(window->Caption().endsWith(QStringLiteral(" ] %1 %").arg(PicturePercent(expected))))
            << c.name << ": " << window->Caption().toStdString();
    }

    // A movie's player follows the same way.
    ASSERT_TRUE(doctest::MakeTinyMovie(path("clip.mov"), 64, 48));
    auto movie = std::make_shared<MyImageItemType>();
    movie->Chemin = framework::GetFolderItem(path("clip.mov"));
    // The movie is added by hand, so n, the last index, is raised with it.
    RizadiFichiers::MyImageFiles.push_back(movie);
    RizadiFichiers::n = 1;
    // Keeps the former setting while movies are switched on, as it is static and has to be put
    // back at the end.
    const bool movies = std::exchange(RizadiStrings::ExtMOV, true);
    window->RefreshPreview();
    window->SetListIndex(1);
    MoviePlayer* player = window->MoviePlayerPreview();
    ASSERT_TRUE(player->isVisibleTo(window));
    FloatSettings::Instance().ShowWithin(window);
    QCoreApplication::processEvents();
    const QRect centred = FitMovie(64, 48, window->CvPreview()->geometry()).player;
    // The player has the centred place of the movie plus its bar: just the bottom edge moves down
    // by the bar's height, and the movie's own area stays where FitMovie puts it.
    EXPECT_EQ(player->geometry(), centred.adjusted(0, 0, 0, MoviePlayer::BarHeight()));
    RizadiStrings::ExtMOV = movies;
}

TEST_F(MainWindow, ACaptionWiderThanThePreviewIsShownFromTheNamesStart) {
    const QString name = "2009-07-14 Plage de la Baule au coucher du soleil.jpg";
    showFolder({{"a.jpg", 300, 200}, {name, 2080, 1230}});
    // At the design width the short caption stands whole on one line.
    EXPECT_EQ(window->CaptionShown(), QStringList{window->Caption()});

    // The narrowest window (or the drawer docked beside it) narrows the preview.
    window->resize(DialogPrev::kMinWidth, window->height());
    QCoreApplication::processEvents();
    window->SetListIndex(1);
    const int canvasWidth = window->CvPreview()->width();
    // Makes sure that the caption is really too wide, as two lines are expected for that reason
    // alone.
    ASSERT_LT(canvasWidth, window->CvPreview()->fontMetrics().horizontalAdvance(window->Caption()));
    const QStringList shown = window->CaptionShown();
    // The break comes between the place in the folder and the bracket: name and (2/2) on the first
    // line, pixels, weight and percentage on the second. The beginning of a long name stays
    // readable this way.
    ASSERT_EQ(shown.size(), 2) << shown.join(" / ").toStdString();
    EXPECT_TRUE(shown.first().startsWith("2009-07-14")) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith("(2/2)")) << shown.first().toStdString();
    EXPECT_TRUE(shown.last().startsWith("[2080 x 1230 pixels - ")) << shown.last().toStdString();
    EXPECT_TRUE(shown.last().endsWith(" %")) << shown.last().toStdString();
    for (const QString& line : shown)
        EXPECT_LE(window->CvPreview()->fontMetrics().horizontalAdvance(line), canvasWidth) << line.toStdString();
    // The whole caption stays reachable: the help tag and the screen reader's description.
    EXPECT_TRUE(window->CvPreview()->toolTip().contains(name));
    EXPECT_EQ(window->CvPreview()->accessibleDescription(), window->Caption());
    EXPECT_TRUE(window->Caption().startsWith(name + " (2/2) [2080 x 1230 pixels - "));
}

TEST_F(MainWindow, ThePictureNeverRunsUnderItsCaption) {
    const QString longName = "2009-07-14 Plage de la Baule au coucher du soleil.jpg";
    struct Case {
        const char* what;
        QString name;
        int w, h;
        // Used by the last row alone, and it has to stay last: nothing in the loop widens the
        // window again.
        bool narrowest;  // the narrowest window, where a long caption takes two lines
    } cases[] = {
        {"a portrait photograph", "portrait.jpg", 1200, 1800, false},
        {"a picture as tall as the preview", "strip.png", 300, 615, false},
        {"a square picture", "square.jpg", 2000, 2000, false},
        {"a tall picture with a caption on two lines", longName, 600, 1800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.narrowest) window->resize(DialogPrev::kMinWidth, window->height());
        QCoreApplication::processEvents();
        showFolder({{c.name, c.w, c.h}});
        const QStringList lines = window->CaptionShown();
        ASSERT_FALSE(lines.isEmpty());
        if (c.narrowest) {
            EXPECT_EQ(lines.size(), 2);
        }
        // Where the canvas draws the caption's first line: its top.
        const QFontMetrics metrics = window->CvPreview()->fontMetrics();
        // The last baseline lies 10 pixels above the canvas's bottom, each further line is one
        // line spacing higher, and the ascent leads from the baseline to the top of the letters.
        // With a height of 615, an ascent of 12 and a spacing of 16, one line starts at 593 and
        // two at 577.
        const int captionTop =
            window->CvPreview()->height() - 10 - int(lines.size() - 1) * metrics.lineSpacing() - metrics.ascent();
        const PictureFit& fit = window->Fit();
        // A picture shrunk to nothing would also stay clear of the caption, so its height is
        // checked too.
        EXPECT_GT(fit.hh, 0);
        EXPECT_GE(fit.t, 0);
        EXPECT_LE(fit.t + fit.hh, captionTop) << "the picture runs under its caption";
        EXPECT_LE(fit.l + fit.ww, window->CvPreview()->width());
        EXPECT_TRUE(window->Caption().endsWith(QString(" ] %1 %").arg(PicturePercent(fit))))
            << window->Caption().toStdString();
    }
}

TEST_F(MainWindow, TheCropCutsThePictureNotItsOutline) {
    // A white picture shown at its own size: the canvas draws a black
    // outline around it, which must not reach the cut picture.
    showFolder({{"white.png", 100, 80}});
    // The picture in memory is painted white and the file left alone, so a dark pixel in the cut
    // could come from nothing but the outline drawn on the canvas.
    RizadiStrings::PicPreview.fill(Qt::white);
    window->ResizeThenRefreshPicture();
    // A copy and not a reference, since the positions below must stay those of the uncropped
    // picture. With a ratio of 1, one pixel of the canvas is one pixel of the picture.
    const PictureFit fit = window->Fit();
    ASSERT_DOUBLE_EQ(fit.dratio, 1.0);
    window->ToolbarCommand("crop");
    ASSERT_TRUE(window->Cropping());
    EXPECT_FALSE(window->CvPreview_MouseDown(fit.l - 1, fit.t, false)) << "off the picture";
    ASSERT_TRUE(window->CvPreview_MouseDown(fit.l + fit.ww + 5, fit.t + fit.hh, false) == false);
    // The band drawn with the mouse, from the far corner to past the near one.
    CvDblClk* canvas = window->CvPreview();
    // Sends real mouse events to the canvas, so its own tracking of press, move and release is
    // tested too. Qt gives a move no button of its own and tells the held ones in buttons, which
    // is why the two differ, and on release the held buttons are none.
    const auto send = [canvas](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(fit.l + fit.ww, fit.t + fit.hh), Qt::LeftButton);
    ASSERT_TRUE(canvas->pressTaken()) << "the far corner is on the picture";
    send(QEvent::MouseMove, QPoint(fit.l - 40, fit.t - 40), Qt::LeftButton);  // past the corner: kept on the picture
    EXPECT_EQ(CropRectangle({fit.l + fit.ww, fit.t + fit.hh}, {fit.l, fit.t}, fit), QRect(0, 0, 100, 80));
    // The pointer comes back inside, to 10, 20 of the picture. The band then runs from there to
    // the far corner, which leaves 100 - 10 = 90 by 80 - 20 = 60.
    send(QEvent::MouseMove, QPoint(fit.l + 10, fit.t + 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(fit.l + 10, fit.t + 20), Qt::NoButton);
    EXPECT_TRUE(RizadiStrings::Dirty) << "drawing the band marks the picture";
    // The same command ends what it began: the first call starts cropping, and the second cuts
    // along the band.
    window->ToolbarCommand("crop");
    EXPECT_FALSE(window->Cropping());
    const QImage cut = RizadiStrings::PicPreview;
    ASSERT_EQ(cut.size(), QSize(90, 60)) << "the band from the far corner to the pointer";
    // The outline would show at the edges, so the four corners and a point on the bottom edge are
    // examined. The last pixel of 90 x 60 is 89, 59.
    for (const QPoint p : {QPoint(0, 0), QPoint(89, 0), QPoint(0, 59), QPoint(89, 59), QPoint(45, 59)})
        EXPECT_EQ(cut.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

// The first cancel goes back to the file's picture but keeps the correction, and the second one
// brings it back. Dirty follows the picture on screen, while the save item stays enabled
// throughout, so it cannot be taken as a sign of unsaved work.
TEST_F(MainWindow, CancelTogglesBetweenTheFileAndTheCorrection) {
    showFolder({{"a.jpg", 40, 20}});
    window->ToolbarCommand("rotate90");
    ASSERT_EQ(RizadiStrings::PicPreview.size(), QSize(20, 40));
    window->ToolbarCommand("cancel");
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(40, 20)) << "the file's picture";
    EXPECT_FALSE(RizadiStrings::Dirty);
    EXPECT_TRUE(window->ToolbarAction("save")->isEnabled()) << "save and cancel keep their state";
    window->ToolbarCommand("cancel");
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(20, 40)) << "the correction again";
    EXPECT_TRUE(RizadiStrings::Dirty);
}

TEST_F(MainWindow, AFolderDroppedOnTheWindowBecomesThePictureFolder) {
    const QString dropped = path("dropped");
    ASSERT_TRUE(QDir().mkpath(dropped));
    ASSERT_TRUE(testsupport::makePicture(dropped + "/x.jpg", 30, 20));
    ASSERT_TRUE(testsupport::writeFile(path("note.txt"), "a file"));
    window->Event_DropObject({QUrl::fromLocalFile(path("note.txt")), QUrl::fromLocalFile(dropped)});
    EXPECT_TRUE(RizadiFichiers::SelectedFolder.IsNil()) << "only the first item counts, and a file is no folder";
    // The port writes a question as its heading, a bar and the text, which is why the whole
    // message can be compared as one string.
    EXPECT_EQ(asked, QStringList{"An error has occured (APOPDO) | " + Constantes::OpenRefusedUnknownFile() + "\n" +
                                 path("note.txt")})
        << "the user is told";
    window->Event_DropObject({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(path("note.txt"))});
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), dropped);
    // A dropped folder is read by a job, so the row is waited for and not expected at once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return window->ImageList()->rowCount() == 1; }));

    // A document dropped is read, known by its content: here a copy that
    // kept neither its ending nor its extended attributes.
    RizadiFichiers::Doc = framework::GetFolderItem(path("Trip.quillary"));
    // Written while the dropped folder is the selected one, so that folder is what the document
    // will bring back when it is read.
    RizadiFichiers::EcrireDoc();
    // Copies the bytes alone under a name without ending, which leaves the content as the one
    // thing that tells what the file is.
    ASSERT_TRUE(testsupport::writeFile(path("Trip"), testsupport::readFile(path("Trip.quillary"))));
    // Moves the program to another folder and then forgets the document, so that both values
    // checked below can have come from nothing but the dropped copy.
    showFolder({{"a.jpg", 40, 20}});
    RizadiFichiers::Doc = framework::FolderItem();
    RizadiStrings::DirtyDoc = false;
    asked.clear();
    window->Event_DropObject({QUrl::fromLocalFile(path("Trip"))});
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_EQ(RizadiFichiers::Doc.AbsolutePath(), path("Trip"));
    EXPECT_EQ(RizadiFichiers::SelectedFolder.AbsolutePath(), dropped);
    EXPECT_TRUE(testsupport::waitUntil([&] { return window->ImageList()->rowCount() == 1; }));
}

TEST_F(MainWindow, AutomaticSavingWritesEachCorrectionKeepingTheOriginalOnce) {
    RizadiStrings::AutomaticSaving = true;
    showFolder({{"p.png", 40, 20}});
    const QByteArray png = testsupport::readFile(path("p.png"));
    window->ToolbarCommand("rotate90");
    EXPECT_FALSE(RizadiStrings::Dirty);
    EXPECT_EQ(window->ShownItem()->Chemin.Name(), "p.jpg");
    EXPECT_FALSE(QFileInfo(path("p.png")).exists());
    EXPECT_EQ(testsupport::readFile(path("originals/p.png")), png);
    EXPECT_EQ(QImageReader(path("p.jpg")).size(), QSize(20, 40));
    EXPECT_EQ(window->ImageList()->index(0, 1).data().toString(), "p.jpg");
    window->ToolbarCommand("rotate90");
    // Read from the file: the second quarter turn takes 20 x 40 back to 40 x 20, so it was written
    // without a save command.
    EXPECT_EQ(QImageReader(path("p.jpg")).size(), QSize(40, 20));
    EXPECT_EQ(testsupport::readFile(path("originals/p.png")), png) << "the first original stays";
    RizadiStrings::AutomaticSaving = false;
}

// A phone's portrait photograph (stored on its side, orientation 6) is
// previewed upright; turned a quarter more and saved, it is written as it
// is then shown, its Exif block kept and saying it is upright.
TEST_F(MainWindow, APhonePhotoIsShownUprightAndSavedWithItsExif) {
    // Puts a plain a.jpg into the list first; its content is then replaced by the camera file, and
    // ChargerImage reads it again.
    showFolder({{"a.jpg", 40, 20}});
    testsupport::ExifFields exif;
    exif.orientation = 6;
    exif.make = "Phonemaker";
    // The length 6 is needed because the marker ends in two zero bytes; without it the array would
    // stop after the four letters. The picture is stored 80 x 40, and orientation 6 asks for a
    // quarter turn, hence the 40 x 80 expected in the preview.
    const QByteArray app1 = testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock(exif));
    ASSERT_TRUE(
        testsupport::writeFile(path("a.jpg"), testsupport::cameraJpeg(testsupport::cornerPicture(80, 40), {app1})));
    window->ChargerImage();
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(40, 80));
    EXPECT_EQ(testsupport::redCorner(RizadiStrings::PicPreview), 1);
    EXPECT_TRUE(window->Caption().startsWith("a.jpg (1/1) [40 x 80 pixels")) << window->Caption().toStdString();

    window->ToolbarCommand("rotate90");
    window->ToolbarCommand("save");
    QImageReader saved(path("a.jpg"));
    // Makes the reader obey the orientation as a viewer would. Had the file kept orientation 6
    // beside pixels already turned, it would be turned once more here and come out 40 x 80 instead
    // of 80 x 40.
    saved.setAutoTransform(true);
    const QImage shown = saved.read();
    EXPECT_EQ(shown.size(), QSize(80, 40));
    // The corner moves on from 1 to 2, which shows the direction of the turn; the size alone would
    // be the same for a turn the other way.
    EXPECT_EQ(testsupport::redCorner(shown), 2);
    const QList<QByteArray> blocks =
        testsupport::jpegSegmentsOf(testsupport::readFile(path("a.jpg")), 0xE1, QByteArray("Exif\0\0", 6));
    // Exactly one block: the camera's must be kept and no second one written beside it. This is
    // fatal because the first block is read next.
    ASSERT_EQ(blocks.size(), 1);
    // mid(6) skips the marker in front of the block. The maker's name shows that the camera's
    // fields outlast the save, while the orientation, tag 0x0112, has to become 1 because the
    // pixels are now stored upright.
    EXPECT_EQ(testsupport::exifText(blocks.first().mid(6), 0x010F), "Phonemaker");
    EXPECT_EQ(testsupport::exifNumber(blocks.first().mid(6), 0x0112), 1);
}

}  // namespace
