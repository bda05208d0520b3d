// The picture folder's "descriptions.plist": each item's description and
// check mark under the file's name.

#include "document/DocumentFiles.h"

#include "app/base/RizadiErreurs.h"
#include "framework/Failure.h"
#include "framework/Thread.h"
#include "plist/plistFile.h"

namespace RizadiFichiers {

framework::FolderItem DescriptionsFile(const framework::FolderItem& folder) {
    if (folder.IsNil() || !folder.Directory()) return {};
    const framework::FolderItem file = folder.Child(QStringLiteral("descriptions.plist"));
    if (file.IsNil() || !file.Exists() || file.Directory()) return {};
    return file;
}

std::unique_ptr<plist> ReadDescriptionsFile(const framework::FolderItem& folder, const QString& code) {
    const framework::FolderItem file = DescriptionsFile(folder);
    if (file.IsNil()) return nullptr;
    auto descriptions = std::make_unique<plist>(file.AbsolutePath());
    // A damaged file gives no descriptions; one cut short gives those
    // before the cut. Either way the user learns that it is not whole.
    if (const QString problem = descriptions->LoadReport(); !problem.isEmpty())
        RizadiErreurs::Message(1, problem, code);
    return descriptions;
}

void DescriptionsSaveToFile()
{
    if (SelectedFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("no picture folder for the descriptions"));
    const framework::FolderItem file = SelectedFolder.Child(QStringLiteral("descriptions.plist"));
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("the picture folder is not a folder"));
    plist descriptions(file.AbsolutePath());
    // A file that is there but cannot be read (garbage, not a property list)
    // or is cut short may still hold the descriptions of other files: saving
    // the few entries of the current items over it would lose them.
    if (const QString problem = descriptions.LoadReport(); !problem.isEmpty())
        throw framework::FormatError(problem);
    for (qint32 i = 0; i <= n; ++i) {
        const MyImageItemRef item = ItemAt(i);
        if (item && !item->Chemin.IsNil()) {
            const QString name = item->Chemin.Name();
            descriptions.root->SetBoolean(name + QStringLiteral("check"), item->Checked);
            descriptions.root->SetString(name, item->Description);
        }
        framework::Thread::Yield();
    }
    descriptions.Save();
}

} // namespace RizadiFichiers
