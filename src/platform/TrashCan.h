#pragma once

// The user's Trash on Linux: the freedesktop.org Trash of the home volume
// ($XDG_DATA_HOME/Trash), reached through QFile::moveToTrash.

#include <QString>

namespace TrashCan {

// The folder that holds the trashed files of the home volume
// ($XDG_DATA_HOME/Trash/files, default ~/.local/share/Trash/files).
QString FilesFolder();

// Whether the user's Trash already holds an entry named `name`.
bool HoldsName(const QString& name);

// Moves the file or folder at `path` to the Trash.  True only when the
// move happened (the item is no longer at `path`); `whereInTrash`, when
// given, receives the item's new path.
bool MoveToTrash(const QString& path, QString* whereInTrash = nullptr);

} // namespace TrashCan
