/*
 * Builds file URLs and turns them back into references, folder items or text. Paths go straight to
 * the object layer, while references and folder items first become a reference record, which
 * CreateFromFSRef() resolves to a path. GetFSRef() runs the opposite way, from path to record, and
 * GetFolderItem() builds on it.
 */
#include "platform/mac/CFURL.h"

#include "platform/mac/CFString.h"
#include "platform/mac/FSRef.h"
#include "platform/mac/FileManager.h"

#include <QFile>

#include <sys/stat.h>

namespace mac {

namespace {
// A new URL for the item a reference record names; 0 when it names none.
CFReference CreateFromFSRef(const MemoryBlock& record) {
    QString path;
    if (FileManager::PathOfRef(record, path) != 0) return 0;
    struct stat st;
    // The folder flag is read from the disk. stat() follows symbolic links, so a link to a folder
    // counts as a folder, and an item that cannot be examined counts as a plain file.
    const bool isDirectory = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return cf::URLCreateWithFileSystemPath(path, 0, isDirectory);
}
}  // namespace

CFURL::CFURL(const CFString* path, std::int32_t pathStyle, bool isDirectory) {
    if (!path) throw framework::NilObjectException(QStringLiteral("CFURL: nil path"));
    const cf::String* text = cf::AsString(path->GetReference());
    adopt(text ? cf::URLCreateWithFileSystemPath(text->text, pathStyle, isDirectory) : 0, "Constructor", "CFURL");
}

CFURL::CFURL(const QString& path, std::int32_t pathStyle, bool isDirectory) {
    const CFString text(path);
    adopt(cf::URLCreateWithFileSystemPath(text.Value(), pathStyle, isDirectory), "Constructor", "CFURL");
}

CFURL::CFURL(const FSRef* ref) {
    if (!ref) throw CFNilObjectException(QStringLiteral("Constructor"), QStringLiteral("CFURL"));
    const MemoryBlock record = ref->GetFSRefStruct();
    if (record.IsNil()) throw framework::NilObjectException(QStringLiteral("CFURL: reference without a record"));
    adopt(CreateFromFSRef(record), "Constructor", "CFURL");
}

// The held reference is still 0 at this point, so the release at the start of the assignment does
// nothing.
CFURL::CFURL(const framework::FolderItem& item) { Operator_Convert(item); }

CFURL::CFURL(CFReference reference, bool retain) : CFObject(reference, retain) {}

std::shared_ptr<FSRef> CFURL::GetFSRef() const {
    AssertValidObject("GetFSRef", "CFURL");
    const cf::URL* url = cf::AsURL(pCFObjectRef);
    if (!url) return nullptr;
    MemoryBlock record(FileManager::kRefSize);
    // A nonzero result means no record could be made for the path, and the caller gets nil instead
    // of an exception.
    if (FileManager::MakeRef(url->path, record) != 0) return nullptr;
    return std::make_shared<FSRef>(record);
}

std::shared_ptr<CFString> CFURL::GetString() const {
    AssertValidObject("GetString", "CFURL");
    const CFReference string = cf::URLGetString(pCFObjectRef);
    if (string == 0) return nullptr;
    // The URL keeps its own hold on this string and only lends it, so the wrapper must take a
    // retain.
    return std::make_shared<CFString>(string, true);
}

framework::FolderItem CFURL::GetFolderItem() const {
    const std::shared_ptr<FSRef> ref = GetFSRef();
    if (!ref) throw framework::NilObjectException(QStringLiteral("CFURL: no item at the URL"));
    return ref->GetFolderItem();
}

void CFURL::Operator_Convert(const framework::FolderItem& item) {
    releaseHeld();
    const FSRef ref(item);
    adopt(CreateFromFSRef(ref.GetFSRefStruct()), "Constructor", "CFURL");
}

}  // namespace mac
