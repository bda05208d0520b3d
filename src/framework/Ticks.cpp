#include "framework/Ticks.h"

#include <chrono>

namespace framework {

qint32 Ticks() {
    using namespace std::chrono;
    const auto sinceStart = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Sixty ticks a second; the count wraps like the 32-bit counter it stands for.
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(sinceStart) * 60 / 1000));
}

}  // namespace framework
