#pragma once
// Makes a tiny movie file with FFmpeg's libraries (MPEG-4 video in a
// QuickTime container, with a sound track of a tone when asked), for the
// fixtures that need a real movie.
#include <QString>

namespace doctest {
// Writes `frames` frames of width x height at ten frames a second, and as
// long a tone when `withSound`; false when it cannot.
bool MakeTinyMovie(const QString& path, int width, int height, int frames = 5, bool withSound = false);
}  // namespace doctest
