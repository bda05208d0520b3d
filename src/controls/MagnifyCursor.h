#pragma once
// The magnify pointers, which the desktop's cursor themes do not name: a
// magnifying glass with "+" (a click enlarges) or "-" (a click reduces),
// its hot spot at the centre of the lens.
#include <QCursor>

namespace controls {

QCursor MagnifyCursor(bool larger);

}  // namespace controls
