#pragma once
// A check box whose caption wraps onto further lines when it is wider than
// the box; a caption that fits on one line is drawn as any check box draws
// it. Wrapped lines that would not fit the box's height are drawn smaller,
// down to eight pixels; what does not fit even then is cut short with an
// ellipsis on its last line, never drawn past the box's edges.
#include <QCheckBox>

namespace controls {

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}

    // The lines the caption is drawn on, and the font they are drawn in.
    QStringList CaptionLines(QFont* drawn = nullptr) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CaptionRect() const;
};

}  // namespace controls
