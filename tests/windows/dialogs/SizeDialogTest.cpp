// The resize sheet: the numbers its fields read, the proportion rule, the
// sizes OK refuses, and what OK and Cancel do to the edited picture.
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "controls/BevelButton.h"
#include "controls/EditFieldChiifres.h"
#include "settings/RizadiStrings.h"
#include "windows/dialogs/SizeDialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <limits>

namespace {

// Records what the sheet asks of the main window.
class RecordingPort : public RizadiInterface::WindowPort {
public:
    int refits = 0;
    int saves = 0;
    QStringList enabled;
    void resizeThenRefreshPicture() override { ++refits; }
    bool savePreviewImage() override {
        ++saves;
        // Answers that the save worked, so the sheet takes its success path.
        return true;
    }
    bool setToolbarItemEnabled(const QString& identifier, bool on) override {
        // Keeps the last dotted part of the identifier and adds the state: an identifier ending in
        // ".save" switched on is noted as "save+", switched off as "save-".
        enabled << identifier.section(QLatin1Char('.'), -1) + (on ? QStringLiteral("+") : QStringLiteral("-"));
        return true;
    }
};

// The fill matters because the pixels of a new QImage are uninitialised.
QImage Picture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(200, 120, 40));
    return picture;
}

// The edited picture, the dirty mark and the saving mode are static and shared with the sheet.
// Each test starts from a 640 x 480 picture with no mark and manual saving.
class SizeSheet : public ::testing::Test {
protected:
    void SetUp() override {
        RizadiStrings::PicPreview = Picture(640, 480);
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::Dirty = false;
        RizadiInterface::SetWindowPort(&port);
    }
    void TearDown() override {
        // The port belongs to the fixture, so it is detached before the fixture is destroyed.
        RizadiInterface::SetWindowPort(nullptr);
        RizadiStrings::PicPreview = QImage();
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::Dirty = false;
    }
    // A sheet opened as the toolbar item opens it.
    static void Preset(SizeDialog& sheet) {
        // The proportion rule is already on while these are set. The fields still end at the
        // picture's size, because each side computes the other exactly: 640 gives 480, and 480
        // gives 640.
        sheet.EditWidth()->setText(QString::number(RizadiStrings::PicPreview.width()));
        sheet.EditHeight()->setText(QString::number(RizadiStrings::PicPreview.height()));
    }
    RecordingPort port;
};

}  // namespace

// Reading stops at the first character that cannot belong to the number, and text with no number
// at its start reads as 0. The whole value drops the fraction, so "2.9" gives 2, and stops at the
// largest qint32 instead of overflowing.
TEST(SizeDialogValues, FieldsReadTheNumberAtTheirStart) {
    const struct {
        const char* text;
        double value;
        qint32 whole;
    } cases[] = {
        {"640", 640, 640}, {"12px", 12, 12},  {"2.9", 2.9, 2}, {"", 0, 0},   {"px", 0, 0},
        {" 7", 7, 7},      {"-3", -3, -3},    {"0", 0, 0},     {"1.", 1, 1}, {"99999999999", 99999999999.0, std::numeric_limits<qint32>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SizeDialog::Val(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(SizeDialog::WholeValue(QString::fromLatin1(c.text)), c.whole) << c.text;
    }
}

// The result is cut down and not rounded: a width of 333 gives 333 x 480 / 640 = 249.75, so 249,
// and a height of 479 gives 638.67, so 638. A width of 1 gives 0.75, so 0, a size that OK has to
// refuse.
TEST(SizeDialogValues, TheOtherSideKeepsThePictureRatioRoundedDown) {
    // A 640 x 480 picture.
    const struct {
        bool widthTyped;
        double typed;
        qint32 other;
    } cases[] = {
        {true, 640, 480}, {true, 320, 240}, {true, 333, 249}, {true, 641, 480}, {true, 1, 0},
        {true, 0, 0},     {false, 1, 1},    {false, 479, 638}, {false, 250, 333}, {false, 480, 640},
    };
    for (const auto& c : cases) {
        // The picture side that matches the typed field comes first and the side to compute
        // second, so the two swap when the height is typed.
        const qint32 other = c.widthTyped ? SizeDialog::ProportionalSide(640, 480, c.typed)
                                          : SizeDialog::ProportionalSide(480, 640, c.typed);
        EXPECT_EQ(other, c.other) << (c.widthTyped ? "width " : "height ") << c.typed;
    }
    // A picture without size gives nothing rather than a division by zero.
    EXPECT_EQ(SizeDialog::ProportionalSide(0, 480, 100), 0);
}

TEST_F(SizeSheet, OpensOnThePictureSizeAndOneFieldRewritesTheOtherOnce) {
    SizeDialog sheet;
    Preset(sheet);
    EXPECT_EQ(sheet.EditWidth()->text(), QStringLiteral("640"));
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("480"));
    EXPECT_TRUE(sheet.BevelProportionnel()->isChecked());
    EXPECT_FALSE(sheet.BevelProportionnel()->accessibleName().isEmpty());

    // The spies are attached after Preset, so the changes made while filling the fields are not
    // counted.
    QSignalSpy heightChanges(sheet.EditHeight(), &QLineEdit::textChanged);
    QSignalSpy widthChanges(sheet.EditWidth(), &QLineEdit::textChanged);
    sheet.EditWidth()->setText(QStringLiteral("333"));
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("249"));
    // One change on each side shows that the rewritten field does not answer back. A height of 249
    // sent back would give 249 x 640 / 480 = 332 and overwrite the typed 333.
    EXPECT_EQ(heightChanges.count(), 1);
    EXPECT_EQ(widthChanges.count(), 1);  // the typed change only: no write back

    // Back from the height, from the picture's ratio: 250 high is 333 wide.
    sheet.EditHeight()->setText(QStringLiteral("250"));
    // The ratio comes from the picture and not from the fields. From 333 x 249, a height of 250
    // would give 334; from 640 x 480 it gives 333.
    EXPECT_EQ(sheet.EditWidth()->text(), QStringLiteral("333"));

    // A cleared field leaves the other as it was.
    sheet.EditWidth()->clear();
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("250"));
}

TEST_F(SizeSheet, WithTheToggleOffEachFieldChangesAlone) {
    SizeDialog sheet;
    Preset(sheet);
    sheet.BevelProportionnel()->click();
    ASSERT_FALSE(sheet.BevelProportionnel()->isChecked());
    sheet.EditWidth()->setText(QStringLiteral("100"));
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("480"));
    // Back on: nothing changes until the next edit, which uses the picture's ratio.
    sheet.BevelProportionnel()->click();
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("480"));
    sheet.EditWidth()->setText(QStringLiteral("320"));
    EXPECT_EQ(sheet.EditHeight()->text(), QStringLiteral("240"));
}

// Height 0 is reached in the first row through the proportion rule, and the other rows type the
// bad side directly. An empty field reads as 0 and is refused in the same way.
TEST_F(SizeSheet, OkRefusesSizesBelowOnePixel) {
    const struct {
        const char* width;
        const char* height;
        bool proportional;
    } cases[] = {
        {"1", "0", true},   // 1 wide on a 640 x 480 picture is 0 high
        {"0", "480", false},
        {"", "480", false},
        {"640", "", false},
    };
    for (const auto& c : cases) {
        SizeDialog sheet;
        Preset(sheet);
        // Set before the width is typed, because the rule acts at the moment of the edit and would
        // otherwise rewrite the height.
        sheet.BevelProportionnel()->setChecked(c.proportional);
        sheet.EditWidth()->setText(QString::fromLatin1(c.width));
        if (!c.proportional) sheet.EditHeight()->setText(QString::fromLatin1(c.height));
        // Confirms that the sheet really holds the size named by the row before OK is judged.
        EXPECT_EQ(sheet.EditHeight()->text(), QString::fromLatin1(c.height)) << c.width;
        EXPECT_FALSE(sheet.PushOk()->isEnabled()) << c.width << " x " << c.height;
        // A click on a disabled button does nothing, so the sheet and the picture must be as they
        // were.
        sheet.PushOk()->click();
        EXPECT_FALSE(sheet.Applied());
        EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(640, 480));
        EXPECT_FALSE(RizadiStrings::Dirty);
    }
    // The port is not reset between the rows, so this covers all four.
    EXPECT_EQ(port.refits, 0);
}

TEST_F(SizeSheet, OkReplacesThePictureAndMarksItOrSavesIt) {
    for (const bool automatic : {false, true}) {
        // The first pass leaves a 320 x 240 picture behind, so the second needs the full size
        // again.
        RizadiStrings::PicPreview = Picture(640, 480);
        RizadiStrings::AutomaticSaving = automatic;
        RizadiStrings::Dirty = !automatic;
        // Assigning a new value empties the counters while the object stays where it is, so the
        // pointer installed by SetUp remains good.
        port = RecordingPort();
        SizeDialog sheet;
        Preset(sheet);
        sheet.EditWidth()->setText(QStringLiteral("320"));
        sheet.PushOk()->click();
        EXPECT_TRUE(sheet.Applied());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(320, 240)) << automatic;
        EXPECT_EQ(port.refits, 1);
        EXPECT_EQ(port.saves, automatic ? 1 : 0);
        EXPECT_EQ(RizadiStrings::Dirty, !automatic);
        const QString mark = automatic ? QStringLiteral("-") : QStringLiteral("+");
        // With automatic saving the picture is already stored, so save and cancel are switched
        // off. Otherwise both are switched on. The list comparison also fixes their order.
        EXPECT_EQ(port.enabled, (QStringList{QStringLiteral("save") + mark, QStringLiteral("cancel") + mark}));
    }
}

// OK does not compare the old and the new size: it commits, refits and marks the picture even when
// the fields were left alone.
TEST_F(SizeSheet, OkAtTheSameSizeStillCommitsThePicture) {
    SizeDialog sheet;
    Preset(sheet);
    sheet.PushOk()->click();
    EXPECT_TRUE(sheet.Applied());
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(640, 480));
    EXPECT_EQ(port.refits, 1);
    EXPECT_TRUE(RizadiStrings::Dirty);
}

TEST_F(SizeSheet, APictureThatCannotBeMadeLeavesTheEditedOneAlone) {
    // QImage changes its cache key when the image is replaced or modified, so an equal key later
    // shows that the picture was left untouched and not swapped for one of the same size.
    const qint64 before = RizadiStrings::PicPreview.cacheKey();
    SizeDialog sheet;
    Preset(sheet);
    // With the rule on, typing the width would rewrite the height too. With it off, the size asked
    // for is 70000 x 480.
    sheet.BevelProportionnel()->setChecked(false);
    sheet.EditWidth()->setText(QStringLiteral("70000"));  // wider than any picture made
    // The button checks the lower bound and not whether the picture can be made, so this failure
    // comes after the click.
    ASSERT_TRUE(sheet.PushOk()->isEnabled());
    sheet.PushOk()->click();
    EXPECT_FALSE(sheet.Applied());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(RizadiStrings::PicPreview.cacheKey(), before);
    EXPECT_FALSE(RizadiStrings::Dirty);
    EXPECT_EQ(port.refits, 0);
    EXPECT_TRUE(port.enabled.isEmpty());
}

TEST_F(SizeSheet, RunOpensOnTheCurrentSizeAndCancelChangesNothing) {
    // The sheet as the toolbar opens it, answered while it is shown.
    QSize shown;
    // Run blocks until the sheet closes, so the answer is queued first. Capturing by reference
    // works because the locals outlive the Run call.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<SizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        shown = QSize(sheet->EditWidth()->text().toInt(), sheet->EditHeight()->text().toInt());
        // Typed before Cancel, so that the check on the picture shows the edit being thrown away.
        sheet->EditWidth()->setText(QStringLiteral("100"));
        sheet->PushCancel()->click();
    });
    EXPECT_FALSE(SizeDialog::Run(nullptr));
    EXPECT_EQ(shown, QSize(640, 480));
    EXPECT_EQ(RizadiStrings::PicPreview.size(), QSize(640, 480));
    EXPECT_FALSE(RizadiStrings::Dirty);

    // After a resize the next opening shows the new size.
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<SizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // The proportion rule fills in the width, 120 x 640 / 480 = 160, which is the size that
        // the next opening shows.
        sheet->EditHeight()->setText(QStringLiteral("120"));
        sheet->PushOk()->click();
    });
    EXPECT_TRUE(SizeDialog::Run(nullptr));
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<SizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        shown = QSize(sheet->EditWidth()->text().toInt(), sheet->EditHeight()->text().toInt());
        sheet->PushCancel()->click();
    });
    SizeDialog::Run(nullptr);
    EXPECT_EQ(shown, QSize(160, 120));

    // No edited picture: no sheet.
    RizadiStrings::PicPreview = QImage();
    // No answer is queued here, so Run has to return without entering a modal loop.
    EXPECT_FALSE(SizeDialog::Run(nullptr));
}
