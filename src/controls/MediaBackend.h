#pragma once
// How the windows play movies and sounds through Qt Multimedia.
//
// Movies play through Qt Multimedia's FFmpeg backend, the same libraries
// that read the movies' sizes and poster frames (platform/MovieInfo.h);
// the GStreamer backend needs plug-in packages a desktop may lack, and
// fails without them.
//
// A media player is given its sound output through FollowAudioOutputs,
// never directly: a backend handed an audio output with no device behind
// it (a server, a container, a muted virtual machine) ends the program in
// its audio thread. With no output device, movies play silent.
class QMediaPlayer;

namespace controls {

// To be called before the first media object of the run is made; a backend
// the user chose (QT_MEDIA_BACKEND) stays.
void UseFfmpegMediaBackend();

// Gives `player` an audio output on the system's default output device while
// there is one, and none while there is none. The output follows the devices
// as they come, go and change; a change waits while the player plays, and is
// made when it pauses or stops.
void FollowAudioOutputs(QMediaPlayer* player);

}  // namespace controls
