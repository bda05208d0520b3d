#pragma once
// The frames of the slideshow movie, as pure functions on values (no
// globals, no widgets), so that the movie job runs them on the thread pool.
//
// Every picture becomes a still held for a number of frames, and each two
// consecutive stills are joined by a cross-fade of a number of frames; no
// transition follows the last still. Every frame is W x H, W the largest
// width and H the largest height of the pictures; each picture is drawn at
// its own size, centred, on black.
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace MovieFrames {

// The movie's frame rate.
inline constexpr int kFramesPerSecond = 24;

// Frames of one still for the still-time setting (its row: 0 is half a
// second, each row half a second more): (row + 1) x 12. Never negative.
int FramesPerStill(qint32 durationRow);

// Frames of one cross-fade for the setting's text: the number the text
// begins with (blanks before it skipped, an optional sign, digits, an
// optional fraction; the fraction dropped). 0 for a text without a leading
// number, and for a negative number.
int FramesPerEffect(const QString& text);

// Frames of a movie of `pictures` stills: pictures x perStill plus
// (pictures - 1) x perEffect; 0 without pictures.
qint64 TotalFrames(int pictures, int perStill, int perEffect);

// The picture drawn at its own size, centred on a black W x H frame at
// ((W - w) / 2, (H - h) / 2), fractions dropped (a larger picture is cut).
// Null for a null picture or an empty frame size.
QImage Still(const QImage& picture, const QSize& frameSize);

// Frame `step` (1..steps) of the cross-fade from `from` to `to` (both of
// one size): each channel from x (steps + 1 - step) / (steps + 1) plus
// to x step / (steps + 1), rounded, so that the fade lies strictly between
// the two stills. Null when the pictures differ in size or steps < 1.
QImage CrossFade(const QImage& from, const QImage& to, int step, int steps);

// The still of a file: a picture decoded, or a movie's poster frame, drawn
// by Still(). Null with *error set when the file cannot be read.
// A picture that could be read only in part gives no still either, and sets
// `damaged`: its grey or blank rest would fill the movie's frames.
QImage LoadStill(const QString& path, bool isMovie, const QSize& frameSize, QString* error = nullptr,
                 bool* damaged = nullptr);

// The size of a file for the frame size: a picture's stored size, a movie's
// display size; an empty size when it cannot be read. `readError`, when
// given, says why the system or the movie library would not let it be read
// (empty for a file that was read and holds no picture).
QSize MeasureFile(const QString& path, bool isMovie, QString* readError = nullptr);

}  // namespace MovieFrames
