#pragma once
// The preferences file: an XML property list named after the application's
// identifier + ".plist" in $XDG_DATA_HOME/Tervane, read into the preference
// globals at start-up (and at every open-document event) and written back at
// start-up, when the preferences window saves and at quit.
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "framework/FolderItem.h"
#include "plist/plistFile.h"

namespace RizadiFichiers {

// The property list loaded from RizadiFichiers::pref, kept until quit.
inline std::unique_ptr<plist> prefs;

// True when the preferences file exists but could not be read as a property
// list (empty, garbage, nested too deep). The reader then reports it once and
// uses the defaults, and the writer leaves that file alone instead of
// replacing the user's file with a new one. A file cut short is read up to
// the cut instead, reported once, and never written over either.
inline bool PrefsLoadFailed = false;

// The preferences file's place: $XDG_DATA_HOME/Tervane/<identifier>.plist.
framework::FolderItem PreferencesFile();

// Start-up: sets `pref` to PreferencesFile() (or to `file` when given),
// creating the "Tervane" folder when missing, and loads `prefs` from it.
void OpenPrefs(const framework::FolderItem& file = framework::FolderItem());

// Copies the file's values (the property list in memory) into the preference
// globals; without a preferences file, the defaults (PrefsParDefaut). Keys
// missing from the file take their "missing" defaults and are added to the
// list, so the next save stores them. Reports its failures, and a file cut
// short, once ("RDPREF").
void PrefsRead();

// Stores every preference and the three history lists into the property list
// and saves it (atomically). Reports its failures ("WRPREF"). Writes nothing
// over a file that could not be read or was cut short.
void PrefsWrite();

}  // namespace RizadiFichiers

namespace PrefsHooks {

// The available area of the main screen (without panels); by default the
// primary screen's available geometry. Throws NilObjectException without a
// screen.
inline std::function<QRect()> AvailableScreenArea;

// The running program's major version; by default the leading number of
// QCoreApplication::applicationVersion() (0 when it has none).
inline std::function<qint32()> MajorVersion;

QRect ScreenArea();
qint32 RunningMajorVersion();

}  // namespace PrefsHooks
