/*
 * Fills a fixed table of five file types, finds one by name and tests whether an item on disk is
 * of a given type. _Initialize has to run first, since it points the shared type pointers at the
 * table's entries, and Named searches through those pointers. The pointers stay valid until the
 * program ends because the table is a static array that never moves.
 */
#include "app/FileTypes.h"

#include <array>

#include "framework/FileType.h"

namespace FileTypes {

namespace {
std::array<FileType, 5>& storage() {
    static std::array<FileType, 5> types;
    return types;
}
}  // namespace

// A second call writes the same values into the same entries, so pointers already handed out stay
// good.
void _Initialize() {
    auto& t = storage();
    const auto make = [](FileType& type, const char* name, const char* extensions, const char* macType,
                         const char* creator) {
        type.Name = QString::fromLatin1(name);
        type.Extensions = QString::fromLatin1(extensions);
        type.MacType = QString::fromLatin1(macType);
        type.MacCreator = QString::fromLatin1(creator);
    };
    make(t[0], "preference", "", "QuLp", "QuLa");
    pPreference = &t[0];
    make(t[1], "document", "", "QuLd", "QuLa");
    pDocument = &t[1];
    make(t[2], "any", "", "", "");
    pAny = &t[2];
    make(t[3], "special/folder", "", "fold", "MACS");
    pSpecialFolder = &t[3];
    make(t[4], "settings", "qls", "QuLs", "QuLa");
    pSettings = &t[4];
}

const FileType* Named(const QString& name) {
    for (const FileType* type : {pPreference, pDocument, pAny, pSpecialFolder, pSettings})
        if (type && type->Name.compare(name, Qt::CaseInsensitive) == 0) return type;
    return nullptr;
}

bool IsOfType(const framework::FolderItem& item, const FileType& type) {
    if (item.IsNil() || !item.Exists()) return false;
    // The folder type is known by its two codes, not by its name. A directory matches it alone,
    // not even "any", and a file never matches it.
    const bool folderType = type.MacType == QLatin1String("fold") && type.MacCreator == QLatin1String("MACS");
    if (item.Directory()) return folderType;
    if (folderType) return false;
    // An empty code in the type accepts every file, so "any" matches each existing item that isn't
    // a directory. "settings" needs both "QuLs" and "QuLa", in either letter case; its "qls"
    // extension isn't looked at.
    if (!type.MacType.isEmpty() && framework::FileType(item).compare(type.MacType, Qt::CaseInsensitive) != 0)
        return false;
    if (!type.MacCreator.isEmpty() && framework::FileCreator(item).compare(type.MacCreator, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

}  // namespace FileTypes
