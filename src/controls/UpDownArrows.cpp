/*
 * Draws a pair of stacked arrow buttons and turns a left press on one into a signal, repeated
 * while the button is held. The press handler records the arrow in pressed_ (1 upper, -1 lower, 0
 * none), and the timer, the move handler and painting all work from that and inside_. Release or
 * disabling clears both.
 */
#include "controls/UpDownArrows.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

namespace controls {

namespace {
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;
}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        // The first wait is longer, so a short click steps once: signals come at about 0, 400, 480
        // and 560 ms.
        repeat_.setInterval(kRepeatMs);
        // The timer runs on while the pointer is off the arrow, so stepping resumes when it
        // returns.
        if (inside_) Step();
    });
}

// At height 21, y 0 to 9 gives 1 and 10 to 20 gives -1, matching the halves painted below.
int UpDownArrows::ArrowAt(const QPoint& point) const { return point.y() < height() / 2 ? 1 : -1; }

void UpDownArrows::Step() {
    if (pressed_ > 0)
        emit Up();
    else if (pressed_ < 0)
        emit Down();
}

void UpDownArrows::Release() {
    repeat_.stop();
    pressed_ = 0;
    inside_ = false;
    update();
}

void UpDownArrows::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !isEnabled() || pressed_ != 0) return;
    pressed_ = ArrowAt(event->position().toPoint());
    inside_ = true;
    update();
    Step();
    repeat_.start(kFirstRepeatMs);
}

void UpDownArrows::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (pressed_ == 0) return;
    const QPoint at = event->position().toPoint();
    // Sliding onto the other arrow pauses stepping; it doesn't switch direction.
    const bool inside = rect().contains(at) && ArrowAt(at) == pressed_;
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) Release();
}

void UpDownArrows::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A disabled widget receives no mouse release, so the press must end here.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Release();
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const int half = height() / 2;
    const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const int arrow = i == 0 ? 1 : -1;
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.rect = halves[i];
        panel.state |= QStyle::State_Raised;
        if (pressed_ == arrow && inside_) panel.state = (panel.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        painter.drawPrimitive(QStyle::PE_PanelButtonBevel, panel);
        QStyleOption indicator;
        indicator.initFrom(this);
        indicator.rect = halves[i].adjusted(2, 2, -2, -2);
        painter.drawPrimitive(arrow > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, indicator);
    }
}

}  // namespace controls
