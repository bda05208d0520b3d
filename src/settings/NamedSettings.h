#pragma once
// Named settings files ("templates"): "<name>.qls" in the folder "Settings"
// of the shared resources folder "TervanePlugins"
// ($XDG_DATA_HOME/Tervane/Quillary/TervanePlugins/Settings). Each is an
// AppleSingle file (type "QuLs", creator "QuLa") whose resource fork holds the
// settings block with the resource type "DFLT".
#include <QString>
#include <QStringList>

#include "framework/FolderItem.h"

namespace RizadiFichiers {

// The template file of `name`, whether or not it exists. Nil for a name
// that cannot be a template's (NamedSettings::TemplateNameFault), since the
// name must never reach another folder nor become a file the list hides or
// a name that reads otherwise than it is.
framework::FolderItem GetSettingsFileFromName(const QString& name);

// Replaces every gallery setting by those of the selected template
// (RizadiStrings::SelectedSettingsNumber / SelectedSettingsName), or by the
// defaults when "Default" (row 0) is selected or the file is missing or holds
// no "DFLT" resource. A file that exists but cannot be read (truncated,
// garbage) also gives the defaults and is left untouched. Marks the
// document changed in every case.
void ReadSettings();

// Saves every gallery setting as the template `name` (creating the shared
// resources folder and its "Settings" folder when missing). Written to a
// temporary file in the same folder and renamed, so a failed save keeps the
// previous template. Throws framework::NilObjectException for a name that
// cannot be a file name; an existing file that is not a settings file is
// refused (the exception goes to the caller) and left as it is.
void SaveSettingsInFile(const QString& name);

}  // namespace RizadiFichiers

namespace NamedSettings {

// $XDG_DATA_HOME (default ~/.local/share)/Tervane/Quillary/TervanePlugins.
QString SharedResourcesPath();
// Its "Settings" folder.
QString SettingsFolderPath();

// Why a name cannot be a template's, which is one file name in the settings
// folder, listed there under that name.
enum class NameFault {
    None,
    Empty,
    DotOrDotDot,       // "." or ".."
    Slash,             // "a/b", "../escape": it would reach another folder
    Hidden,            // ".hidden": the list never shows a hidden file
    ControlCharacter,  // a control character (tab, NUL...) or one that turns
                       // the direction of the text (U+202E...)
    TooLong,           // with ".qls", more than a file name's 255 bytes
};
NameFault TemplateNameFault(const QString& name);

// A name as the template list shows it: without the blanks before and after
// it (spaces, no-break and ideographic spaces...), which the list shows as
// nothing. What the user types is saved under that name.
QString ShownTemplateName(const QString& name);
// Whether two names read as the same row of the template list: the same as
// shown, without regard to case (the program's equality of names), to the
// characters the list draws as nothing (zero-width space, word joiner, soft
// hyphen...) and to how an accented letter is encoded (one code point or a
// letter and its accent, as names made on a Mac come).
bool SameTemplateName(const QString& a, const QString& b);

// The template names found in the settings folder, in the folder's order
// (by name without regard to case): every item not starting with "." whose
// extension is "qls", listed under its full name without ".qls" (a name with
// a dot keeps it, so that it loads under that same name), unless no
// template can have that name.
QStringList TemplateNames();

}  // namespace NamedSettings
