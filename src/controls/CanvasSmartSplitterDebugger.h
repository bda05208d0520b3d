#pragma once
// A transparent overlay that shows what a splitter bar knows of its
// geometry: the bar's box, the range between its limits with a diagonal,
// its two limit offsets as labelled lines, and the boxes of its attached
// controls, crossed out while they are hidden.
//
// A window that wants it holds one overlay, above the controls it marks; a
// bar switched into debug mode (SmartSplitter::setDebug) finds the first
// overlay of its window and redraws its marks there after every change. The
// overlay covers the whole window, follows its size and lets the mouse
// through.
//
// The marks are drawn into an off-screen picture as large as the main
// screen, with an opacity mask (strokes slightly translucent, label boxes
// almost opaque, everything else transparent); a paint copies only the
// bounding box of the rectangles drawn since the last clear.
#include "controls/Canvas.h"

#include <QColor>
#include <QImage>

#include <functional>

class SmartSplitter;

class CanvasSmartSplitterDebugger : public controls::Canvas {
    Q_OBJECT
public:
    explicit CanvasSmartSplitterDebugger(QWidget* parent = nullptr);

    // Set by a bar that takes this overlay; without it nothing is made or painted.
    bool debug = false;

    virtual void clearP();
    virtual void markControl(QWidget* control);
    virtual void markSplitter(SmartSplitter* splitter, qint32 low, qint32 high, bool vertical);

    // The marks as they would show over a transparent window (null until
    // the picture is made), and the area a paint copies (left, top, right,
    // bottom; inverted when nothing was drawn since the last clear).
    QImage marks() const;
    QRect drawnArea() const { return QRect(QPoint(minXdrawn, minYdrawn), QPoint(maxXdrawn, maxYdrawn)); }

protected:
    virtual void Event_Open();
    void Event_Paint(QPainter& g) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool createP();
    void stroke(const std::function<void(QPainter&)>& draw);
    void drawLine(qint32 x1, qint32 y1, qint32 x2, qint32 y2);
    void drawRect(qint32 x, qint32 y, qint32 width, qint32 height);
    void drawBox(QWidget* control);
    void drawX(QWidget* control);
    void drawBoxedString(const QString& text, qint32 x, qint32 y, qint32 alignment);
    void followForm();

    QImage p;     // the colours of the marks
    QImage mask;  // their opacity: white transparent, darker greys more opaque
    QColor colour_;
    qint32 lastWidth = 0;
    qint32 lastHeight = 0;
    qint32 boxHeight = 11;
    qint32 minXdrawn = 0;
    qint32 minYdrawn = 0;
    qint32 maxXdrawn = 0;
    qint32 maxYdrawn = 0;
    bool alreadyWarned = false;
    QWidget* followed_ = nullptr;
};
