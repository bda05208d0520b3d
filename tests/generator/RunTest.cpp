// The generation run: relative links, item list, measurements, page count,
// folders, and what the run leaves behind.
#include "GenFixture.h"

#include "generator/DescriptionsFile.h"
#include "generator/GeneratorSupport.h"
#include "generator/MakeAllHTML.h"
#include "generator/RizadiHTML.h"
#include "pictures/PictureWork.h"
#include "pictures/RizadiFichiersPictures.h"
#include "plist/HostileLists.h"
#include "support/PhotoFixture.h"

#include <QImageReader>

using framework::FolderItem;

namespace {

// Builds small picture folders in a temporary place, makes sites from them and checks the job's
// fields, the reports and notices collected by the fixture, and the files on disk. Settings live
// in static members of RizadiStrings, RizadiHTML and RizadiFichiers, so a test sets them before it
// starts the job. job() points a job at the fixture's folder and run() starts it. When that folder
// is also RizadiFichiers::SelectedFolder the items come from the document's records, otherwise
// from a listing of the folder. A few tests call the size, link and text rules directly, with no
// run.
class RunTest : public gentest::GeneratorTest {
protected:
    // A generation job with nothing run yet.
    std::shared_ptr<MakeAllHTML> job() {
        auto j = std::make_shared<MakeAllHTML>();
        j->MyImagesFolder = folder();
        return j;
    }
    void run(MakeAllHTML& j) { j.Event_Run(); }
};

// A link climbs one ../ for each folder left behind and then goes down by name. From
// Disk/Sites/gallery to Disk/Pics/html the shared part is Disk, so gallery and Sites are left and
// the link is ../../Pics/html/.
TEST_F(RunTest, DifFoldTable) {
    const QString root = tmp.path();
    // The slash that ends a link depends on what is on disk, so these folders must exist before
    // the rows are tried. Disk/Pics/html is a folder and gets the slash; Disk/Pics/originals is
    // not made here, and its link comes back as ../originals without one.
    for (const char* d : {"Disk/Pics/html", "Disk/Pics/files", "Disk/Pics/mini", "Disk/Sites/gallery", "Disk/Pic",
                          "Disk/Pics/a b#%", "Disk/PICS"})
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(d)));
    ASSERT_TRUE(testsupport::writeFile(root + QStringLiteral("/Disk/Pics/photo.jpg"), "x"));
    ASSERT_TRUE(testsupport::writeFile(root + QStringLiteral("/Disk/Pics/mini/photo.jpg"), "x"));
    struct Row {
        const char* from;
        const char* to;
        const char* out;
    };
    // Disk/Pic and Disk/Pics have their first letters in common but no folder below Disk. Paths
    // have to be compared name by name: a comparison by characters would take Disk/Pic as the
    // shared part and lose the step up.
    const Row rows[] = {
        {"Disk/Pics", "Disk/Pics/html", "html/"},
        {"Disk/Pics/html", "Disk/Pics", "../"},
        {"Disk/Pics", "Disk/Pics", ""},
        {"Disk/Pics/html", "Disk/Pics/files", "../files/"},
        {"Disk/Pics/html", "Disk/Pics/photo.jpg", "../photo.jpg"},
        {"Disk/Pics", "Disk/Pics/mini/photo.jpg", "mini/photo.jpg"},
        {"Disk/Pics", "Disk/Pics/photo.jpg", "photo.jpg"},
        {"Disk/Sites/gallery", "Disk/Pics/html", "../../Pics/html/"},
        {"Disk/Pics/html", "Disk/Pics/originals", "../originals"},
        // Names differing in case are different folders here.
        {"Disk/PICS", "Disk/Pics/html", "../Pics/html/"},
        {"Disk/Pic", "Disk/Pics", "../Pics/"},
        // A file as `from` counts from its folder.
        {"Disk/Pics/photo.jpg", "Disk/Pics/html", "html/"},
        // Nothing is escaped here.
        {"Disk/Pics/html", "Disk/Pics/a b#%", "../a b#%/"},
    };
    MakeAllHTML j;
    for (const Row& r : rows) {
        const FolderItem from(root + QLatin1Char('/') + QLatin1String(r.from));
        const FolderItem to(root + QLatin1Char('/') + QLatin1String(r.to));
        EXPECT_EQ(j.DifFold(from, to), QString::fromLatin1(r.out)) << r.from << " -> " << r.to;
    }
    // An item without a path gives no place to count from, so the call throws. An empty link would
    // be wrong here, because that is the answer for two equal folders.
    EXPECT_THROW(j.DifFold(FolderItem(), FolderItem(root)), framework::NilObjectException);
}

// Mode 0 fixes the width, 1 the height, 2 the longest side, and 3 takes t as a percentage. For 640
// x 480 and t = 100, mode 0 gives a height of 100 * 480 / 640 = 75, and mode 1 a width of 133.3,
// cut to 133. Mode 2 leaves 50 x 40 as it is, both sides being below 100.
TEST_F(RunTest, ThumbnailSizeRules) {
    struct Row {
        int mode, t, w, h, wm, hm;
    };
    // Fractions are dropped, so 3 percent of 640 x 480, which is 19.2 x 14.4, gives 19 x 14. For
    // 3000 x 20 at width 100 the height would be 0.67 and drop to 0; it is raised to 1. Zero comes
    // out only where the source itself is 0 x 0.
    const Row rows[] = {
        {0, 100, 640, 480, 100, 75},
        {1, 100, 640, 480, 133, 100},
        {2, 100, 480, 640, 75, 100},
        {2, 100, 100, 100, 100, 100},
        {2, 100, 50, 40, 50, 40},
        {3, 25, 640, 480, 160, 120},
        {3, 3, 640, 480, 19, 14},
        {2, 100, 640, 480, 100, 75},
        {7, 100, 640, 480, -1, -1},
        // An item that cannot be opened has no thumbnail: 0 x 0.
        {0, 100, 0, 0, 0, 0},
        {1, 100, 0, 0, 0, 0},
        {2, 100, 0, 0, 0, 0},
        // The size of the thumbnail file: a side never drops to nothing.
        {0, 100, 3000, 20, 100, 1},
        {3, 10, 5, 5, 1, 1},
        {2, 100, 20, 3000, 1, 100},
    };
    for (const Row& r : rows) {
        // Both outputs start at -1, a value no known mode gives. The row with mode 7 expects it
        // back, which shows that an unknown mode leaves the caller's variables untouched, so a
        // caller must set them first.
        qint32 wm = -1, hm = -1;
        generator::ThumbnailSize(r.mode, r.t, r.w, r.h, wm, hm);
        EXPECT_EQ(wm, r.wm) << r.mode << " " << r.w << "x" << r.h;
        EXPECT_EQ(hm, r.hm) << r.mode << " " << r.w << "x" << r.h;
    }
}

// A site that resizes its pictures (longest side 512) shows thumbnails made
// before the resize (longest side 150), from the originals: the index
// pages and the document's records give the size of each thumbnail file,
// the picture and slideshow pages the size of each resized picture. The
// sizes are worked out by hand from the size rule (fractions dropped); a
// thumbnail's size worked out from the resized picture instead would drop
// a pixel more in some rows (a 3:2 picture's 512 x 341 gives 150 x 99).
TEST_F(RunTest, PagesGiveTheSizesOfTheThumbnailAndPictureFilesTheyShow) {
    RizadiStrings::ResizeImagesWhileAll = true;
    RizadiStrings::TailleAll = 512;
    RizadiStrings::Size4Pics = pictures::LongestSide;
    RizadiStrings::Taille = 150;
    RizadiStrings::Size4Thumbs = pictures::LongestSide;
    RizadiStrings::CreaMin = true;
    struct Row {
        const char* name;
        int w, h;            // the picture
        int thumbW, thumbH;  // its thumbnail, made from it
        int sizedW, sizedH;  // the picture resized
    };
    const Row rows[] = {
        {"threetwo", 600, 400, 150, 100, 512, 341},   // 150*400/600 = 100; 512*400/600 = 341.3
        {"twothree", 400, 600, 100, 150, 341, 512},   // the same, standing
        {"fourthree", 640, 480, 150, 112, 512, 384},  // 112.5
        {"square", 600, 600, 150, 150, 512, 512},     // both sides alike
        {"panorama", 1300, 400, 150, 46, 512, 157},   // 46.2; 157.5
        {"tiny", 120, 80, 120, 80, 120, 80},          // smaller than both sizes: kept
        {"oddup", 700, 467, 150, 100, 512, 341},      // 100.07; 341.6
        {"odddown", 1001, 667, 150, 99, 512, 341},    // 99.95; 341.2
    };
    // Selecting the folder under test makes the run use the records added below. The last loop
    // depends on this, since it reads the thumbnail sizes back from those records.
    RizadiFichiers::SelectedFolder = folder();
    RizadiFichiers::FilesFolderItem = FolderItem(path("files"));
    ASSERT_TRUE(QDir().mkpath(path("mini")));
    for (const Row& r : rows) {
        const QString name = QLatin1String(r.name) + QStringLiteral(".jpg");
        ASSERT_TRUE(testsupport::makePicture(path(name), r.w, r.h));
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = FolderItem(path(name));
        item->Checked = true;
        RizadiFichiers::MyImageFiles.push_back(item);
        // The thumbnail as the thumbnail job makes it, before the site.
        RizadiFichiers::CreateOneMini(RizadiFichiers::TheMini(item->Chemin), item->Chemin, RizadiFichiers::ImageQuality,
                                      RizadiStrings::Taille, RizadiStrings::Size4Thumbs);
    }
    // n is the index of the last record and not their number: the 8 rows give 7.
    RizadiFichiers::n = qint32(std::size(rows)) - 1;
    auto j = job();
    run(*j);
    ASSERT_TRUE(j->Completed);
    const QString index = QString::fromLatin1(read(QStringLiteral("index.html")));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        const QString mini = QLatin1String(r.name) + QStringLiteral("small.jpg");
        // The thumbnail of threetwo.jpg is mini/threetwosmall.jpg. Its size is read from the file
        // itself, so a run that made the thumbnails again from the resized pictures would fail
        // here with 150 x 99.
        EXPECT_EQ(QImageReader(path(QStringLiteral("mini/") + mini)).size(), QSize(r.thumbW, r.thumbH));
        EXPECT_EQ(QImageReader(path(QLatin1String(r.name) + QStringLiteral(".jpg"))).size(), QSize(r.sizedW, r.sizedH));
        EXPECT_TRUE(index.contains(
            QStringLiteral("<IMG width=\"%1\" height=\"%2\" SRC=\"mini/%3\"").arg(r.thumbW).arg(r.thumbH).arg(mini)))
            << index.toStdString();
        // What the document stores of the thumbnail ("wdmn", "htmn").
        EXPECT_EQ(RizadiFichiers::MyImageFiles[i]->WidthMini, r.thumbW);
        EXPECT_EQ(RizadiFichiers::MyImageFiles[i]->HeightMini, r.thumbH);
        // The picture page and the slideshow page both show the resized file, so both must carry
        // this pair: 512 x 341 for threetwo, neither its first size nor that of its thumbnail.
        const QString sized = QStringLiteral("width=\"%1\" height=\"%2\"").arg(r.sizedW).arg(r.sizedH);
        const QString page = QString::fromLatin1(read(QStringLiteral("html/%1.html").arg(QLatin1String(r.name))));
        EXPECT_TRUE(page.contains(sized)) << page.toStdString();
        // The name of a slideshow page is built from the item's index and the last index, so it
        // can be asked for only once the run has set z.
        const QString slide =
            QString::fromLatin1(read(QStringLiteral("html/") + RizadiHTML::NewNameSlideshowHTML(qint32(i), j->z)));
        EXPECT_TRUE(slide.contains(sized)) << slide.toStdString();
    }
    EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
}

// The settings 0, 3 and 10 come back as seconds unchanged, but 11 and 12 are codes for 20 and 30,
// so the setting must pass through this function before it is used as a time. A movie's period is
// 1.3 times its length: 10.0 gives 13.
TEST_F(RunTest, SlideshowDelayRows) {
    EXPECT_EQ(generator::SlideshowDelaySeconds(0), 0);
    EXPECT_EQ(generator::SlideshowDelaySeconds(3), 3);
    EXPECT_EQ(generator::SlideshowDelaySeconds(10), 10);
    EXPECT_EQ(generator::SlideshowDelaySeconds(11), 20);
    EXPECT_EQ(generator::SlideshowDelaySeconds(12), 30);
    EXPECT_EQ(generator::MoviePeriodSeconds(2.0), 2);  // 2.6 s drops its fraction
    EXPECT_EQ(generator::MoviePeriodSeconds(10.0), 13);
}

// The descriptions of a folder that is not the document's, from a file cut
// short after any of its lines: those before the cut, and a report.
TEST_F(RunTest, DescriptionsFileCutShortGivesTheDescriptionsBeforeTheCut) {
    const QList<QByteArray> lines = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<plist version=\"1.0\">",
        "<dict>",
        "\t<key>a.jpg</key>",
        "\t<string>Alpha</string>",  // lines 4 and 5
        "\t<key>b.jpg</key>",
        "\t<string>Bravo</string>",  // lines 6 and 7
        "</dict>",
        "</plist>",
    };
    // The first cut leaves the dictionary just opened. With 4 lines the key a.jpg stands without
    // its string, so there is no description yet; the fifth line supplies it. With 8 lines both
    // descriptions are in and the dictionary is closed, but the closing plist tag is missing, and
    // that still counts as cut short.
    for (int kept = 3; kept <= 8; ++kept) {
        SCOPED_TRACE(kept);
        ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"),
                                           QList<QByteArray>(lines.mid(0, kept)).join('\n') + '\n'));
        // A new object for each cut, so that nothing loaded in an earlier round can answer for
        // this one.
        generator::Descriptions descriptions;
        descriptions.Load(path("descriptions.plist"));
        EXPECT_EQ(descriptions.DescriptionOf(QStringLiteral("a.jpg")), kept >= 5 ? QStringLiteral("Alpha") : QString());
        EXPECT_EQ(descriptions.DescriptionOf(QStringLiteral("b.jpg")), kept >= 7 ? QStringLiteral("Bravo") : QString());
        EXPECT_TRUE(descriptions.Report().contains(QStringLiteral("cut short")));
    }
    // The whole file is the counterpart of the loop: a Load that reported every file as cut short
    // would pass the loop and fail here.
    generator::Descriptions whole;
    ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"), lines.join('\n') + '\n'));
    whole.Load(path("descriptions.plist"));
    EXPECT_EQ(whole.DescriptionOf(QStringLiteral("b.jpg")), QStringLiteral("Bravo"));
    EXPECT_TRUE(whole.Report().isEmpty());
}

// Forty thousand dictionaries one inside the other in the descriptions file:
// the run reports the file once and makes the site without its descriptions.
TEST_F(RunTest, DescriptionsNestedBeyondTheCapAreReportedAndTheSiteIsMade) {
    RizadiStrings::ResizeImagesWhileAll = false;
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 64, 48));
    ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 64, 48));
    const QByteArray bytes = plisttest::NestedDictionaries(40000);
    ASSERT_TRUE(testsupport::writeFile(path("descriptions.plist"), bytes));
    auto j = job();
    run(*j);
    // z is the index of the last item, so 1 means that both pictures are in the site.
    ASSERT_EQ(j->z, 1);
    EXPECT_EQ(j->MyImgFiles[0]->Description, QString());
    EXPECT_EQ(j->MyImgFiles[1]->Description, QString());
    // Two items are left without a description, yet there is one report: it is about the file, not
    // about each picture that looked for a text in it.
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MKALHT")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("Nested more than 512 levels deep")));
    EXPECT_TRUE(j->Completed);
    EXPECT_TRUE(QFileInfo(path("html/a.html")).isFile());
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
    // The refused file stays byte for byte as it was. Writing it anew from what was read would
    // lose whatever it holds.
    EXPECT_EQ(read("descriptions.plist"), bytes);
}

// No folder is selected in this test, so the run lists the picture folder. Five files are in it,
// and two of them become items.
TEST_F(RunTest, FolderCaseItemsDescriptionsAndMeasures) {
    RizadiStrings::ResizeImagesWhileAll = false;
    ASSERT_TRUE(testsupport::makePicture(path("b.jpg"), 640, 480));
    ASSERT_TRUE(testsupport::makePicture(path("A.png"), 30, 60));
    ASSERT_TRUE(testsupport::writeFile(path("broken.jpg"), "not a picture"));
    ASSERT_TRUE(testsupport::writeFile(path("notes.txt"), "text"));
    // The key b.jpgcheck begins with the name of the picture. The lookup has to match the whole
    // key, or the text "false" could end up as the description of b.jpg.
    ASSERT_TRUE(
        testsupport::writeFile(path("descriptions.plist"),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                               "<key>b.jpg</key><string>Sunset</string>\n<key>b.jpgcheck</key><string>false</string>\n"
                               "</dict>\n</plist>\n"));
    auto j = job();
    run(*j);
    // The file that cannot be read as a picture is left out of the site.
    ASSERT_EQ(j->z, 1);
    EXPECT_EQ(j->MyImgFiles.size(), 2u);
    EXPECT_EQ(j->MyImgFiles[0]->Chemin.Name(), QStringLiteral("A.png"));
    EXPECT_EQ(j->MyImgFiles[1]->Chemin.Name(), QStringLiteral("b.jpg"));
    EXPECT_EQ(j->MyImgFiles[1]->Description, QStringLiteral("Sunset"));
    EXPECT_EQ(j->MyImgFiles[0]->Description, QString());
    EXPECT_EQ(j->MyImgFiles[1]->Width, 640);
    // With the longest side at 100, the height of b.jpg is 480 * 100 / 640 = 75.
    EXPECT_EQ(j->MyImgFiles[1]->HeightMini, 75);
    EXPECT_EQ(j->MyImgFiles[0]->WidthMini, 30);  // smaller than the thumbnail size: kept
    EXPECT_FALSE(j->MyImgFiles[0]->Size.isEmpty());
    // Both maxima come from b.jpg, A.png being only 30 x 60. A picture that was left out adds
    // nothing to them.
    EXPECT_EQ(j->MaxWidth, 640);
    EXPECT_EQ(j->MaxHeight, 480);
    EXPECT_EQ(j->NumberPages, 1);
    // A site with a single index page has no page number, so the text is empty and not "1".
    EXPECT_EQ(j->PageNum, QString());
    EXPECT_EQ(j->Dif_HTMLF_IdxF, QStringLiteral("../"));
    EXPECT_EQ(j->Dif_IdxF_HTMLF, QStringLiteral("html/"));
    EXPECT_EQ(j->Dif_HTMLF_ImgF, QStringLiteral("../"));
    EXPECT_EQ(j->Dif_IdxF_PictF, QStringLiteral("files/"));  // linked as a folder before it exists
    // The slash is there although this test makes no originals folder. DifFold alone gives
    // ../originals for a folder that does not exist, and a file name added to that would run into
    // the folder's name.
    EXPECT_EQ(j->Dif_HTMLF_OrigF, QStringLiteral("../originals/"));
    EXPECT_TRUE(QFileInfo(path("html")).isDir());
    EXPECT_TRUE(QFileInfo(path("html/b.html")).isFile());
    // Slideshow pages are numbered from 0, so two items end at Slideshow1. A Slideshow2 would mean
    // that broken.jpg had kept a place in the list.
    EXPECT_TRUE(QFileInfo(path("html/Slideshow1.html")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("html/broken.html")));
    EXPECT_FALSE(QFileInfo::exists(path("html/Slideshow2.html")));
    EXPECT_FALSE(read(QStringLiteral("index.html")).contains("broken"));
    EXPECT_TRUE(j->Completed);
    // A file left out has no page: the run does not say every page was made.
    EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
    EXPECT_TRUE(port.toolbar.filter(QStringLiteral(".maintoolbar.step3=1")).size() == 1)
        << port.toolbar.join(',').toStdString();
    // Not the document's folder: the document's first page is left alone.
    EXPECT_TRUE(RizadiFichiers::index.IsNil());
    // One report says which file was left out.
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    // The bar parts the heading, which ends in the code, from the text of the report. A text file
    // is passed over in silence; a file with a picture's name that cannot be read is worth a
    // report.
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("(MKALHT)|")));
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("broken.jpg")));
    EXPECT_FALSE(port.reports[0].contains(QStringLiteral("notes.txt")));
}

TEST_F(RunTest, AFileTheSystemWillNotLetBeReadIsLeftOutWithTheSystemsReason) {
    // Permission bits do not hold back a superuser, so what this test can show depends on who runs
    // it. When the helper answers true, nothing more is done here.
    if (testsupport::ranWherePermissionsBind()) return;
    RizadiStrings::ResizeImagesWhileAll = false;
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 64, 48));
    ASSERT_TRUE(testsupport::makePicture(path("locked.jpg"), 64, 48));
    ASSERT_TRUE(testsupport::writeFile(path("broken.jpg"), "not a picture"));
    // Only the right to read is taken away. The file still shows up in the folder listing, so the
    // failure comes when it is opened.
    ASSERT_TRUE(QFile::setPermissions(path("locked.jpg"), QFileDevice::WriteOwner));
    auto j = job();
    run(*j);
    // The right to read comes back before any further ASSERT, because a failed ASSERT leaves the
    // test at once and the file would stay locked.
    ASSERT_TRUE(QFile::setPermissions(path("locked.jpg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(j->Completed);
    ASSERT_EQ(j->z, 0);
    EXPECT_EQ(j->MyImgFiles[0]->Chemin.Name(), QStringLiteral("a.jpg"));
    EXPECT_TRUE(QFileInfo(path("html/a.html")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path("html/locked.html")));
    // Both files left out share one report, with a sentence for each cause.
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join('\n').toStdString();
    const QString report = port.reports[0];
    // The picture that is no picture is told apart from the one the system
    // refused, and the refusal gives the system's own reason.
    EXPECT_TRUE(report.contains(QStringLiteral("cannot be read as pictures or movies and were left out: broken.jpg.")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("could not be read and were left out: locked.jpg (\"%1\" cannot be "
                                               "read: Permission denied).")
                                    .arg(path("locked.jpg"))))
        << report.toStdString();
    EXPECT_FALSE(notices.contains(QStringLiteral("Make all completed")));
}

TEST_F(RunTest, DocumentCaseKeepsOrderAndSkipsUnchecked) {
    RizadiStrings::ResizeImagesWhileAll = false;
    for (const char* name : {"x.jpg", "y.jpg", "z.jpg"}) ASSERT_TRUE(testsupport::makePicture(path(name), 20, 10));
    RizadiFichiers::SelectedFolder = FolderItem(pics.toUpper() == pics ? pics : pics);
    const char* order[] = {"z.jpg", "x.jpg", "y.jpg"};
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = FolderItem(path(order[i]));
        // The middle record, x.jpg, is the unchecked one, so the gap it leaves has to be closed:
        // y.jpg moves from index 2 in the document to index 1 in the job. A listing of the folder
        // would bring in all three.
        item->Checked = i != 1;
        RizadiFichiers::MyImageFiles.push_back(item);
    }
    RizadiFichiers::n = 2;
    RizadiFichiers::FilesFolderItem = FolderItem(path("files"));
    auto j = job();
    run(*j);
    ASSERT_EQ(j->z, 1);
    EXPECT_EQ(j->MyImgFiles[0]->Chemin.Name(), QStringLiteral("z.jpg"));
    EXPECT_EQ(j->MyImgFiles[1]->Chemin.Name(), QStringLiteral("y.jpg"));
    // The document's own records are measured.
    EXPECT_EQ(RizadiFichiers::MyImageFiles[0]->Width, 20);
    // x.jpg is not in the site and its record is not measured: Width keeps its first value, 0.
    EXPECT_EQ(RizadiFichiers::MyImageFiles[1]->Width, 0);
    // A run on the document's own folder also stores where the first index page is. After a run on
    // another folder this item stays nil.
    EXPECT_EQ(RizadiFichiers::index.AbsolutePath(), path("index.html"));
}

TEST_F(RunTest, TheFirstIndexPageIsKnownBeforeTheRunThatWritesIt) {
    RizadiStrings::ResizeImagesWhileAll = false;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        ASSERT_TRUE(testsupport::makePicture(path(name), 20, 10));
    RizadiFichiers::SelectedFolder = folder();
    RizadiFichiers::FilesFolderItem = FolderItem(path("files"));
    ASSERT_TRUE(QDir().mkpath(path("web")));
    // A colon as index folder stands for the picture folder itself, while "web" is a folder inside
    // it. Cutting the index into pages does not change the name of the first one: with three pages
    // it is still index.html.
    struct Case {
        const char* what;
        QString indexFolder, indexName;
        int perPage;  // 0: no limit
        const char* page;
    } cases[] = {
        {"the default settings", ":", "index.html", 0, "index.html"},
        {"an index folder of its own", "web", "index.html", 0, "web/index.html"},
        {"a name of its own", ":", "start.htm", 0, "start.htm"},
        {"three pages", ":", "index.html", 2, "index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RizadiFichiers::IndexFolder = c.indexFolder;
        RizadiFichiers::IndexName = c.indexName;
        RizadiStrings::LimitImagePage = c.perPage > 0;
        RizadiStrings::NumberImagePage = c.perPage;
        // The records are built again for each case, so that no measurement from the run before is
        // carried over.
        RizadiFichiers::MyImageFiles.clear();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = FolderItem(path(name));
            item->Checked = true;
            RizadiFichiers::MyImageFiles.push_back(item);
        }
        RizadiFichiers::n = 4;
        // The path is worked out from the settings and the number of items, before any job exists.
        // The file must not be there yet, or finding it after the run would prove nothing.
        const FolderItem expected = MakeAllHTML::FirstIndexPage(folder(), 5);
        ASSERT_FALSE(expected.IsNil());
        EXPECT_EQ(expected.AbsolutePath(), path(c.page));
        EXPECT_FALSE(expected.Exists());
        auto j = job();
        run(*j);
        EXPECT_EQ(RizadiFichiers::index.AbsolutePath(), expected.AbsolutePath());
        EXPECT_TRUE(expected.Exists());
        if (c.perPage > 0) {
            // Five pictures at 2 a page fill two pages and leave one picture for a third.
            // PageCount has to agree with the run, as callers may ask it beforehand.
            EXPECT_EQ(j->NumberPages, MakeAllHTML::PageCount(5));
            EXPECT_EQ(j->NumberPages, 3);
        }
        // The first and the last case both expect index.html. Left in place, it would fail the
        // check that the page does not exist before the run.
        QFile::remove(expected.AbsolutePath());
    }
    // An index folder that names no folder inside the picture folder.
    RizadiFichiers::IndexFolder = "..";
    // The parent folder is not inside the picture folder, so there is no page to name. The answer
    // is a nil item, which a caller has to test for before it uses the path.
    EXPECT_TRUE(MakeAllHTML::FirstIndexPage(folder(), 5).IsNil());
}

TEST_F(RunTest, DescriptionsWithControlCharactersLeaveNoneInThePages) {
    // A description typed or pasted with control characters and NUL: the
    // pages keep its text and line ends, never the control characters.
    RizadiStrings::ResizeImagesWhileAll = false;
    RizadiStrings::PutDescription = true;
    RizadiHTML::PutDescriptionInImage = true;
    for (const char* name : {"x.jpg", "y.jpg"}) ASSERT_TRUE(testsupport::makePicture(path(name), 20, 10));
    RizadiFichiers::SelectedFolder = folder();
    // QStringLiteral takes its length from the literal, so the NUL and the text after it are kept;
    // read as a C string it would end at "Sun". The second text is split before "Bell" because a
    // hexadecimal escape takes in every hex digit that follows, and B and e are both such digits.
    const QString descriptions[] = {QStringLiteral("Sun\0and\x01sea\x1B[1m\x7F\u0085\tnight\ncalm"),
                                    QStringLiteral("\x08"
                                                   "Bell\x07\x0B\x0C")};
    int i = 0;
    for (const char* name : {"x.jpg", "y.jpg"}) {
        auto item = std::make_shared<MyImageItemType>();
        item->Chemin = FolderItem(path(name));
        item->Checked = true;
        item->Description = descriptions[i++];
        RizadiFichiers::MyImageFiles.push_back(item);
    }
    RizadiFichiers::n = 1;
    RizadiFichiers::FilesFolderItem = FolderItem(path("files"));
    auto j = job();
    run(*j);
    ASSERT_TRUE(j->Completed);
    QByteArray all;
    // Index, picture and slideshow pages are all looked at. An empty page would pass the loop over
    // its bytes, so it is ruled out first.
    for (const char* rel : {"index.html", "html/x.html", "html/y.html", "html/Slideshow0.html"}) {
        const QByteArray page = read(QLatin1String(rel));
        ASSERT_FALSE(page.isEmpty()) << rel;
        for (qsizetype k = 0; k < page.size(); ++k) {
            const auto c = static_cast<unsigned char>(page[k]);
            // In UTF-8 the character U+0085 is the bytes C2 85, and the second falls into the
            // upper range. The test looks at bytes and not characters, so a letter such as É, C3
            // 89, would trip it too: keep such letters out of the names and texts used here.
            const bool control = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0);
            EXPECT_FALSE(control) << rel << ": byte " << int(c) << " at " << k;
        }
        all += page;
    }
    // The characters are dropped and nothing takes their place, so "Sun", NUL, "and" closes up to
    // "Sunand". Of the escape sequence only the ESC character goes and "[1m" stays as plain text.
    // The tab is kept.
    EXPECT_TRUE(all.contains("Sunandsea[1m\tnight")) << all.constData();
    EXPECT_TRUE(all.contains("Bell")) << all.constData();
}

TEST_F(RunTest, APhonePhotoStoredOnItsSideIsMeasuredUpright) {
    // Stored 96 x 48 with orientation 6: the pages give the picture and its
    // thumbnail as they are shown, standing.
    RizadiStrings::ResizeImagesWhileAll = false;
    testsupport::ExifFields exif;
    exif.orientation = 6;
    // The length 6 is given because the mark ends in two NUL bytes, which are part of it. Without
    // a length the array would stop after "Exif".
    const QByteArray app1 = testsupport::jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + testsupport::exifBlock(exif));
    ASSERT_TRUE(testsupport::writeFile(path("IMG_0001.jpg"),
                                       testsupport::cameraJpeg(testsupport::cornerPicture(96, 48), {app1})));
    auto j = job();
    run(*j);
    ASSERT_EQ(j->z, 0);
    // Orientation 6 is shown after a quarter turn, so the sides change places: 96 x 48 becomes 48
    // x 96. The thumbnail has to follow, or a standing picture would be squeezed into a lying
    // frame.
    EXPECT_EQ(j->MyImgFiles[0]->Width, 48);
    EXPECT_EQ(j->MyImgFiles[0]->Height, 96);
    EXPECT_LT(j->MyImgFiles[0]->WidthMini, j->MyImgFiles[0]->HeightMini);
    EXPECT_TRUE(read(QStringLiteral("html/IMG_0001.html")).contains("width=\"48\" height=\"96\""))
        << read(QStringLiteral("html/IMG_0001.html")).constData();
}

// The link and the selected folder have different paths but lead to the same place. Comparing the
// path texts would miss that and list the folder, giving two items and z = 1.
TEST_F(RunTest, PictureFolderReachedThroughALinkIsTheDocumentCase) {
    RizadiStrings::ResizeImagesWhileAll = false;
    for (const char* name : {"x.jpg", "y.jpg"}) ASSERT_TRUE(testsupport::makePicture(path(name), 20, 10));
    RizadiFichiers::SelectedFolder = folder();
    auto item = std::make_shared<MyImageItemType>();
    item->Chemin = FolderItem(path("y.jpg"));
    item->Checked = true;
    RizadiFichiers::MyImageFiles.push_back(item);
    RizadiFichiers::n = 0;
    const QString link = tmp.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(pics, link));
    // The job is built by hand, since job() would give it the folder itself and not the link.
    auto j = std::make_shared<MakeAllHTML>();
    j->MyImagesFolder = FolderItem(link);
    run(*j);
    // The document's one checked item, not the folder's two files.
    ASSERT_EQ(j->z, 0);
    EXPECT_EQ(j->MyImgFiles[0]->Chemin.Name(), QStringLiteral("y.jpg"));
}

TEST_F(RunTest, PageCountAndFirstPageNumber) {
    RizadiStrings::ResizeImagesWhileAll = false;
    RizadiStrings::MakeSlideshow = false;
    RizadiHTML::ImagesInHTML = 0;
    // At 20 a page, 21 pictures are the smallest number that needs a second page.
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(testsupport::makePicture(path(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))), 4, 4));
    struct Row {
        bool limit;
        int perPage;
        int pages;
        const char* first;
    };
    // At 2 a page, 21 pictures make 11 pages, and the first number is padded to "01" to be as long
    // as "11". A page size of 0 or -3 counts as no limit and gives one page, so it must not reach
    // the division.
    const Row rows[] = {
        {true, 20, 2, "1"}, {true, 0, 1, ""}, {false, 20, 1, ""}, {true, 2, 11, "01"}, {true, -3, 1, ""}};
    for (const Row& r : rows) {
        RizadiStrings::LimitImagePage = r.limit;
        RizadiStrings::NumberImagePage = r.perPage;
        auto j = job();
        run(*j);
        EXPECT_EQ(j->NumberPages, r.pages) << r.perPage;
        EXPECT_EQ(j->PageNum, QString::fromLatin1(r.first)) << r.perPage;
        if (r.pages > 1) {
            EXPECT_EQ(j->PageNumberOfItem(0), QString::fromLatin1(r.first));
            // Item 20 is the last one, alone on the last page. Counted from 0 its page is 20 / 20
            // = 1 or 20 / 2 = 10, which makes it page 2 or page 11, the same as the number of
            // pages.
            EXPECT_EQ(j->PageNumberOfItem(20), RizadiHTML::NumeroIndex(r.pages, r.pages));
        }
    }
}

TEST_F(RunTest, EmptyFolderStillRunsTheWriters) {
    auto j = job();
    run(*j);
    // An empty list has -1 as its last index, so a loop from 0 up to z does nothing. The page
    // count does not fall to 0 with it: one index page is still written.
    EXPECT_EQ(j->z, -1);
    EXPECT_EQ(j->NumberPages, 1);
    EXPECT_EQ(j->MaxWidth, 0);
    EXPECT_TRUE(j->Completed);
    // No file was left out, so the notice appears even though no picture has a page.
    EXPECT_TRUE(notices.contains(QStringLiteral("Make all completed")));
    // No slideshow page is written, and the index page does not link to one.
    ASSERT_TRUE(QFileInfo(path("index.html")).isFile());
    EXPECT_TRUE(QDir(path("html")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(read(QStringLiteral("index.html")).contains("Slideshow"))
        << read(QStringLiteral("index.html")).constData();
}

TEST_F(RunTest, MissingFolderIsReportedNotCrashed) {
    // This job is given no folder at all. The run has to turn that into one report and return,
    // with neither the completed flag nor a notice to suggest that a site was made.
    auto j = std::make_shared<MakeAllHTML>();
    run(*j);
    EXPECT_FALSE(j->Completed);
    ASSERT_EQ(port.reports.size(), 1);
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("MKALHT")));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(RunTest, ResizeStepKeepsOriginalsAndPagesShowTheNewSize) {
    // The resize is on here without being set in this test; tests that are not about it turn it
    // off. The longest side goes from 400 to 100, so the other goes from 200 to 50.
    RizadiStrings::TailleAll = 100;
    RizadiHTML::ImagesInHTML = 1;
    ASSERT_TRUE(testsupport::makePicture(path("big.jpg"), 400, 200));
    // The bytes are taken before the run, because the run rewrites big.jpg under its own name. The
    // backup has to equal these bytes exactly; a picture saved anew would not do.
    const QByteArray original = read(QStringLiteral("big.jpg"));
    auto j = job();
    run(*j);
    EXPECT_EQ(testsupport::readFile(path("originals/big.jpg")), original);
    ASSERT_EQ(j->z, 0);
    // The record holds the size after the resize. With a size measured earlier, the page would
    // announce 400 x 200 for a file of 100 x 50.
    EXPECT_EQ(j->MyImgFiles[0]->Width, 100);
    EXPECT_EQ(j->MyImgFiles[0]->Height, 50);
    const QByteArray page = read(QStringLiteral("html/big.html"));
    EXPECT_TRUE(page.contains("<IMG width=\"100\" height=\"50\" SRC=\"../big.jpg\"")) << page.constData();
    EXPECT_TRUE(page.contains("<br>100x50<br>")) << page.constData();
    EXPECT_TRUE(notices.contains(QStringLiteral("All images resized")));
}

TEST_F(RunTest, NoticeTexts) {
    EXPECT_EQ(MakeAllHTML::EventTitle(), QStringLiteral("All pages created"));
    EXPECT_EQ(MakeAllHTML::EventDescription(), QStringLiteral("All pages were created successfully"));
    EXPECT_FALSE(MakeAllHTML::EventTitleResize().isEmpty());
    EXPECT_FALSE(MakeAllHTML::EventDescriptionResize().isEmpty());
}

TEST_F(RunTest, SizeTextOfFilesBeyondTwoGigabytes) {
    // A long movie is more than 2 GB: the pages give its true size, never a
    // clamped or wrapped one.
    EXPECT_EQ(generator::SizeText(2147483647LL), QStringLiteral("2048 Mb"));
    EXPECT_EQ(generator::SizeText(2147483648LL), QStringLiteral("2048 Mb"));
    EXPECT_EQ(generator::SizeText(3000000000LL), QStringLiteral("2861 Mb"));
    EXPECT_EQ(generator::SizeText(5LL * 1073741824), QStringLiteral("5120 Mb"));
    EXPECT_EQ(generator::SizeText(1023), QStringLiteral("1023 bytes"));
}

TEST_F(RunTest, OriginalsNameTakenByAFileStopsTheResizeAndKeepsEveryFile) {
    // No place for the backups: no picture is rewritten, the user's file
    // named like the originals folder stays as it is, the pages are made.
    RizadiStrings::TailleAll = 100;
    ASSERT_TRUE(testsupport::makePicture(path("big.jpg"), 400, 200));
    ASSERT_TRUE(testsupport::writeFile(path("originals"), "my own notes\n"));
    const QByteArray picture = read(QStringLiteral("big.jpg"));
    auto j = job();
    run(*j);
    // A picture is rewritten only once its backup has a place, so big.jpg must still have the
    // bytes it had before the run.
    EXPECT_EQ(read(QStringLiteral("big.jpg")), picture);
    EXPECT_EQ(read(QStringLiteral("originals")), QByteArray("my own notes\n"));
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(port.reports[0].contains(QStringLiteral("RSZIMG")));
    EXPECT_FALSE(notices.contains(QStringLiteral("All images resized")));
    ASSERT_EQ(j->z, 0);
    // The pages are made from the picture as it is, so the width stays 400 and not the 100 asked
    // for.
    EXPECT_EQ(j->MyImgFiles[0]->Width, 400);
    EXPECT_TRUE(QFileInfo(path("index.html")).isFile());
    EXPECT_TRUE(QFileInfo(path("html/big.html")).isFile());
    // A resize that could not be done does not end the run: the site is complete, and only the
    // resize notice is missing.
    EXPECT_TRUE(j->Completed);
}

TEST_F(RunTest, HtmlFolderNameTakenByAFileIsNamedAndKeptAndNoPageIsWritten) {
    // No picture page or slideshow can be written there: the run names the
    // file and what to do, before any page (whose links would lead nowhere).
    RizadiStrings::ResizeImagesWhileAll = false;
    RizadiStrings::MakeSlideshow = true;
    ASSERT_TRUE(testsupport::makePicture(path("a.jpg"), 40, 30));
    ASSERT_TRUE(testsupport::writeFile(path("html"), "not a folder\n"));
    auto j = job();
    run(*j);
    EXPECT_EQ(read(QStringLiteral("html")), QByteArray("not a folder\n"));
    ASSERT_EQ(port.reports.size(), 1) << port.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port.reports[0], QStringLiteral("An error has occured (MKALHT)|The site was not made: \"%1\" is a file, "
                                              "not a folder. Move or rename it, or name another folder for the pages "
                                              "in the settings. No page was written.")
                                   .arg(path("html")));
    // The index page belongs in the picture folder, where nothing stands in its way. Its absence
    // shows that the run stopped before any writer started.
    EXPECT_FALSE(QFileInfo::exists(path("index.html")));
    // Unlike a taken originals name, a taken html name ends the run, so the job is not marked as
    // completed.
    EXPECT_FALSE(j->Completed);
}

}  // namespace
