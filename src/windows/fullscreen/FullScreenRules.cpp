/*
 * Turns sizes, positions, key codes and slideshow ticks into plain results and keeps no state
 * between calls, so the caller holds the position, the zoom and the tick counter and passes them
 * in. For a new item, InitialZoom picks a scale from the natural size and Place turns it into a
 * shown size and corner; that shown size then feeds the overflow test, the steps, the edge jumps
 * and the drags. Fractional positions become whole pixels through Pixels. Outside values come only
 * from the RizadiInterface settings and the Constantes texts.
 */
#include "windows/fullscreen/FullScreenRules.h"

#include "settings/RizadiInterfacePrefs.h"
#include "texts/Constantes.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fullscreen {

qint32 Pixels(double value) {
    // NaN has to go first: std::clamp would let it through, and casting it to an integer is
    // undefined. The clamp before the cast guards out-of-range values for the same reason.
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(std::clamp(std::trunc(value), lowest, highest));
}

// ---------------------------------------------------------------- items

qint32 Next(qint32 index, qint32 n) {
    // n is the highest valid index, not a count. The sum is done in 64 bits so that the largest
    // index cannot overflow, and an index already outside 0..n also lands on 0.
    if (n < 0) return 0;
    const qint64 next = qint64(index) + 1;
    return next > n || next < 0 ? 0 : qint32(next);
}

qint32 Previous(qint32 index, qint32 n) {
    if (n < 0) return 0;
    const qint64 previous = qint64(index) - 1;
    // A stale index beyond n + 1 goes to the last item, as does stepping back from 0.
    return previous < 0 || previous > n ? n : qint32(previous);
}

// ---------------------------------------------------------------- scale and place

FitPrefs CurrentFitPrefs() {
    // The three values are matched by position and are all bool, so reordering the fields of
    // FitPrefs would swap settings without a compile error.
    return {RizadiInterface::ShowDiaporamaFitToScreen, RizadiInterface::FitIfBigger, RizadiInterface::FitIfSmaller};
}

double FitRatio(QSize window, QSize natural) {
    if (natural.width() <= 0 || natural.height() <= 0) return 1.0;
    // The smaller ratio keeps both sides inside: a 3840x1080 picture in a 1920x1080 window gives
    // min(0.5, 1.0) = 0.5.
    return std::min(double(window.width()) / natural.width(), double(window.height()) / natural.height());
}

bool LargerThan(QSize window, QSize natural) {
    return window.width() < natural.width() || window.height() < natural.height();
}

double InitialZoom(QSize window, QSize natural, const FitPrefs& prefs) {
    if (!prefs.fitToScreen) return 1.0;
    // Exceeding the window on one side is enough to count as bigger, even if the other side is
    // smaller.
    const bool fit = LargerThan(window, natural) ? prefs.fitIfBigger : prefs.fitIfSmaller;
    return fit ? FitRatio(window, natural) : 1.0;
}

Shown Place(QSize window, QSize natural, double zoom) {
    Shown shown;
    shown.width = zoom * natural.width();
    shown.height = zoom * natural.height();
    shown.left = Pixels((window.width() - shown.width) / 2);
    shown.top = Pixels((window.height() - shown.height) / 2);
    return shown;
}

bool Overflows(QSize window, double shownWidth, double shownHeight) {
    return window.width() < shownWidth || window.height() < shownHeight;
}

QRect ControllerPlace(QSize window, const QRect& movie, int barHeight) {
    const QRect onScreen = movie.intersected(QRect(QPoint(0, 0), window));
    const int width = std::min(std::max(onScreen.width(), kControllerMinWidth), window.width());
    // With no part of the movie on screen there is nothing to centre under, so the bar takes the
    // middle of the window.
    const int centre = onScreen.isEmpty() ? window.width() / 2 : onScreen.left() + onScreen.width() / 2;
    const int left = std::clamp(centre - width / 2, 0, std::max(window.width() - width, 0));
    // Top plus height is the first row below the movie; QRect::bottom() would be one less. The
    // inner max keeps the clamp's upper bound from falling below 0 when the bar is taller than the
    // window.
    const int top = std::clamp(movie.top() + movie.height(), 0, std::max(window.height() - barHeight, 0));
    return {left, top, width, barHeight};
}

// ---------------------------------------------------------------- zoom

double ZoomIn(double zoom) { return std::min(zoom * 2, kZoomMax); }
double ZoomOut(double zoom) { return std::max(zoom / 2, kZoomMin); }

// ---------------------------------------------------------------- pans

namespace {

// The step's target held between the window's far edge and 0 along an
// overflowing axis, or the centre along an axis on which the picture fits.
qint32 HoldStep(double target, qint32 window, double shown) {
    const double upper = std::min(double(Pixels(target)), 0.0);
    // The smaller term selects the case. Window 1000, shown 1500: min(-250, -500) = -500, the far
    // edge. Shown 600: min(200, 400) = 200, the centre, which always beats the upper bound of at
    // most 0.
    const double lower = std::min((window - shown) / 2, window - shown);
    return Pixels(std::max(upper, lower));
}

}  // namespace

qint32 StepTowardsStart(qint32 position, qint32 window, double shown) {
    // Dividing by 20.0 keeps the fraction until HoldStep truncates the sum: from -100 in a 1366
    // window, -31.7 becomes -31.
    return HoldStep(position + window / 20.0, window, shown);
}

qint32 StepTowardsEnd(qint32 position, qint32 window, double shown) {
    return HoldStep(position - window / 20.0, window, shown);
}

std::optional<qint32> EdgeStart(qint32 window, double shown) {
    // An empty result means "leave this axis alone", which a plain 0 could not express, since 0 is
    // a real position.
    if (window - shown < 0) return 0;
    return std::nullopt;
}

std::optional<qint32> EdgeEnd(qint32 window, double shown) {
    if (window - shown < 0) return Pixels(window - shown);
    return std::nullopt;
}

qint32 DragTo(qint32 positionAtPress, qint32 pointer, qint32 pointerAtPress, qint32 window, double shown) {
    const qint64 followed = qint64(positionAtPress) + pointer - pointerAtPress;
    const double upper = double(std::min<qint64>(followed, 0));
    // Valid only on an overflowing axis: with window 1000 and shown 600 the lower bound would be
    // 400 and push the picture to the far side.
    return Pixels(std::max(upper, window - shown));
}

bool MovedFrom(QPoint pointer, QPoint pointerAtPress) {
    return pointer.x() != pointerAtPress.x() && pointer.y() != pointerAtPress.y();
}

// ---------------------------------------------------------------- texts

QString RatioText(double zoom) { return QString::number(zoom, 'g', 4); }

QString Caption(const CaptionState& state) {
    QString caption = state.path;
    // Index and n are both 0-based, so 0 and 4 read "(1/5)". The path is appended rather than
    // passed through arg(), so a percent sign in a file name stays as it is.
    caption += QStringLiteral(" (%1/%2)").arg(state.index + 1).arg(state.n + 1);
    if (!state.readable)
        caption += QStringLiteral(" [ ") + Constantes::TextUnreadable() + QStringLiteral(" ]");
    else if (state.zoom != 1.0)
        caption += QStringLiteral(" [x") + RatioText(state.zoom) + QStringLiteral("]");
    if (state.slideshow) caption += QStringLiteral(" auto ");
    if (state.paused) caption += QStringLiteral(" - ") + Constantes::TextPaused() + QStringLiteral(" -");
    return caption;
}

QStringList HelpLines() {
    return {Constantes::FullHelpHelp(),
            QString(),
            Constantes::FullHelpSpace(),
            Constantes::FullHelpBackspace(),
            Constantes::FullHelpZoomIn(),
            Constantes::FullHelpZoomOut(),
            Constantes::FullHelpFive(),
            Constantes::FullHelpF(),
            Constantes::FullHelpRotateClockwise(),
            Constantes::FullHelpRotateCounterclockwise(),
            Constantes::FullHelpPause()};
}

// ---------------------------------------------------------------- slideshow

qint32 SlideshowSeconds(qint32 stored) {
    static constexpr qint32 kRows[] = {1, 2, 3, 4, 5, 10, 20};
    if (stored <= 0) return 0;
    // Rows count from 1, hence the - 1: row 6 gives 10 seconds. The test above keeps the subscript
    // from going negative.
    return kRows[std::min<qint32>(stored, 7) - 1];
}

bool SlideshowTick(qint32& ticks, qint32 seconds) {
    // The count stops at the maximum because without a period nothing asks for a reset, and signed
    // overflow is undefined.
    if (ticks < std::numeric_limits<qint32>::max()) ++ticks;
    // Using >= lets a period shortened midway take effect at the next tick: with 7 ticks counted
    // and a new period of 5, the item changes at once.
    return seconds > 0 && ticks >= seconds;
}

// ---------------------------------------------------------------- commands

Command CommandForKey(int code) {
    switch (code) {
    case 3:
    case 13:
    case 32: return Command::Next;
    case 8: return Command::Previous;
    case 28: return Command::MoveLeft;
    case 29: return Command::MoveRight;
    case 30: return Command::MoveUp;
    case 31: return Command::MoveDown;
    // The digits 4, 6, 8 and 2 share the commands of Home, End, Page Up and Page Down, not those
    // of the arrows.
    case 52:
    case 1: return Command::GoHome;
    case 54:
    case 4: return Command::GoEnd;
    case 56:
    case 11: return Command::GoPageUp;
    case 50:
    case 12: return Command::GoPageDown;
    case 43: return Command::ZoomIn;
    case 45: return Command::ZoomOut;
    case 53: return Command::ActualSize;
    case 27: return Command::Close;
    // Letters are listed in both cases, so Shift and Caps Lock make no difference.
    case 104:
    case 72: return Command::Help;
    case 102:
    case 70: return Command::Fit;
    case 112:
    case 80: return Command::Slideshow;
    case 114:
    case 82: return Command::RotateClockwise;
    case 174: return Command::RotateBack;
    default: return Command::None;
    }
}

Pointer PointerFor(bool command, bool option, bool overflows) {
    // The command key wins when both keys are down, and either key hides the open hand.
    if (command) return Pointer::MagnifyLarger;
    if (option) return Pointer::MagnifySmaller;
    return overflows ? Pointer::OpenHand : Pointer::Arrow;
}

}  // namespace fullscreen
