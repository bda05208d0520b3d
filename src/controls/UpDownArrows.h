#pragma once
// The little arrows beside a number field: a press on the upper arrow
// raises Up, on the lower arrow Down; holding the mouse button down repeats
// the step, first after a pause and then steadily, until the button is
// released or the pointer leaves the arrow it pressed.
//
// The arrows take no keyboard focus (the field beside them does); a
// disabled pair is drawn greyed and raises nothing.
#include <QTimer>
#include <QWidget>

namespace controls {

class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    // The arrow under a point of the widget: +1 the upper, -1 the lower.
    int ArrowAt(const QPoint& point) const;

    QSize sizeHint() const override { return {13, 23}; }

signals:
    void Up();
    void Down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Step();
    void Release();

    int pressed_ = 0;  // the arrow held down: +1, -1, or 0 for none
    bool inside_ = false;
    QTimer repeat_;
};

}  // namespace controls
