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

// True when the preferences file exists but cannot be read at all (no
// permission, not a regular file, too large), or is damaged and could not be
// kept aside. The reader then reports it once, and the writer leaves that
// file alone instead of replacing the user's file with a new one.
//
// A damaged file (no property list: empty, garbage, cut short, nested too
// deep, not UTF-8 under a UTF-8 head, holding a text longer than
// kMaxPreferenceText, or one this reader cannot read whole)
// is moved beside the new one as "<name> (damaged).plist" ("(damaged 2)" and
// on, never replacing an earlier copy); what could be read of it is used,
// the user is told once with both paths, and the next write makes a new,
// valid file.
inline bool PrefsLoadFailed = false;

// True while the preferences cannot be saved: the last save failed (the
// data folder cannot be written, a file stands where a folder should). The
// writer tells the user once, with the path and the system's reason, and
// the program goes on with the preferences in memory; a later save that
// works clears it.
inline bool PrefsSaveFailed = false;

// The longest text a preference holds, in characters (1 MB of text). A
// preferences file holding a longer one is damaged; a longer text is not
// stored.
inline constexpr qsizetype kMaxPreferenceText = qsizetype(1) << 20;

// The preferences file's place: $XDG_DATA_HOME/Tervane/<identifier>.plist.
framework::FolderItem PreferencesFile();

// Start-up: sets `pref` to PreferencesFile() (or to `file` when given),
// creating the "Tervane" folder when missing, and loads `prefs` from it; a
// damaged file is kept aside here.
void OpenPrefs(const framework::FolderItem& file = framework::FolderItem());

// Copies the file's values (the property list in memory) into the preference
// globals; without a preferences file, or with one that could not be read
// at all, the defaults (PrefsParDefaut). Keys missing from the file take
// their "missing" defaults and are added to the list, so the next save
// stores them. Reports its failures, and a damaged or unreadable file, once
// ("RDPREF").
void PrefsRead();

// Stores every preference and the three history lists into the property list
// and saves it (atomically), always as a valid property list; after a
// damaged file was kept aside, into a new list. Each history list is emptied
// in one step and stored as an array of paths, whatever stood under its key;
// a path that no list can hold is left out. Reports its failures ("WRPREF"),
// a save that fails once until one works again (PrefsSaveFailed).
// Writes nothing over a file that could not be read or kept aside.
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
