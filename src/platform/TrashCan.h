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
// given, receives the item's new path.  `cameFrom`, when given, is where the
// item really was (the same folder, under the name it had before it was
// renamed to go to the Trash): the Trash's record of the item names that
// place, so that restoring it from the Trash puts it back under that name.
bool MoveToTrash(const QString& path, QString* whereInTrash = nullptr, const QString& cameFrom = QString());

}  // namespace TrashCan
