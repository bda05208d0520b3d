#pragma once
// The brightness and contrast sheet. Two sliders, contrast (-1000..1000)
// and brightness (-500..500), both at 0 when the sheet opens; each change a
// slider reports (once, when its thumb is released) corrects the picture
// again from the untouched copy RizadiStrings::PicStock, brightness first,
// then contrast, and shows the result in the main window's preview at once.
// No pass builds on the one before: the picture depends only on the two
// positions. The small arrow button beside each value puts its slider back
// to 0.
//
// OK commits the correction (PictureSheet.h); Cancel, Escape or the close
// box puts the untouched copy back into the preview.
#include "controls/ControlFactory.h"
#include "windows/dialogs/PictureSheet.h"

#include <QDialog>
#include <QImage>

#include <functional>

class ContrastDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContrastDialog(PictureSheetHost& host, QWidget* parent = nullptr);

    // Makes the untouched copy of the picture and shows the sheet on
    // `window` until OK or Cancel. Nothing is shown without a picture.
    static void ShowOn(PictureSheetHost& host, QWidget* window);

    const controls::ControlSet& Controls() const { return controls_; }

    // What each slider's position shows and what it asks of the correction.
    // Contrast: the percentage of p / 1000, rounded ("25%" for 250; zero is
    // "0%"), and p / 100 (2.5 for 250). Brightness: b itself, in both.
    static QString ContrastLabel(int position);
    static double ContrastValue(int position);
    static QString BrightnessLabel(int position);
    static double BrightnessValue(int position);

    // The two corrections (pictures/PictureOps.h); a null picture is a
    // failure. Tests replace them to make a step fail.
    using Correction = std::function<QImage(const QImage&, double)>;
    static Correction Brightness;
    static Correction Contrast;

    // One correction pass from the untouched copy.
    void DoProcess();

    // Cancel, Escape and the close box: the untouched picture comes back.
    void reject() override;

private:
    void SliderBrightness_ValueChanged();
    void SliderContrast_ValueChanged();
    void PushOk_Action();

    PictureSheetHost& host_;
    controls::ControlSet controls_;
};
