#pragma once
// Movies play through Qt Multimedia's FFmpeg backend, the same libraries
// that read the movies' sizes and poster frames (platform/MovieInfo.h);
// the GStreamer backend needs plug-in packages a desktop may lack, and
// fails without them. To be called before the first media object of the
// run is made; a backend the user chose (QT_MEDIA_BACKEND) stays.
namespace controls {

void UseFfmpegMediaBackend();

}  // namespace controls
