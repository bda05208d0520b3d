#pragma once
// A drawing control that reports double-clicks: two releases of the mouse
// no more than 30 ticks (half a second) apart, wherever they fall in the
// canvas. The window draws into it (Paint) and handles its moves and drags.
//
// A press goes to the holder's mouse-down handler, whose answer decides
// whether the canvas takes the press: only a taken press brings its drag
// steps and its release, and so counts towards a double-click. Without a
// handler no press is taken.
//
// On a release: DoubleClik when the previous release lies 30 ticks or less
// before this one, then the time of this release is kept (read after the
// DoubleClik handler returned, so its time does not count), then MouseUp.
#include "controls/Canvas.h"

#include <functional>

class CvDblClk : public controls::Canvas {
    Q_OBJECT
    Q_PROPERTY(qint32 toc MEMBER toc)
public:
    explicit CvDblClk(QWidget* parent = nullptr);

    // Tick count at the end of the last release; 0 at creation.
    qint32 toc = 0;

    // The holder's mouse-down handler (x, y in the canvas) → take the press.
    void setMouseDownHandler(std::function<bool(int x, int y)> handler) { mouseDown_ = std::move(handler); }
    // The clock in ticks (sixtieths of a second); framework::Ticks unless
    // replaced.
    void setTicksSource(std::function<qint32()> ticks);

signals:
    void DoubleClik();
    void MouseUp();

protected:
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseUp(int x, int y) override;

private:
    std::function<bool(int, int)> mouseDown_;
    std::function<qint32()> ticks_;
};
