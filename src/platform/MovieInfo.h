#pragma once
// Movies through FFmpeg's libraries: the display size, the duration and the
// poster frame. Pure functions on a file path; safe on any thread.
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace platform {

struct MovieInfo {
    bool ok = false;
    // The display size: the coded width with the sample aspect ratio
    // applied, both sides swapped for a movie shown turned a quarter (a
    // phone's portrait movie).
    qint64 width = 0;
    qint64 height = 0;
    // How far the stored picture is turned clockwise to be seen upright
    // (0, 90, 180 or 270), as the display matrix says: a player turns each
    // frame so.
    int turn = 0;
    double durationSeconds = 0;
    QString error;             // why the file could not be read as a movie
};

// Opens the file, finds its first video stream and reads its size and the
// container's duration.
MovieInfo readMovieInfo(const QString& path);

// The poster frame: the first frame of the first video stream, decoded,
// brought to the display size and turned upright (ARGB32). Null with *error set when the file
// cannot be read or holds no decodable video frame.
QImage moviePosterFrame(const QString& path, QString* error = nullptr);

}  // namespace platform
