#include "plist/plistFiles.h"

#include "framework/RegularFiles.h"
#include "plist/plistDict.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace plistFiles {

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString* error) {
    return framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, error);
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

namespace {

// The XML form of a property list checked element by element.
QString CheckXmlList(const QByteArray& bytes) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression real(
        QStringLiteral("^[+-]?(?:(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?|nan|inf|infinity)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/=\\s]*$"));

    QXmlStreamReader xml(bytes);
    QString problem;
    auto fail = [&](QString why) {
        if (why.endsWith(u'.')) why.chop(1);
        if (problem.isEmpty()) problem = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(why);
    };
    // The containers open around the reader, the innermost last; for a
    // dictionary, whether its next element is a value (its key was read).
    struct Open {
        bool dictionary;
        bool valueNext;
    };
    std::vector<Open> open;
    bool inList = false;   // inside <plist>
    bool topRead = false;  // the one object of <plist> was read
    bool listEnded = false;
    while (problem.isEmpty() && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) break;
        if (token == QXmlStreamReader::Characters) {
            if (!xml.isWhitespace()) fail(QStringLiteral("text outside a value"));
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty()) {
                if (open.back().dictionary && open.back().valueNext) fail(QStringLiteral("a key without a value"));
                open.pop_back();
            } else if (inList) {
                inList = false;
                listEnded = true;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;  // the head, comments, processing instructions

        const QString name = xml.name().toString();
        if (!inList) {
            if (listEnded || name != QLatin1String("plist")) {
                fail(QStringLiteral("no <plist> element"));
                continue;
            }
            inList = true;
            continue;
        }
        // A key, or a value in its place.
        if (open.empty()) {
            if (topRead) {
                fail(QStringLiteral("more than one object in the list"));
                continue;
            }
            if (name != QLatin1String("dict")) {
                fail(QStringLiteral("the list's object is not a dictionary"));
                continue;
            }
            topRead = true;
        } else if (open.back().dictionary) {
            const bool isKey = name == QLatin1String("key");
            if (isKey == open.back().valueNext) {
                fail(isKey ? QStringLiteral("a key without a value") : QStringLiteral("a value without a key"));
                continue;
            }
            open.back().valueNext = isKey;
            if (isKey) {
                xml.readElementText();
                continue;
            }
        }
        if (name == QLatin1String("dict") || name == QLatin1String("array")) {
            if (open.size() >= size_t(plistDict::kMaxDepth)) {
                problem = TooDeepText();
                continue;
            }
            open.push_back({name == QLatin1String("dict"), false});
            continue;
        }
        const QString text = xml.readElementText();
        if (xml.hasError()) break;
        const QString trimmed = text.trimmed();
        if (name == QLatin1String("string")) continue;
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            if (!text.isEmpty()) fail(QStringLiteral("text in <%1/>").arg(name));
        } else if (name == QLatin1String("integer")) {
            if (!integer.match(trimmed).hasMatch())
                fail(QStringLiteral("\"%1\" is not an integer").arg(trimmed.left(40)));
        } else if (name == QLatin1String("real")) {
            if (!real.match(trimmed).hasMatch()) fail(QStringLiteral("\"%1\" is not a real").arg(trimmed.left(40)));
        } else if (name == QLatin1String("date")) {
            if (!date.match(trimmed).hasMatch()) fail(QStringLiteral("\"%1\" is not a date").arg(trimmed.left(40)));
        } else if (name == QLatin1String("data")) {
            if (!base64.match(text).hasMatch()) fail(QStringLiteral("data that is not base64"));
        } else {
            fail(QStringLiteral("<%1> is no element of a property list").arg(name.left(40)));
        }
    }
    if (!problem.isEmpty()) return problem;
    if (xml.hasError()) {
        fail(xml.errorString());
        return problem;
    }
    if (!listEnded || !topRead) {
        fail(QStringLiteral("it ends before its closing lines"));
        return problem;
    }
    return QString();
}

}  // namespace

QString CheckList(const QByteArray& bytes) {
    if (bytes.size() > kMaxExpandedBytes)
        return QStringLiteral("Too large (more than %1 MB)").arg(kMaxExpandedBytes >> 20);
    if (bytes.startsWith("bplist")) {
        QString xml;
        QString why;
        return BinaryToXml(bytes, xml, &why) ? QString() : why;
    }
    if (const QString problem = CheckXmlList(bytes); !problem.isEmpty()) return problem;
    // What the conversion to the binary form reads must read it as well.
    QString why;
    plist_t root = ParseList(bytes, &why);
    if (!root) return why;
    plist_free(root);
    return QString();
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
