#pragma once
// How the slideshow movie is compressed: the codec and its quality. The
// choice is kept here for the run of the program; a window may install a
// question that lets the user change it (or cancel the movie) each time a
// movie is about to be written.
#include "platform/MovieWriter.h"

#include <QtGlobal>

#include <functional>

namespace MovieCompression {

struct Choice {
    platform::MovieCodec codec = platform::MovieCodec::H264;
    qint32 quality = 512;  // the pictures' 0..1024 scale, 512 normal
};

// The stored choice. The codec is taken when this system can encode with it,
// else the first of H.264, MPEG-4 and Motion JPEG that it can.
inline platform::MovieCodec Codec = platform::MovieCodec::H264;
inline qint32 Quality = 512;

// Asked before every movie is written, with the stored choice filled in:
// answers false when the user cancels (no movie is written), true to go on
// with `choice` (which the window also keeps as the stored choice). Empty:
// no question, the stored choice is used.
inline std::function<bool(Choice& choice)> Ask;

// The stored choice, with the codec brought to one this system has.
Choice Current();

}  // namespace MovieCompression
