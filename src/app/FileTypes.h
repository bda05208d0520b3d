#pragma once
// The five file types of the program, named by their text wherever a file
// type is wanted ("document", "settings", "special/folder", "any",
// "preference"): each ties the name to a Mac file type, a creator code and
// file-name extensions.
#include "framework/FolderItem.h"

#include <QString>

namespace FileTypes {

struct FileType {
    QString Name;
    QString Extensions;  // ";"-separated, without dots; empty for none
    QString MacType;     // empty: any type
    QString MacCreator;  // empty: any creator
};

// Nil (null) until _Initialize, then the types for the rest of the run.
inline const FileType* pPreference = nullptr;
inline const FileType* pDocument = nullptr;
inline const FileType* pAny = nullptr;
inline const FileType* pSpecialFolder = nullptr;
inline const FileType* pSettings = nullptr;

// Creates the five types in this order: preference, document, any,
// special/folder, settings. Called once at start-up.
void _Initialize();

// The type of that name (compared without regard to case); null when none
// or before _Initialize.
const FileType* Named(const QString& name);

// Whether `item` is a file of that type: its file type and creator
// (framework::FileType, FileCreator: the Finder info, else the content)
// equal the type's without regard to case (an empty code matches anything).
// Folders are of the type "special/folder" only; nil or missing items are of
// no type.
bool IsOfType(const framework::FolderItem& item, const FileType& type);

}  // namespace FileTypes
