#pragma once
// Opening a file with a chosen desktop application, never through a shell.
//
// The application is named by a desktop-entry id ("firefox.desktop" or
// "firefox") or a path to a .desktop file. Its Exec line is split into an
// argument list by the desktop-entry rules (quoting, escapes, field codes
// %f %F %u %U replaced by the file, other field codes dropped); the file is
// always ONE argument. Without a usable entry the file is opened with the
// user's default application (QDesktopServices).
#include <QList>
#include <QString>
#include <QStringList>

class QUrl;

namespace LaunchFile {

// The desktop entry file for `id` ("name" or "name.desktop", or an absolute
// path to a .desktop file): searched in $XDG_DATA_HOME/applications then each
// of $XDG_DATA_DIRS/applications. Empty when none is found or the id is not
// a single file name.
QString FindDesktopEntry(const QString& id);

// Splits an Exec value into arguments without a shell: blanks separate
// arguments, double quotes group them (inside, \" \` \$ \\ stand for the
// character). Returns false for a malformed line (an unterminated quote, a
// dangling backslash).
bool SplitExec(const QString& exec, QStringList* arguments);

// The argument list (program first) that opens `filePath` with the entry's
// Exec line: %f/%u/%F/%U become the path (or file URL for %u/%U), %% a "%",
// the other field codes vanish; with no file field code the path is appended.
// Empty when the entry has no usable Exec line.
QStringList CommandForFile(const QString& desktopEntryPath, const QString& filePath);
// The same for a web address: every file field code becomes the address.
QStringList CommandForUrl(const QString& desktopEntryPath, const QUrl& url);

// Opens `filePath` with the application `appId` when it names an installed
// desktop entry (started detached, argument list only), else with the user's
// default application. Returns whether something was started.
bool OpenWith(const QString& appId, const QString& filePath);
// Opens the address `url` the same way (a local file as OpenWith does).
bool OpenUrlWith(const QString& appId, const QUrl& url);

// An installed desktop application, as its desktop entry shows it.
struct DesktopApplication {
    QString id;    // the entry's file name without ".desktop" ("chromium")
    QString name;  // its Name
    QString icon;  // its Icon: a theme icon name or an absolute path
};

// The applications whose entries (in the folders FindDesktopEntry searches,
// the first folder's entry winning for an id) open one of `mimeTypes`:
// shown applications only (no NoDisplay, Hidden or non-Application entry,
// none without an Exec line), sorted by name without regard to case.
QList<DesktopApplication> ApplicationsOpening(const QStringList& mimeTypes);
// The application of an id ("chromium" or "chromium.desktop"); an empty id
// when no entry has it.
DesktopApplication ApplicationOf(const QString& id);
// The desktop's default application for the first of `mimeTypes` that has
// one, as the freedesktop rules choose it: the user's then the system's
// "mimeapps.list" files (the current desktop's own list before the common
// one in each folder; $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the
// applications folders), their Default Applications first, then their Added
// Associations, then the applications folders' "mimeinfo.cache"; the first
// installed, shown application named there wins. An empty id when none.
DesktopApplication DefaultApplication(const QStringList& mimeTypes);
// The file that draws an application's icon, for a desktop without an icon
// theme: the Icon value itself when it is an absolute path, else the
// first of <data folder>/icons/hicolor/<size>/apps/<name>.png, .svg or .xpm
// (32x32 first, then larger, then smaller sizes) and
// <data folder>/pixmaps/<name>.*, in the data folders searched for entries.
// Empty when none exists.
QString IconFile(const QString& icon);
// The id of a desktop-entry file (a dropped application): its name without
// ".desktop"; empty for any other file.
QString DesktopEntryId(const QString& path);

}  // namespace LaunchFile
