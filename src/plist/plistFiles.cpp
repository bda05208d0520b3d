#include "plist/plistFiles.h"

#include "framework/RegularFiles.h"
#include "plist/plistDict.h"
#include "plist/plistXmlReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error) {
    return framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, error);
}

namespace {

// The encoding the XML declaration at the start of `bytes` names, or the
// empty text.
QString DeclaredEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return QString();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return QString();
    const QByteArray declaration = bytes.left(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return QString();
    at += 8;
    while (at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '\t' || declaration[at] == '\r' ||
                                       declaration[at] == '\n' || declaration[at] == '='))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return QString();
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QString() : QString::fromLatin1(declaration.mid(at + 1, close - at - 1));
}

}  // namespace

bool DeclaresLatin1(const QByteArray& bytes) {
    const QString declared = DeclaredEncoding(bytes);
    for (const char* name : {"ISO-8859-1", "ISO_8859-1", "latin1", "latin-1"})
        if (declared.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

DecodedText DecodeText(const QByteArray& bytes) {
    DecodedText out;
    // UTF-16 and UTF-32 tell themselves by their byte order mark, or by the
    // zero bytes around the "<" that begins every XML text.
    const std::optional<QStringConverter::Encoding> found = QStringConverter::encodingForData(bytes, u'<');
    if (found && *found != QStringConverter::Utf8) {
        out.text = QStringDecoder(*found).decode(bytes);
        out.otherEncoding = true;
        return out;
    }
    // Else the encoding the head declares, as XML readers take it.
    const QString declared = DeclaredEncoding(bytes);
    const auto is = [&declared](const char* name) { return declared.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (DeclaresLatin1(bytes)) {
        out.latin1 = true;
        out.text = QString::fromLatin1(bytes);
        return out;
    }
    if (!declared.isEmpty() && !is("UTF-8") && !is("UTF8") && !is("US-ASCII") && !is("ASCII")) {
        QStringDecoder decoder(declared.toLatin1().constData());
        if (decoder.isValid()) out.text = decoder.decode(bytes);
        out.otherEncoding = true;
        return out;
    }
    // UTF-8; the bytes of older files that are not are taken one a character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    out.text = utf8.decode(bytes);
    out.latin1 = utf8.hasError();
    if (out.latin1) out.text = QString::fromLatin1(bytes);
    return out;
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

    // Whether a text object holds a NUL character: a zero byte of an ASCII
    // text, a zero unit of a UTF-16 one.
    bool HoldsNul(const Object& o) const {
        if (o.type == 0x50) return std::memchr(b_.constData() + o.payload, 0, size_t(o.length)) != nullptr;
        if (o.type != 0x60) return false;
        for (quint64 i = 0; i < o.length; ++i)
            if (Number(o.payload + qint64(2 * i), 2) == 0) return true;
        return false;
    }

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

    // The bytes of a text object in the XML of the list: in UTF-8, with
    // "&", "<" and ">" written as entities.
    quint64 XmlTextBytes(const Object& o) const {
        quint64 bytes = 0;
        auto escaped = [](quint64 unit) -> quint64 {
            if (unit == '&') return 5;
            return unit == '<' || unit == '>' ? 4 : 1;
        };
        if (o.type == 0x50) {
            for (quint64 i = 0; i < o.length; ++i) bytes += escaped(quint64(Byte(o.payload + qint64(i))));
            return bytes;
        }
        for (quint64 i = 0; i < o.length; ++i) {
            const quint64 unit = Number(o.payload + qint64(2 * i), 2);
            // A pair of surrogates makes four bytes, two a unit.
            bytes += unit < 0x80 ? escaped(unit) : unit < 0x800 || (unit >= 0xD800 && unit < 0xE000) ? 2 : 3;
        }
        return bytes;
    }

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

// The XML of a value, at no indent: a text as it is written, data in
// base64 lines of 68 characters between its tags, anything else within 40
// bytes.
Expansion OfValue(const BinaryTable& table, const BinaryTable::Object& o) {
    constexpr quint64 tags = 18;  // "<string></string>" and a line end
    switch (o.type) {
    case 0x50:
    case 0x60:
        return {tags + table.XmlTextBytes(o), 1, 0};
    case 0x40: {
        const quint64 encoded = (o.length + 2) / 3 * 4;
        const quint64 lines = (encoded + 67) / 68 + 1;
        return {16 + encoded + lines, lines + 2, 0};
    }
    default:
        return {40, 1, 0};
    }
}

}  // namespace

namespace {
QString NulText() { return QStringLiteral("A text holds a NUL character"); }
}  // namespace

QString CheckBinaryExpansion(const QByteArray& binary, const BinaryRules& rules) {
    const QString tooLarge =
        QStringLiteral("Too large once converted (more than %1 MB of XML)").arg(kMaxExpandedBytes >> 20);
    if (binary.size() > kMaxExpandedBytes) return tooLarge;
    BinaryTable table(binary);
    if (!table.ReadTrailer()) return kNotAList;

    enum : uint8_t { kUnseen, kOpen, kDone };
    std::vector<uint8_t> state(table.Count(), kUnseen);
    std::vector<Expansion> done(table.Count());
    // The texts holding a NUL character that were let through as values:
    // never as keys.
    std::vector<bool> nulValue(table.Count(), false);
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
    auto isContainer = [](const BinaryTable::Object& o) { return o.type == 0xA0 || o.type == 0xC0 || o.type == 0xD0; };
    // libplist reads an ASCII text only up to its first NUL, and cannot give
    // back a key holding one: such texts are refused, whatever the rules.
    auto textProblem = [&](quint64 index, const BinaryTable::Object& o, bool key) -> QString {
        if (!table.HoldsNul(o)) return QString();
        if (o.type == 0x60 && !key && rules.nulInValues) {
            nulValue[index] = true;
            return QString();
        }
        return NulText();
    };

    BinaryTable::Object top;
    if (!table.Read(table.Top(), top)) return kNotAList;
    if (!isContainer(top)) {
        if (!rules.anyTop) return kNotAList;
        return textProblem(table.Top(), top, false);
    }
    if (top.type != 0xD0 && !rules.anyTop) return kNotAList;
    std::vector<Step> path{{table.Top(), top, 0, {}}};
    state[table.Top()] = kOpen;
    Expansion whole;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next < step.object.children) {
            // A dictionary's references are its keys, then its values.
            const bool key = step.object.type == 0xD0 && step.next < step.object.length;
            const quint64 ref = table.Reference(step.object, step.next++);
            if (ref >= table.Count()) return kNotAList;
            if (state[ref] == kOpen) return kNotAList;  // an object inside itself
            if (state[ref] == kDone) {
                if (key && nulValue[ref]) return NulText();
                addInto(step.below, done[ref]);
                continue;
            }
            BinaryTable::Object o;
            if (!table.Read(ref, o)) return kNotAList;
            if (o.children == 0 && !isContainer(o)) {
                if (const QString problem = textProblem(ref, o, key); !problem.isEmpty()) return problem;
                done[ref] = OfValue(table, o);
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
        e.bytes = Add(17, step.below.bytes);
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

namespace {

// libplist writes the year of a date as it is, without leading zeros: the
// year 1 comes out "1-01-01T00:00:00Z", which is no date of a list. The
// years 1 to 999 take their four digits in `mended`; false for a date that
// XML cannot hold at all (a year before 1 or after 9999, or none).
bool WithFourDigitYears(const char* text, qsizetype length, QByteArray& mended) {
    const QByteArray tag = "<date";
    mended.clear();
    qsizetype copied = 0;
    for (qsizetype at = QByteArrayView(text, length).indexOf(tag); at >= 0;
         at = QByteArrayView(text, length).indexOf(tag, at + 1)) {
        // libplist writes a date it cannot make a text of as "<date/>".
        if (at + tag.size() >= length || text[at + tag.size()] != '>') return false;
        const qsizetype year = at + tag.size() + 1;
        qsizetype end = year;
        while (end < length && text[end] >= '0' && text[end] <= '9') ++end;
        const qsizetype digits = end - year;
        if (digits == 4) continue;
        if (digits == 0 || digits > 4 || end >= length || text[end] != '-' ||
            QByteArrayView(text + year, digits).toInt() == 0)
            return false;
        mended.append(text + copied, year - copied);
        mended.append(4 - digits, '0');
        copied = year;
    }
    mended.append(text + copied, length - copied);
    return true;
}

}  // namespace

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
    QByteArray mended;
    const bool dated = WithFourDigitYears(text, static_cast<qsizetype>(length), mended);
    plist_to_xml_free(text);
    if (!dated) return refuse(QStringLiteral("A date before the year 1 or after 9999, which no XML list can hold"));
    // A binary list may hold characters that no XML holds (control
    // characters, U+FFFF): they are left out, as the writer leaves them out.
    xml = plistDict::XmlHeld(QString::fromUtf8(mended));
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

namespace {

// How deep the containers of an XML list nest, counted from its tags (a tag
// inside a comment or a text counts too, which only errs on the safe side).
// libplist reads any depth, but frees its tree by recursion.
bool NestsTooDeep(const QByteArray& xml) {
    int depth = 0;
    const char* p = xml.constData();
    const char* const end = p + xml.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        const bool closing = p < end && *p == '/';
        if (closing) ++p;
        qsizetype nameLength = 0;
        for (const char* name : {"array", "dict"}) {
            const auto n = qsizetype(std::strlen(name));
            if (end - p >= n && std::memcmp(p, name, size_t(n)) == 0) nameLength = n;
        }
        if (nameLength == 0) continue;
        const char* close = static_cast<const char*>(std::memchr(p, '>', size_t(end - p)));
        if (!close) break;
        if (closing)
            --depth;
        else if (close[-1] != '/' && ++depth > plistDict::kMaxDepth)
            return true;
        p = close;
    }
    return false;
}

}  // namespace

plist_t ParseList(const QByteArray& bytes, QString* whyNot) {
    auto refuse = [whyNot](const QString& why) -> plist_t {
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    if (bytes.isEmpty() || bytes.size() > kMaxExpandedBytes) return refuse(kNotAList);
    if (bytes.startsWith("bplist")) {
        BinaryRules rules;
        rules.anyTop = true;
        rules.nulInValues = true;
        if (const QString problem = CheckBinaryExpansion(bytes, rules); !problem.isEmpty()) return refuse(problem);
    } else {
        // No XML holds a NUL byte, and libplist cannot give back a key that does.
        if (bytes.contains('\0')) return refuse(NulText());
        if (NestsTooDeep(bytes)) return refuse(TooDeepText());
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root) return refuse(kNotAList);
    return root;
}

QString CheckList(const QByteArray& bytes) {
    if (bytes.size() > kMaxExpandedBytes)
        return QStringLiteral("Too large (more than %1 MB)").arg(kMaxExpandedBytes >> 20);
    if (bytes.startsWith("bplist")) {
        QString xml;
        QString why;
        return BinaryToXml(bytes, xml, &why) ? QString() : why;
    }
    // The XML is read in the encoding its head declares.
    QXmlStreamReader xml(bytes);
    return ReadXmlList(xml, DecodeText(bytes).text, XmlRules()).why;
}

QString NodeText(plist_t node) {
    if (plist_get_node_type(node) == PLIST_STRING) {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
    }
    // libplist gives a key only as a copy up to its end: ParseList lets no
    // key holding a NUL character through.
    char* key = nullptr;
    plist_get_key_val(node, &key);
    const QString text = QString::fromUtf8(key ? key : "");
    free(key);
    return text;
}

}  // namespace plistFiles
