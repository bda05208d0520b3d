#pragma once
// A bevel button: a square-edged button with a caption, an icon or both.
//
// Its designer values:
//   CaptionAlign      0 flush with the reading direction, 1 left, 2 right,
//                     3 centred
//   CaptionPlacement  where the caption stands beside the icon: 4 below it,
//                     5 above it, any other value beside it
//   ButtonType        0 a push button, 1 a toggle (each press flips it),
//                     2 sticky (pressed by a click and released only by
//                     the program)
//
// A caption wider than the button is drawn smaller, down to seven pixels,
// then narrower, down to three quarters of its width, and only then cut
// short with an ellipsis, so it never runs past the edges.
#include <QToolButton>

namespace controls {

class BevelButton : public QToolButton {
    Q_OBJECT
public:
    explicit BevelButton(QWidget* parent = nullptr);

    int CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(int align);
    int CaptionPlacement() const { return captionPlacement_; }
    void SetCaptionPlacement(int placement);
    int ButtonType() const { return buttonType_; }
    void SetButtonType(int type);

    // The font the caption is drawn in and the text drawn, for a caption
    // that must fit `width` pixels.
    static QString FittedCaption(const QString& caption, QFont& font, int width);
    // The caption as the button draws it, and in `font` (when given) the
    // font it is drawn in.
    QString CaptionShown(QFont* font = nullptr) const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateStyle();
    // The rectangle inside the bevel where the icon and caption go.
    QRect ContentArea() const;

    int captionAlign_ = 3;
    int captionPlacement_ = 1;
    int buttonType_ = 0;
};

}  // namespace controls
