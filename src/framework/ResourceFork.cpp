/*
 * Reads and writes resource forks, bare or inside an AppleSingle or AppleDouble container, and
 * keeps their content as a list of types, each with its resources by id. parse() takes the
 * container apart and hands the fork to parseFork(); writeFork() builds a fork in either layout,
 * and ToBytes() wraps it for Save(). Edits change memory and set modified_; Save(), Close() or the
 * destructor then write the whole file anew. Damaged input is thrown as FormatError, whereas
 * Save() answers false and leaves the reason in lastError_.
 */
#include "framework/ResourceFork.h"

#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/RegularFiles.h"
#include "framework/TextCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <unistd.h>

namespace framework {

namespace {

constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kVersion1 = 0x00010000;
constexpr uint32_t kVersion2 = 0x00020000;
constexpr uint32_t kEntryFinderInfo = 9;
constexpr qint64 kMaxFileSize = qint64(1) << 30;  // larger files are not ours (nor written)
constexpr uint32_t kForkHeaderSize = 16;
constexpr uint32_t kForkDataStart = 256;          // header + reserved system/application areas
constexpr uint32_t kMapHeaderSize = 28;           // up to and including the two list offsets

// Reads a big-endian number of one to four bytes: 01 02 gives 258. The caller must have checked
// that the bytes lie inside `b`. The cast to uint8_t matters, as a signed char of 0xFF would
// otherwise fill the upper bits with ones.
uint32_t get(const QByteArray& b, qint64 at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
    return v;
}

// The reverse of get(): 258 in three bytes is appended as 00 01 02. Bits above the given width are
// dropped without a word, so writeFork() checks its offsets before it calls this.
void put(QByteArray& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xFF));
}

[[noreturn]] void bad(const QString& what) { throw FormatError(what); }

// Shorter codes and the empty one pass, as finderInfoFor() fills up with zero bytes; a character
// above 0xFF would not fit its single byte.
bool validCode(const QString& code) {
    if (code.size() > 4) return false;
    for (QChar c : code)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// Stricter than validCode(): exactly four characters, since the type list has no way to mark a
// shorter one. One byte for each character matches the Latin-1 reading in parseFork(), so a type
// comes back as it was written.
QByteArray typeBytes(const QString& type) {
    if (type.size() != 4) throw OutOfBoundsException(QStringLiteral("resource type \"%1\" is not four characters").arg(type));
    QByteArray out;
    for (QChar c : type) {
        if (c.unicode() > 0xFF)
            throw OutOfBoundsException(QStringLiteral("resource type \"%1\" is not four characters").arg(type));
        out.append(char(c.unicode()));
    }
    return out;
}

// Latin-1 gives every byte a character, so the fallback cannot fail: a lone 0xE9 is no valid UTF-8
// and becomes an e with an acute accent. The decoded text is for display and lookup; writing uses
// the raw bytes kept beside it.
QString nameFromBytes(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return QString::fromLatin1(bytes);
    return text;
}

// Type in bytes 0 to 3, creator in bytes 4 to 7, the rest zero.
QByteArray finderInfoFor(const QString& type, const QString& creator) {
    QByteArray info(32, '\0');
    for (int i = 0; i < 4 && i < type.size(); ++i) info[i] = char(type.at(i).unicode() & 0xFF);
    for (int i = 0; i < 4 && i < creator.size(); ++i) info[4 + i] = char(creator.at(i).unicode() & 0xFF);
    return info;
}

QString codeAt(const QByteArray& info, int at) {
    const QByteArray code = info.mid(at, 4);
    // Four zero bytes stand for no code. Returning the empty text lets Open() fall back on the
    // codes the file itself carries.
    if (code.size() < 4 || code == QByteArray(4, '\0')) return {};
    return QString::fromLatin1(code);
}

}  // namespace

// ------------------------------------------------------------------ layouts

// The field widths of a resource map; the extended layout widens every
// offset and count of the classic one to 32 bits.
struct ResourceMapLayout {
    // Besides the widths below, this tells the reader to skip, and the writer to add, one padding
    // byte after a reference's attributes.
    bool extended;
    int countBytes;       // number of types - 1, number of resources - 1
    int listOffsetBytes;  // type list and name list in the map, reference lists in the type list
    int nameOffsetBytes;  // a name in the name list
    int dataOffsetBytes;  // a resource's data in the data
    // Type code, count and list offset: 4 + 2 + 2 = 8 bytes classic, 4 + 4 + 4 = 12 extended.
    qint64 typeEntrySize;
    // Id, name offset, attributes, padding if extended, data offset and four reserved bytes: 2 + 2
    // + 1 + 3 + 4 = 12 classic, 2 + 4 + 1 + 1 + 4 + 4 = 16 extended. parseFork() steps by this
    // size, so it must agree with what writeFork() appends.
    qint64 referenceSize;
    qint64 mapHeaderSize;  // up to and including the two list offsets

    // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. Two bytes
    // give 65535, three give 16777215.
    uint32_t allOnes(int bytes) const { return bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }
    // Counts are stored less one, so a map without types holds 0 - 1, which is all ones.
    uint32_t noType() const { return allOnes(countBytes); }
    uint32_t noName() const { return allOnes(nameOffsetBytes); }
    qint64 maxListOffset() const { return allOnes(listOffsetBytes); }
    // All ones means "no name", so the last usable offset is one below it: 65534 in the classic
    // layout.
    qint64 maxNameOffset() const { return qint64(noName()) - 1; }
    qint64 maxDataOffset() const { return allOnes(dataOffsetBytes); }
};

namespace {

constexpr ResourceMapLayout kClassic{false, 2, 2, 2, 3, 8, 12, kMapHeaderSize};
constexpr ResourceMapLayout kExtended{true, 4, 4, 4, 4, 12, 16, 32};

}  // namespace

// ------------------------------------------------------------------ reading

void ResourceFork::parse(const QByteArray& bytes) {
    // A container starts with 26 bytes (magic, version, 16 filler bytes, entry count), followed by
    // 12 bytes for each entry: id, offset, length. A bare fork starts with the offset of its data
    // instead, so the first four bytes tell which of the two it is.
    if (bytes.isEmpty()) bad(QStringLiteral("the file is empty"));
    if (bytes.size() >= 4) {
        const uint32_t magic = get(bytes, 0, 4);
        if (magic == kAppleSingleMagic || magic == kAppleDoubleMagic) {
            if (bytes.size() < 26) bad(QStringLiteral("the container header is truncated"));
            const uint32_t version = get(bytes, 4, 4);
            if (version != kVersion1 && version != kVersion2)
                bad(QStringLiteral("unknown container version %1").arg(version, 8, 16, QLatin1Char('0')));
            const qint64 count = get(bytes, 24, 2);
            if (26 + count * 12 > bytes.size()) bad(QStringLiteral("the container's entry list is truncated"));
            QByteArray fork;
            bool classic = false;
            bool extended = false;
            for (qint64 i = 0; i < count; ++i) {
                const qint64 at = 26 + i * 12;
                const uint32_t id = get(bytes, at, 4);
                const qint64 offset = get(bytes, at + 4, 4);
                const qint64 length = get(bytes, at + 8, 4);
                // Both values come from 32 bits and are added as 64, so the sum cannot wrap round
                // and slip under the file size.
                if (offset + length > bytes.size())
                    bad(QStringLiteral("entry %1 of the container runs past the end of the file").arg(id));
                if (id == kClassicEntry || id == kExtendedEntry) {
                    // Two layouts in one file could disagree, and nothing here says which would be
                    // right.
                    if ((id == kClassicEntry && extended) || (id == kExtendedEntry && classic))
                        bad(QStringLiteral("the container holds the resources twice, in both layouts"));
                    classic = classic || id == kClassicEntry;
                    extended = extended || id == kExtendedEntry;
                    fork = bytes.mid(offset, length);
                }
                if (id == kEntryFinderInfo && length >= 8) {
                    const QByteArray info = bytes.mid(offset, 8);
                    macType_ = codeAt(info, 0);
                    macCreator_ = codeAt(info, 4);
                }
            }
            if (extended)
                parseFork(fork, kExtended);  // even an empty store has a header and a map: an empty entry is damaged
            else if (!fork.isEmpty())
                parseFork(fork, kClassic);
            return;
        }
    }
    parseFork(bytes, kClassic);  // a bare resource fork
}

// Every offset read from the file is checked against the section it points into before it is used.
// The types are collected in a local list and moved into types_ at the end, so a throw halfway
// leaves types_ as it was.
void ResourceFork::parseFork(const QByteArray& fork, const ResourceMapLayout& layout) {
    const qint64 size = fork.size();
    if (size < kForkHeaderSize) bad(QStringLiteral("the resource fork is truncated or not a resource fork"));
    const qint64 dataOffset = get(fork, 0, 4);
    const qint64 mapOffset = get(fork, 4, 4);
    const qint64 dataLength = get(fork, 8, 4);
    const qint64 mapLength = get(fork, 12, 4);
    // The least map length, 30 bytes classic and 36 extended, covers the list offsets read below
    // at byte 24 and after.
    if (dataOffset < kForkHeaderSize || mapOffset < kForkHeaderSize || dataOffset + dataLength > size ||
        mapOffset + mapLength > size || mapLength < layout.mapHeaderSize + layout.countBytes)
        bad(QStringLiteral("not a resource fork, or a truncated one"));
    const QByteArray map = fork.mid(mapOffset, mapLength);
    // The offsets stand behind the header copy (16 bytes), the next-map handle (4), the file
    // reference (2) and the map attributes (2), hence 24.
    const qint64 typeList = get(map, 24, layout.listOffsetBytes);
    const qint64 nameList = get(map, 24 + layout.listOffsetBytes, layout.listOffsetBytes);
    if (typeList + layout.countBytes > mapLength || nameList > mapLength)
        bad(QStringLiteral("the resource map is damaged"));
    const uint32_t rawTypes = get(map, typeList, layout.countBytes);
    // A stored 0 means one type, a stored 4 five types, and all ones none.
    const qint64 typeCount = rawTypes == layout.noType() ? 0 : qint64(rawTypes) + 1;
    const qint64 typesEnd = typeList + layout.countBytes + typeCount * layout.typeEntrySize;
    if (typesEnd > mapLength) bad(QStringLiteral("the resource type list is truncated"));

    // Every reference has its own place in the map and every resource its
    // own bytes in the data: a damaged map that points many references at
    // the same bytes is refused before it makes the store any larger than
    // the file.
    qint64 references = 0;
    // First pass, over the counts alone, before any resource is copied. Leaving early is enough,
    // as the test after the loop then refuses the map.
    for (qint64 t = 0; t < typeCount; ++t) {
        const qint64 at = typeList + layout.countBytes + t * layout.typeEntrySize;
        references += qint64(get(map, at + 4, layout.countBytes)) + 1;
        if (references > kMaxResources) break;
    }
    if (references > kMaxResources || references * layout.referenceSize > mapLength)
        bad(QStringLiteral("the resource map lists more resources than it holds"));
    qint64 dataUsed = 0;

    std::vector<TypeEntry> types;
    QHash<QString, size_t> typeIndex;
    for (qint64 t = 0; t < typeCount; ++t) {
        const qint64 at = typeList + layout.countBytes + t * layout.typeEntrySize;
        const QString type = QString::fromLatin1(map.mid(at, 4));
        const qint64 count = qint64(get(map, at + 4, layout.countBytes)) + 1;
        // The list offset counts from the start of the type list, its count field included, not
        // from the start of the map; writeFork() measures it the same way.
        const qint64 refs = typeList + qint64(get(map, at + 4 + layout.countBytes, layout.listOffsetBytes));
        if (refs + count * layout.referenceSize > mapLength)
            bad(QStringLiteral("the list of \"%1\" resources is truncated").arg(type));
        // A type listed twice is merged into one entry. The hash holds positions rather than
        // pointers because types may move in memory as it grows.
        auto found = typeIndex.constFind(type);
        if (found == typeIndex.constEnd()) {
            found = typeIndex.insert(type, types.size());
            types.push_back(TypeEntry{type, {}});
        }
        TypeEntry& entry = types[*found];
        for (qint64 r = 0; r < count; ++r) {
            qint64 ref = refs + r * layout.referenceSize;
            // Ids are signed: 0xFFFF is -1.
            const int16_t id = static_cast<int16_t>(get(map, ref, 2));
            ref += 2;
            const uint32_t nameOffset = get(map, ref, layout.nameOffsetBytes);
            ref += layout.nameOffsetBytes;
            const uint8_t attributes = static_cast<uint8_t>(get(map, ref, 1));
            // Steps over the attributes byte and, in the extended layout, the padding byte after
            // it.
            ref += layout.extended ? 2 : 1;
            const qint64 dataAt = get(map, ref, layout.dataOffsetBytes);
            // The four length bytes must lie inside the data before they can be read; the second
            // check then covers the bytes they announce.
            if (dataAt + 4 > dataLength)
                bad(QStringLiteral("resource \"%1\" %2 points past the data").arg(type).arg(id));
            const qint64 length = get(fork, dataOffset + dataAt, 4);
            if (dataAt + 4 + length > dataLength)
                bad(QStringLiteral("resource \"%1\" %2 is truncated").arg(type).arg(id));
            // Adds up what all references claim. With 100 bytes of data, two references to the
            // same 60-byte resource claim 64 + 64 = 128 and are refused.
            dataUsed += 4 + length;
            if (dataUsed > dataLength)
                bad(QStringLiteral("the resource map points several resources at the same data"));
            Resource res;
            res.data = fork.mid(dataOffset + dataAt + 4, length);
            res.attributes = attributes;
            if (nameOffset != layout.noName()) {
                // A name is one length byte followed by that many bytes, so the length byte is
                // checked first and the text after it.
                const qint64 n = nameList + nameOffset;
                if (n + 1 > mapLength) bad(QStringLiteral("the name of resource \"%1\" %2 is missing").arg(type).arg(id));
                const qint64 len = get(map, n, 1);
                if (n + 1 + len > mapLength)
                    bad(QStringLiteral("the name of resource \"%1\" %2 is truncated").arg(type).arg(id));
                // Kept undecoded, so that a name in another encoding is written back byte for
                // byte.
                res.nameBytes = map.mid(n + 1, len);
                res.name = nameFromBytes(res.nameBytes);
                res.hasName = true;
            }
            entry.resources.emplace(id, std::move(res));  // the first of two same ids wins
        }
    }
    types_ = std::move(types);
}

std::unique_ptr<ResourceFork> ResourceFork::FromBytes(const QByteArray& bytes) {
    std::unique_ptr<ResourceFork> fork(new ResourceFork);
    fork->parse(bytes);
    return fork;
}

// Null means that there is no file to open, or that it is a folder; a file that is there but
// cannot be read or understood throws instead, IOError or FormatError.
std::unique_ptr<ResourceFork> ResourceFork::Open(const FolderItem& file, bool writable) {
    const QString path = file.AbsolutePath();  // nil item: NilObjectException
    if (!file.Exists() || file.Directory()) return nullptr;
    QByteArray bytes;
    QString why;
    if (!ReadRegularFile(path, kMaxFileSize, &bytes, &why)) {
        // errno still holds the reason from ReadRegularFile(), so it is tested before anything
        // else is called.
        if (errno == EFBIG) throw FormatError(QStringLiteral("\"%1\" is too large to be a resource file").arg(path));
        throw IOError(why);
    }
    std::unique_ptr<ResourceFork> fork(new ResourceFork);
    try {
        fork->parse(bytes);
    } catch (const FormatError& e) {
        // Thrown again to put the path in front, which parse() does not know.
        throw FormatError(QStringLiteral("\"%1\" cannot be read: %2").arg(path, e.Message()));
    }
    // Codes inside the container come first; the file's own are taken only when it gave neither,
    // as with a bare fork. The members are set directly because SetMacType() would mark an
    // unchanged store as modified.
    if (fork->macType_.isEmpty() && fork->macCreator_.isEmpty()) {
        fork->macType_ = file.MacType();
        fork->macCreator_ = file.MacCreator();
    }
    fork->file_ = file;
    fork->writable_ = writable;
    return fork;
}

// An existing file is not read: the store starts empty and takes the file's place when it is
// saved. Use Open() to keep what is there.
std::unique_ptr<ResourceFork> ResourceFork::Create(const FolderItem& file, const QString& macType,
                                                   const QString& macCreator) {
    file.AbsolutePath();  // nil item: NilObjectException
    const FolderItem parent = file.Parent();
    if (parent.IsNil() || !parent.Directory() || file.Directory()) return nullptr;
    std::unique_ptr<ResourceFork> fork(new ResourceFork);
    fork->macType_ = macType;
    fork->macCreator_ = macCreator;
    fork->file_ = file;
    fork->writable_ = true;
    // Set from the start, so that Close() writes the store even if no resource is added.
    fork->modified_ = true;
    if (!file.Exists()) {
        // A new file: it exists from now on, empty.
        if (!fork->Save()) return nullptr;
        fork->modified_ = true;  // so that Close writes even an empty store
    } else if (file.Locked() || ::access(QFile::encodeName(parent.AbsolutePath()).constData(), W_OK) != 0) {
        return nullptr;
    }
    return fork;
}

ResourceFork::~ResourceFork() {
    // The result of this save goes unseen, so a caller who must know calls Close() first. closed_
    // keeps a save that failed in Close() from being tried again here.
    if (!closed_ && writable_ && modified_ && !file_.IsNil()) Save();
}

// ------------------------------------------------------------------ content

ResourceFork::TypeEntry* ResourceFork::findType(const QString& type) {
    // Types are compared exactly, case included. The pointer returned is good until a type is
    // added to or erased from types_.
    for (TypeEntry& e : types_)
        if (e.type == type) return &e;
    return nullptr;
}

const ResourceFork::TypeEntry* ResourceFork::findType(const QString& type) const {
    for (const TypeEntry& e : types_)
        if (e.type == type) return &e;
    return nullptr;
}

// For the lookups by index, where an unknown type is the caller's mistake; the lookups by id or
// name answer with an empty value instead.
const ResourceFork::TypeEntry& ResourceFork::typeAt(const QString& type) const {
    const TypeEntry* e = findType(type);
    if (!e) throw OutOfBoundsException(QStringLiteral("no resources of type \"%1\"").arg(type));
    return *e;
}

void ResourceFork::AddResource(const QByteArray& data, const QString& type, int16_t id, const QString& name) {
    // Called for its check alone: it throws on a type that could not be written, before anything
    // has changed.
    typeBytes(type);
    // The length is stored in one byte, and it is the UTF-8 bytes that count: 128 accented letters
    // of two bytes each make 256 and are refused.
    if (name.toUtf8().size() > 255)
        throw OutOfBoundsException(QStringLiteral("resource name longer than 255 bytes: \"%1\"").arg(name));
    TypeEntry* e = findType(type);
    if (!e) {
        types_.push_back(TypeEntry{type, {}});
        e = &types_.back();
    }
    Resource res;
    res.data = data;
    res.name = name;
    res.nameBytes = name.toUtf8();
    res.hasName = !name.isEmpty();
    // Replaces a resource that has this id already, with its name and attributes, unlike
    // parseFork(), where the first one stays.
    e->resources[id] = std::move(res);
    modified_ = true;
}

QByteArray ResourceFork::GetResource(const QString& type, int16_t id) const {
    const TypeEntry* e = findType(type);
    if (!e) return {};
    auto it = e->resources.find(id);
    // A missing resource and one without bytes look the same here; HasResource() tells them apart.
    return it == e->resources.end() ? QByteArray() : it->second.data;
}

QByteArray ResourceFork::GetNamedResource(const QString& type, const QString& name) const {
    const TypeEntry* e = findType(type);
    if (!e) return {};
    // Several resources may share a name; the first one met in the map is returned.
    for (const auto& [id, res] : e->resources)
        if (res.hasName && EqualsIgnoreCase(res.name, name)) return res.data;
    return {};
}

bool ResourceFork::HasResource(const QString& type, int16_t id) const {
    const TypeEntry* e = findType(type);
    return e && e->resources.count(id);
}

bool ResourceFork::RemoveResource(const QString& type, int16_t id) {
    TypeEntry* e = findType(type);
    if (!e || !e->resources.erase(id)) return false;
    // A type must not stay behind empty: its count is stored less one and cannot express zero, and
    // writeFork() refuses such a store. Erasing it moves the following types down by one index.
    if (e->resources.empty()) {
        for (auto it = types_.begin(); it != types_.end(); ++it)
            if (&*it == e) {
                types_.erase(it);
                // The loop must end here, since erasing has made both `it` and `e` invalid.
                break;
            }
    }
    modified_ = true;
    return true;
}

int ResourceFork::TypeCount() const { return int(types_.size()); }

QString ResourceFork::ResourceType(int index) const {
    // Indexes start at 1: ResourceType(1) is types_[0].
    if (index < 1 || index > int(types_.size()))
        throw OutOfBoundsException(QStringLiteral("resource type index %1 out of 1..%2").arg(index).arg(types_.size()));
    return types_[index - 1].type;
}

int ResourceFork::ResourceCount(const QString& type) const {
    const TypeEntry* e = findType(type);
    return e ? int(e->resources.size()) : 0;
}

int16_t ResourceFork::ResourceID(const QString& type, int index) const {
    const TypeEntry& e = typeAt(type);
    if (index < 1 || index > int(e.resources.size()))
        throw OutOfBoundsException(QStringLiteral("resource index %1 out of 1..%2").arg(index).arg(e.resources.size()));
    auto it = e.resources.begin();
    // An index is a position in the map, not an id, so it may mean another resource after one is
    // added or removed.
    std::advance(it, index - 1);
    return it->first;
}

QString ResourceFork::ResourceName(const QString& type, int index) const {
    const TypeEntry& e = typeAt(type);
    if (index < 1 || index > int(e.resources.size()))
        throw OutOfBoundsException(QStringLiteral("resource index %1 out of 1..%2").arg(index).arg(e.resources.size()));
    auto it = e.resources.begin();
    std::advance(it, index - 1);
    return it->second.name;
}

QString ResourceFork::ResourceNameOf(const QString& type, int16_t id) const {
    const TypeEntry* e = findType(type);
    if (!e) return {};
    auto it = e->resources.find(id);
    return it == e->resources.end() ? QString() : it->second.name;
}

void ResourceFork::SetMacType(const QString& code) {
    // Taken unchecked; a code that does not fit makes ToBytes() throw, and so Save() fail.
    macType_ = code;
    modified_ = true;
}

void ResourceFork::SetMacCreator(const QString& code) {
    macCreator_ = code;
    modified_ = true;
}

// ------------------------------------------------------------------ writing

bool ResourceFork::writeFork(const ResourceMapLayout& layout, QByteArray& out, QString& whyNot) const {
    // Data, type list, reference lists and names grow in separate buffers, because each part
    // stores offsets into another, and are joined at the end. When a number does not fit the
    // layout, the answer is false with the reason in whyNot and `out` untouched, which lets
    // ToBytes() try the wider layout.
    const auto refuse = [&whyNot](const QString& why) {
        whyNot = why;
        return false;
    };
    qint64 resourceCount = 0;
    for (const TypeEntry& e : types_) resourceCount += qint64(e.resources.size());
    if (resourceCount > kMaxResources)
        return refuse(QStringLiteral("too many resources (%1; at most %2)").arg(resourceCount).arg(kMaxResources));

    // Data section: each resource as a 32-bit length and its bytes.
    QByteArray data;
    // Map: header copy, next-map handle, file reference, attributes, list offsets.
    QByteArray typeList;
    QByteArray refLists;
    QByteArray names;
    // Needed beforehand, as the reference lists follow the whole type list and are addressed from
    // its start. Two classic types take 2 + 2 * 8 = 18 bytes, so the first list is at 18; if it
    // has three references, the second is at 18 + 36 = 54.
    const qint64 typeListSize = layout.countBytes + qint64(types_.size()) * layout.typeEntrySize;
    put(typeList, types_.empty() ? layout.noType() : uint32_t(types_.size() - 1), layout.countBytes);
    for (const TypeEntry& e : types_) {
        if (e.resources.empty()) continue;
        const qint64 refOffset = typeListSize + refLists.size();
        if (refOffset > layout.maxListOffset()) return refuse(QStringLiteral("too many resources for one resource map"));
        typeList.append(typeBytes(e.type));
        put(typeList, uint32_t(e.resources.size() - 1), layout.countBytes);
        put(typeList, uint32_t(refOffset), layout.listOffsetBytes);
        for (const auto& [id, res] : e.resources) {
            // The cast keeps the bit pattern of a negative id: -1 is stored as 0xFFFF and read
            // back as -1.
            put(refLists, uint16_t(id), 2);
            if (res.hasName) {
                if (names.size() > layout.maxNameOffset())
                    return refuse(QStringLiteral("too many resource names for one resource map"));
                put(refLists, uint32_t(names.size()), layout.nameOffsetBytes);
                // Fits one byte: AddResource() refuses more than 255 bytes, and a name read from a
                // file had a one-byte length.
                names.append(char(res.nameBytes.size()));
                names.append(res.nameBytes);
            } else {
                put(refLists, layout.noName(), layout.nameOffsetBytes);
            }
            // The start of a resource has to be addressable, not its end, so the last one may
            // reach beyond the 16 MB of the classic layout.
            if (data.size() > layout.maxDataOffset())
                return refuse(QStringLiteral("the resources exceed the 16 MB a resource fork can address"));
            put(refLists, res.attributes, 1);
            if (layout.extended) put(refLists, 0, 1);
            put(refLists, uint32_t(data.size()), layout.dataOffsetBytes);
            // Reserved bytes, which parseFork() skips by way of referenceSize.
            put(refLists, 0, 4);
            // Tested before appending, which also keeps the sizes cast to 32 bits below within
            // range.
            if (data.size() + 4 + res.data.size() > kMaxFileSize)
                return refuse(QStringLiteral("the resources exceed the 1 GB a file of resources may hold"));
            put(data, uint32_t(res.data.size()), 4);
            data.append(res.data);
        }
    }
    // Types emptied by RemoveResource are dropped above; fix the count if any were skipped.
    const qint64 written = (typeList.size() - layout.countBytes) / layout.typeEntrySize;
    // The count at the head of typeList was taken from types_.size(), so a skipped type would make
    // it wrong; the store is refused instead.
    if (written != qint64(types_.size())) return refuse(QStringLiteral("internal: empty resource type"));

    const qint64 nameListOffset = layout.mapHeaderSize + typeList.size() + refLists.size();
    // This is what limits the number of classic resources: with a single type the names start at
    // 28 + 10 + 12 * n, so 5458 resources give 65534 and fit, while 5459 do not.
    if (nameListOffset > layout.maxListOffset()) return refuse(QStringLiteral("too many resources for one resource map"));
    const qint64 mapLength = nameListOffset + names.size();
    // Counted from the start of the fork: the map comes right after the data, which starts at byte
    // 256.
    const qint64 mapOffset = kForkDataStart + data.size();
    if (mapOffset + mapLength > kMaxFileSize)
        return refuse(QStringLiteral("the resources exceed the 1 GB a file of resources may hold"));

    QByteArray header;
    put(header, kForkDataStart, 4);
    put(header, uint32_t(mapOffset), 4);
    put(header, uint32_t(data.size()), 4);
    put(header, uint32_t(mapLength), 4);

    QByteArray fork;
    fork.reserve(mapOffset + mapLength);
    fork.append(header);
    fork.append(QByteArray(kForkDataStart - kForkHeaderSize, '\0'));
    fork.append(data);
    // Frees the copy before the rest is appended; its size is already in the header.
    data.clear();
    fork.append(header);          // the map begins with a copy of the header
    put(fork, 0, 4);              // next map handle
    put(fork, 0, 2);              // file reference number
    put(fork, 0, 2);              // map attributes
    put(fork, uint32_t(layout.mapHeaderSize), layout.listOffsetBytes);  // type list offset
    put(fork, uint32_t(nameListOffset), layout.listOffsetBytes);
    fork.append(typeList);
    fork.append(refLists);
    fork.append(names);
    out = std::move(fork);
    return true;
}

// Throws when the classic layout cannot hold the content, where ToBytes() would change to the
// extended one.
QByteArray ResourceFork::ResourceForkBytes() const {
    QByteArray fork;
    QString why;
    if (!writeFork(kClassic, fork, why)) bad(why);
    return fork;
}

QByteArray ResourceFork::ExtendedResourceForkBytes() const {
    QByteArray fork;
    QString why;
    if (!writeFork(kExtended, fork, why)) bad(why);
    return fork;
}

bool ResourceFork::FitsClassicLayout() const {
    QByteArray fork;
    QString why;
    // Builds the complete fork and drops it, so the answer costs as much as writing one.
    return writeFork(kClassic, fork, why);
}

QByteArray ResourceFork::ToBytes() const {
    if (!validCode(macType_)) bad(QStringLiteral("file type \"%1\" is not a four-character code").arg(macType_));
    if (!validCode(macCreator_)) bad(QStringLiteral("creator \"%1\" is not a four-character code").arg(macCreator_));
    // The classic layout whenever it can hold the content, so that every
    // reader of resource forks reads it; the extended one only beyond.
    QByteArray fork;
    QString why;
    uint32_t entry = kClassicEntry;
    // Whatever the reason for the refusal, the extended layout is tried next; if that cannot hold
    // the content either, its own reason is thrown.
    if (!writeFork(kClassic, fork, why)) {
        fork = ExtendedResourceForkBytes();
        entry = kExtendedEntry;
    }
    // 26 header bytes and two entries of 12 put the Finder info at 50 and, 32 bytes further, the
    // fork at 82.
    const uint32_t infoOffset = 26 + 2 * 12;
    const uint32_t forkOffset = infoOffset + 32;
    // The same bound as in Open(), so that a file written here is not too large to be opened
    // again.
    if (forkOffset + fork.size() > kMaxFileSize)
        bad(QStringLiteral("the resources exceed the 1 GB a file of resources may hold"));
    const QByteArray info = finderInfoFor(macType_, macCreator_);
    QByteArray out;
    out.reserve(forkOffset + fork.size());
    put(out, kAppleSingleMagic, 4);
    put(out, kVersion2, 4);
    // The filler between version and entry count, which parse() steps over.
    out.append(QByteArray(16, '\0'));
    put(out, 2, 2);
    put(out, kEntryFinderInfo, 4);
    put(out, infoOffset, 4);
    put(out, 32, 4);
    put(out, entry, 4);
    put(out, forkOffset, 4);
    put(out, uint32_t(fork.size()), 4);
    out.append(info);
    out.append(fork);
    return out;
}

bool ResourceFork::Save() {
    if (file_.IsNil()) {
        lastError_ = QStringLiteral("the resources belong to no file");
        return false;
    }
    QByteArray bytes;
    try {
        // A failure here or in the write below leaves modified_ set, so a later Save() still has
        // the changes to write.
        bytes = ToBytes();
    } catch (const Failure& e) {
        lastError_ = QStringLiteral("cannot save \"%1\": %2").arg(file_.AbsolutePath(), e.Message());
        return false;
    }
    QString error;
    if (!WriteFileAtomically(file_.AbsolutePath(), bytes, &error)) {
        lastError_ = error;
        return false;
    }
    // Best effort: other programs look for type and creator in the attribute.
    FolderItem f = file_;
    // The same 32 bytes that ToBytes() has put into the container.
    f.SetFinderInfo(finderInfoFor(macType_, macCreator_));
    lastError_.clear();
    modified_ = false;
    return true;
}

bool ResourceFork::Close() {
    // Closing again does nothing and answers true, so a failed save is reported by the first call
    // alone.
    if (closed_) return true;
    bool ok = true;
    if (writable_ && modified_) ok = Save();
    // Set even when the save failed, which keeps the destructor from writing.
    closed_ = true;
    return ok;
}

}  // namespace framework
