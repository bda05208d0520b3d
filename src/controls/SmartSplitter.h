#pragma once
// The splitter bar: a thin bar between other controls of a window. The
// user drags it, and it moves and resizes the controls attached to it,
// keeping its position within limits, snapping onto a limit or stopping
// short of it, and optionally keeping its place as a proportion of its
// travel when its holder lays it out again (behave).
//
// Orientation follows the shape: a bar narrower than it is tall is vertical
// and moves left and right (its position is its Left); any other bar is
// horizontal and moves up and down (its position is its Top). Positions are
// in window coordinates (controls/FormControls.h).
//
// Life of a bar:
//  - set-up runs once, just after the bar's window is first shown, or at
//    the first call of one of its operations if that comes earlier: it reads the holder's limits and offsets, raises
//    Open (where the holder may attach controls, choose a grip and set the
//    public flags), attaches the controls touching the bar when Open
//    attached none, and computes the limits;
//  - every move (drag or code) goes through moveDistance, which settles the
//    distance against the limits, moves the bar, lays out the attached
//    controls and raises Moved; whatever the limits say, the bar stays
//    within its window;
//  - before its window shrinks along the bar's travel (in one step or in
//    many), the bar moves back as far as the controls beyond it that
//    stretch with the window need to keep the room its limits give them;
//  - when the window closes the bar forgets its attachments and raises Close.
//
// Attached controls are never owned. A control that goes away while
// attached is simply passed over. Controls inside a container that has a Qt
// layout should not be attached (set doNotAttachEmbeddedControls in Open):
// the layout and the bar would both size them.
//
// Under the pointer and while it is dragged, the bar is tinted with the
// desktop's highlight colour, so the user sees what will move.
//
// Misuse (a control attached twice, a setter given a control that is not
// attached, a move before anything is attached) is reported in a plain
// message box only while showWarningsDialogs is true; otherwise it is
// ignored and changes nothing.
#include "controls/Canvas.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <array>

class CanvasSmartSplitterDebugger;

class SmartSplitter : public controls::Canvas {
    Q_OBJECT
    // The public settings, also by name (a window's designer rows set them so).
    Q_PROPERTY(bool handleLarge MEMBER handleLarge)
    Q_PROPERTY(qint32 MaxLimit MEMBER MaxLimit)
    Q_PROPERTY(qint32 MinLimit MEMBER MinLimit)
    Q_PROPERTY(qint32 MaxLimitOffset MEMBER MaxLimitOffset)
    Q_PROPERTY(qint32 MinLimitOffset MEMBER MinLimitOffset)
    Q_PROPERTY(bool StayProportional MEMBER StayProportional)
    Q_PROPERTY(bool handleDimple MEMBER handleDimple)
    Q_PROPERTY(qint32 handleCount MEMBER handleCount)
    Q_PROPERTY(bool doNotAttachEmbeddedControls MEMBER doNotAttachEmbeddedControls)
    Q_PROPERTY(bool StopAtMinOffset MEMBER StopAtMinOffset)
    Q_PROPERTY(bool StopAtMaxOffset MEMBER StopAtMaxOffset)
    Q_PROPERTY(bool showWarningsDialogs MEMBER showWarningsDialogs)
    Q_PROPERTY(bool DisableLiveDrag MEMBER DisableLiveDrag)
public:
    explicit SmartSplitter(QWidget* parent = nullptr);
    ~SmartSplitter() override;

    // ---- Public settings; the holder may write them at any time.
    bool handleLarge = false;       // grip in its large form (set by setHandleType)
    qint32 MaxLimit = 0;            // largest position; 0: computed
    qint32 MinLimit = 0;            // smallest position; 0: none given (9999 while not computed yet)
    qint32 MaxLimitOffset = 0;      // band before MaxLimit where the bar does not rest
    qint32 MinLimitOffset = 0;      // band after MinLimit, likewise
    bool StayProportional = false;  // behave puts the bar back at its proportion
    bool handleDimple = false;      // grip of dimples rather than lines
    qint32 handleCount = 0;         // grip marks; 0 draws none
    bool doNotAttachEmbeddedControls = false;
    bool StopAtMinOffset = false;  // stop at MinLimit + MinLimitOffset, never snap
    bool StopAtMaxOffset = false;  // stop at MaxLimit − MaxLimitOffset, never snap
    bool showWarningsDialogs = false;
    bool DisableLiveDrag = false;  // during a drag only the bar moves; controls follow on release

    // ---- Attachments
    virtual void attachNearbyControls();
    virtual void attach(QWidget* control);
    virtual void unAttach(QWidget* control, bool quiet);
    virtual void unAttachAllControls();

    // ---- Limits and positioning
    virtual void setMaxLimit(qint32 value);
    virtual void setMinLimit(qint32 value);
    virtual void setMaxLimitOffset(qint32 value);
    virtual void setMinLimitOffset(qint32 value);
    virtual void resetPosition();
    virtual void setPosition(qint32 position);
    virtual void moveDistance(qint32 distance, bool forced);
    virtual void behave();
    // A Double (or Float) between 0 and 1; an integer passes only as 0 or 1.
    virtual void setProportion(const QVariant& value);
    virtual double proportion();
    virtual qint32 position();

    // ---- Per-control settings
    virtual void setMaxAttachedControl(QWidget* control, bool onlyIfFurther);
    virtual void setMinAttachedControl(QWidget* control, bool onlyIfFurther);
    virtual void setAttachedControlMinSizeVisible(QWidget* control, qint32 size);
    virtual void setAttachedControlShouldResize(QWidget* control, bool value);
    virtual void setAttachedControlShouldMove(QWidget* control, bool value);
    virtual void setAttachedControlShouldCenter(QWidget* control, bool value);
    virtual void setAttachedControlNormallyVisible(QWidget* control, bool value);
    // The control's far edge becomes a stop on the minimum side, its near
    // edge one on the maximum side (with StopAtMinOffset / StopAtMaxOffset).
    virtual void setMinLimitOffset(QWidget* control);
    virtual void setMaxLimitOffset(QWidget* control);

    // ---- Look and debugging
    virtual void setDebug(bool on);
    virtual void setConceal(bool value);
    // 0 automatic, 1 three small lines, 2 two large lines, 3 three small
    // dimples, 4 one large dimple, any other value no grip.
    virtual void setHandleType(qint32 type);

    // ---- Read-only views of the bar's state, for its holder and its tests.
    struct AttachedControl {
        QPointer<QWidget> control;
        bool normallyVisible = true;
        bool shouldCenter = false;
        qint32 minSizeVisible = 2;
        qint32 size = 0;      // extent along the bar's travel when attached
        bool behind = false;  // on the minimum side (left or above)
        bool shouldMove = false;
        bool shouldResize = false;
    };
    const QList<AttachedControl>& attachedControls() const { return attached_; }
    bool isVerticalBar() const { return isVertical; }
    bool initialized() const { return initializedSmartSplitter; }
    bool atMin() const { return atMinLimit; }
    bool atMax() const { return atMaxLimit; }
    qint32 proportionLow() const { return proportionMin; }
    qint32 proportionHigh() const { return proportionMax; }
    QWidget* minControl() const { return minAttachedControl; }
    QWidget* maxControl() const { return maxAttachedControl; }
    bool concealed() const { return conceal; }
    bool debugging() const { return Debug; }
    bool darkBackground() const { return backgroundDark; }
    // Brightness of pixel (column, row) of the large dimple, both 1..5;
    // negative where no pixel is drawn.
    double dimplePixel(int column, int row, bool disabled) const;
    // The grip marks' offsets from the bar's centre, in drawing order.
    QList<qint32> handleOffsets() const;

signals:
    void Open();
    void Moved(qint32 distance);
    void MouseDown(qint32 x, qint32 y);
    void MouseUp(qint32 x, qint32 y);
    void Close();

protected:
    // Base events.
    virtual void Event_Open();
    virtual void Event_Close();
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(QPainter& g) override;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    qint32 mouseDownX = 0;
    qint32 mouseDownY = 0;
    qint32 positionAtOpen = 0;
    qint32 windowSizeAtOpen = 0;
    qint32 windowSizeLast = 0;
    double proportionValue = 0;
    double proportionAtOpen = 0;
    qint32 positionAtMouseDown = 0;
    bool mouseDownTriggered = false;
    bool SwapOrientation = false;
    bool minLimitOffsetPropSet = false;
    bool minLimitPropSet = false;

private:
    using DimpleTable = std::array<std::array<double, 5>, 5>;  // [column][row], both from 0

    void initializeSmartSplitter();
    void assignLimits();
    void makeRoomBeforeShrinking(qint32 shrink);
    void adjustAttachedControls(qint32 distance, bool forced);
    qint32 suggestMinSizeControlShouldBeVisible(const QWidget* control) const;
    bool suggestWhetherControlShouldResize(const QWidget* control) const;
    qint32 suggestOffsetSizeForControl(const QWidget* control) const;
    bool controlCommonlyHasEmbeddedControls(const QWidget* control) const;
    void warningForControlNotAttached(QWidget* control, const QString& methodName);
    bool warningIfNonAttached(const QString& methodName);
    void assignCursor();
    void drawHandle(QPainter& g);
    void drawBar(QPainter& g, qint32 x, qint32 y);
    void drawDimple(QPainter& g, qint32 x, qint32 y);
    void refreshDebugCanvas(bool clear);
    void showWarning(const QString& text);

    int indexOfAttached(const QWidget* control) const;
    QWidget* form() const;
    qint32 windowSize() const;  // the window's width (vertical bar) or height
    bool active() const;
    qint32 place() const;      // Left or Top, whichever the bar moves along
    qint32 thickness() const;  // Width or Height, likewise
    void setPlace(qint32 value);

    bool isVertical = false;
    QColor colorLight, colorDark, colorMedium;
    QColor colorLightDisabled, colorDarkDisabled, colorMediumDisabled;
    QList<AttachedControl> attached_;
    QPointer<QWidget> maxAttachedControl;
    QPointer<QWidget> minAttachedControl;
    bool atMinLimit = false;
    bool atMaxLimit = false;
    DimpleTable dimplePixelValue{};
    DimpleTable dimplePixelValueDisabled{};
    bool conceal = false;
    bool Debug = false;
    bool maxLimitOffsetPropSet = false;
    bool maxLimitPropSet = false;
    qint32 HandleType = 0;
    bool backgroundDark = false;
    bool initializedSmartSplitter = false;
    QPointer<CanvasSmartSplitterDebugger> debugCanvas;
    qint32 proportionMin = 0;
    qint32 proportionMax = 0;
    bool initializingSmartSplitter = false;
    QPointer<QWidget> watchedWindow_;
    QPointer<QWidget> watchedForm_;
    bool closed_ = false;
    bool hovered_ = false;  // the pointer is over the bar
};
