#pragma once
// The pictures the program holds in memory for the current settings: the
// decoration pictures loaded from the shared resources folder, the last
// banner drawn and the made-with badge, with the sizes the pages give them.
#include <QImage>
#include <QtGlobal>

namespace RizadiFichiers {

inline QImage FrameTop, FrameTopLeft, FrameTopRight, FrameLeft, FrameRight,
    FrameBottom, FrameBottomLeft, FrameBottomRight, FrameBottomCenterLeft,
    FrameBottomCenterRight;
inline QImage NextPicture, PreviousPicture;
inline QImage HomePicture;
inline QImage BackPlane;
inline QImage CopyrightPicture;
inline QImage Banner;
inline qint32 wBanner = 0, hBanner = 0;
inline QImage SupportImage;
inline qint32 wSupport = 0, hSupport = 0;

}  // namespace RizadiFichiers
