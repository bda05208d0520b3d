#pragma once
// The resource store of the files the program owns (gallery documents, named
// settings files). On disk the whole file is an AppleSingle container
// holding the resources in the classic Resource Manager layout (entry 2) and
// the Finder info with type and creator (entry 9). Reading also accepts an
// AppleDouble container and a bare resource fork on its own.
//
// The store works in memory: Open reads and checks the whole file, changes
// touch nothing on disk, and Save/Close write the file anew through a
// temporary file in the same folder that is renamed over it, so a failed
// save leaves the previous file as it was.
//
// Types are four Latin-1 characters ("#STR", "mini"); ids are 16-bit signed;
// names are stored as Pascal strings of at most 255 bytes in UTF-8 (names
// read from other files that are not UTF-8 are taken as Latin-1).
#include "framework/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace framework {

class ResourceFork {
public:
    // Opens the store of an existing file. nullptr when the file does not
    // exist or is a folder; throws FormatError when the file is not a valid
    // container or resource fork (empty, truncated, garbage) and IOError when
    // it cannot be read.
    static std::unique_ptr<ResourceFork> Open(const FolderItem& file, bool writable = true);
    // A new, empty store for `file` with the given type and creator (four
    // characters each). A missing file is created at once (an empty store);
    // an existing file is only replaced when the store is saved. nullptr when
    // the file cannot be created (no such folder, not writable, a folder).
    static std::unique_ptr<ResourceFork> Create(const FolderItem& file, const QString& macType,
                                                const QString& macCreator);
    // Parses bytes (container or bare fork); throws FormatError.
    static std::unique_ptr<ResourceFork> FromBytes(const QByteArray& bytes);

    ~ResourceFork();  // saves unsaved changes of a writable store (errors ignored; call Close to see them)

    // ---- Resources
    // Adds the resource, replacing one of the same type and id.
    // Throws OutOfBoundsException for a type that is not four Latin-1
    // characters or a name longer than 255 bytes in UTF-8.
    void AddResource(const QByteArray& data, const QString& type, int16_t id, const QString& name = {});
    // The data of the resource; empty when there is none.
    QByteArray GetResource(const QString& type, int16_t id) const;
    // The data of the first resource (in id order) of that type whose name
    // equals `name` without regard to case; empty when none.
    QByteArray GetNamedResource(const QString& type, const QString& name) const;
    bool HasResource(const QString& type, int16_t id) const;
    bool RemoveResource(const QString& type, int16_t id);  // false when absent

    // Listing, 1-based like the folder listings: types in the order of the
    // resource map (first added first), resources of a type in id order.
    // An index out of range throws OutOfBoundsException.
    int TypeCount() const;
    QString ResourceType(int index) const;
    int ResourceCount(const QString& type) const;  // 0 for an unknown type
    int16_t ResourceID(const QString& type, int index) const;
    QString ResourceName(const QString& type, int index) const;
    QString ResourceNameOf(const QString& type, int16_t id) const;  // by id; "" when absent

    // ---- Finder info carried by the container
    QString MacType() const { return macType_; }
    QString MacCreator() const { return macCreator_; }
    void SetMacType(const QString& code);
    void SetMacCreator(const QString& code);

    // ---- Saving
    bool Modified() const { return modified_; }
    // Writes the file anew (temporary file + rename) and sets the Finder-info
    // attribute too (best effort). Returns false with LastError() on failure;
    // the previous file is then untouched. A store made by FromBytes has no file.
    bool Save();
    // Saves when modified and writable, then detaches from the file.
    bool Close();
    QString LastError() const { return lastError_; }
    FolderItem File() const { return file_; }

    // The container bytes for the current content (what Save writes).
    // Throws FormatError when the content exceeds what the resource-fork
    // layout can address (data section beyond 16 MiB, map beyond 64 KiB).
    QByteArray ToBytes() const;
    // The bare classic resource fork (no container).
    QByteArray ResourceForkBytes() const;

private:
    ResourceFork() = default;
    struct Resource {
        QString name;
        QByteArray nameBytes;  // as stored: written back unchanged
        QByteArray data;
        bool hasName = false;
        uint8_t attributes = 0;
    };
    struct TypeEntry {
        QString type;
        std::map<int16_t, Resource> resources;
    };
    void parse(const QByteArray& bytes);
    void parseFork(const QByteArray& fork);
    TypeEntry* findType(const QString& type);
    const TypeEntry* findType(const QString& type) const;
    const TypeEntry& typeAt(const QString& type) const;

    std::vector<TypeEntry> types_;
    QString macType_;
    QString macCreator_;
    FolderItem file_;
    bool writable_ = false;
    bool modified_ = false;
    bool closed_ = false;
    QString lastError_;
};

}  // namespace framework
