/*
 * Shows the brightness and contrast sheet and recomputes the preview from its two sliders. The
 * controls come from a table of rows, and handlers are tied to them by names made of control and
 * event. A slider's change updates its value text, then runs a pass from RizadiStrings::PicStock
 * through both corrections into PicPreview, and the host redraws. ShowOn has to fill PicStock
 * before the sheet opens, because each pass and the cancel path restore from it.
 */
#include "windows/dialogs/ContrastDialog.h"

#include "app/App.h"
#include "app/base/RizadiErreurs.h"
#include "controls/Canvas.h"
#include "framework/Failure.h"
#include "pictures/PictureOps.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include <cmath>
#include <cstdlib>

// Held once for the class, so a replaced function stays in force for later sheets until it is put
// back.
ContrastDialog::Correction ContrastDialog::Brightness = pictures::changeBrightnessAbsolute;
ContrastDialog::Correction ContrastDialog::Contrast = pictures::changeContrast;

namespace {

using controls::ControlRow;
using controls::Property;

// The button that puts a slider back to 0: a small arrow over the slider's
// middle, pointing down at it. It takes the press and acts on the release.
class ResetArrow : public controls::Canvas {
    Q_OBJECT
public:
    using controls::Canvas::Canvas;
signals:
    void MouseUp();

protected:
    bool Event_MouseDown(int, int) override { return true; }
    void Event_MouseUp(int, int) override { emit MouseUp(); }
    void Event_Paint(QPainter& g) override {
        // The arrow's 10 x 10 box sits 12 pixels in and 8 down.
        QPainterPath arrow;
        // The corners are (13, 11), (21, 11) and (17, 16). With the canvas at x 139 the tip stands
        // at 156, next to the slider's middle at 35 + 240 / 2 = 155, which is its zero.
        arrow.moveTo(12 + 1, 8 + 3);
        arrow.lineTo(12 + 9, 8 + 3);
        arrow.lineTo(12 + 5, 8 + 8);
        arrow.closeSubpath();
        g.setRenderHint(QPainter::Antialiasing);
        g.fillPath(arrow, palette().color(isEnabled() ? QPalette::WindowText : QPalette::PlaceholderText));
    }
};

const QString kResetKind = QStringLiteral("ContrastResetArrow");

using sheetrows::Locked;

ControlRow Label(const char* name, QRect at, controls::TextSource text, int align) {
    // The alignment goes through unchanged in the codes of sheetrows::Label; only the text size,
    // 9, is fixed for this sheet.
    return sheetrows::Label(name, at, text, align, 9);
}

// The scales' end marks and the values' first texts are numbers, the same
// in every language.
QString MinusHundredPercent() { return QStringLiteral("-100%"); }
QString HundredPercent() { return QStringLiteral("100%"); }
QString MinusFiveHundred() { return QStringLiteral("-500"); }
QString FiveHundred() { return QStringLiteral("500"); }
QString ZeroPercent() { return QStringLiteral("0%"); }
QString Zero() { return QStringLiteral("0"); }

const QList<ControlRow>& Rows() {
    // Built on the first call and shared by later sheets. The rows hold the caption functions, not
    // finished strings, so the table does not fix a language.
    static const QList<ControlRow> rows = [] {
        QList<ControlRow> r;
        const QStringList resetEvents = {QStringLiteral("MouseUp")};
        r << ControlRow{.kind = kResetKind, .name = QStringLiteral("CanvasBrightness"), .geometry = {139, 91, 32, 18},
                        .caption = Constantes::SheetResetToZero, .tabIndex = 0, .events = resetEvents,
                        .properties = Locked({{QStringLiteral("AcceptFocus"), false}})};
        r << ControlRow{.kind = kResetKind, .name = QStringLiteral("CanvasContrast"), .geometry = {139, 39, 32, 18},
                        .caption = Constantes::SheetResetToZero, .tabIndex = 1, .events = resetEvents,
                        .properties = Locked({{QStringLiteral("AcceptFocus"), false}})};
        r << Label("StaticContrast", {20, 39, 55, 12}, Constantes::TextContrast, 1);
        r << Label("StaticValContrast", {75, 39, 43, 12}, ZeroPercent, 2);
        r << Label("StaticText3", {20, 91, 55, 12}, Constantes::TextBrightness, 1);
        r << Label("StaticText4", {75, 91, 43, 12}, Zero, 2);
        r << ControlRow{.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushOk"),
                        .geometry = {175, 136, 60, 20}, .caption = Constantes::SheetOK, .textSize = 9, .tabIndex = 4,
                        .events = {QStringLiteral("Action")},
                        .properties = Locked({{QStringLiteral("Default"), true}})};
        r << ControlRow{.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushCancel"),
                        .geometry = {75, 137, 60, 20}, .caption = Constantes::CaptionCancel, .textSize = 9,
                        .tabIndex = 5, .events = {QStringLiteral("Action")}, .properties = Locked()};
        r << Label("StaticText1", {5, 56, 29, 12}, MinusHundredPercent, 2);
        r << Label("StaticText2", {5, 108, 29, 12}, MinusFiveHundred, 2);
        r << Label("StaticText5", {273, 108, 29, 12}, FiveHundred, 2);
        r << Label("StaticText6", {273, 56, 29, 12}, HundredPercent, 2);
        // Minimum and maximum mirror each other, which keeps 0 in the middle under the reset
        // arrow. The last argument names the row whose text labels the slider.
        const auto slider = [](const char* name, QRect at, int limit, int tab, const char* label) {
            return ControlRow{.kind = QStringLiteral("Slider"), .name = QString::fromLatin1(name), .geometry = at,
                              .tabIndex = tab, .events = {QStringLiteral("Change")},
                              .properties = Locked({{QStringLiteral("Minimum"), -limit},
                                                    {QStringLiteral("Maximum"), limit},
                                                    {QStringLiteral("Value"), 0}}),
                              .label = QString::fromLatin1(label)};
        };
        // The limits belong with the end marks and the conversions below: brightness 500 is shown
        // as "500", contrast 1000 as "100%" and handed on as 10.0. Changing a limit means changing
        // its two marks too.
        r << slider("SliderBrightness", {35, 108, 240, 16}, 500, 3, "StaticText3");
        r << slider("SliderContrast", {35, 56, 240, 16}, 1000, 2, "StaticContrast");
        r << sheetrows::Title({20, 7, 270, 20}, Constantes::StaticContrastBrightness, 10);
        return r;
    }();
    return rows;
}

}  // namespace

ContrastDialog::ContrastDialog(PictureSheetHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    // The kind has to be known before sheetrows::Create meets it in the rows. The test keeps a
    // second sheet from registering it again.
    if (!controls::IsControlKind(kResetKind))
        controls::RegisterControlKind(kResetKind, [](QWidget* p) { return new ResetArrow(p); });
    setWindowTitle(Constantes::StaticContrastBrightness());
    setFixedSize(310, 176);

    controls::ControlHandlers handlers;
    // DoProcess can throw, and Qt does not support exceptions passing through its signal delivery,
    // so the handlers that may reach it run their bodies through App::RunGuarded.
    const auto guarded = [](std::function<void()> body) {
        return [body](const controls::ControlEvent&) { App::RunGuarded(body); };
    };
    // Moving the slider is enough: its own change handler then updates the text and the picture. A
    // slider already at 0 reports no change, so the click costs no pass.
    handlers.Add(QStringLiteral("CanvasBrightness_MouseUp"), guarded([this] {
                     controls_.As<QSlider>(QStringLiteral("SliderBrightness"))->setValue(0);
                 }));
    handlers.Add(QStringLiteral("CanvasContrast_MouseUp"), guarded([this] {
                     controls_.As<QSlider>(QStringLiteral("SliderContrast"))->setValue(0);
                 }));
    handlers.Add(QStringLiteral("SliderBrightness_Change"), guarded([this] { SliderBrightness_ValueChanged(); }));
    handlers.Add(QStringLiteral("SliderContrast_Change"), guarded([this] { SliderContrast_ValueChanged(); }));
    handlers.Add(QStringLiteral("PushOk_Action"), guarded([this] { PushOk_Action(); }));
    handlers.Add(QStringLiteral("PushCancel_Action"), [this](const controls::ControlEvent&) { reject(); });
    sheetrows::Create(this, Rows(), handlers, controls_);
    for (const char* name : {"SliderBrightness", "SliderContrast"}) {
        auto* slider = controls_.As<QSlider>(QString::fromLatin1(name));
        // One change per drag, when the thumb is released.
        slider->setTracking(false);
        // For contrast one step is a tenth of a percent, so the picture can change while the text
        // does not: 250 and 251 both read "25%". A page step of 10 is one whole percent.
        slider->setSingleStep(1);
        slider->setPageStep(10);
    }
}

void ContrastDialog::ShowOn(PictureSheetHost& host, QWidget* window) {
    if (RizadiStrings::PicPreview.isNull()) return;
    // Taken before the sheet exists, so the first pass already has its source. The conversion also
    // settles the format the corrections receive and the one Cancel puts back. A failed conversion
    // gives a null image, and the sheet is not opened.
    RizadiStrings::PicStock = RizadiStrings::PicPreview.convertToFormat(QImage::Format_ARGB32);
    if (RizadiStrings::PicStock.isNull()) return;
    ContrastDialog sheet(host, window);
    RunSheet(sheet, window);
}

// ---------------------------------------------------------------- the scales

QString ContrastDialog::ContrastLabel(int position) {
    // The sign is kept apart from the rounding, so halves go away from zero on both sides and a
    // small negative does not read "-0%". Position -15 gives 1.5, rounded to 2, shown as "-2%";
    // position -4 gives "0%".
    const long percent = std::lround(std::abs(position) / 10.0);
    return (position < 0 && percent != 0 ? QStringLiteral("-") : QString()) + QString::number(percent) +
           QLatin1Char('%');
}

double ContrastDialog::ContrastValue(int position) { return double(position) / 100.0; }
QString ContrastDialog::BrightnessLabel(int position) { return QString::number(position); }
double ContrastDialog::BrightnessValue(int position) { return double(position); }

// ---------------------------------------------------------------- handlers

void ContrastDialog::DoProcess() {
    if (RizadiStrings::PicPreview.isNull()) return;
    // Every pass starts from the untouched copy.
    RizadiStrings::PicPreview = RizadiStrings::PicStock;
    // With brightness at 100 and contrast at 250, the stock copy goes in with 100.0 and the
    // brighter picture then goes to Contrast with 2.5. The order matters, as the second step works
    // on the first one's result.
    const QImage brighter = Brightness(RizadiStrings::PicPreview,
                                       BrightnessValue(controls_.As<QSlider>(QStringLiteral("SliderBrightness"))->value()));
    // The two failures end differently: this one throws, a failed contrast is reported and
    // returns. In both cases the preview already holds the untouched copy and no half-corrected
    // picture is stored.
    if (brighter.isNull()) throw framework::NilObjectException(QStringLiteral("the brightness could not be changed"));
    const QImage result =
        Contrast(brighter, ContrastValue(controls_.As<QSlider>(QStringLiteral("SliderContrast"))->value()));
    if (result.isNull()) {
        RizadiErreurs::Message(1, QStringLiteral("Error while processing contrast/dialog"), QString());
        return;
    }
    RizadiStrings::PicPreview = result;
    host_.ResizeThenRefreshPicture();
}

void ContrastDialog::SliderBrightness_ValueChanged() {
    // The text is set before the pass, so it matches the thumb even when the pass fails.
    controls_.As<QLabel>(QStringLiteral("StaticText4"))
        ->setText(BrightnessLabel(controls_.As<QSlider>(QStringLiteral("SliderBrightness"))->value()));
    DoProcess();
}

void ContrastDialog::SliderContrast_ValueChanged() {
    controls_.As<QLabel>(QStringLiteral("StaticValContrast"))
        ->setText(ContrastLabel(controls_.As<QSlider>(QStringLiteral("SliderContrast"))->value()));
    DoProcess();
}

void ContrastDialog::PushOk_Action() {
    // No pass is run here, because the preview already holds the last one's result. The sheet
    // closes after the commit, so an exception from the commit would leave it open.
    CommitCorrection(host_);
    accept();
}

void ContrastDialog::reject() {
    // The picture is restored before QDialog::reject ends the sheet, so code that resumes after it
    // finds the untouched copy in place.
    RizadiStrings::PicPreview = RizadiStrings::PicStock;
    host_.ResizeThenRefreshPicture();
    QDialog::reject();
}

#include "ContrastDialog.moc"
