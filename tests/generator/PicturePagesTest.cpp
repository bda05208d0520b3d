// Per-picture pages with buttons, movies and sounds; the run as a real job.
#include "GenFixture.h"

#include <QProcess>
#include <QStandardPaths>

#include "generator/MakeAllHTML.h"
#include "pictures/Decorations.h"
#include "platform/MovieWriter.h"
#include "support/TestSupport.h"

namespace {

// Builds small galleries with real pictures, movies and sounds, runs the generator from start to
// finish and compares the pages with exact HTML. Most tests go through runGallery, which calls
// Event_Run directly and returns once the job has completed; one test starts the job with Run and
// waits for the scheduler. Settings and button images are global, so they are assigned before a
// run, and a test with several runs adds to what the previous one used. Reports and notices
// collected by the fixture show what the user would be told.
class PicturePagesTest : public gentest::GeneratorTest {
protected:
    std::shared_ptr<MakeAllHTML> runGallery()
    {
        auto job = std::make_shared<MakeAllHTML>();
        job->MyImagesFolder = folder();
        job->Event_Run();
        // Google Test's ASSERT macros return without a value, so they cannot be used in a function
        // that returns the job. A failed run is therefore recorded and the test goes on.
        EXPECT_TRUE(job->Completed);
        return job;
    }
    void SetUp() override
    {
        gentest::GeneratorTest::SetUp();
        // Set after the base fixture's own setup so that this value stands. The pages below are
        // expected to show the pictures at their original size.
        RizadiStrings::ResizeImagesWhileAll = false;
    }
};

// The same three pictures are run three times with more settings each time. The checks take the
// first, middle and last page in turn, since a page at either end lacks one neighbour.
TEST_F(PicturePagesTest, ArrowButtonsAndHomeButton)
{
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 8, 6));
    ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 8, 6));
    ASSERT_TRUE(testsupport::makePicture(path("c.jpg"), 8, 6));
    // The set's folder name becomes part of the copied file's name: next.jpg from the set "Blue"
    // is written as files/Bluenext.jpg.
    const QString set = pictures::sharedResourcesFolder() + QStringLiteral("/NextPrevious/Blue");
    ASSERT_TRUE(QDir().mkpath(set));
    ASSERT_TRUE(testsupport::makePicture(set + QStringLiteral("/previous.jpg"), 20, 10));
    ASSERT_TRUE(testsupport::makePicture(set + QStringLiteral("/next.jpg"), 20, 10));
    RizadiFichiers::NextPreviousName = QStringLiteral("Blue");
    // The images in memory have the same 20x10 size as the files, so the expected width and height
    // hold whichever of them is measured.
    RizadiFichiers::PreviousPicture = QImage(20, 10, QImage::Format_RGB32);
    RizadiFichiers::NextPicture = QImage(20, 10, QImage::Format_RGB32);
    runGallery();
    // First item: next button, then the text link to the index on the second row.
    EXPECT_TRUE(read(QStringLiteral("html/a.html"))
                    .contains("\n<P><A HREF=\"b.html\" title=\"Next\"><IMG width=\"20\" height=\"10\" "
                              "SRC=\"../files/Bluenext.jpg\" border=\"0\" alt=\"Next\"></A><br>"
                              "<A HREF=\"../index.html\" title=\"index\">index</A> </P>\n"))
        << read(QStringLiteral("html/a.html")).constData();

    // Arrows and home button: buttons only.
    RizadiFichiers::HomeName = QStringLiteral("home.png");
    // With a picture for all three links the text row has nothing left to show, but its line break
    // is still written before the closing tag.
    RizadiFichiers::HomePicture = QImage(16, 16, QImage::Format_RGB32);
    runGallery();
    EXPECT_TRUE(read(QStringLiteral("html/b.html"))
                    .contains("\n<P><A HREF=\"a.html\" title=\"Previous\"><IMG width=\"20\" height=\"10\" "
                              "SRC=\"../files/Blueprevious.jpg\" border=\"0\" alt=\"Previous\"></A> "
                              "<A HREF=\"../index.html\" title=\"index\"><IMG width=\"16\" height=\"16\" "
                              "SRC=\"../files/home.png\" border=\"0\" alt=\"index\"></A> "
                              "<A HREF=\"c.html\" title=\"Next\"><IMG width=\"20\" height=\"10\" "
                              "SRC=\"../files/Bluenext.jpg\" border=\"0\" alt=\"Next\"></A><br></P>\n"))
        << read(QStringLiteral("html/b.html")).constData();

    // Text links as well, on the second row.
    RizadiHTML::InsertTextWhenNoImage = false;
    runGallery();
    // The last page has no Next link, neither as a button nor as text. The text row now repeats
    // links that already have buttons.
    EXPECT_TRUE(read(QStringLiteral("html/c.html"))
                    .contains("<br><A HREF=\"b.html\" title=\"Previous\">Previous</A> "
                              "<A HREF=\"../index.html\" title=\"index\">index</A> </P>\n"))
        << read(QStringLiteral("html/c.html")).constData();
    // The button images are global, so they are emptied here to keep them out of the tests that
    // follow.
    RizadiFichiers::PreviousPicture = RizadiFichiers::NextPicture = RizadiFichiers::HomePicture = QImage();
}

// A real movie of `seconds` one-second frames, `width` x `height`.
bool makeMovie(const QString& path, int width, int height, int seconds)
{
    platform::MovieWriter writer;
    platform::MovieFormat format;
    format.width = width;
    format.height = height;
    // At one frame per second the number of frames is also the length in seconds: five calls to
    // Append make a five-second movie.
    format.framesPerSecond = 1;
    format.codec = platform::MovieCodec::Mpeg4;
    if (!writer.Open(path, format))
        return false;
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    for (int i = 0; i < seconds; ++i)
        if (!writer.Append(frame))
            return false;
    // A movie counts as made only if Finish succeeds, so its result is passed on to the caller.
    return writer.Finish();
}

TEST_F(PicturePagesTest, MovieGetsThePlayerLineAndNoCaption)
{
    ASSERT_TRUE(makeMovie(path("m.mov"), 32, 24, 5));
    // A movie that cannot be opened has nothing to show: it gets no page.
    ASSERT_TRUE(testsupport::writeFile(path("not really.mov"), "not really a movie"));
    // The delay differs from the movie's own timing, so the refresh time checked below cannot come
    // from this setting by chance.
    RizadiStrings::HTMLSlideShowDelay = 11;
    auto job = runGallery();
    ASSERT_EQ(job->z, 0);
    // The three players are nested as fallbacks: a browser that cannot use OBJECT shows the video
    // element inside it, and one without that falls back to EMBED. The size is repeated in each
    // because only one of them is used.
    const QByteArray movieLine =
        "<P><OBJECT CODEBASE=\"http://www.apple.com/qtactivex/qtplugin.cab\" "
        "CLASSID=\"clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B\" width=\"32\" height=\"24\">"
        "<PARAM name=\"SRC\" value=\"../m.mov\"><PARAM name=\"CONTROLLER\" value=\"true\">"
        "<PARAM name=\"scale\" value=\"Aspect\"><PARAM name=\"AUTOPLAY\" value=\"true\">"
        "<PARAM name=\"border\" value=\"0\"><PARAM name=\"target\" value=\"myself\"><PARAM name=\"href\">"
        "<video src=\"../m.mov\" width=\"32\" height=\"24\" controls>"
        "<EMBED height=\"24\" autoplay=\"false\" target=\"myself\" bgcolor=\"#000000\" controller=\"true\" "
        "scale=\"Aspect\" pluginspage=\"http://www.apple.com/quicktime/download/\" width=\"32\" border=\"1\" "
        "src=\"../m.mov\"></EMBED></video></OBJECT></P><A name=\"NOFOCUS\"></A>\n";
    const QByteArray page = read(QStringLiteral("html/m.html"));
    // The newline in front, with the one that ends the expected text, proves that the player
    // stands on a line of its own.
    EXPECT_TRUE(page.contains("\n" + movieLine)) << page.constData();
    EXPECT_FALSE(page.contains("<br>m.html"));
    EXPECT_FALSE(QFileInfo::exists(path("html/not really.html")));
    // The slideshow page plays at once, for the movie's 5 s times 1.3.
    const QByteArray slide = read(QStringLiteral("html/Slideshow0.html"));
    // On the slideshow page both the EMBED and the video tag start by themselves, while the video
    // on the ordinary page waits for its controls.
    EXPECT_TRUE(slide.contains("autoplay=\"true\" target=\"myself\"")) << slide.constData();
    EXPECT_TRUE(slide.contains("<video src=\"../m.mov\" width=\"32\" height=\"24\" controls autoplay>"));
    // 6.5 seconds is cut to 6, not rounded up. This is the only slide, so the refresh leads back
    // to the index.
    EXPECT_TRUE(slide.contains("content=\"6;URL=../index.html\"")) << slide.constData();
    // The file that is no movie accounts for the single report, which names it. The real movie
    // adds none.
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("(MKALHT)|")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("not really.mov"))) << port.reports[0].toStdString();
}

TEST_F(PicturePagesTest, MovieSlideshowPageLastsThirtyPercentLongerThanItsMovie)
{
    // A five-second movie of 64x48 coded pixels shown twice as wide.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // The movie writer above takes no pixel shape, so this test depends on an outside program and
    // is skipped where that is not installed.
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "no ffmpeg to make the test movie";
    QProcess p;
    // The source gives 64x48 pixels at 10 frames per second for 5 seconds. The setsar filter marks
    // its pixels as twice as wide as high, which changes the shown size but not the stored one.
    p.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "color=c=blue:s=64x48:r=10:d=5", "-vf", "setsar=2/1", "-c:v", "mpeg4", "-pix_fmt", "yuv420p",
                     path("clip.mov")});
    // The exit code means something only once the process has ended, so the wait is tested first
    // and a timeout fails the test.
    ASSERT_TRUE(p.waitForFinished(testsupport::kPatienceMs) && p.exitCode() == 0);
    RizadiStrings::MakeSlideshow = true;
    RizadiStrings::HTMLSlideShowDelay = 11;
    auto job = runGallery();
    ASSERT_EQ(job->z, 0);
    // The width is the one shown, 64 times 2 is 128, while the height stays at 48. The page has to
    // use the same pair or the picture would look squeezed.
    EXPECT_EQ(job->MyImgFiles[0]->Width, 128);
    EXPECT_EQ(job->MyImgFiles[0]->Height, 48);
    const QByteArray slide = read(QStringLiteral("html/Slideshow0.html"));
    // 5 s times 1.3 is 6.5 s: the page moves on after 6 s, not after the 20 s of the delay setting.
    EXPECT_TRUE(slide.contains("content=\"6;URL=../index.html\"")) << slide.constData();
    EXPECT_TRUE(slide.contains("<video src=\"../clip.mov\" width=\"128\" height=\"48\" controls autoplay>"))
        << slide.constData();
}

TEST_F(PicturePagesTest, SoundBlockInsideThePictureLink)
{
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 64, 48));
    // The sound is matched to the picture by its base name. Four bytes are enough, because the
    // expected block needs nothing from inside the file.
    ASSERT_TRUE(testsupport::writeFile(path("a.wav"), "RIFF"));
    // With all four caption parts off, nothing comes between the picture and the player, so the
    // whole paragraph can be compared as one string.
    RizadiHTML::ImagesAndTextsInImage = false;
    RizadiHTML::ImagesDimensionsInImage = false;
    RizadiHTML::FilesSizesInImage = false;
    RizadiHTML::PutDescriptionInImage = false;
    RizadiHTML::ImagesInHTML = 1;
    runGallery();
    // The picture's link is closed before the player and opened again, empty, after it, so clicks
    // on the controls do not follow the link. The player takes the picture's width of 64 and is 16
    // high; the audio tag carries no size.
    const QByteArray expected =
        "<P><A HREF=\"../index.html\" title=\" \"><IMG width=\"64\" height=\"48\" SRC=\"../a.jpg\" border=\"1\">"
        "</A><br><OBJECT CODEBASE=\"http://www.apple.com/qtactivex/qtplugin.cab\" "
        "CLASSID=\"clsid:02BF25D5-8C17-4B23-BC80-D3488ABDDC6B\" width=\"64\" height=\"16\">"
        "<PARAM name=\"SRC\" value=\"../a.wav\"><PARAM name=\"CONTROLLER\" value=\"true\">"
        "<PARAM name=\"scale\" value=\"Aspect\"><PARAM name=\"AUTOPLAY\" value=\"true\">"
        "<PARAM name=\"border\" value=\"0\"><PARAM name=\"target\" value=\"myself\"><PARAM name=\"href\">"
        "<audio src=\"../a.wav\" controls>"
        "<EMBED height=\"16\" autoplay=\"false\" target=\"myself\" bgcolor=\"#000000\" controller=\"true\" "
        "scale=\"Aspect\" pluginspage=\"http://www.apple.com/quicktime/download/\" width=\"64\" border=\"1\" "
        "src=\"../a.wav\"></EMBED></audio></OBJECT><A HREF=\"../index.html\" title=\" \"></A></P>\n";
    const QByteArray page = read(QStringLiteral("html/a.html"));
    EXPECT_TRUE(page.contains(expected)) << page.constData();
}

TEST_F(PicturePagesTest, RunsAsACooperativeJob)
{
    // The widths run from 40 to 45, so all six pictures exceed the limit of 20 set below and have
    // to be scaled.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(testsupport::makePicture(path(QStringLiteral("p%1.jpg").arg(i)), 40 + i, 30));
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 20;
    auto job = std::make_shared<MakeAllHTML>();
    job->MyImagesFolder = folder();
    // A weak pointer lets the test follow the job without keeping it alive, so the test depends on
    // the scheduler holding it.
    std::weak_ptr<MakeAllHTML> watch = job;
    bool done = false;
    // Run only starts the job, unlike the direct Event_Run of the other tests, so nothing may be
    // checked before the wait below.
    job->Run();
    job.reset();  // the scheduler keeps it alive
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto j = watch.lock();
        // A job that is already gone counts as done. The test also waits until no thread is
        // active, so that none is still working when the fixture is taken down.
        done = !j || j->Completed;
        return done && !framework::Thread::ActiveCount();
    }));
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
    const QByteArray page = read(QStringLiteral("html/p5.html"));
    // 45x30 scaled to a width of 20 gives a height of 13.3, written as 13.
    EXPECT_TRUE(page.contains("<IMG width=\"20\" height=\"13\" SRC=\"../p5.jpg\"")) << page.constData();
    // The resized picture takes the old name in the gallery, and the full-size one is kept under
    // originals.
    EXPECT_TRUE(QFileInfo(path("originals/p5.jpg")).isFile());
}

TEST_F(PicturePagesTest, UsersFileUnderAPageNameGoesToTheTrashNotLost)
{
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 8, 6));
    ASSERT_TRUE(QDir().mkpath(path("html")));
    // This text has no generator line, while the page that replaces it does, which is how the next
    // check tells them apart.
    ASSERT_TRUE(testsupport::writeFile(path("html/a.html"), "my own notes"));
    runGallery();
    EXPECT_TRUE(read(QStringLiteral("html/a.html")).contains("<META name=\"generator\" content=\"Quillary\">"));
    const QString trash = framework::SpecialFolder::Trash().AbsolutePath();
    // The user's file must arrive in the trash with its name and its bytes unchanged.
    EXPECT_EQ(testsupport::readFile(trash + QStringLiteral("/a.html")), QByteArray("my own notes"));
    // The report says where it went.
    ASSERT_EQ(port.reports.size(), 1);
    // The report ends with a line giving the old and the new path. Both go to arg in one call, so
    // a percent sign in the first path is not taken for a placeholder.
    EXPECT_TRUE(port.reports[0].endsWith(
        QStringLiteral("\n%1: now %2").arg(path(QStringLiteral("html/a.html")), trash + QStringLiteral("/a.html"))))
        << port.reports[0].toStdString();

    // Our own page of an earlier run is replaced in place, not trashed again.
    ASSERT_TRUE(QFile::remove(trash + QStringLiteral("/a.html")));
    // The report of the first run is cleared as well, so whatever turns up after this point
    // belongs to the second run.
    port.reports.clear();
    runGallery();
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/a.html")));
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
}

}  // namespace
