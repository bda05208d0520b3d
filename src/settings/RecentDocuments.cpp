#include "settings/RecentDocuments.h"

#include "app/base/Menu.h"
#include "framework/Failure.h"
#include "framework/TextCompare.h"
#include "platform/LaunchFile.h"
#include "settings/Settings.h"
#include "texts/Constantes.h"

namespace {

using RizadiFichiers::LastFile;

const QString kGroup = QStringLiteral("LastItem");

bool IsPage(const QString& name) {
    const QString ext = RizadiStrings::GetExtensionFromString(name);
    for (const char16_t* e : {u"html", u"htm", u"php", u"asp"})
        if (framework::EqualsIgnoreCase(ext, e)) return true;
    return false;
}

bool IsPicture(const QString& name) {
    const QString ext = RizadiStrings::GetExtensionFromString(name);
    for (const char16_t* e : {u"jpg", u"jpeg", u"png", u"gif"})
        if (framework::EqualsIgnoreCase(ext, e)) return true;
    return false;
}

}  // namespace

namespace RizadiFichiers {

void AddMenuItemFor(const framework::FolderItem& doc) {
    if (!doc.IsNil()) RecentEntries::PutFirst(kGroup, LastFile, doc);
}

void AddMenuItem() {
    if (RecentMenuHooks::CurrentDocument) AddMenuItemFor(RecentMenuHooks::CurrentDocument());
}

void LaunchFolderItem(const framework::FolderItem& item) {
    if (item.IsNil()) throw framework::NilObjectException(QStringLiteral("no file to open"));
    // Pages open with the chosen browser, pictures with the chosen picture
    // program; anything else (or a choice that names no installed
    // application) with the user's default. A file that cannot be opened is
    // not reported.
    QString app;
    if (IsPage(item.Name()))
        app = RizadiStrings::Brows;
    else if (IsPicture(item.Name()))
        app = ImagesKind;
    LaunchFile::OpenWith(app, item.AbsolutePath());
}

}  // namespace RizadiFichiers
