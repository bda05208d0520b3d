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

QString EntryText(int i) { return RecentEntries::Text(kGroup, LastFile, i); }

void SetEntryText(int i, const QString& text) { RecentEntries::SetText(kGroup, i, text); }

void AppendEntry() { RecentEntries::Append(kGroup); }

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
    if (doc.IsNil()) return;
    if (LastFile.empty()) LastFile.emplace_back();
    const QString path = doc.AbsolutePath();
    const int t = static_cast<int>(LastFile.size()) - 1;

    if (t == 9) {
        // Full: the oldest drops out.
        for (int i = 9; i >= 1; --i) {
            LastFile[static_cast<size_t>(i)] = LastFile[static_cast<size_t>(i - 1)];
            SetEntryText(i, EntryText(i - 1));
        }
        SetEntryText(0, path);
        LastFile[0] = doc;
    } else if (EntryText(0) == Constantes::NoHistory()) {
        // The list holds no document yet.
        SetEntryText(0, path);
        LastFile[0] = doc;
    } else {
        LastFile.resize(static_cast<size_t>(t) + 2);
        AppendEntry();
        for (int i = t + 1; i >= 1; --i) {
            LastFile[static_cast<size_t>(i)] = LastFile[static_cast<size_t>(i - 1)];
            SetEntryText(i, EntryText(i - 1));
        }
        LastFile[0] = doc;
        SetEntryText(0, path);
    }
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
