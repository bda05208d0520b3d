/*
 * Lets a bar be dragged between the controls on its two sides and moves, resizes, centres, hides
 * or shows those controls to match. Set-up runs once, from a queued call after the first show or
 * from an earlier operation that needs it: it fixes the orientation, attaches the neighbours and
 * computes the limits. Drags, setPosition, setProportion and behave all lead to moveDistance,
 * which fits the target to the limits, moves the bar and hands the distance to
 * adjustAttachedControls. Places and limits are form coordinates along the bar's travel, x for a
 * vertical bar and y for a horizontal one, so isVertical must be known before they are read.
 * attached_ holds the settings of each control, and the proportion kept beside the limits lets a
 * forced re-layout find the bar's place again.
 */
#include "controls/SmartSplitter.h"

#include "app/base/RizadiInterface.h"
#include "controls/AccessibleName.h"
#include "controls/CanvasSmartSplitterDebugger.h"
#include "controls/FormControls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using controls::FormRect;
using controls::IsA;
using controls::Kind;

namespace {

// Stands in MinLimit until the first use; assignLimits and moveDistance turn it into 0 before they
// calculate with it.
constexpr qint32 kNotComputed = 9999;  // MinLimit not computed yet
// The comparisons are strict: a gap of 4 pixels counts as adjacent, one of 5 does not.
constexpr qint32 kNearby = 5;          // adjacency tolerance of the neighbour search, in pixels

// Brightness of each pixel of the large dimple, in hundredths, row by row
// from the top, each row from the left; negative: the pixel is not drawn.
constexpr int kDimple[25] = {-1, 49, 9,  48, -1,  48,  2,  22, 29, 56, 11, 37, 64,
                             75, 65, 57, 64, 100, 100, 83, -1, 75, 96, 84, -1};
// Same order and same undrawn corners as kDimple, with less contrast: 38 to 89 here against 2 to
// 100 there.
constexpr int kDimpleDisabled[25] = {-1, 62, 42, 62, -1, 61, 38, 48, 51, 65, 44, 57, 71,
                                     76, 72, 67, 70, 88, 89, 80, -1, 77, 87, 81, -1};

// A double taken as a 32-bit integer: the fraction dropped, the range clamped.
qint32 ToInt32(double value) {
    // NaN has to go first: it passes through clamp unchanged, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0;
    // Both bounds are exact as doubles, so the cast below stays in range; it drops the fraction
    // towards zero, -2.7 giving -2.
    value = std::clamp(value, double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max()));
    return static_cast<qint32>(value);
}

// Places and distances are added in 64 bits and narrowed here, so that an extreme limit or target
// saturates instead of wrapping round.
qint32 ClampToInt32(qint64 value) {
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The grey of brightness v (0 black, 1 white); brighter than white is white.
QColor Grey(double v) { return QColor::fromHsvF(0, 0, std::clamp(v, 0.0, 1.0)); }

}  // namespace

namespace {
// Assistive technologies see the bar as a grip to drag.
QAccessibleInterface* SplitterAccessible(const QString& key, QObject* object) {
    // Qt calls the factory with a class name for objects of many kinds; a null answer leaves the
    // others to Qt's own handling. The isWidgetType test is what makes the cast below valid.
    if (key == QLatin1String("SmartSplitter") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grip);
    return nullptr;
}
}  // namespace

SmartSplitter::SmartSplitter(QWidget* parent) : controls::Canvas(parent) {
    // A static local is initialised once, so the factory is installed with the first bar and not
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(&SplitterAccessible), true);
    Q_UNUSED(accessible);
    controls::NameAfterHelpTag(this);
}

SmartSplitter::~SmartSplitter() = default;

// ---------------------------------------------------------------- geometry

QWidget* SmartSplitter::form() const { return controls::FormOf(this); }

// The form's extent along the bar's travel. Without a form it is 0, which moveDistance takes as
// unknown and then applies no window bound.
qint32 SmartSplitter::windowSize() const {
    const QWidget* f = form();
    if (!f) return 0;
    return isVertical ? f->width() : f->height();
}

// The near edge of the bar, left or top, in the same coordinates as MinLimit and MaxLimit.
qint32 SmartSplitter::place() const {
    const QRect r = FormRect(this);
    return isVertical ? r.x() : r.y();
}

qint32 SmartSplitter::thickness() const {
    const QRect r = FormRect(this);
    return isVertical ? r.width() : r.height();
}

// Moves the bar without changing its size and without looking at the limits; moveDistance has
// fitted the value before it calls this.
void SmartSplitter::setPlace(qint32 value) {
    QRect r = FormRect(this);
    if (isVertical)
        r.moveLeft(value);
    else
        r.moveTop(value);
    controls::SetFormRect(this, r);
}

bool SmartSplitter::active() const { return isActiveWindow() && isEnabled(); }

// A null control matches nothing, not even an entry whose own pointer is null; hence the test
// inside the loop.
int SmartSplitter::indexOfAttached(const QWidget* control) const {
    for (int i = 0; i < attached_.size(); ++i)
        if (control && attached_[i].control.data() == control) return i;
    return -1;
}

// Column and row count from 1. Outside the 5 by 5 grid the answer is -1, negative like the pixels
// that are not drawn.
double SmartSplitter::dimplePixel(int column, int row, bool disabled) const {
    if (column < 1 || column > 5 || row < 1 || row > 5) return -1;
    return (disabled ? dimplePixelValueDisabled : dimplePixelValue)[column - 1][row - 1];
}

// ---------------------------------------------------------------- set-up

void SmartSplitter::initializeSmartSplitter() {
    // The second flag stops recursion: setHandleType, attachNearbyControls and attach, all reached
    // from here, begin by calling this method again.
    if (initializedSmartSplitter || initializingSmartSplitter) return;
    initializingSmartSplitter = true;

    const QRect r = FormRect(this);
    // A bar narrower than it is tall is vertical and moves sideways; a square one counts as
    // horizontal. This comes before place(), thickness() and windowSize() below, which all depend
    // on it.
    isVertical = r.width() < r.height();
    // Zero means that the holder gave no value. The four flags are taken before the values are
    // altered below, and they decide later whether assignLimits and attach may replace them. A
    // negative offset counts as given, although it becomes 0.
    maxLimitPropSet = MaxLimit != 0;
    minLimitPropSet = MinLimit != 0;
    maxLimitOffsetPropSet = MaxLimitOffset != 0;
    minLimitOffsetPropSet = MinLimitOffset != 0;
    if (SwapOrientation) isVertical = !isVertical;
    // resetPosition goes back to these two values; windowSizeLast is the base from which
    // assignLimits measures the window's growth.
    positionAtOpen = place();
    windowSizeAtOpen = windowSize();
    windowSizeLast = windowSizeAtOpen;
    setFocusPolicy(Qt::NoFocus);
    showWarningsDialogs = false;
    MaxLimitOffset = std::max(0, MaxLimitOffset);
    MinLimitOffset = std::max(0, MinLimitOffset);
    atMaxLimit = false;
    atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!minLimitPropSet) MinLimit = kNotComputed;

    // A bar on a dark window (the Linux counterpart of the textured window)
    // takes the darker greys, unless it stands in a tab panel.
    const QWidget* container = controls::ParentControl(this);
    const bool darkWindow = palette().color(QPalette::Window).valueF() < 0.5;
    backgroundDark = darkWindow && !(container && IsA(container, Kind::TabPanel));
    colorLight = Grey(backgroundDark ? 0.58 : 0.75);
    colorLightDisabled = Grey(backgroundDark ? 0.63 : 0.87);
    colorMedium = Grey(backgroundDark ? 0.5 : 0.62);
    colorMediumDisabled = Grey(backgroundDark ? 0.55 : 0.82);
    colorDark = Grey(backgroundDark ? 0.42 : 0.55);
    colorDarkDisabled = Grey(backgroundDark ? 0.5 : 0.7);

    assignCursor();
    // A provisional limit with the bar flush against the far edge: a window of 600 and a bar of 8
    // give 592. assignLimits replaces it further down.
    if (!maxLimitPropSet) MaxLimit = windowSize() - thickness();
    // Has to follow backgroundDark, because handle type 0 chooses between dimples and lines by it.
    setHandleType(HandleType);

    const double weight = backgroundDark ? 1.0 : 1.1;
    for (int k = 0; k < 25; ++k) {
        // The tables run row by row while the member is indexed column first: k = 7 is column 2,
        // row 1, which dimplePixel calls (3, 2). The weight keeps negative entries negative, so
        // they stay undrawn, and Grey cuts 1.1 back to white.
        dimplePixelValue[k % 5][k / 5] = kDimple[k] / 100.0 * weight;
        dimplePixelValueDisabled[k % 5][k / 5] = kDimpleDisabled[k] / 100.0 * weight;
    }

    // Set-up starts from an empty list, so that the test after Open tells whether a handler
    // attached something.
    unAttachAllControls();
    // The window is watched for its Close event, the form further down for its resizes.
    if (QWidget* window = this->window(); window && window != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window;
        window->installEventFilter(this);
    }
    // The form's resizes are seen before its controls follow them: the
    // controls' placement watches the form from before the bar was made,
    // and the filter installed last sees an event first.
    if (QWidget* f = form(); f && f != watchedForm_) {
        // A form that is also the watched window shares one filter with it, so that filter must
        // not be taken away here.
        if (watchedForm_ && watchedForm_ != watchedWindow_) watchedForm_->removeEventFilter(this);
        watchedForm_ = f;
        if (f != watchedWindow_) f->installEventFilter(this);
    }
    // Emitted before the automatic search so that a handler can attach its own controls; one
    // attached control is enough to suppress the search. Calls back into the bar pass the guard at
    // the top because initializingSmartSplitter is set.
    emit Open();
    if (attached_.isEmpty()) attachNearbyControls();
    // Needs the attachments, and the proportion below needs its results: with proportionMin 100,
    // proportionMax 500 and the bar at 200, the proportion is 0.25.
    assignLimits();
    if (proportionMax != proportionMin)
        proportionValue = (place() - proportionMin) / double(proportionMax - proportionMin);
    proportionAtOpen = proportionValue;

    initializedSmartSplitter = true;
    initializingSmartSplitter = false;
}

void SmartSplitter::Event_Open() { initializeSmartSplitter(); }

// initializedSmartSplitter stays set, so a later showing does not repeat the set-up; showEvent
// attaches the neighbours again through closed_.
void SmartSplitter::Event_Close() {
    unAttachAllControls();
    debugCanvas = nullptr;
    emit Close();
}

void SmartSplitter::showEvent(QShowEvent* event) {
    controls::Canvas::showEvent(event);
    // The bar sets itself up once its whole window is shown, when every
    // control stands in its final place (unless an operation called earlier
    // has already set it up).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closed_) {
                // The window was closed and is shown again: the bar takes
                // its neighbours afresh.
                closed_ = false;
                attachNearbyControls();
                assignLimits();
            }
            // Returns at once when the bar is already set up, so showing the window again does not
            // emit Open a second time.
            Event_Open();
        },
        Qt::QueuedConnection);
}

void SmartSplitter::changeEvent(QEvent* event) {
    controls::Canvas::changeEvent(event);
    // active() chooses the handle's colours from these two states, so a change of either needs a
    // repaint.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) update();
}

bool SmartSplitter::eventFilter(QObject* watched, QEvent* event) {
    // Before set-up there are no limits or attachments to protect, and after a close the
    // attachments have been dropped.
    if (watched == watchedForm_ && event->type() == QEvent::Resize && initializedSmartSplitter && !closed_) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const QSize from = resize->oldSize(), to = resize->size();
        // The old size is invalid at a widget's first resize, and no shrinkage can be measured
        // from it.
        if (from.isValid()) {
            const qint32 shrink = isVertical ? from.width() - to.width() : from.height() - to.height();
            if (shrink > 0) makeRoomBeforeShrinking(shrink);
        }
    }
    // A Close event can still be refused, so the event alone does not end the bar's work.
    if (watched == watchedWindow_ && event->type() == QEvent::Close) {
        // Whether the close goes through is known once the window has
        // handled it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A refused close leaves the window visible. The closed_ test keeps two queued
                // checks from emitting Close twice.
                if (!closed_ && watchedWindow_ && !watchedWindow_->isVisible()) {
                    closed_ = true;
                    Event_Close();
                }
            },
            Qt::QueuedConnection);
    }
    // The event is observed and not consumed here; the base class decides what to answer.
    return controls::Canvas::eventFilter(watched, event);
}

// The form is about to shrink by `shrink` along the bar's travel; its
// controls have not followed yet. A control beyond the bar that stretches
// with the form would lose that much of its size, however many steps the
// window manager takes to shrink the window: when that leaves it less room
// than the bar's limits give it (the room between MaxLimit and the far edge
// of the furthest control, at least its smallest visible size), the bar
// moves back first, taking the control's near edge with it.
void SmartSplitter::makeRoomBeforeShrinking(qint32 shrink) {
    // For example, the bar is at 300, the control ends at 600, MaxLimit is 500 and the form
    // shrinks by 250. The control is due 600 - 500 = 100 pixels beyond the bar's place but would
    // keep 600 - 250 - 300 = 50, so the bar moves back by 50.
    const qint64 bar = place();
    qint64 needed = 0;
    for (const AttachedControl& entry : attached_) {
        QWidget* control = entry.control;
        // Controls before the bar keep their near edge, and centred or unsized ones lose no size,
        // so none of them needs room.
        if (!control || entry.behind || !entry.shouldResize || entry.shouldCenter) continue;
        // Being locked to both edges along the travel is what makes a control stretch with its
        // form.
        const bool stretches = isVertical ? controls::LockLeft(control) && controls::LockRight(control)
                                          : controls::LockTop(control) && controls::LockBottom(control);
        if (!stretches) continue;
        const QRect r = FormRect(control);
        const qint64 farEdge = isVertical ? qint64(r.x()) + r.width() : qint64(r.y()) + r.height();
        // Measured from the bar's near edge, hence the thickness; at least one pixel of the
        // control has to remain.
        qint64 least = qint64(thickness()) + std::max<qint32>(entry.minSizeVisible, 1);
        // The reserve beyond MaxLimit applies to the control that marks the far end. When MaxLimit
        // was derived from that control the difference is 0 and the smallest visible size decides.
        if (control == maxAttachedControl) least = std::max(least, farEdge - MaxLimit);
        // The greatest need among the controls wins, so one move serves them all.
        needed = std::max(needed, least - (farEdge - shrink - bar));
    }
    if (needed <= 0) return;
    const qint64 lowest = MinLimit == kNotComputed ? 0 : MinLimit;
    // The bar does not go back past the low limit. If it already stands below that limit, the
    // inner min yields its own place, the target equals bar and nothing moves.
    const qint64 target = std::max(bar - needed, std::min(lowest, bar));
    if (target < bar) moveDistance(ClampToInt32(target - bar), false);
}

// ---------------------------------------------------------------- attachments

void SmartSplitter::attachNearbyControls() {
    // Attaches the controls that share the bar's parent, lie beside it along its length and touch
    // one of its long sides within the tolerance.
    initializeSmartSplitter();
    const QWidget* container = controls::ParentControl(this);
    // Controls on different pages of a panel share one parent, so the page index has to match as
    // well.
    const bool onPage = container && IsA(container, Kind::PagePanel);
    const int page = controls::TabPanelIndex(this);
    const QRect b = FormRect(this);
    // Along the bar's length: Top and Height of a vertical bar; across it
    // (the way it moves): Left and Width.
    const auto start = [this](const QRect& r) { return isVertical ? r.y() : r.x(); };
    const auto length = [this](const QRect& r) { return isVertical ? r.height() : r.width(); };
    const auto pos = [this](const QRect& r) { return isVertical ? r.x() : r.y(); };
    const auto extent = [this](const QRect& r) { return isVertical ? r.width() : r.height(); };

    for (QWidget* control : controls::FormControls(form())) {
        if (controls::ParentControl(control) != container) continue;
        if (onPage && controls::TabPanelIndex(control) != page) continue;
        const QRect c = FormRect(control);
        const qint32 bs = start(b), bl = length(b), cs = start(c), cl = length(c);
        // Three ways of lying beside the bar: the control's first edge falls within the bar's
        // length, its second edge does, or the control is longer and spans the whole bar.
        const bool firstEdgeBeside = bs - kNearby < cs && cs < bs + bl + kNearby;
        const bool secondEdgeBeside = bs - kNearby < cs + cl && cs + cl < bs + bl + kNearby;
        const bool barWithin = cs - kNearby < bs && bs + bl < cs + cl + kNearby;
        if (!firstEdgeBeside && !secondEdgeBeside && !barWithin) continue;
        // With the bar at 200, a control that ends at 197 is taken and one that ends at 195 is
        // not.
        const bool justBefore = std::abs(pos(b) - (pos(c) + extent(c))) < kNearby;
        const bool justAfter = std::abs((pos(b) + extent(b)) - pos(c)) < kNearby;
        if (!justBefore && !justAfter) continue;
        // The search can come upon the bar itself when it is thin, or a control already in the
        // list; attach turns both away.
        attach(control);
    }
}

// Adds one control with settings deduced from its side, its kind and whether its parent is
// attached, then updates the far references and offsets and goes on to the controls inside it.
void SmartSplitter::attach(QWidget* control) {
    initializeSmartSplitter();
    if (!control || control == this || IsA(control, Kind::Line)) return;
    QWidget* parent = controls::ParentControl(control);
    bool parentAttached = false;
    for (const AttachedControl& entry : attached_) {
        // An attached parent already follows the bar, so its contents get gentler settings below.
        if (parent && entry.control.data() == parent) parentAttached = true;
        if (entry.control.data() == control) {
            if (showWarningsDialogs)
                showWarning(QStringLiteral("The control '") + control->objectName() +
                            QStringLiteral("' is already attached to smartSplitter '") + objectName() +
                            QStringLiteral("'.   This attach request will be ignored."));
            return;
        }
    }

    const QRect c = FormRect(control);
    const qint32 cpos = isVertical ? c.x() : c.y();
    const qint32 cext = isVertical ? c.width() : c.height();

    AttachedControl entry;
    entry.control = control;
    entry.normallyVisible = controls::Visible(control);
    entry.shouldCenter = false;
    entry.minSizeVisible = suggestMinSizeControlShouldBeVisible(control);
    entry.size = cext;
    // The side is fixed here by the control's near edge and is not worked out again when the bar
    // moves.
    entry.behind = cpos < place();
    if (entry.behind) {
        if (parentAttached) {
            const QRect p = FormRect(parent);
            const qint32 parentFar = isVertical ? p.x() + p.width() : p.y() + p.height();
            // A parent before the bar grows at its far edge, so a control inside it stretches only
            // if it reaches that edge, within the tolerance.
            entry.shouldResize =
                std::abs(parentFar - (cpos + cext)) < kNearby && suggestWhetherControlShouldResize(control);
        } else {
            entry.shouldResize = suggestWhetherControlShouldResize(control);
        }
        entry.shouldMove = false;
    } else if (parentAttached) {
        // With both flags off, adjustAttachedControls leaves the geometry alone and just decides
        // whether the control is visible.
        entry.shouldResize = false;
        entry.shouldMove = false;
    } else {
        // A control that both moves and resizes keeps its far edge: from 208 with size 292, a
        // distance of 10 gives 218 with size 282, and both end at 500.
        entry.shouldResize = suggestWhetherControlShouldResize(control);
        entry.shouldMove = true;
    }
    attached_.append(entry);
    if (entry.behind)
        setMinAttachedControl(control, true);
    else
        setMaxAttachedControl(control, true);

    const qint32 offset = suggestOffsetSizeForControl(control);
    // The offset grows to the largest suggestion among the controls on that side, unless the
    // holder gave one.
    if (entry.behind && !minLimitOffsetPropSet) MinLimitOffset = std::max(MinLimitOffset, offset);
    if (!entry.behind && !maxLimitOffsetPropSet) MaxLimitOffset = std::max(MaxLimitOffset, offset);

    // Runs after the container has been appended, so that the inner calls find their parent
    // attached. Containers within containers are followed by the same recursion.
    if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(control)) {
        for (QWidget* inner : controls::FormControls(form()))
            if (controls::ParentControl(inner) == control) attach(inner);
    }
}

void SmartSplitter::unAttach(QWidget* control, bool quiet) {
    const int i = indexOfAttached(control);
    if (i >= 0) {
        // The control leaves the list first, then its embedded controls follow. They are removed
        // quietly, since some may never have been attached.
        attached_.removeAt(i);
        if (controlCommonlyHasEmbeddedControls(control)) {
            for (QWidget* inner : controls::FormControls(form()))
                if (controls::ParentControl(inner) == control) unAttach(inner, true);
        }
        return;
    }
    if (!quiet) warningForControlNotAttached(control, QStringLiteral("unAttach"));
}

// Also forgets the two far references, so the next attachments choose them afresh; the limit
// values stay until they are assigned again.
void SmartSplitter::unAttachAllControls() {
    attached_.clear();
    minAttachedControl = nullptr;
    maxAttachedControl = nullptr;
}

void SmartSplitter::showWarning(const QString& text) { RizadiInterface::MsgBox(text); }

void SmartSplitter::warningForControlNotAttached(QWidget* control, const QString& methodName) {
    if (!showWarningsDialogs) return;
    // A null control has no name to report, so it gets its own message.
    if (!control) {
        showWarning(QStringLiteral("The control passed to the SmartSplitter '") + objectName() +
                    QStringLiteral("' method '") + methodName + QStringLiteral("' is NIL.\n\n") +
                    QStringLiteral("Don't go calling this method with nonexistent controls!"));
    } else {
        showWarning(QStringLiteral("The control '") + control->objectName() +
                    QStringLiteral("' passed to the SmartSplitter '") + objectName() + QStringLiteral("' method '") +
                    methodName + QStringLiteral("' has not been attached.\n\n") +
                    QStringLiteral("Control must be attached BEFORE calling this method."));
    }
}

bool SmartSplitter::warningIfNonAttached(const QString& methodName) {
    // True tells the caller to give up, whether or not a warning is shown.
    if (!attached_.isEmpty()) return false;
    if (showWarningsDialogs)
        showWarning(
            QStringLiteral("SmartSplitter '") + objectName() + QStringLiteral("' method '") + methodName +
            QStringLiteral("' WARNING:\n\n") +
            QStringLiteral("All controls should be attached BEFORE calling this method.   Call will be ignored."));
    return true;
}

// ---------------------------------------------------------------- what each kind of control suggests

qint32 SmartSplitter::suggestMinSizeControlShouldBeVisible(const QWidget* control) const {
    // Extent along the travel, in pixels, below which adjustAttachedControls hides the control.
    // Several kinds matter just for a vertical bar, where their width is what shrinks.
    if (IsA(control, Kind::Listbox)) return 20;
    if ((IsA(control, Kind::CheckBox) || IsA(control, Kind::RadioButton)) && isVertical) return 18;
    if (IsA(control, Kind::EditField) && isVertical) return 20;
    if (IsA(control, Kind::PopupMenu) && isVertical) return 18;
    if (IsA(control, Kind::GroupBox) || IsA(control, Kind::PagePanel)) return 28;
    return 2;
}

bool SmartSplitter::suggestWhetherControlShouldResize(const QWidget* control) const {
    if (IsA(control, Kind::SmartSplitter)) {
        const QRect r = FormRect(control);
        // Decided before the locks are looked at: a parallel bar keeps its thickness even when it
        // is locked to both edges.
        if ((r.width() < r.height()) == isVertical) return false;  // a bar parallel to this one
    }
    // Locks on both edges along the travel outweigh the control's kind; the tests below serve
    // controls without them.
    if (isVertical && controls::LockLeft(control) && controls::LockRight(control)) return true;
    if (!isVertical && controls::LockTop(control) && controls::LockBottom(control)) return true;
    if (IsA(control, Kind::Separator) || IsA(control, Kind::Rectangle) || IsA(control, Kind::Placard)) return true;
    if (IsA(control, Kind::ImageWell) || IsA(control, Kind::Canvas) || IsA(control, Kind::Listbox)) return true;
    if (IsA(control, Kind::EditField) && (isVertical || controls::MultiLine(control))) return true;
    if (IsA(control, Kind::StaticText) && !isVertical && controls::MultiLine(control)) return true;
    if (IsA(control, Kind::PopupMenu) && isVertical) return true;
    if (IsA(control, Kind::GroupBox) || IsA(control, Kind::PagePanel)) return true;
    return false;
}

qint32 SmartSplitter::suggestOffsetSizeForControl(const QWidget* control) const {
    // Tested before PagePanel, so a control that answers to both kinds gets 140 and not 100.
    if (IsA(control, Kind::TabPanel)) return 140;
    if (IsA(control, Kind::GroupBox) || IsA(control, Kind::PagePanel)) return 100;
    // A horizontal bar beside a list without a horizontal scroll bar matches nothing further down
    // and gets the general 30.
    if (IsA(control, Kind::Listbox)) {
        if (isVertical) return 86;
        if (controls::ScrollBarHorizontal(control)) return 66;
    } else if (IsA(control, Kind::EditField)) {
        if (isVertical) return controls::ScrollBarVertical(control) ? 80 : 60;
        if (controls::MultiLine(control) && controls::ScrollBarHorizontal(control)) return 46;
    }
    if ((IsA(control, Kind::CheckBox) || IsA(control, Kind::RadioButton)) && isVertical) return 60;
    if ((IsA(control, Kind::PopupMenu) || IsA(control, Kind::StaticText)) && isVertical) return 40;
    return 30;
}

// attach and unAttach both ask this, so that the contents taken in with a container are also the
// ones released with it.
bool SmartSplitter::controlCommonlyHasEmbeddedControls(const QWidget* control) const {
    return IsA(control, Kind::PagePanel) || IsA(control, Kind::GroupBox) || IsA(control, Kind::Canvas) ||
           IsA(control, Kind::Rectangle) || IsA(control, Kind::EditField) || IsA(control, Kind::Listbox);
}

// ---------------------------------------------------------------- per-control settings

void SmartSplitter::setMinAttachedControl(QWidget* control, bool onlyIfFurther) {
    initializeSmartSplitter();
    // Without the comparison the control is taken as it is; null leaves MinLimit without a control
    // to follow.
    if (!onlyIfFurther) {
        minAttachedControl = control;
    } else if (control) {
        // The first control becomes the reference and is then compared with itself, which changes
        // nothing. Later ones replace it when their near edge is strictly smaller.
        if (!minAttachedControl) minAttachedControl = control;
        const QRect c = FormRect(control), m = FormRect(minAttachedControl);
        if (isVertical ? c.x() < m.x() : c.y() < m.y()) minAttachedControl = control;
    }
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxAttachedControl(QWidget* control, bool onlyIfFurther) {
    initializeSmartSplitter();
    if (!onlyIfFurther) {
        maxAttachedControl = control;
    } else if (control) {
        if (!maxAttachedControl) maxAttachedControl = control;
        const QRect c = FormRect(control), m = FormRect(maxAttachedControl);
        // The far edge counts on this side, so a wide control can win over one that starts further
        // out.
        if (isVertical ? m.x() + m.width() < c.x() + c.width() : m.y() + m.height() < c.y() + c.height())
            maxAttachedControl = control;
    }
    refreshDebugCanvas(true);
}

void SmartSplitter::setAttachedControlMinSizeVisible(QWidget* control, qint32 size) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
    // Takes effect at the next layout; nothing is hidden or shown here.
    attached_[i].minSizeVisible = size;
}

void SmartSplitter::setAttachedControlShouldResize(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
    attached_[i].shouldResize = value;
    // Resizing and centring exclude each other; switching one on switches the other off.
    if (value) attached_[i].shouldCenter = false;
}

void SmartSplitter::setAttachedControlShouldMove(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
    attached_[i].shouldMove = value;
}

void SmartSplitter::setAttachedControlShouldCenter(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
    attached_[i].shouldCenter = value;
    if (value) attached_[i].shouldResize = false;
    // A centred place depends on the limits and the bar, not on a distance, so it can be laid out
    // at once. The distance 0 leaves the geometry of the controls that are not centred as it is,
    // though their visibility is checked again.
    assignLimits();
    adjustAttachedControls(0, false);
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget* control, bool value) {
    const int i = indexOfAttached(control);
    if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
    // The layout shows a hidden control again just when this is set, so a control the window
    // itself keeps hidden does not reappear.
    attached_[i].normallyVisible = value;
}

void SmartSplitter::setMinLimitOffset(QWidget* control) {
    initializeSmartSplitter();
    assignLimits();
    if (!control) return;
    const QRect c = FormRect(control);
    // Makes the bar stop where the control ends: with MinLimit 92 and a control from 100 to 180
    // the offset is 88, and 92 + 88 = 180. A control that ends before the limit gives 0.
    MinLimitOffset = std::max(0, (isVertical ? c.x() + c.width() : c.y() + c.height()) - MinLimit);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(QWidget* control) {
    initializeSmartSplitter();
    assignLimits();
    if (!control) return;
    const QRect c = FormRect(control);
    // Mirrored, with the thickness added so that the bar's far edge meets the control: MaxLimit
    // 592, thickness 8 and a control at 500 give 100, holding the bar at 492 to 500.
    MaxLimitOffset = std::max(0, MaxLimit + thickness() - (isVertical ? c.x() : c.y()));
    refreshDebugCanvas(true);
}

// ---------------------------------------------------------------- limits and moves

void SmartSplitter::setMaxLimit(qint32 value) {
    initializeSmartSplitter();
    MaxLimit = value;
    // With a reference control kept, assignLimits would measure from its far edge and, where no
    // limit was given before set-up, overwrite the value.
    maxAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimit(qint32 value) {
    initializeSmartSplitter();
    MinLimit = value;
    // Dropped for the same reason as in setMaxLimit: a derived limit would replace the one just
    // given.
    minAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(qint32 value) {
    initializeSmartSplitter();
    MaxLimitOffset = std::max(0, value);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(qint32 value) {
    initializeSmartSplitter();
    MinLimitOffset = std::max(0, value);
    refreshDebugCanvas(true);
}

// Measures the limits and the range of the proportion from the present geometry. Limits the holder
// gave before set-up stay as they are, and the proportion's range is measured all the same.
void SmartSplitter::assignLimits() {
    if (MinLimit == kNotComputed) MinLimit = 0;
    if (minAttachedControl) {
        const QRect m = FormRect(minAttachedControl);
        // The bar at this place ends exactly where the control begins: a near edge of 100 and a
        // thickness of 8 give 92.
        proportionMin = (isVertical ? m.x() : m.y()) - thickness();
        if (!minLimitPropSet) MinLimit = proportionMin;
    }
    if (maxAttachedControl) {
        const QRect m = FormRect(maxAttachedControl);
        proportionMax = isVertical ? m.x() + m.width() : m.y() + m.height();
    } else {
        // Without a reference control the far end follows the window: a limit of 500 becomes 550
        // when the window grows from 600 to 650.
        proportionMax = ClampToInt32(qint64(MaxLimit) + windowSize() - windowSizeLast);
    }
    if (!maxLimitPropSet) MaxLimit = proportionMax;
    // Stored after its use above; the same growth would otherwise be added again at the next call.
    windowSizeLast = windowSize();
}

// Fits a requested distance to the limits and applies it. A forced call is a re-layout and not a
// user's move: it keeps the bar at a limit it had snapped to and goes on even when the distance is
// 0.
void SmartSplitter::moveDistance(qint32 requested, bool forced) {
    initializeSmartSplitter();
    if (MinLimit == kNotComputed) MinLimit = 0;
    const qint64 current = place();
    qint64 distance = requested;
    // A proportional bar ignores the requested distance here. With a range of 100 to 500, a
    // proportion of 0.25 and the bar at 260, the target is 200 and the distance -60.
    if (forced && StayProportional)
        distance = ToInt32(proportionMin + double(proportionMax - proportionMin) * proportionValue - double(current));

    // Low end: a target in the lower half of the band above MinLimit snaps
    // onto the limit, one in its upper half is held at the band's top.
    const bool snapLow = double(current + distance) < MinLimit + MinLimitOffset / 2.0 || (atMinLimit && forced);
    // With MinLimit 92 and an offset of 60 the middle is 122: a target of 121 snaps to 92, one of
    // 130 is held at 152. StopAtMinOffset rules out the snap, so both are held at 152.
    if (snapLow && !StopAtMinOffset) {
        // Remembered so that a later forced call, after a window resize for instance, puts the bar
        // back on the limit.
        atMinLimit = true;
        distance = qint64(MinLimit) - current;
    } else {
        atMinLimit = false;
        if (current + distance < qint64(MinLimit) + MinLimitOffset)
            distance = qint64(MinLimit) + MinLimitOffset - current;
    }
    // High end, mirrored. Whatever limit the holder gave, the bar stays
    // within its window.
    const qint64 maxLimit =
        windowSize() > 0 ? std::min<qint64>(MaxLimit, qint64(windowSize()) - thickness()) : qint64(MaxLimit);
    const bool snapHigh = maxLimit - MaxLimitOffset / 2.0 < double(current + distance) || (atMaxLimit && forced);
    // With a limit of 592 and an offset of 100 the middle is 542: a target of 543 snaps to 592,
    // one of 500 is held at 492.
    if (snapHigh && !StopAtMaxOffset) {
        atMaxLimit = true;
        distance = maxLimit - current;
    } else {
        atMaxLimit = false;
        if (current + distance > maxLimit - MaxLimitOffset) distance = maxLimit - MaxLimitOffset - current;
    }
    // Crossed limits: the maximum wins.
    if (current + distance < MinLimit) distance = qint64(MinLimit) - current;
    if (current + distance > maxLimit) distance = maxLimit - current;

    // An empty travel has no proportion: the bar keeps the one it had.
    if (proportionMax != proportionMin) {
        // Taken from the fitted distance, so it describes where the bar really goes. Limits given
        // by the holder can lie outside the proportion's range, hence the bounds 0 and 1 below.
        const double value = double(current + distance - proportionMin) / double(proportionMax - proportionMin);
        proportionValue = std::min(std::max(value, 0.0), 1.0);
    }

    const qint32 moved = ClampToInt32(distance);
    // A drag that changes nothing ends here without a layout or a Moved signal; a forced call
    // continues because the window around the bar may have changed.
    if (moved == 0 && !forced) return;
    // The bar moves first, since adjustAttachedControls reads its new place.
    setPlace(ClampToInt32(current + moved));
    if (mouseDownTriggered && Debug && debugCanvas) debugCanvas->clearP();
    // With live dragging off, an unforced call moves just the bar; Event_MouseUp or setPosition
    // lays out the controls afterwards. A forced call lays them out at once but does not emit
    // Moved.
    if (!DisableLiveDrag) {
        adjustAttachedControls(moved, forced);
        emit Moved(moved);
    } else if (forced) {
        adjustAttachedControls(moved, true);
    }
}

// Fits the bar and its controls to the present window. The limits come first, because the forced
// move relies on them and on the proportion's range.
void SmartSplitter::behave() {
    initializeSmartSplitter();
    assignLimits();
    moveDistance(0, true);
    refreshDebugCanvas(false);
}

void SmartSplitter::setPosition(qint32 target) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setPosition"))) return;
    // The limits may shorten the move, so with live dragging off the controls get the distance
    // really covered and not the one asked for.
    const qint32 before = place();
    moveDistance(ClampToInt32(qint64(target) - before), false);
    if (DisableLiveDrag) adjustAttachedControls(ClampToInt32(qint64(place()) - before), true);
    refreshDebugCanvas(true);
}

void SmartSplitter::resetPosition() {
    initializeSmartSplitter();
    if (StayProportional) {
        setProportion(proportionAtOpen);
        return;
    }
    const bool lockedFar = isVertical ? controls::LockRight(this) : controls::LockBottom(this);
    // A bar locked to the far edge returns to its distance from that edge: opened at 200 in a
    // window of 600, it goes to 300 in one of 700.
    if (lockedFar)
        setPosition(ClampToInt32(qint64(windowSize()) + positionAtOpen - windowSizeAtOpen));
    else
        setPosition(positionAtOpen);
}

void SmartSplitter::setProportion(const QVariant& value) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setProportion"))) return;
    const bool isDouble = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    if (showWarningsDialogs && !isDouble) {
        const qint32 whole = ToInt32(value.toDouble());
        // 0 and 1 mean the same in either type, so a whole number is refused just when it is
        // neither, and just while warnings are on.
        if (whole != 0 && whole != 1) {
            showWarning(QStringLiteral("The value type passed to the SmartSplitter '") + objectName() +
                        QStringLiteral("' method 'setProportion' is not a single or double.\n\n") +
                        QStringLiteral("Proportion must be referenced as a single or double - double is preferred as "
                                       "that is how it is referenced internally."));
            return;
        }
    }
    // Not bounded here; moveDistance fits the resulting place and then recomputes the value from
    // whole pixels. With a range of 100 to 500 and the bar at 100, asking for 0.3333 leads to 233
    // and leaves 0.3325.
    proportionValue = value.toDouble();
    // With either flag still set, the forced move would return the bar to that limit and ignore
    // the new proportion.
    atMinLimit = false;
    atMaxLimit = false;
    const bool former = StayProportional;
    // Lent for one call: moveDistance consults the proportion just while this is set.
    StayProportional = true;
    behave();
    StayProportional = former;
    refreshDebugCanvas(true);
}

double SmartSplitter::proportion() {
    initializeSmartSplitter();
    return proportionValue;
}

qint32 SmartSplitter::position() {
    initializeSmartSplitter();
    return place();
}

// ---------------------------------------------------------------- layout of the attached controls

void SmartSplitter::adjustAttachedControls(qint32 distance, bool forced) {
    // Read after the bar has moved; distance says how far it came, so moves and sizes are changed
    // step by step, while centred places are computed from scratch.
    const qint32 barPos = place();
    const qint32 barSize = thickness();
    // A control's geometry change may run code of the window that changes
    // the list, so it is walked by index and read afresh at each step.
    for (int i = 0; i < attached_.size(); ++i) {
        const AttachedControl entry = attached_[i];
        QWidget* control = entry.control;
        if (!control) continue;
        QRect r = FormRect(control);
        qint64 pos = isVertical ? r.x() : r.y();
        qint64 size = isVertical ? r.width() : r.height();
        if (entry.behind) {
            if (entry.shouldCenter) {
                // Centres in the space between the bar's far edge at MinLimit and the bar:
                // MinLimit 92, thickness 8, bar at 300 and size 40 give 180, so the control's
                // middle is at 200.
                pos = ToInt32(MinLimit + barSize / 2.0 + (barPos - double(MinLimit)) / 2.0 - size / 2.0);
            } else {
                if (entry.shouldMove) pos += distance;
                // The near edge stays and the far edge follows the bar, so the size grows with a
                // positive distance.
                if (entry.shouldResize) size += distance;
            }
        } else {
            if (entry.shouldCenter) {
                // The space runs from the bar's far edge to MaxLimit: with the bar at 300,
                // thickness 8, MaxLimit 592 and size 40, the control starts at 430.
                pos = ToInt32(barPos + barSize + (double(MaxLimit) - barPos - barSize) / 2.0 - size / 2.0);
            } else {
                if (entry.shouldMove) pos += distance;
                // The sign is opposite to the other side: a positive distance takes room away
                // here.
                if (entry.shouldResize) size -= distance;
            }
        }
        // The control is hidden before it receives an empty or negative extent.
        if (size < 1 && controls::Visible(control)) controls::SetVisible(control, false);
        if (isVertical) {
            r.setWidth(ClampToInt32(size));
            r.moveLeft(ClampToInt32(pos));
        } else {
            r.setHeight(ClampToInt32(size));
            r.moveTop(ClampToInt32(pos));
        }
        // Skips controls whose rectangle is unchanged, so they see no needless geometry change.
        if (r != FormRect(control)) controls::SetFormRect(control, r);

        // The first test still matters when the smallest visible size was set to 0 or less.
        bool visible = size >= 1 && size >= entry.minSizeVisible;
        if (entry.shouldCenter || (!entry.shouldMove && !entry.shouldResize)) {
            // A control that stays where it is (or in the middle of its
            // space) is hidden where the bar covers it: 1 pixel of
            // tolerance across a vertical bar, 2 across a horizontal one.
            if (isVertical) {
                // With the bar at 300, a control before it that ends at 301 stays and one that
                // ends at 302 is hidden.
                if (entry.behind ? barPos + 1 < r.x() + r.width() : r.x() < barPos + barSize - 1) visible = false;
            } else {
                if (entry.behind ? barPos + 2 < r.y() + r.height() : r.y() < barPos + barSize - 2) visible = false;
            }
        }
        // Any other control that sticks out of its parent on any side is hidden whole, not
        // clipped; an attached bar is exempt from this test.
        if (!IsA(control, Kind::SmartSplitter)) {
            if (const QWidget* parent = controls::ParentControl(control)) {
                const QRect p = FormRect(parent);
                if (r.x() < p.x() || r.x() + r.width() > p.x() + p.width() || r.y() < p.y() ||
                    r.y() + r.height() > p.y() + p.height())
                    visible = false;
            }
        }
        if (visible) {
            if (!controls::Visible(control) && entry.normallyVisible) controls::SetVisible(control, true);
        } else {
            controls::SetVisible(control, false);
        }
        if (debugCanvas) debugCanvas->markControl(control);
    }
    // This ends the chain between bars. An unforced layout asks attached parallel bars to behave,
    // and behave makes a forced one, so two bars attached to each other do not call back and forth
    // for ever.
    if (forced) return;
    for (int i = 0; i < attached_.size(); ++i) {
        auto* bar = qobject_cast<SmartSplitter*>(attached_[i].control.data());
        if (bar && bar->isVertical == isVertical) bar->behave();
    }
}

// ---------------------------------------------------------------- mouse

void SmartSplitter::Event_MouseEnter() {
    // Chosen again at each entry, since conceal, the enabled state or the orientation may have
    // changed since the last one.
    assignCursor();
    hovered_ = true;
    update();
    emit MouseEnter();
}

void SmartSplitter::Event_MouseExit() {
    hovered_ = false;
    update();
    emit MouseExit();
}

bool SmartSplitter::Event_MouseDown(int x, int y) {
    // A concealed bar answers false and records nothing, so no drag starts.
    if (conceal) return false;
    initializeSmartSplitter();
    // The window may have been resized since the last move, and the drag is held to these limits.
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = x;
    mouseDownY = y;
    // Kept for Event_MouseUp, which with live dragging off lays out the controls from here in one
    // step.
    positionAtMouseDown = place();
    refreshDebugCanvas(true);
    update();  // the tint of a drag, the outline of a deferred one
    emit MouseDown(x, y);
    return true;
}

void SmartSplitter::Event_MouseDrag(int x, int y) {
    // The difference from the press point is added to the bar's present place, which suits
    // coordinates that travel with the bar: pressed at 3 and now at 10, it moves by 7, after which
    // the pointer is at 3 again.
    moveDistance(isVertical ? x - mouseDownX : y - mouseDownY, false);
    if (debugCanvas) debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    emit MouseDrag(x, y);
}

void SmartSplitter::Event_MouseUp(int x, int y) {
    if (DisableLiveDrag) {
        // The whole drag as one distance, since the controls did not follow while it lasted. Being
        // unforced, the layout reaches attached parallel bars too.
        const qint32 distance = place() - positionAtMouseDown;
        adjustAttachedControls(distance, false);
        emit Moved(distance);
    }
    // Cleared before the repaints below, so that the outline of a deferred drag and the stronger
    // tint disappear.
    mouseDownTriggered = false;
    if (DisableLiveDrag)
        if (QWidget* f = form()) f->update();
    update();
    refreshDebugCanvas(true);
    emit MouseUp(x, y);
}

// ---------------------------------------------------------------- look

void SmartSplitter::assignCursor() {
    if (conceal || !isEnabled())
        unsetCursor();
    else
        setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// Concealing stops the drawing of the handle and the start of a drag; setPosition and the other
// calls still move the bar.
void SmartSplitter::setConceal(bool value) {
    initializeSmartSplitter();
    conceal = value;
    update();
}

void SmartSplitter::setHandleType(qint32 type) {
    initializeSmartSplitter();
    switch (type) {
    case 0: {
        // Type 0 chooses by background and size. On a dark one, more than 5 across and more than
        // 20 along gives one large dimple, otherwise three small ones. On a light one, 14 by 200
        // gives two large lines, 8 across two small ones and 10 across three.
        handleDimple = backgroundDark;
        handleLarge = false;
        handleCount = 3;
        const qint32 across = isVertical ? width() : height();
        const qint32 along = isVertical ? height() : width();
        if (handleDimple) {
            if (across > 5 && along > 20) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (across > 12 && along > 120) {
            handleLarge = true;
            handleCount = 2;
        } else if (across < 10) {
            handleCount = 2;
        }
        break;
    }
    case 1:
        handleDimple = false, handleLarge = false, handleCount = 3;
        break;
    case 2:
        handleDimple = false, handleLarge = true, handleCount = 2;
        break;
    case 3:
        handleDimple = true, handleLarge = false, handleCount = 3;
        break;
    case 4:
        handleDimple = true, handleLarge = true, handleCount = 1;
        break;
    default:
        // A count of 0 makes handleOffsets return an empty list, so no marks are drawn.
        handleCount = 0;
        break;
    }
    update();
}

QList<qint32> SmartSplitter::handleOffsets() const {
    // Half the spacing between marks, which lie around 0. Three small lines give -2, 0, 2 and
    // three small dimples -6, 0, 6; two large lines start from -1.5, cut to -1, and give -1 and 2.
    const double step = handleDimple ? (handleLarge ? 5 : 3) : (handleLarge ? 1.5 : 1);
    QList<qint32> offsets;
    for (qint32 l = ToInt32(step - handleCount * step); l <= handleCount * step; l = ToInt32(2 * step + l))
        offsets << l;
    return offsets;
}

void SmartSplitter::Event_Paint(QPainter& g) {
    // Drawn before the signal, so a Paint handler paints over the handle.
    drawHandle(g);
    emit Paint(&g);
}

void SmartSplitter::drawHandle(QPainter& g) {
    if (conceal) return;
    const qint32 a = ToInt32(width() / 2.0);
    const qint32 c = ToInt32(height() / 2.0);
    const qint32 top = FormRect(this).y();
    const qint32 d = top < 0 ? top : 0;
    // During a deferred drag the controls stay behind, so the bar shows itself as a filled
    // outline.
    if (DisableLiveDrag && mouseDownTriggered) {
        g.fillRect(1, d + 1, width() - 2, height() - d - 2, palette().color(QPalette::Window));
        g.setPen(colorMedium);
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, d, width() - 1, height() - d - 1);
    }
    if (isEnabled() && (hovered_ || mouseDownTriggered)) {
        QColor tint = palette().color(QPalette::Highlight);
        // The tint is stronger while the button is down than under a resting pointer.
        tint.setAlpha(mouseDownTriggered ? 90 : 55);
        g.fillRect(rect(), tint);
    }
    for (const qint32 l : handleOffsets()) {
        // Dimples are strung along the bar's length, while lines lie side by side across its
        // thickness; the offset therefore goes to opposite coordinates.
        if (handleDimple)
            isVertical ? drawDimple(g, a, c - l) : drawDimple(g, a - l, c);
        else
            isVertical ? drawBar(g, a + l, c) : drawBar(g, a, c + l);
    }
}

void SmartSplitter::drawBar(QPainter& g, qint32 x, qint32 y) {
    // A bar not yet set up is drawn in the normal colours, whatever the state of its window.
    const bool normal = active() || !initializedSmartSplitter;
    const QColor light = normal ? colorLight : colorLightDisabled;
    const QColor medium = normal ? colorMedium : colorMediumDisabled;
    const QColor dark = normal ? colorDark : colorDarkDisabled;
    // Half the length of a line: 19 pixels for a large one and 11 for a small one, counting the
    // middle.
    const qint32 v = handleLarge ? 9 : 5;
    g.setRenderHint(QPainter::Antialiasing, false);
    const auto line = [&g](const QColor& colour, int x1, int y1, int x2, int y2) {
        g.setPen(QPen(colour, 0));
        g.drawLine(x1, y1, x2, y2);
    };
    if (isVertical) {
        if (handleLarge) {
            // A large line is a light stroke with a medium one beside it and medium pixels closing
            // both ends.
            line(light, x, y - v, x, y + v);
            line(medium, x - 1, y - v, x - 1, y + v);
            line(medium, x - 1, y - v, x, y - v);
            line(medium, x - 1, y + v, x, y + v);
        } else {
            line(dark, x, y - v, x, y + v);
        }
    } else {
        if (handleLarge) {
            line(light, x - v, y, x + v, y);
            line(medium, x - v, y - 1, x + v, y - 1);
            line(medium, x - v, y - 1, x - v, y);
            line(medium, x + v, y - 1, x + v, y);
        } else {
            line(dark, x - v, y, x + v, y);
        }
    }
}

void SmartSplitter::drawDimple(QPainter& g, qint32 x, qint32 y) {
    g.setRenderHint(QPainter::Antialiasing, false);
    if (handleLarge) {
        const bool normal = active() || !initializedSmartSplitter;
        const DimpleTable& table = normal ? dimplePixelValue : dimplePixelValueDisabled;
        for (int row = 1; row <= 5; ++row) {
            for (int column = 1; column <= 5; ++column) {
                const double v = table[column - 1][row - 1];
                // Negative entries leave the background showing at the corners.
                if (v < 0) continue;
                g.setPen(QPen(Grey(v), 0));
                // Columns and rows count from 1, so entry (3, 3) falls on the given point.
                g.drawPoint(x - 3 + column, y - 3 + row);
            }
        }
        return;
    }
    const bool windowInactive = !isActiveWindow();
    // An enabled bar in an inactive window is lightened by 0.2; a disabled one there is not. Grey
    // holds the sum at white.
    const double lift = ((windowInactive && isEnabled()) || !initializedSmartSplitter) ? 0.2 : 0.0;
    // A 3 by 3 block, shaded by two diagonals and a darker point in the middle.
    g.fillRect(x - 1, y - 1, 3, 3, Grey((backgroundDark ? 0.68 : 0.8) + lift));
    g.setPen(QPen(Grey(0.44 + lift), 0));
    g.drawLine(x - 1, y, x, y - 1);
    g.setPen(QPen(Grey(0.6 + lift), 0));
    g.drawLine(x, y + 1, x + 1, y);
    g.setPen(QPen(Grey(0.3 + lift), 0));
    g.drawPoint(x, y);
}

// ---------------------------------------------------------------- debug overlay

void SmartSplitter::setDebug(bool on) {
    initializeSmartSplitter();
    Debug = on;
    if (on) {
        if (QWidget* f = form()) {
            for (QWidget* control : controls::FormControls(f)) {
                // The first overlay found on the form is used, and the search stops there.
                if (auto* overlay = qobject_cast<CanvasSmartSplitterDebugger*>(control)) {
                    debugCanvas = overlay;
                    overlay->debug = true;
                    break;
                }
            }
        }
        // Shown even when showWarningsDialogs is off, because showWarning is called directly;
        // debug mode is then switched off again.
        if (!debugCanvas) {
            showWarning(QStringLiteral("SmartSplitter '") + objectName() +
                        QStringLiteral("' needs a CanvasSmartSplitterDebugger to be present in the window for debug "
                                       "mode to work."));
            Debug = false;
        }
        refreshDebugCanvas(true);
    } else {
        if (debugCanvas) {
            debugCanvas->debug = false;
            // Has to come before the pointer is dropped, since refreshDebugCanvas does nothing
            // without it.
            refreshDebugCanvas(true);
        }
        debugCanvas = nullptr;
    }
}

void SmartSplitter::refreshDebugCanvas(bool clear) {
    if (!debugCanvas) return;
    // behave passes false, so the marks that the layout has just made for the controls are not
    // followed by clearP.
    if (clear) debugCanvas->clearP();
    debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
    debugCanvas->update();
}
