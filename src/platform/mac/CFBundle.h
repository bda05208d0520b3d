#pragma once
// Bundles: the program's own (its folder, the resources folder the program
// found, its identity), a folder laid out as a bundle (Contents/Info.plist,
// Contents/Resources ...), and the Core Foundation framework's, which exports
// the two Boolean constants. Folders and resources come back as folder items,
// or as URL and array wrappers in the Core Foundation forms.
//
// Failures fall into three groups: the folder lookups, the Core Foundation
// forms of GetResourcesOfType and GetLocalizedString catch everything and
// answer nil; GetLocation answers nil when there is no bundle URL and passes
// failures on; the constructors and the other lookups pass every failure on.
#include "framework/FolderItem.h"
#include "platform/mac/CFObject.h"
#include "platform/mac/MemoryBlock.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace mac {

class CFArray;
class CFString;
class CFURL;

class CFBundle : public CFObject {
public:
    CFBundle();                                 // the program's own bundle
    explicit CFBundle(const CFURL* url);        // nil: NilObjectException; no bundle there: CFNilObjectException
    explicit CFBundle(const CFString* identifier);  // a loaded bundle by its identifier
    explicit CFBundle(const framework::FolderItem& item);  // nil or missing item: FSRefException
    CFBundle(CFReference reference, bool retain);

    // ---- Folders (nil when the bundle has none)
    framework::FolderItem GetLocation() const;
    framework::FolderItem GetResourceFolder() const;
    framework::FolderItem GetExecutable() const;
    framework::FolderItem GetAuxiliaryExecutable(const CFString* name) const;
    framework::FolderItem GetPrivateFrameworksFolder() const;
    framework::FolderItem GetSharedFrameworksFolder() const;
    framework::FolderItem GetBuiltInPlugIns() const;
    framework::FolderItem GetSharedSupportFolder() const;
    framework::FolderItem GetSupportFolder() const;

    // ---- Resources. A name the bundle lacks raises
    // CFNilObjectException("Constructor", "CFObject"); a nil name or type
    // ("GetNamedResourceInDirectory", "CFBundle").
    std::shared_ptr<CFURL> GetNamedResource(const CFString* name, const CFString* type) const;
    std::shared_ptr<CFURL> GetNamedResource(const CFString* name, const CFString* type, const CFString* subFolder) const;
    framework::FolderItem GetNamedResource(const QString& name, const QString& type, const QString& subFolder) const;
    framework::FolderItem GetNamedResource(const QString& name, const QString& type) const;
    framework::FolderItem GetNamedResourceInDirectory(const QString& name, const QString& type,
                                                      const QString& subFolder) const;
    // The resources whose names end in "." and the type ("": all), in the
    // folder's order; nil (Core Foundation forms) for a nil type or any failure.
    std::shared_ptr<CFArray> GetResourcesOfType(const CFString* type, const CFString* subFolder) const;
    std::shared_ptr<CFArray> GetResourcesOfType(const CFString* type) const;
    QList<framework::FolderItem> GetResourcesOfType(const QString& type, const QString& subFolder) const;
    QList<framework::FolderItem> GetResourcesOfType(const QString& type) const;
    QList<framework::FolderItem> GetResourcesOfTypeInDirectory(const QString& type, const QString& subFolder) const;
    // The items of the plug-ins folder (names beginning with "." left out),
    // those ending in "." and the extension when one is given.
    QList<framework::FolderItem> GetPlugins(const QString& extension) const;
    QList<framework::FolderItem> GetPlugins() const;

    // ---- Strings, identity, data symbols
    // The string of `key` in the strings table (<region>.lproj/<table>.strings,
    // then <table>.strings, in the resources folder); `value`, else the key,
    // when the table has none. Nil for a nil key or table name.
    std::shared_ptr<CFString> GetLocalizedString(const CFString* key, const CFString* value,
                                                 const CFString* tableName) const;
    std::shared_ptr<CFString> GetLocalizedString(const CFString* key, const CFString* tableName) const;
    QString GetDevelopmentRegion() const;  // "" when none
    QString GetIdentifier() const;         // "" when none
    void GetPackageInfo(QString& packageType, QString& packageCreator) const;
    std::int32_t GetVersionNumber() const;
    // The data the bundle exports under the name (a block of the symbol's
    // size), nil when it exports none. A nil name raises NilObjectException.
    MemoryBlock GetDataPointerForName(const CFString* symbol) const;
    CFReference GetDataPointerForNameAsInteger(const CFString* symbol) const;

private:
    framework::FolderItem folderLookup(const char* methodName, CFReference (*copy)(CFReference)) const;
};

namespace Bundles {
// The Core Foundation framework's bundle folder.
QString FrameworkPath();
// The version number of a version text ("5.0.0", "1.2b3"): major version in
// two decimal digits, minor and bug-fix in one each, then the stage (0x20
// development, 0x40 alpha, 0x60 beta, 0x80 release) and the pre-release number.
std::uint32_t VersionNumberOf(const QString& version);
}  // namespace Bundles

}  // namespace mac
