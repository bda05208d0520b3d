// The brightness and contrast sheet: what the sliders show and ask for,
// passes that never build on each other, the reset buttons, OK and Cancel.
#include "windows/dialogs/ContrastDialog.h"

#include "PictureSheetTestHost.h"

#include "pictures/PictureOps.h"
#include "support/AccessibleCheck.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Moves the controls of the brightness and contrast sheet and checks the picture it leaves in the
// shared PicPreview. Each slider change runs one pass: brightness, then contrast, starting from
// the copy in PicStock, after which the host is asked to refit the preview. OK marks the picture
// dirty, while Cancel puts the untouched copy back. A ContrastScope must exist before the sheet,
// because it fills both shared pictures; the RecordingHost keeps the host calls in order for the
// tests to compare.
QSlider* Slider(const ContrastDialog& sheet, const char* name) {
    return sheet.Controls().As<QSlider>(QString::fromLatin1(name));
}

QString LabelText(const ContrastDialog& sheet, const char* name) {
    return sheet.Controls().As<QLabel>(QString::fromLatin1(name))->text();
}

// A picture with every level of grey and some colour, so brightness and
// contrast change most of its pixels.
QImage Sample() {
    // The factors keep each channel within a byte: red reaches 63 * 4 = 252, green 15 * 16 = 240,
    // and blue runs from 255 down to 3.
    QImage picture(64, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 16, 255 - x * 4));
    return picture;
}

// The preview and the stock copy start as the same picture, and the member stock keeps it for
// comparison. The two correction steps are static and replaceable, so the destructor puts the real
// functions back; otherwise a failing step set by one test would stay in place for the next.
struct ContrastScope : SheetTestScope {
    QImage stock = Sample();
    ContrastScope() {
        RizadiStrings::PicPreview = stock;
        RizadiStrings::PicStock = stock;
    }
    ~ContrastScope() {
        ContrastDialog::Brightness = pictures::changeBrightnessAbsolute;
        ContrastDialog::Contrast = pictures::changeContrast;
    }
};

}  // namespace

TEST(ContrastDialog, SliderPositionsMapToLabelsAndValues) {
    // A contrast position is a hundredth of the value and a tenth of a percent. Labels round
    // halves away from zero: 5 is 0.5% and shows 1%, -255 is -25.5% and shows -26%. A position of
    // -4 rounds to 0% without a minus sign, though its value is still -0.04.
    const struct {
        int position;
        const char* label;
        double value;
    } contrast[] = {{0, "0%", 0.0},        {250, "25%", 2.5},   {-1000, "-100%", -10.0}, {1000, "100%", 10.0},
                    {-4, "0%", -0.04},     {5, "1%", 0.05},     {-5, "-1%", -0.05},      {-255, "-26%", -2.55}};
    for (const auto& c : contrast) {
        EXPECT_EQ(ContrastDialog::ContrastLabel(c.position), QString::fromLatin1(c.label)) << c.position;
        EXPECT_DOUBLE_EQ(ContrastDialog::ContrastValue(c.position), c.value) << c.position;
    }
    const int brightness[] = {-500, 0, 1, 500};
    for (int b : brightness) {
        EXPECT_EQ(ContrastDialog::BrightnessLabel(b), QString::number(b));
        EXPECT_DOUBLE_EQ(ContrastDialog::BrightnessValue(b), double(b));
    }
}

TEST(ContrastDialog, OpensAtZeroWithThePictureUnchanged) {
    ContrastScope scope;
    RecordingHost host;
    ContrastDialog sheet(host);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Contrast and brightness"));
    EXPECT_EQ(Slider(sheet, "SliderContrast")->value(), 0);
    EXPECT_EQ(Slider(sheet, "SliderBrightness")->value(), 0);
    EXPECT_EQ(Slider(sheet, "SliderContrast")->minimum(), -1000);
    EXPECT_EQ(Slider(sheet, "SliderBrightness")->maximum(), 500);
    // Without tracking, a drag reports its value only on release. A setValue from code still
    // reports at once, which is what the tests below rely on.
    EXPECT_FALSE(Slider(sheet, "SliderContrast")->hasTracking()) << "one pass per drag";
    EXPECT_EQ(LabelText(sheet, "StaticValContrast"), QStringLiteral("0%"));
    EXPECT_EQ(LabelText(sheet, "StaticText4"), QStringLiteral("0"));
    EXPECT_EQ(RizadiStrings::PicPreview, scope.stock);
    EXPECT_TRUE(host.calls.isEmpty());
    for (QWidget* control : sheet.Controls().All())
        EXPECT_FALSE(testsupport::AccessibleName(control).isEmpty())
            << sheet.Controls().NameOf(control).first.toStdString();
}

TEST(ContrastDialog, EachPassStartsFromTheUntouchedPicture) {
    ContrastScope scope;
    RecordingHost host;
    ContrastDialog sheet(host);
    Slider(sheet, "SliderBrightness")->setValue(200);
    EXPECT_EQ(LabelText(sheet, "StaticText4"), QStringLiteral("200"));
    const QImage brighter = pictures::changeBrightnessAbsolute(scope.stock, 200.0);
    EXPECT_NE(brighter, scope.stock);
    // Contrast runs even at 0, so the expected picture goes through both steps as well.
    EXPECT_EQ(RizadiStrings::PicPreview, pictures::changeContrast(brighter, 0.0));

    Slider(sheet, "SliderContrast")->setValue(250);
    EXPECT_EQ(LabelText(sheet, "StaticValContrast"), QStringLiteral("25%"));
    // The expected picture is built from the stock picture with brightness 200 and contrast 2.5,
    // not from the preview of the pass before.
    EXPECT_EQ(RizadiStrings::PicPreview, pictures::changeContrast(brighter, 2.5));

    // Back to 0 twice over: the untouched picture, not a correction of a correction.
    Slider(sheet, "SliderBrightness")->setValue(0);
    Slider(sheet, "SliderContrast")->setValue(0);
    // QImage equality also compares the pixel format, so the preview is brought to the stock's
    // format first.
    EXPECT_EQ(RizadiStrings::PicPreview.convertToFormat(QImage::Format_ARGB32), scope.stock);
    EXPECT_EQ(RizadiStrings::PicStock, scope.stock) << "the copy is never corrected";
    // Four slider changes were made, two up and two back to 0, and each asks for one refit.
    EXPECT_EQ(host.calls.count(QStringLiteral("refit")), 4) << "every pass refits the preview";
}

TEST(ContrastDialog, TheArrowButtonsPutTheirSliderBackToZero) {
    ContrastScope scope;
    RecordingHost host;
    ContrastDialog sheet(host);
    sheet.show();
    Slider(sheet, "SliderBrightness")->setValue(-300);
    Slider(sheet, "SliderContrast")->setValue(-700);
    auto* reset = sheet.Controls().Control(QStringLiteral("CanvasBrightness"));
    ASSERT_NE(reset, nullptr);
    QTest::mouseClick(reset, Qt::LeftButton, {}, QPoint(16, 9));
    EXPECT_EQ(Slider(sheet, "SliderBrightness")->value(), 0);
    EXPECT_EQ(LabelText(sheet, "StaticText4"), QStringLiteral("0"));
    // Resetting one slider runs a pass with the other where it was: contrast at -700 still applies
    // as -7.0.
    EXPECT_EQ(RizadiStrings::PicPreview, pictures::changeContrast(scope.stock, -7.0));
    QTest::mouseClick(sheet.Controls().Control(QStringLiteral("CanvasContrast")), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Slider(sheet, "SliderContrast")->value(), 0);
    EXPECT_EQ(RizadiStrings::PicPreview.convertToFormat(QImage::Format_ARGB32), scope.stock);
}

TEST(ContrastDialog, OkCommitsAndCancelBringsTheUntouchedPictureBack) {
    {
        ContrastScope scope;
        RecordingHost host;
        ContrastDialog sheet(host);
        sheet.show();
        sheet.Controls().As<QPushButton>(QStringLiteral("PushOk"))->click();
        // The whole list is compared, so OK may ask for no refit as well.
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("dirty")}) << "OK without a change still commits";
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    // Escape must do the same as the Cancel button.
    for (const bool escape : {false, true}) {
        ContrastScope scope;
        RecordingHost host;
        ContrastDialog sheet(host);
        sheet.show();
        Slider(sheet, "SliderBrightness")->setValue(120);
        Slider(sheet, "SliderContrast")->setValue(-40);
        // If the sliders had changed nothing, the check that the picture comes back would prove
        // nothing.
        ASSERT_NE(RizadiStrings::PicPreview, scope.stock);
        // Drops the refits of the two slider passes, so that the one counted below comes from
        // cancelling.
        host.calls.clear();
        if (escape)
            QTest::keyClick(&sheet, Qt::Key_Escape);
        else
            sheet.Controls().As<QPushButton>(QStringLiteral("PushCancel"))->click();
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
        EXPECT_EQ(RizadiStrings::PicPreview, scope.stock) << escape;
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("refit")}) << escape;
        EXPECT_FALSE(RizadiStrings::Dirty) << "the flag stays as it was";
    }
}

TEST(ContrastDialog, AFailedStepKeepsTheSheetOpenAndThePictureUncorrected) {
    const struct {
        bool brightnessFails;
        const char* report;
    } cases[] = {
        {false, "|Error while processing contrast/dialog"},  // an empty message line
        {true, "(QLPAPP)"},
    };
    for (const auto& c : cases) {
        ContrastScope scope;
        // A step fails by returning a null picture. Only one of the two is replaced in each case,
        // and the scope restores it.
        if (c.brightnessFails)
            ContrastDialog::Brightness = [](const QImage&, double) { return QImage(); };
        else
            ContrastDialog::Contrast = [](const QImage&, double) { return QImage(); };
        RecordingHost host;
        ContrastDialog sheet(host);
        sheet.show();
        // Moving the brightness alone reaches both failures, since a pass also runs the contrast
        // step at 0. In the contrast case the brightness step has already succeeded, yet its
        // half-finished result must not reach the preview.
        Slider(sheet, "SliderBrightness")->setValue(100);
        EXPECT_TRUE(sheet.isVisible());
        // The label follows the slider even when the pass fails.
        EXPECT_EQ(LabelText(sheet, "StaticText4"), QStringLiteral("100"));
        EXPECT_EQ(RizadiStrings::PicPreview, scope.stock);
        EXPECT_TRUE(host.calls.isEmpty()) << "no repaint";
        ASSERT_EQ(scope.port.reports.size(), 1);
        if (c.brightnessFails)
            EXPECT_TRUE(scope.port.reports[0].contains(QLatin1String(c.report))) << scope.port.reports[0].toStdString();
        else
            EXPECT_EQ(scope.port.reports[0], QString::fromLatin1(c.report));
    }
}
