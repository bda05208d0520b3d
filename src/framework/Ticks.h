#pragma once
// The tick counter: sixtieths of a second since the system started, as a
// 32-bit signed number that wraps around. Intervals are taken as the signed
// 32-bit difference of two readings (TicksBetween), which stays right across
// the wrap.
#include <QtGlobal>

namespace framework {

// The current tick count (monotonic clock).
qint32 Ticks();

// later − earlier as a signed 32-bit difference.
inline qint32 TicksBetween(qint32 earlier, qint32 later) {
    return static_cast<qint32>(static_cast<quint32>(later) - static_cast<quint32>(earlier));
}

}  // namespace framework
