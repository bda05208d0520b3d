#pragma once
// Rules for setting values that name files, folders and decorations.
#include <QString>

namespace SettingsValues {

// The stored "no decoration" marker: the English "<none>" or the current
// language's Constantes::none(), without regard to case.
bool IsNone(const QString& value);

// True when `name` can be used as ONE file or folder name: not empty, no "/"
// and no NUL, not "." or "..".
bool IsSafeComponent(const QString& name);

// True for the forms a folder-name setting may take: ":" (the picture folder
// itself), an absolute path (beginning with "/", or an HFS colon path
// holding ":" from a Mac-made file), or one safe folder name.
bool IsSafeFolderSetting(const QString& value);

// `value` when it is a safe folder setting (an empty value is not), else
// `fallback`.
QString FolderSettingOr(const QString& value, const QString& fallback);

// A decoration name read from a file: kept when it is the "<none>" marker,
// empty or one safe name; anything else (a path, "..") becomes `replacement`.
QString DecorationNameOr(const QString& value, const QString& replacement);

}  // namespace SettingsValues
