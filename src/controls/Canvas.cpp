/*
 * Turns Qt's mouse, crossing and paint events into calls of the Event_ handlers, most of whose
 * defaults emit the matching signal. The flag pressTaken_ ties the mouse events together: a press
 * stores the handler's answer in it, a move reads it to choose between a drag step and silence
 * while a button is held, and the release of the last button clears it.
 */
#include "controls/Canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {
int X(const QMouseEvent* event) { return event->position().toPoint().x(); }
int Y(const QMouseEvent* event) { return event->position().toPoint().y(); }
}  // namespace

// Without tracking, Qt sends moves only while a button is held, and Event_MouseMove would not be
// reached.
Canvas::Canvas(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

bool Canvas::Event_MouseDown(int, int) { return false; }
void Canvas::Event_MouseDrag(int x, int y) { emit MouseDrag(x, y); }
void Canvas::Event_MouseUp(int, int) {}
void Canvas::Event_MouseMove(int x, int y) { emit MouseMove(x, y); }
void Canvas::Event_MouseEnter() { emit MouseEnter(); }
void Canvas::Event_MouseExit() { emit MouseExit(); }
void Canvas::Event_Paint(QPainter& g) { emit Paint(&g); }

void Canvas::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (pressTaken_) return;  // a second button while the first is held
    pressTaken_ = Event_MouseDown(X(event), Y(event));
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (pressTaken_ && event->buttons() != Qt::NoButton)
        Event_MouseDrag(X(event), Y(event));
    else if (event->buttons() == Qt::NoButton)
        Event_MouseMove(X(event), Y(event));
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->buttons() != Qt::NoButton) return;  // the press ends with the last button
    const bool taken = pressTaken_;
    // Cleared before the handler runs, so pressTaken() already answers false inside Event_MouseUp.
    pressTaken_ = false;
    if (taken) Event_MouseUp(X(event), Y(event));
}

void Canvas::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    Event_MouseEnter();
}

void Canvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Event_MouseExit();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(g);
}

}  // namespace controls
