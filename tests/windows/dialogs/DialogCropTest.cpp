// The crop sheet: the arrows around the anchor, the part of the picture
// each anchor keeps, and what OK and Cancel do to the picture.
#include "windows/dialogs/DialogCrop.h"

#include "PictureSheetTestHost.h"

#include "controls/BevelButton.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the crop sheet's rules through its static functions, for the arrows, the origin of the
// cut, the cut itself and the reading of numbers, then works the sheet through its controls. The
// nine position buttons are numbered 0 to 8 row by row, and the chosen one is the anchor: the part
// of the picture that is kept. PicPreview must be set before the sheet is built, because the size
// fields are filled from it. OK reads the fields, cuts the picture, has the host refit it, and
// then saves it or marks it dirty.
controls::BevelButton* Cell(const DialogCrop& sheet, int index) {
    return sheet.Controls().As<controls::BevelButton>(QStringLiteral("BevelPosition"), index);
}

// setText replaces the whole text, so the size shown at opening is not left in front of the new
// one.
void Type(DialogCrop& sheet, const QString& width, const QString& height) {
    sheet.Controls().As<QLineEdit>(QStringLiteral("EditWidth"))->setText(width);
    sheet.Controls().As<QLineEdit>(QStringLiteral("EditHeight"))->setText(height);
}

void Press(DialogCrop& sheet, const char* button) {
    sheet.Controls().As<QPushButton>(QString::fromLatin1(button))->click();
}

// The arrows each anchor shows on the nine buttons (0: none).
constexpr qint32 kArrows[9][9] = {
    {0, 242, 0, 244, 243, 0, 0, 0, 0},         {246, 0, 242, 245, 244, 243, 0, 0, 0},
    {0, 246, 0, 0, 245, 244, 0, 0, 0},         {240, 241, 0, 0, 242, 0, 244, 243, 0},
    {247, 240, 241, 246, 0, 242, 245, 244, 243}, {0, 247, 240, 0, 246, 0, 0, 245, 244},
    {0, 0, 0, 240, 241, 0, 0, 242, 0},         {0, 0, 0, 247, 240, 241, 246, 0, 242},
    {0, 0, 0, 0, 247, 240, 0, 246, 0},
};

}  // namespace

// The codes run clockwise around the anchor: 240 on the cell above it, 242 to its right, 244
// below, 246 to its left, with the odd codes on the diagonals. Cells that don't touch the anchor
// show 0. With anchor 0, only cells 1, 3 and 4 have an arrow: 242, 244 and 243.
TEST(DialogCrop, ArrowsPointAwayFromEveryAnchor) {
    for (int anchor = 0; anchor < 9; ++anchor) {
        const std::array<qint32, 9> arrows = DialogCrop::ArrowsAround(anchor);
        for (int cell = 0; cell < 9; ++cell) EXPECT_EQ(arrows[size_t(cell)], kArrows[anchor][cell]) << anchor << "/" << cell;
    }
}

TEST(DialogCrop, EachAnchorKeepsItsPartOfThePicture) {
    // 640 x 480 cut to 600 x 400; and 640 cut to 601 wide (half of 39 is 19).
    const struct {
        // The origin is the spare size shared out by the anchor's column and row: none of it, half
        // or all. For 600 x 400 out of 640 x 480 the spare is 40 x 80, so anchor 5 (last column,
        // middle row) starts at (40, 40). Halves round down: 601 x 479 leaves 39 x 1, and the
        // centre starts at (19, 0).
        qint32 anchor;
        QSize kept;
        QPoint origin;
    } cases[] = {
        {0, {600, 400}, {0, 0}},   {1, {600, 400}, {20, 0}},  {2, {600, 400}, {40, 0}},
        {3, {600, 400}, {0, 40}},  {4, {600, 400}, {20, 40}}, {5, {600, 400}, {40, 40}},
        {6, {600, 400}, {0, 80}},  {7, {600, 400}, {20, 80}}, {8, {600, 400}, {40, 80}},
        {4, {601, 479}, {19, 0}},  {8, {640, 480}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogCrop::CropOrigin(c.anchor, {640, 480}, c.kept), c.origin) << c.anchor;

    // Every pixel of the cut comes from that place of the picture.
    const QImage picture = PositionPicture(64, 48);
    // Anchor 8 takes all the spare size, 64 - 60 = 4 and 48 - 40 = 8, which gives the origin (4,
    // 8) used in the copy below.
    const QImage cut = DialogCrop::CutPicture(picture, 8, {60, 40});
    ASSERT_EQ(cut.size(), QSize(60, 40));
    EXPECT_EQ(cut.format(), QImage::Format_ARGB32);
    EXPECT_EQ(cut, picture.copy(4, 8, 60, 40).convertToFormat(QImage::Format_ARGB32));
    // A size that can't be cut gives a null picture, not one that is clipped or padded.
    EXPECT_TRUE(DialogCrop::CutPicture(picture, 4, {65, 40}).isNull()) << "wider than the picture";
    EXPECT_TRUE(DialogCrop::CutPicture(picture, 4, {0, 40}).isNull()) << "no width";
}

TEST(DialogCrop, TypedNumbersAreReadLikeTheFrameworkReadsThem) {
    // Leading spaces are skipped and reading stops at the first character that can't belong to a
    // whole number, so 12.9 gives 12. Text without a number gives 0, and a number too large stops
    // at the largest qint32 instead of wrapping round.
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {{"640", 640}, {"  12px", 12}, {"", 0}, {"abc", 0}, {"12.9", 12}, {"-3", -3},
                 {"99999999999", std::numeric_limits<qint32>::max()}};
    for (const auto& c : cases) EXPECT_EQ(DialogCrop::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(DialogCrop, OpensOnThePictureWithTheCentreAnchor) {
    SheetTestScope scope;
    RizadiStrings::PicPreview = PositionPicture(640, 480);
    RecordingHost host;
    DialogCrop sheet(host);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Crop image"));
    EXPECT_EQ(sheet.Controls().As<QLineEdit>(QStringLiteral("EditWidth"))->text(), QStringLiteral("640"));
    EXPECT_EQ(sheet.Controls().As<QLineEdit>(QStringLiteral("EditHeight"))->text(), QStringLiteral("480"));
    EXPECT_EQ(sheet.Controls().As<QLabel>(QStringLiteral("StaticWidth"))->text(), QStringLiteral("640"));
    EXPECT_EQ(sheet.Controls().As<QLabel>(QStringLiteral("StaticHeight"))->text(), QStringLiteral("480"));
    EXPECT_EQ(sheet.SelectedBevel, 4);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(Cell(sheet, i), nullptr);
        EXPECT_EQ(Cell(sheet, i)->isChecked(), i == 4) << i;
        // The property holds the arrow's code, and the icon is null just where that code is 0,
        // here on the centre cell alone.
        EXPECT_EQ(Cell(sheet, i)->property("ArrowIcon").toInt(), kArrows[4][i]) << i;
        EXPECT_EQ(Cell(sheet, i)->icon().isNull(), kArrows[4][i] == 0) << i;
        EXPECT_FALSE(Cell(sheet, i)->accessibleName().isEmpty()) << i;
    }
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST(DialogCrop, ChoosingACellMovesTheArrowsAndReleasesTheOthers) {
    SheetTestScope scope;
    RizadiStrings::PicPreview = PositionPicture(64, 48);
    RecordingHost host;
    DialogCrop sheet(host);
    for (int click = 0; click < 2; ++click) {  // the second click is on the anchor itself
        // A checkable button normally releases itself when clicked again, but the anchor must stay
        // checked, or no cell would be chosen.
        Cell(sheet, 0)->click();
        EXPECT_EQ(sheet.SelectedBevel, 0);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(Cell(sheet, i)->isChecked(), i == 0) << click << "/" << i;
            EXPECT_EQ(Cell(sheet, i)->property("ArrowIcon").toInt(), kArrows[0][i]) << click << "/" << i;
        }
    }
}

TEST(DialogCrop, OkCutsThePictureRefitsItAndCommits) {
    const struct {
        bool automatic;
        bool saveWorks;
        // The calls are compared in order. The refit comes first; with automatic saving the save
        // follows, and its outcome decides between clean and dirty. Without automatic saving the
        // picture is only marked dirty.
        QStringList calls;
        bool dirty;
    } cases[] = {
        {false, true, {"refit", "dirty"}, true},
        {true, true, {"refit", "save", "clean"}, false},
        // A save that fails keeps the correction marked unsaved.
        {true, false, {"refit", "save", "dirty"}, true},
    };
    for (const auto& c : cases) {
        SheetTestScope scope;
        const QImage picture = PositionPicture(64, 48);
        RizadiStrings::PicPreview = picture;
        RizadiStrings::AutomaticSaving = c.automatic;
        RecordingHost host;
        host.saveWorks = c.saveWorks;
        DialogCrop sheet(host);
        sheet.show();
        Cell(sheet, 8)->click();
        // With anchor 8, 60 x 40 out of 64 x 48 is cut from (4, 8).
        Type(sheet, QStringLiteral("60"), QStringLiteral("40"));
        Press(sheet, "PushOk");
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(RizadiStrings::PicPreview, picture.copy(4, 8, 60, 40)) << c.automatic << c.saveWorks;
        EXPECT_EQ(host.calls, c.calls) << c.automatic << c.saveWorks;
        EXPECT_EQ(RizadiStrings::Dirty, c.dirty);
    }
}

TEST(DialogCrop, SizesThatCannotBeCutLeaveThePictureAsItWas) {
    const struct {
        const char* width;
        const char* height;
        // Both refusals leave the picture alone and call nothing on the host, and differ only in
        // whether the sheet closes. 65 and 49 are each one pixel over the 64 x 48 picture, so they
        // test the exact limit. Empty fields read as 0 and so act like a size of nothing.
        bool closes;
    } cases[] = {
        {"65", "40", true},   // wider than the picture: the sheet closes
        {"60", "49", true},   // taller
        {"0", "40", false},   // no picture of that size: the sheet stays open
        {"", "", false},
    };
    for (const auto& c : cases) {
        SheetTestScope scope;
        const QImage picture = PositionPicture(64, 48);
        RizadiStrings::PicPreview = picture;
        RecordingHost host;
        DialogCrop sheet(host);
        sheet.show();
        Type(sheet, QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        Press(sheet, "PushOk");
        EXPECT_EQ(RizadiStrings::PicPreview, picture) << c.width << "x" << c.height;
        EXPECT_TRUE(host.calls.isEmpty()) << c.width << "x" << c.height;
        EXPECT_EQ(sheet.isVisible(), !c.closes) << c.width << "x" << c.height;
    }
}

TEST(DialogCrop, CancelChangesNothing) {
    SheetTestScope scope;
    const QImage picture = PositionPicture(64, 48);
    RizadiStrings::PicPreview = picture;
    RecordingHost host;
    DialogCrop sheet(host);
    sheet.show();
    // The anchor and size are changed to ones that OK would cut, so an untouched picture shows
    // that Cancel ignored them.
    Cell(sheet, 2)->click();
    Type(sheet, QStringLiteral("10"), QStringLiteral("10"));
    Press(sheet, "PushCancel");
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(RizadiStrings::PicPreview, picture);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(RizadiStrings::Dirty);
}

TEST(DialogCrop, WithoutItsIconsTheSheetReportsAndCutsNothing) {
    SheetTestScope scope;
    // The folder must be changed before the sheet is built, because the sheet looks for its arrow
    // icons in its constructor.
    framework::SetProgramResourcesFolder(QDir::tempPath() + QStringLiteral("/no-such-resources-folder"));
    const QImage picture = PositionPicture(64, 48);
    RizadiStrings::PicPreview = picture;
    RecordingHost host;
    DialogCrop sheet(host);
    // One report stands for the whole failure, although eight cells each want an arrow.
    ASSERT_EQ(scope.port.reports.size(), 1);
    EXPECT_TRUE(scope.port.reports[0].contains(QStringLiteral("QLPAPP"))) << scope.port.reports[0].toStdString();
    EXPECT_EQ(RizadiStrings::PicPreview, picture);
}
