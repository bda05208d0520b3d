#pragma once
// Start-up checks of what the program needs from the system, and the requests
// it makes of the file manager.
#include "framework/FolderItem.h"

#include <QString>
#include <functional>

namespace RizadiSysteme {

// What the media check looks at: whether the media libraries answer, and the
// version of the container library (major in the top byte, minor in the next
// hexadecimal digit, like the classic version answers).
struct MediaLibraryInfo {
    bool present = false;
    bool versionQueryOk = false;
    quint32 version = 0;
};
MediaLibraryInfo CurrentMediaLibraries();
// The oldest acceptable major version of the container library (Debian 12's).
constexpr int kMinimumMediaMajor = 59;

// Runs the media check, then the processor check. Returns false when the
// program must quit (the stop alert has been shown); start-up stops there.
bool TestSystem();
// Returns false after the stop alert when the media libraries are missing,
// do not answer, or are too old.
bool TestQuickTime();
bool TestQuickTime(const MediaLibraryInfo& info);
// Reports a processor the program was not built for ("TSTPRC"); never stops.
void TestProcessor();
void TestProcessor(const QString& architecture);

// Shows `item` in the file manager. Returns whether the request was sent.
bool SendItemAE(const QString& eventClass, const QString& eventID, const QString& target,
                const framework::FolderItem& item);
// Reveals `item`; reports "Oops, Reveal failed unexpectedly" when that fails.
void RevealItemInFinder(const framework::FolderItem& item);
void BringFindertoFront();
void BringQuLatoFront();

// Replaces how a reveal is carried out (tests); an empty function restores
// the default (the file manager's ShowItems over the session bus, else the
// desktop opening the item's folder).
void SetRevealHandler(std::function<bool(const QString& absolutePath)> handler);

}  // namespace RizadiSysteme
