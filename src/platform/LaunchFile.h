#pragma once
// Opening a file with a chosen desktop application, never through a shell.
//
// The application is named by a desktop-entry id ("firefox.desktop" or
// "firefox") or a path to a .desktop file. Its Exec line is split into an
// argument list by the desktop-entry rules (quoting, escapes, field codes
// %f %F %u %U replaced by the file, other field codes dropped); the file is
// always ONE argument. Without a usable entry the file is opened with the
// user's default application (QDesktopServices).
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

}  // namespace LaunchFile
