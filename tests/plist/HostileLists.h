#pragma once
// Property lists made to hurt their readers: nesting far beyond what any
// program writes, and binary lists whose objects name each other over and
// over. Shared by the tests of every reader of property lists.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <utility>
#include <vector>

namespace plisttest {

// The head of an XML property list, up to and including its "<dict>" line.
inline QByteArray XmlHead() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n";
}

// An XML list whose top dictionary holds the string "a.jpg" = "Alpha", then
// `levels` dictionaries each inside the one before (one tag a line, without
// indent), then "b.jpg" = "Bravo".
inline QByteArray NestedDictionaries(int levels) {
    QByteArray out = XmlHead();
    out += "<key>a.jpg</key>\n<string>Alpha</string>\n";
    for (int i = 0; i < levels; ++i) out += "<key>d</key>\n<dict>\n";
    out += "<key>deepest</key>\n<string>here</string>\n";
    for (int i = 0; i < levels; ++i) out += "</dict>\n";
    out += "<key>b.jpg</key>\n<string>Bravo</string>\n";
    out += "</dict>\n</plist>\n";
    return out;
}

// An XML list whose document type declares `declarations` (on line 2),
// and whose top dictionary holds "a.jpg" with the string `text` (on line 6)
// under a <plist> start tag `plist` (on line 3).
inline QByteArray ListWithDocumentType(const QByteArray& declarations, const QByteArray& text,
                                       const QByteArray& plist = "<plist version=\"1.0\">") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [" + declarations + "]>\n" + plist +
           "\n<dict>\n<key>a.jpg</key>\n<string>" + text + "</string>\n</dict>\n</plist>\n";
}

// A list whose string refers `references` times to an entity of
// `length` characters: "a.jpg" would expand to length x references.
inline QByteArray EntityReferences(int length, int references) {
    return ListWithDocumentType("<!ENTITY e \"" + QByteArray(length, 'a') + "\">", QByteArray("&e;").repeated(references));
}

// A list whose string refers `references` times to the entity "a", whose
// value "&#38;e;" is a character reference that makes it, once declared, a
// reference to "e", an entity of `length` characters: "a.jpg" would expand
// to length x references, though "a" is seven characters long as written.
inline QByteArray EntityThroughCharacterReference(int length, int references) {
    return ListWithDocumentType("<!ENTITY e \"" + QByteArray(length, 'a') + "\"><!ENTITY a \"&#38;e;\">",
                                QByteArray("&a;").repeated(references));
}

// A list whose top dictionary holds "a.jpg" = "Sunset", then on line 7 the
// dictionary "d" that refers `references` times to the entity
// "a", whose value "&#38;e;" makes it a reference to "e": a key carrying
// `attributes` attributes and its string, which the XML reader would read
// at each reference.
inline QByteArray MarkupEntityThroughCharacterReference(int attributes, int references) {
    QByteArray key = "<key";
    for (int i = 0; i < attributes; ++i) key += " a" + QByteArray::number(i) + "='1'";
    key += ">k</key><string>v</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ENTITY e \"" + key +
           "\"><!ENTITY a \"&#38;e;\">]>\n<plist version=\"1.0\">\n<dict>\n<key>a.jpg</key>\n<string>Sunset</string>\n"
           "<key>d</key><dict>" +
           QByteArray("&a;").repeated(references) + "</dict>\n</dict>\n</plist>\n";
}

// `count` attributes in a start tag of `element` ("<string a0=\"\" ...>").
inline QByteArray StartTagWithAttributes(const QByteArray& element, int count) {
    QByteArray tag = "<" + element;
    for (int i = 0; i < count; ++i) tag += " a" + QByteArray::number(i) + "=\"\"";
    return tag + ">";
}

// A binary property list written object by object. References are object
// numbers `refSize` bytes wide.
class BinaryList {
public:
    explicit BinaryList(int refSize = 1) : refSize_(refSize) {}

    int String(const QByteArray& ascii) { return Add(Head(0x50, quint64(ascii.size())), ascii, {}); }
    // A text in UTF-16 (big-endian units), as lists hold texts beyond ASCII.
    int Text16(const QString& text) {
        QByteArray units;
        for (const QChar c : text) units += Number(c.unicode(), 2);
        return Add(Head(0x60, quint64(text.size())), units, {});
    }
    // A date, in seconds from 2001-01-01 00:00:00 UTC.
    int Date(double seconds) {
        quint64 bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        return Add(QByteArray(1, char(0x33)), Number(bits, 8), {});
    }
    int Array(const std::vector<int>& elements) { return Add(Head(0xA0, elements.size()), {}, elements); }
    int Dict(const std::vector<std::pair<int, int>>& entries) {
        std::vector<int> refs;
        for (const auto& e : entries) refs.push_back(e.first);
        for (const auto& e : entries) refs.push_back(e.second);
        return Add(Head(0xD0, entries.size()), {}, refs);
    }
    // Gives an array added earlier its elements, so that arrays may name
    // objects added after them.
    void Replace(int object, const std::vector<int>& elements) {
        objects_[size_t(object)] = {Head(0xA0, elements.size()), {}, elements};
    }

    QByteArray Bytes(int top) const {
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const Object& o : objects_) {
            offsets.push_back(quint64(out.size()));
            out += o.head;
            out += o.raw;
            for (int r : o.refs) out += Number(quint64(r), refSize_);
        }
        const quint64 table = quint64(out.size());
        const int offsetSize = table < 0x100 ? 1 : table < 0x10000 ? 2 : 4;
        for (quint64 at : offsets) out += Number(at, offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize_);
        out += Number(objects_.size(), 8);
        out += Number(quint64(top), 8);
        out += Number(table, 8);
        return out;
    }

private:
    struct Object {
        QByteArray head;
        QByteArray raw;
        std::vector<int> refs;
    };
    static QByteArray Number(quint64 value, int width) {
        QByteArray out;
        for (int i = width - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xFF);
        return out;
    }
    static QByteArray Head(int type, quint64 length) {
        if (length < 15) return QByteArray(1, char(type | int(length)));
        QByteArray out(1, char(type | 0x0F));
        const bool wide = length > 0xFFFF;
        out += char(wide ? 0x12 : 0x11);  // an integer of four bytes, or of two
        out += Number(length, wide ? 4 : 2);
        return out;
    }
    int Add(const QByteArray& head, const QByteArray& raw, const std::vector<int>& refs) {
        objects_.push_back({head, raw, refs});
        return int(objects_.size()) - 1;
    }

    int refSize_;
    std::vector<Object> objects_;
};

// A binary list whose top dictionary holds "k": an array that names the next
// array twice, `levels` arrays down, the last naming the string "x" twice:
// 2^levels strings once expanded, from a file of some 5 bytes a level.
inline QByteArray DoublingBinaryList(int levels) {
    BinaryList list;
    const int key = list.String("k");
    std::vector<int> arrays;
    for (int i = 0; i < levels; ++i) arrays.push_back(list.Array({}));
    const int leaf = list.String("x");
    for (int i = 0; i < levels; ++i) {
        const int next = i + 1 < levels ? arrays[size_t(i) + 1] : leaf;
        list.Replace(arrays[size_t(i)], {next, next});
    }
    const int top = list.Dict({{key, levels > 0 ? arrays[0] : leaf}});
    return list.Bytes(top);
}

// A binary list whose top dictionary holds "k": `levels` arrays each holding
// the next, the last one empty.
inline QByteArray ChainedBinaryList(int levels) {
    BinaryList list(2);
    const int key = list.String("k");
    std::vector<int> arrays;
    for (int i = 0; i < levels; ++i) arrays.push_back(list.Array({}));
    for (int i = 0; i + 1 < levels; ++i) list.Replace(arrays[size_t(i)], {arrays[size_t(i) + 1]});
    const int top = list.Dict({{key, arrays.at(0)}});
    return list.Bytes(top);
}

}  // namespace plisttest
