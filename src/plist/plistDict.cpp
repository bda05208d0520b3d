// The node's construction, error recording, simple queries, and the reader
// and writer of the line form.
#include "plist/plistDict.h"

#include "framework/Thread.h"
#include "plist/plistFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kDict = QStringLiteral("dict");
const QString kArray = QStringLiteral("array");

bool IsContainer(const QString& type) { return plistText::Same(type, kDict) || plistText::Same(type, kArray); }

bool StartsWithCI(const QString& text, const QString& prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); }

}  // namespace

// ---- Conversions ------------------------------------------------------------

namespace plistText {

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

double ToNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto match = number.match(text);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok ? value : 0;
}

QString FromReal(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString FromWhole(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double rounded = std::round(value);
    if (rounded == 0) return QStringLiteral("0");
    return QString::number(rounded, 'f', 0);
}

int ToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}

bool IsWholeNumber(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    return whole.match(text).hasMatch();
}

namespace {

// The digits at `at` and on: how many.
qsizetype Digits(QStringView text, qsizetype at) {
    qsizetype i = at;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    return i - at;
}

qsizetype Sign(QStringView text) { return !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0; }

}  // namespace

bool IsIntegerText(QStringView text) {
    const qsizetype at = Sign(text);
    return at < text.size() && Digits(text, at) == text.size() - at;
}

bool IsRealText(QStringView text) {
    qsizetype i = Sign(text);
    const QStringView rest = text.mid(i);
    for (const char* word : {"nan", "inf", "infinity"})
        if (rest.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
    const qsizetype whole = Digits(text, i);
    i += whole;
    qsizetype fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        fraction = Digits(text, i + 1);
        i += 1 + fraction;
    }
    if (whole == 0 && fraction == 0) return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        i += Sign(text.mid(i));
        const qsizetype exponent = Digits(text, i);
        if (exponent == 0) return false;
        i += exponent;
    }
    return i == text.size();
}

bool IsDateText(QStringView text) {
    // dddd-dd-ddTdd:dd:ddZ
    static const QString form = QStringLiteral("9999-99-99T99:99:99Z");
    if (text.size() != form.size()) return false;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= u'0' && text[i] <= u'9';
        if (form[i] == u'9' ? !digit : text[i] != form[i]) return false;
    }
    return true;
}

bool IsBase64Text(QStringView text) {
    for (const QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
              c == u'/' || c == u'=' || c.isSpace()))
            return false;
    return true;
}

}  // namespace plistText

// ---- Construction -------------------------------------------------------------

plistDict::plistDict() = default;

plistDict::~plistDict() {
    // The nodes below are taken apart here, level by level, instead of by
    // their own destructors in turn, which would nest once per level.
    std::vector<plistDictPtr> pending;
    auto takeChildren = [&pending](plistDict& node) {
        for (auto& c : node.children) {
            if (!c) continue;
            if (c->parent == &node) c->parent = nullptr;
            pending.push_back(std::move(c));
        }
        node.children.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        plistDictPtr node = std::move(pending.back());
        pending.pop_back();
        // A node that someone else still holds keeps its children.
        if (node.use_count() == 1) takeChildren(*node);
    }
}

plistDictPtr plistDict::Create() { return std::make_shared<plistDict>(); }

plist* plistDict::rootClass() const { return owner_ ? owner_->file : nullptr; }

void plistDict::SetError(bool failed, const QString& message) const {
    plist* file = rootClass();
    if (!file) return;
    file->error = failed;
    file->errorMessage = message;
    if (failed && file->debug) file->ShowDebugMessage(message);
}

void plistDict::Attach(plistDict* parentNode, const std::shared_ptr<plistOwner>& owner) {
    parent = parentNode;
    owner_ = owner;
    const bool ignoreCase = owner && owner->keysIgnoreCase;
    values.IgnoreCase(ignoreCase);
    types.IgnoreCase(ignoreCase);
    searched.IgnoreCase(ignoreCase);
}

plistDictPtr plistDict::NewChild(const QString& key, bool array) {
    auto node = Create();
    node->name = key;
    node->isArray = array;
    node->Attach(this, owner_);
    children.push_back(node);
    childrenNames.append(key);
    return node;
}

void plistDict::Detach(int childPosition) {
    const auto node = children.at(static_cast<size_t>(childPosition));
    if (node->parent == this) node->parent = nullptr;
    children.erase(children.begin() + childPosition);
    childrenNames.removeAt(childPosition);
}

void plistDict::DetachAll(const QString& key) {
    for (qsizetype c = childrenNames.size() - 1; c >= 0; --c)
        if (types.SameKey(childrenNames.at(c), key)) Detach(static_cast<int>(c));
}

void plistReadNodes::Replace(plistDict& node, const QString& key, bool container) {
    if (!begun_) {
        begun_ = true;
        fresh_ = node.children.empty();
    }
    // A key not given before holds nothing.
    if (!node.types.HasKey(key)) return;
    const QString folded = node.types.Fold(key);
    // The text stays until the next one replaces it or Compact() drops it.
    if (container && node.values.HasKey(key)) stale_.insert(folded);
    if (!fresh_) {
        node.DetachAll(key);
        return;
    }
    const auto made = made_.find(folded);
    if (made == made_.end()) return;  // a plain value: no node
    plistDictPtr& child = node.children[size_t(*made)];
    if (child->parent == &node) child->parent = nullptr;
    child.reset();
    made_.erase(made);
    dropped_ = true;
}

void plistReadNodes::Made(const plistDict& node, const QString& key) {
    if (fresh_) made_.insert(node.types.Fold(key), qsizetype(node.children.size()) - 1);
}

void plistReadNodes::SetText(plistDict& node, const QString& key, const QString& text) {
    if (!stale_.isEmpty()) stale_.remove(node.types.Fold(key));
    node.values.SetValue(key, text);
}

void plistReadNodes::Compact(plistDict& node) {
    made_.clear();
    if (!stale_.isEmpty()) {
        plistTable<QString> kept;
        kept.IgnoreCase(node.values.IgnoresCase());
        for (const QString& key : node.values.Keys())
            if (!stale_.contains(node.types.Fold(key))) kept.SetValue(key, node.values.Value(key));
        node.values = std::move(kept);
        stale_.clear();
    }
    if (!dropped_) return;
    dropped_ = false;
    size_t kept = 0;
    QStringList names;
    names.reserve(node.childrenNames.size());
    for (size_t c = 0; c < node.children.size(); ++c) {
        if (!node.children[c]) continue;
        names.append(node.childrenNames.at(qsizetype(c)));
        node.children[kept++] = std::move(node.children[c]);
    }
    node.children.resize(kept);
    node.childrenNames = std::move(names);
}

// ---- Simple queries -------------------------------------------------------------

plistDictPtr plistDict::FindChild(const QString& key) const {
    for (qsizetype i = 0; i < childrenNames.size(); ++i) {
        if (types.SameKey(childrenNames.at(i), key)) return children.at(static_cast<size_t>(i));
    }
    return nullptr;
}

plistDictPtr plistDict::child(const QString& key) {
    if (auto found = FindChild(key)) return found;
    AddChild(key);
    if (auto found = FindChild(key)) return found;
    // The key holds a plain value: hand out a node outside the tree, so that
    // the caller can go on without changing the entry.
    auto detached = Create();
    detached->name = key;
    detached->owner_ = owner_;
    return detached;
}

plistDictPtr plistDict::index(int i) const { return FindChild(QString::number(i)); }

QString plistDict::GetType(const QString& key) const { return types.Value(key); }

QString plistDict::GetValue(const QString& key, const QString& fallback) {
    if (!types.HasKey(key)) SetString(key, fallback);
    SetError(false, QString());
    if (values.HasKey(key)) {
        return TypeOK(key) ? values.Value(key) : QString();
    }
    SetError(true, QStringLiteral("Key ") + key + QStringLiteral(" does not exist"));
    return QString();
}

// ---- Reader ---------------------------------------------------------------------

QString plistDict::StripAll(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 32) ++i;
    return text.mid(i);
}

// One pass over the text, which gives what the three replacements in turn
// would ("&lt;", "&gt;", then "&amp;": none of them makes another one), in
// time linear in the text.
QString plistDict::CodeToBrackets(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString result;
    result.reserve(text.size());
    const QStringView t(text);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&') {
            const QStringView rest = t.mid(i);
            if (rest.startsWith(u"&lt;")) {
                result += u'<';
                i += 3;
                continue;
            }
            if (rest.startsWith(u"&gt;")) {
                result += u'>';
                i += 3;
                continue;
            }
            if (rest.startsWith(u"&amp;")) {
                result += u'&';
                i += 4;
                continue;
            }
        }
        result += t[i];
    }
    return result;
}

namespace {

// The element fields of a line (which holds no line end): it is cut between
// every ">" and a "<" that follows it, unless that "<" begins an end tag
// (an end tag stays with what precedes it).
QStringList Fields(const QString& line) {
    QStringList fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == u'>' && line[i + 1] == u'<' && !(i + 2 < line.size() && line[i + 2] == u'/')) {
            fields.append(line.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    fields.append(line.mid(start));
    return fields;
}

}  // namespace

namespace {

// The reading state of one node while its lines are read; the nodes being
// read form a stack, the innermost last.
struct ReadFrame {
    explicit ReadFrame(plistDict* n)
        : node(n), endTag(n->isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>")) {}
    plistDict* node;
    QString endTag;
    plistReadNodes made;   // the nodes made under the node's keys
    QString currentKey;
    QString lastElement;
    bool pending = false;  // a value that spans lines is being collected
    QString pendingElement;
    QString collected;
    QString lastField;     // the last field handled on the current line
    QStringList fields;    // the fields of the current line
    qsizetype next = 0;    // the next field to handle
};

}  // namespace

plistDict::ReadEnd plistDict::Load(plistLineInput* stream, const QString& nodeName, bool array, plistDict* parentNode,
                                   plist* owner, bool readBody) {
    values.Clear();
    types.Clear();
    name = nodeName;
    isArray = array;
    Attach(parentNode, owner ? owner->owner_ : nullptr);
    indexOf = -1;
    if (!readBody || !stream) return ReadEnd::Closed;

    const QChar cr(u'\r');
    ReadEnd end = ReadEnd::Closed;
    std::vector<ReadFrame> frames;
    frames.emplace_back(this);
    framework::TimeSlices slices;

    while (!frames.empty()) {
        slices.Pass();
        ReadFrame& f = frames.back();
        plistDict& node = *f.node;

        if (f.next >= f.fields.size()) {
            // Between lines. A node ends after a line whose last field is
            // its end tag; at the end of the stream it ends as well, and so
            // do the nodes around it, each after the rest of its own line.
            if (plistText::Same(f.lastField, f.endTag)) {
                f.made.Compact(node);
                frames.pop_back();
                continue;
            }
            if (stream->AtEnd()) {
                end = ReadEnd::CutShort;
                f.made.Compact(node);
                frames.pop_back();  // a value still pending is dropped
                continue;
            }
            if (node.isArray && !f.pending) {
                ++node.indexOf;
                f.currentKey = QString::number(node.indexOf);
            }
            f.fields = Fields(StripAll(stream->ReadLine()));
            f.next = 0;
            f.lastField.clear();
            continue;
        }

        const QString field = f.fields.at(f.next++);
        f.lastField = field;
        // Key line.
        if (StartsWithCI(field, QStringLiteral("<key>"))) {
            QString key = field.mid(5);
            if (key.endsWith(QStringLiteral("</key>"), Qt::CaseInsensitive)) key.chop(6);
            f.currentKey = CodeToBrackets(key);
            continue;
        }
        // The node's own end tag.
        if (plistText::Same(field, f.endTag)) continue;
        // Continuation of a value that spans lines.
        const QString closing = QStringLiteral("</") + f.pendingElement + QStringLiteral(">");
        if (f.pending && !plistText::Same(field, closing)) {
            const bool isData = plistText::Same(f.pendingElement, QStringLiteral("data"));
            const qsizetype at = field.indexOf(closing, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                f.collected += field.left(at);
                f.made.SetText(node, f.currentKey, CodeToBrackets(f.collected));
                f.collected.clear();
                f.pending = false;
            } else {
                f.collected += field;
                if (!isData) f.collected += cr;
            }
            continue;
        }
        const qsizetype gt = field.indexOf(u'>');
        if (gt < 0) continue;  // nothing this reader knows
        QString tag = field.left(gt);
        if (tag.startsWith(u'<')) tag.remove(0, 1);

        if (plistText::Same(tag, QStringLiteral("true/")) || plistText::Same(tag, QStringLiteral("false/"))) {
            // A key given again in a dictionary replaces what it held, as in
            // every reader of property lists: no node stays behind under it.
            if (!node.isArray) f.made.Replace(node, f.currentKey, false);
            node.types.SetValue(f.currentKey, QStringLiteral("boolean"));
            f.made.SetText(node, f.currentKey,
                           plistText::Same(tag, QStringLiteral("true/")) ? QStringLiteral("true")
                                                                        : QStringLiteral("false"));
            f.lastElement = QStringLiteral("boolean");
            continue;
        }
        if ((!f.lastElement.isEmpty() && plistText::Same(tag, QStringLiteral("/") + f.lastElement)) ||
            plistText::Same(tag, QStringLiteral("/key"))) {
            f.made.SetText(node, f.currentKey, CodeToBrackets(f.collected));
            f.collected.clear();
            f.pending = false;
            continue;
        }
        // An opening tag.
        const bool selfClosing = tag.endsWith(u'/');
        const QString element = selfClosing ? tag.left(tag.size() - 1) : tag;
        const bool container = plistText::Same(element, kDict) || plistText::Same(element, kArray);
        if (!node.isArray && !element.startsWith(u'/')) f.made.Replace(node, f.currentKey, container);
        node.types.SetValue(f.currentKey, element);
        f.lastElement = element;
        if (container) {
            // This node is at level frames.size(); its child would be one deeper.
            if (frames.size() >= static_cast<size_t>(kMaxDepth)) {
                for (ReadFrame& open : frames) open.made.Compact(*open.node);
                return ReadEnd::TooDeep;
            }
            // In a dictionary the text goes with what Replace dropped.
            if (node.isArray) node.values.Remove(f.currentKey);
            auto child = node.NewChild(f.currentKey, plistText::Same(element, kArray));
            if (!node.isArray) f.made.Made(node, f.currentKey);
            if (selfClosing) {
                // "<dict/>": an empty node; the field counts as empty for the end-of-node test.
                f.lastField.clear();
                continue;
            }
            frames.emplace_back(child.get());  // `f` and `node` are not used past this point
            continue;
        }
        if (selfClosing) {
            // "<string/>" and the like: an empty value.
            f.made.SetText(node, f.currentKey, QString());
            continue;
        }
        const QString remainder = field.mid(gt + 1);
        const qsizetype endAt = remainder.indexOf(QStringLiteral("</") + element, 0, Qt::CaseInsensitive);
        if (endAt >= 0) {
            f.made.SetText(node, f.currentKey, CodeToBrackets(remainder.left(endAt)));
            continue;
        }
        f.pending = true;
        f.pendingElement = element;
        f.collected.clear();
        if (!remainder.contains(u'>')) {
            f.collected = remainder;
            if (!plistText::Same(element, QStringLiteral("data"))) f.collected += cr;
        }
    }
    return end;
}

// ---- Writer -----------------------------------------------------------------------

QString plistDict::BracketsToCode(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            result += QLatin1String("&amp;");
        else if (c == u'<')
            result += QLatin1String("&lt;");
        else if (c == u'>')
            result += QLatin1String("&gt;");
        else
            result += c;
    }
    return result;
}

namespace {

bool XmlChar(char32_t c) {
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
    return (c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls `take` with each character of `text` and whether XML can hold it; a
// surrogate pair is one character, an unpaired surrogate one that XML cannot hold.
template <typename Take>
void ForEachCharacter(const QString& text, Take take) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            take(i, 2, XmlChar(QChar::surrogateToUcs4(c, text.at(i + 1))));
            ++i;
        } else {
            take(i, 1, !c.isSurrogate() && XmlChar(c.unicode()));
        }
    }
}

}  // namespace

bool plistDict::XmlCanHold(const QString& text) {
    bool all = true;
    ForEachCharacter(text, [&all](qsizetype, qsizetype, bool held) { all = all && held; });
    return all;
}

QString plistDict::XmlHeld(const QString& text) {
    if (XmlCanHold(text)) return text;
    QString kept;
    kept.reserve(text.size());
    ForEachCharacter(text, [&](qsizetype at, qsizetype length, bool held) {
        if (held) kept += text.mid(at, length);
    });
    return kept;
}

QString plistDict::XmlText(const QString& text) { return BracketsToCode(XmlHeld(text)); }

namespace {

// The element of a type that property lists have, spelt as they spell it;
// the empty text for any other type.
QString ElementOf(const QString& type) {
    static const QStringList known{QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("real"),
                                   QStringLiteral("boolean"), QStringLiteral("date"),   QStringLiteral("data"),
                                   kDict,                     kArray};
    for (const QString& element : known)
        if (plistText::Same(type, element)) return element;
    return QString();
}

// The content of a plain entry of element `element` as the writer puts it
// out; false when the entry cannot be written at all.
bool WritableContent(const QString& element, const QString& value, QString& content) {
    const QString trimmed = value.trimmed();
    if (element == QLatin1String("integer")) {
        if (plistText::IsIntegerText(trimmed)) {
            content = trimmed;
        } else {
            // What the value reads as, within the range of a 64-bit integer.
            constexpr double kLimit = 9.2e18;
            content = plistText::FromWhole(std::clamp(plistText::ToNumber(value), -kLimit, kLimit));
        }
        return true;
    }
    if (element == QLatin1String("real")) {
        content = plistText::IsRealText(trimmed) ? trimmed : plistText::FromReal(plistText::ToNumber(value));
        return true;
    }
    if (element == QLatin1String("date")) {
        content = trimmed;
        return plistText::IsDateText(trimmed);
    }
    if (element == QLatin1String("data")) {
        content.clear();
        for (const QChar c : value)
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                c == u'/' || c == u'=')
                content += c;
        return true;
    }
    content = plistDict::XmlText(value);
    return true;
}

}  // namespace

void plistDict::Write(plistLineOutput& stream, int level) const { WriteLines(stream, level, false); }

void plistDict::WriteLines(plistLineOutput& stream, int level, bool searchMarks) const {
    // The nodes being written form a stack, the innermost last. `child` is -1
    // until the entry's key line is out; for a container entry it then is
    // how many of the entry's nodes were looked at. A node's children are
    // found by their names through `nodesOf`, made once for the node when
    // its first container entry is written: the positions in the child
    // list of the nodes held under each folded name, in order.
    struct Frame {
        const plistDict* node;
        int level;
        int entry;
        qsizetype child;
        bool wroteNode;  // a node of the current container entry is out
        bool indexed = false;
        QHash<QString, std::vector<qsizetype>> nodesOf = {};
    };
    auto tabs = [](int depth) { return QString(depth > 0 ? depth : 0, u'\t'); };
    auto kindOf = [](const plistDict& node) { return node.isArray ? kArray : kDict; };
    std::vector<Frame> frames{{this, level, 0, -1, false}};
    framework::TimeSlices slices;

    while (!frames.empty()) {
        slices.Pass();
        Frame& f = frames.back();
        const plistDict& node = *f.node;
        const QString indent = tabs(f.level);
        if (f.entry >= node.types.Count()) {
            const QString element = kindOf(node);
            frames.pop_back();
            // Close the container entry whose node this was.
            if (!frames.empty())
                stream.WriteLine(tabs(frames.back().level) + QStringLiteral("</") + element + QStringLiteral(">"));
            continue;
        }
        const QString key = node.types.Key(f.entry);
        const QString element = ElementOf(node.types.Value(key));
        if (f.child < 0) {
            // An entry that no property list can hold is left out, key and all.
            QString content;
            const bool plain = !IsContainer(element);
            if (element.isEmpty() ||
                (plain && element != QLatin1String("boolean") &&
                 !WritableContent(element, node.values.Value(key), content))) {
                ++f.entry;
                continue;
            }
            if (!node.isArray) {
                stream.WriteLine(indent + QStringLiteral("<key>") + XmlText(key) + QStringLiteral("</key>"));
                if (searchMarks)
                    stream.WriteLine(indent + (node.searched.HasKey(key) ? QStringLiteral("<search/>")
                                                                         : QStringLiteral("<nosearch/>")));
            }
            if (plain) {
                if (element == QLatin1String("data")) {
                    stream.WriteLine(indent + QStringLiteral("<data>"));
                    stream.WriteLine(indent + content);
                    stream.WriteLine(indent + QStringLiteral("</data>"));
                } else if (element == QLatin1String("boolean")) {
                    stream.WriteLine(indent + (plistText::Same(node.values.Value(key), QStringLiteral("true"))
                                                   ? QStringLiteral("<true/>")
                                                   : QStringLiteral("<false/>")));
                } else {
                    stream.WriteLine(indent + QStringLiteral("<") + element + QStringLiteral(">") + content +
                                     QStringLiteral("</") + element + QStringLiteral(">"));
                }
                ++f.entry;
                continue;
            }
            f.child = 0;
            f.wroteNode = false;
        }

        // The entry's nodes, in the order of the child list: every one in an
        // array, the first one in a dictionary (one key, one value); an
        // entry without a node is an empty container.
        if (!f.indexed) {
            for (qsizetype c = 0; c < node.childrenNames.size(); ++c)
                f.nodesOf[node.types.Fold(node.childrenNames.at(c))].push_back(c);
            f.indexed = true;
        }
        const auto nodes = f.nodesOf.constFind(node.types.Fold(key));
        if (nodes == f.nodesOf.cend() || f.child >= qsizetype(nodes->size()) || (f.wroteNode && !node.isArray)) {
            if (!f.wroteNode) stream.WriteLine(indent + QStringLiteral("<") + element + QStringLiteral("/>"));
            f.child = -1;
            ++f.entry;
            continue;
        }
        const qsizetype c = (*nodes)[size_t(f.child)];
        ++f.child;
        f.wroteNode = true;
        const plistDict* below = node.children.at(static_cast<size_t>(c)).get();
        const QString kind = kindOf(*below);
        if (below->count() < 1) {
            stream.WriteLine(indent + QStringLiteral("<") + kind + QStringLiteral("/>"));
        } else {
            stream.WriteLine(indent + QStringLiteral("<") + kind + QStringLiteral(">"));
            frames.push_back({below, f.level + 1, 0, -1, false});  // `f` is not used past this point
        }
    }
}
