// Property lists read into the object layer, through libplist (XML and binary).
#include "platform/mac/CoreObjects.h"

#include "plist/plistFiles.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace mac::cf {

namespace {

constexpr int kMaxDepth = 512;  // deeper nesting is refused, not followed

// Owns the references gathered while a container is built and releases them on each way out, early
// returns included. The array or dictionary must therefore hold references of its own through the
// callbacks it is given.
struct Releaser {
    std::vector<Ref> refs;
    ~Releaser() {
        for (Ref r : refs) Release(r);
    }
};

// libplist keeps integers as 64 bits and tells a negative one from one
// above 2^63 only by how it writes it.
bool isNegative(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    // fromRawData makes no copy, so the search has to finish before the buffer is freed on the
    // next line.
    const bool negative = xml && QByteArray::fromRawData(xml, qsizetype(length)).contains("<integer>-");
    if (xml) plist_to_xml_free(xml);
    return negative;
}

// Builds the object for one node and recurses into arrays and dictionaries. The caller owns the
// result; 0 means failure, and `error` may then still be empty, which PropertyListCreate makes up
// for.
Ref fromNode(plist_t node, int depth, QString& error) {
    if (depth > kMaxDepth) {
        error = QStringLiteral("property list nested too deeply");
        return 0;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return Retain(v ? BooleanTrue() : BooleanFalse());
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // The XML is written only for values above 2^63-1, where the bits alone are ambiguous.
        // With all 64 bits set, a node written as -1 goes on as the signed number -1, any other as
        // the unsigned 18446744073709551615.
        if (v > uint64_t(std::numeric_limits<qint64>::max()) && !isNegative(node)) return NumberCreateUnsigned(v);
        const qint64 signedValue = qint64(v);  // negative integers come as two's complement
        return NumberCreate(4, &signedValue);
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return NumberCreate(6, &v);
    }
    case PLIST_STRING:
    case PLIST_KEY:
        return StringCreate(plistFiles::NodeText(node));
    case PLIST_DATA: {
        char* v = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &v, &length);
        const QByteArray bytes(v, qsizetype(length));
        // The byte array has its own copy by now, so the buffer libplist allocated can go.
        free(v);
        return DataCreate(bytes);
    }
    case PLIST_DATE: {
        // libplist counts from 2001-01-01 00:00:00 UTC; our dates count on the local clock.
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Microseconds are cut to milliseconds: 86400 s and 250900 us give 2001-01-02 00:00:00.250
        // UTC.
        const QDateTime instant =
            QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(sec) * 1000 + usec / 1000);
        return DateCreate(AbsoluteTimeOf(instant));
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        const qint64 signedValue = qint64(v);
        return NumberCreate(4, &signedValue);
    }
    case PLIST_ARRAY: {
        Releaser items;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            const Ref item = fromNode(plist_array_get_item(node, i), depth + 1, error);
            // One element that fails makes the whole array fail; `items` releases those already
            // made.
            if (!item) return 0;
            items.refs.push_back(item);
        }
        return ArrayCreate(items.refs.data(), qsizetype(items.refs.size()), &kTypeArrayCallBacks);
    }
    case PLIST_DICT: {
        Releaser keys, values;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            plist_t value = nullptr;
            // Only the value is asked for. The key is looked up from it below, and a null value
            // marks the end of the dictionary.
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value) break;
            const Ref k = StringCreate(plistFiles::NodeText(plist_dict_item_get_key(value)));
            if (!k) break;
            // The key goes to its releaser before the value is read, so the early return below
            // releases it too.
            keys.refs.push_back(k);
            const Ref v = fromNode(value, depth + 1, error);
            if (!v) {
                // The iterator is plain allocated memory that no Releaser covers, so this exit has
                // to free it by hand.
                free(it);
                return 0;
            }
            values.refs.push_back(v);
        }
        free(it);
        if (keys.refs.size() != values.refs.size()) return 0;
        return DictionaryCreate(keys.refs.data(), values.refs.data(), qsizetype(keys.refs.size()),
                                &kTypeDictionaryKeyCallBacks, &kTypeDictionaryValueCallBacks);
    }
    default:
        error = QStringLiteral("unsupported value in the property list");
        return 0;
    }
}

}  // namespace

Ref PropertyListCreate(const QByteArray& bytes, QString& error) {
    error.clear();
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max()) {
        error = QStringLiteral("the data is not a property list");
        return 0;
    }
    QString why;
    const plist_t root = plistFiles::ParseList(bytes, &why);
    if (!root) {
        error = QStringLiteral("the data is not a property list (%1)").arg(why);
        return 0;
    }
    const Ref result = fromNode(root, 0, error);
    // fromNode reads the tree while it builds, so the tree is freed only now, whether or not the
    // conversion worked.
    plist_free(root);
    // An object that could not be created comes back as 0 without a text, and this supplies one.
    if (!result && error.isEmpty()) error = QStringLiteral("the property list cannot be read");
    return result;
}

}  // namespace mac::cf
