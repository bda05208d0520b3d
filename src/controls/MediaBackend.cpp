#include "controls/MediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

namespace controls {

void UseFfmpegMediaBackend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
}

}  // namespace controls
