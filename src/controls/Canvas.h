#pragma once
// A drawing control: the window draws into it and handles its mouse.
//
// A mouse press goes to Event_MouseDown, which answers whether the canvas
// takes the press; only a press that was taken brings drag steps
// (Event_MouseDrag, while a button is held) and one release
// (Event_MouseUp). A refused press is still eaten by the canvas, so it
// never falls through to the window behind. Moves without a button are
// MouseMove, and the pointer crossing the border MouseEnter and MouseExit.
// Coordinates are relative to the canvas's top-left corner at the moment
// of each event.
//
// Subclasses override the Event_ handlers; this class passes the moves and
// the paint on to the holder as signals.
#include <QWidget>

class QPainter;

namespace controls {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // Whether a press is under way that the canvas took.
    bool pressTaken() const { return pressTaken_; }

signals:
    void Paint(QPainter* g);
    void MouseMove(int x, int y);
    void MouseDrag(int x, int y);
    void MouseEnter();
    void MouseExit();

protected:
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();
    virtual void Event_Paint(QPainter& g);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressTaken_ = false;
};

}  // namespace controls
