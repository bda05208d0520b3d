#pragma once
// The resource store of the files the program owns (gallery documents, named
// settings files). On disk the whole file is an AppleSingle container
// holding the resources and the Finder info with type and creator (entry 9).
// Reading also accepts an AppleDouble container and a bare classic resource
// fork on its own.
//
// The resources go in one of two layouts:
//
// - The classic Resource Manager layout, in entry 2 (the resource fork), for
//   every store that fits it: its map addresses the type list, reference
//   lists and name list with 16-bit offsets and the data with 24-bit
//   offsets, which caps a store at some 5,400 resources, 64 KiB of resource
//   names and 16 MiB of data.
//
// - Our own extended layout, in the private entry 0x80515258 (the byte 0x80
//   and "QRX"; AppleSingle leaves the IDs from 0x80000000 up to other
//   systems), for a store that does not fit the classic one. A reader that
//   knows only the classic entry sees no resources rather than misreading
//   them. The layout is the classic one with every offset and count widened
//   to 32 bits (all big-endian):
//
//     header      data offset (4), map offset (4), data length (4),
//                 map length (4); the data begins at 256 as in the classic
//                 layout (bytes 16..255 are zero)
//     data        per resource: length (4) and the bytes
//     map         copy of the header (16), next-map handle (4, zero), file
//                 reference (2, zero), attributes (2, zero), type list
//                 offset (4) and name list offset (4), both from the map's
//                 start -- 32 bytes in all
//     type list   number of types - 1 (4; 0xFFFFFFFF for none), then per
//                 type: code (4), number of resources - 1 (4), offset of
//                 its reference list from the type list's start (4)
//     reference   id (2, signed), name offset from the name list's start
//                 (4; 0xFFFFFFFF for no name), attributes (1), zero (1),
//                 data offset from the data's start (4), handle (4, zero)
//     name list   Pascal strings: length (1) and up to 255 bytes
//
//   A container holding both entries is refused as damaged.
//
// Either way a store holds at most kMaxResources resources and its file at
// most 1 GiB; a larger store is refused at save, with the file untouched.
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

struct ResourceMapLayout;  // the field widths of one of the two layouts

class ResourceFork {
public:
    // The AppleSingle entry IDs of the two layouts.
    static constexpr uint32_t kClassicEntry = 2;
    static constexpr uint32_t kExtendedEntry = 0x80515258;
    // The most resources one store holds (reading and writing).
    static constexpr int kMaxResources = 1 << 20;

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

    // The container bytes for the current content (what Save writes): the
    // classic layout when the content fits it, else the extended one.
    // Throws FormatError when the content exceeds even the extended layout
    // (more than kMaxResources resources, a file beyond 1 GiB).
    QByteArray ToBytes() const;
    // True when the content fits the classic layout.
    bool FitsClassicLayout() const;
    // The bare classic resource fork (no container); throws FormatError
    // when the content does not fit the classic layout.
    QByteArray ResourceForkBytes() const;
    // The bare fork in the extended layout (what the private entry holds),
    // whatever the size of the content; throws FormatError beyond its limits.
    QByteArray ExtendedResourceForkBytes() const;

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
    void parseFork(const QByteArray& fork, const ResourceMapLayout& layout);
    bool writeFork(const ResourceMapLayout& layout, QByteArray& out, QString& whyNot) const;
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
