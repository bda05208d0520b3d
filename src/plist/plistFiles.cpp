#include "plist/plistFiles.h"

#include "plist/plistDict.h"

#include <QFile>
#include <QStringDecoder>

#include <plist/plist.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QString DecodeText(const QByteArray& bytes, bool& latin1) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    latin1 = utf8.hasError();
    return latin1 ? QString::fromLatin1(bytes) : text;
}

QString TooDeepText() { return QStringLiteral("Nested more than %1 levels deep").arg(plistDict::kMaxDepth); }

namespace {

const QString kNotAList = QStringLiteral("Not a plist file");

// The object table of a binary list: "bplist00", the objects, the table of
// their offsets, and a trailer of 32 bytes that says where the table is,
// how wide its offsets and the objects' references are, how many objects
// there are and which one is the top.
class BinaryTable {
public:
    explicit BinaryTable(const QByteArray& bytes) : b_(bytes) {}

    bool ReadTrailer() {
        const qint64 size = b_.size();
        if (size < 8 + 32 || !b_.startsWith("bplist00")) return false;
        offsetSize_ = Byte(size - 26);
        refSize_ = Byte(size - 25);
        const quint64 count = Number(size - 24, 8);
        const quint64 top = Number(size - 16, 8);
        const quint64 table = Number(size - 8, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (table < 8 || table >= quint64(size - 32)) return false;
        tableAt_ = qint64(table);
        // Every object takes at least one byte before the table, and every
        // one has its place in the table.
        if (count == 0 || count > quint64(tableAt_ - 8) || count > quint64(size - 32 - tableAt_) / offsetSize_)
            return false;
        count_ = count;
        if (top >= count_) return false;
        top_ = top;
        return true;
    }

    quint64 Count() const { return count_; }
    quint64 Top() const { return top_; }

    struct Object {
        int type = 0;          // the marker's high nibble
        quint64 length = 0;    // bytes, characters or entries
        qint64 payload = 0;    // where the content or the references begin
        quint64 children = 0;  // references that follow
    };

    // The object's marker and length; false when it lies outside the objects.
    bool Read(quint64 index, Object& o) const {
        const quint64 at = Number(tableAt_ + qint64(index * offsetSize_), offsetSize_);
        if (at < 8 || at >= quint64(tableAt_)) return false;
        qint64 p = qint64(at);
        const int marker = Byte(p++);
        o.type = marker & 0xF0;
        o.length = marker & 0x0F;
        const bool sized =
            o.type == 0x40 || o.type == 0x50 || o.type == 0x60 || o.type == 0xA0 || o.type == 0xC0 || o.type == 0xD0;
        if (sized && o.length == 0x0F) {
            if (p >= tableAt_ || (Byte(p) & 0xF0) != 0x10) return false;
            const int width = 1 << (Byte(p++) & 0x0F);
            if (width > 8 || p + width > tableAt_) return false;
            o.length = Number(p, width);
            p += width;
        }
        o.payload = p;
        const quint64 room = quint64(tableAt_ - p);
        switch (o.type) {
        case 0x40:
        case 0x50:
            return o.length <= room;
        case 0x60:
            return o.length <= room / 2;
        case 0xA0:
        case 0xC0:
            o.children = o.length;
            return o.children <= room / refSize_;
        case 0xD0:
            if (o.length > room / refSize_ / 2) return false;
            o.children = 2 * o.length;  // the keys, then the values
            return true;
        case 0x00:
        case 0x10:
        case 0x20:
        case 0x30:
        case 0x80:
            return true;
        default:
            return false;
        }
    }

    quint64 Reference(const Object& o, quint64 i) const { return Number(o.payload + qint64(i * refSize_), refSize_); }

private:
    int Byte(qint64 at) const { return static_cast<uint8_t>(b_.at(at)); }
    quint64 Number(qint64 at, int width) const {
        quint64 v = 0;
        for (int i = 0; i < width; ++i) v = (v << 8) | quint64(Byte(at + i));
        return v;
    }

    const QByteArray& b_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 count_ = 0;
    quint64 top_ = 0;
    qint64 tableAt_ = 0;
};

// An upper bound of the XML of one object with everything below it, written
// at no indent: its bytes and its lines (each line takes one more tab for
// every level it is written deeper), and how many containers deep it goes.
struct Expansion {
    quint64 bytes = 0;
    quint64 lines = 0;
    int height = 0;
};

constexpr quint64 kSaturated = quint64(1) << 62;
quint64 Add(quint64 a, quint64 b) { return std::min(kSaturated, a + std::min(b, kSaturated)); }

Expansion OfValue(const BinaryTable::Object& o) {
    // Text: at most five bytes a character ("&amp;"), a UTF-16 unit at most
    // three in UTF-8. Data: base64 in lines of at most some 70 characters.
    constexpr quint64 tags = 32;
    switch (o.type) {
    case 0x50:
    case 0x60:
        return {tags + 5 * o.length, 1, 0};
    case 0x40: {
        const quint64 encoded = (o.length + 2) / 3 * 4;
        const quint64 lines = 2 + encoded / 64 + 1;
        return {tags + encoded + 2 * lines, lines, 0};
    }
    default:
        return {64, 1, 0};
    }
}

}  // namespace

QString CheckBinaryExpansion(const QByteArray& binary) {
    const QString tooLarge =
        QStringLiteral("Too large once converted (more than %1 MB of XML)").arg(kMaxExpandedBytes >> 20);
    if (binary.size() > kMaxExpandedBytes) return tooLarge;
    BinaryTable table(binary);
    if (!table.ReadTrailer()) return kNotAList;

    enum : uint8_t { kUnseen, kOpen, kDone };
    std::vector<uint8_t> state(table.Count(), kUnseen);
    std::vector<Expansion> done(table.Count());
    struct Step {
        quint64 index;
        BinaryTable::Object object;
        quint64 next;     // the next reference to follow
        Expansion below;  // what the references followed so far add up to
    };
    auto addInto = [](Expansion& to, const Expansion& child) {
        to.bytes = Add(to.bytes, Add(child.bytes, child.lines));  // one tab deeper
        to.lines = Add(to.lines, child.lines);
        to.height = std::max(to.height, child.height);
    };

    BinaryTable::Object top;
    if (!table.Read(table.Top(), top) || top.type != 0xD0) return kNotAList;
    std::vector<Step> path{{table.Top(), top, 0, {}}};
    state[table.Top()] = kOpen;
    Expansion whole;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next < step.object.children) {
            const quint64 ref = table.Reference(step.object, step.next++);
            if (ref >= table.Count()) return kNotAList;
            if (state[ref] == kOpen) return kNotAList;  // an object inside itself
            if (state[ref] == kDone) {
                addInto(step.below, done[ref]);
                continue;
            }
            BinaryTable::Object o;
            if (!table.Read(ref, o)) return kNotAList;
            if (o.children == 0 && o.type != 0xA0 && o.type != 0xC0 && o.type != 0xD0) {
                done[ref] = OfValue(o);
                state[ref] = kDone;
                addInto(step.below, done[ref]);
                continue;
            }
            if (path.size() >= size_t(plistDict::kMaxDepth)) return TooDeepText();
            state[ref] = kOpen;
            path.push_back({ref, o, 0, {}});  // `step` is not used past this point
            continue;
        }
        // Every reference followed: the container's own lines around them.
        Expansion e;
        e.bytes = Add(32, step.below.bytes);
        e.lines = Add(2, step.below.lines);
        e.height = step.below.height + 1;
        if (e.bytes > quint64(kMaxExpandedBytes)) return tooLarge;
        done[step.index] = e;
        state[step.index] = kDone;
        path.pop_back();
        if (path.empty())
            whole = e;
        else
            addInto(path.back().below, e);
    }
    if (whole.height > plistDict::kMaxDepth) return TooDeepText();
    if (Add(whole.bytes, 512) > quint64(kMaxExpandedBytes)) return tooLarge;
    return QString();
}

bool BinaryToXml(const QByteArray& binary, QString& xml, QString* whyNot) {
    auto refuse = [whyNot](const QString& why) {
        if (whyNot) *whyNot = why;
        return false;
    };
    const QString problem = CheckBinaryExpansion(binary);
    if (!problem.isEmpty()) return refuse(problem);
    plist_t node = nullptr;
    plist_from_bin(binary.constData(), static_cast<uint32_t>(binary.size()), &node);
    if (!node) return refuse(kNotAList);
    const bool isDict = plist_get_node_type(node) == PLIST_DICT;
    char* text = nullptr;
    uint32_t length = 0;
    if (isDict) plist_to_xml(node, &text, &length);
    plist_free(node);
    if (!text) return refuse(kNotAList);
    xml = QString::fromUtf8(text, static_cast<qsizetype>(length));
    plist_to_xml_free(text);
    return true;
}

bool XmlToBinary(const QByteArray& xml, QByteArray& binary) {
    if (xml.size() > std::numeric_limits<uint32_t>::max()) return false;
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &node);
    if (!node) return false;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    if (!bytes) return false;
    binary = QByteArray(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return true;
}

}  // namespace plistFiles
