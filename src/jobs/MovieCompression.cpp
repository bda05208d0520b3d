/*
 * Copies the stored settings, substituting a usable codec and pinning quality to 0..1024.
 */
#include "jobs/MovieCompression.h"

#include <algorithm>

namespace MovieCompression {

Choice Current()
{
    Choice choice;
    choice.codec = platform::usableMovieCodec(Codec);
    choice.quality = std::clamp(Quality, 0, 1024);
    return choice;
}

}  // namespace MovieCompression
