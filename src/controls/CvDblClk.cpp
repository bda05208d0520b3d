/*
 * Turns mouse releases into double-click signals by comparing the clock with the tick count kept
 * from the previous release.
 */
#include "controls/CvDblClk.h"

#include "controls/AccessibleName.h"
#include "framework/Ticks.h"

namespace {
constexpr qint32 kDoubleClickTicks = 30;
}

CvDblClk::CvDblClk(QWidget* parent) : controls::Canvas(parent), ticks_(framework::Ticks) {
    controls::NameAfterHelpTag(this);
}

void CvDblClk::setTicksSource(std::function<qint32()> ticks) {
    ticks_ = ticks ? std::move(ticks) : std::function<qint32()>(framework::Ticks);
}

bool CvDblClk::Event_MouseDown(int x, int y) { return mouseDown_ ? mouseDown_(x, y) : false; }

void CvDblClk::Event_MouseUp(int, int) {
    // With toc at 100, a release at tick 130 still counts, one at 131 does not.
    if (framework::TicksBetween(toc, ticks_()) <= kDoubleClickTicks) emit DoubleClik();
    toc = ticks_();
    emit MouseUp();
}
