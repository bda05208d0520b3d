// Helpers over the node tree: colours, string lists, node paths, moving,
// copying and renaming keys, and the debug dump.
#include "plist/plistFile.h"
#include "plist/plistDict.h"

#include "framework/Failure.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>
#include <vector>

namespace {

const QString kString = QStringLiteral("string");
const QString kDict = QStringLiteral("dict");
const QString kArray = QStringLiteral("array");

bool IsContainer(const QString& type) { return plistText::Same(type, kDict) || plistText::Same(type, kArray); }

QString Hex2(int component) { return QStringLiteral("%1").arg(component & 0xFF, 2, 16, QChar(u'0')).toUpper(); }

// The value of the hexadecimal digits at the start of `text` (0 when none).
int HexValue(const QString& text) {
    int value = 0;
    for (const QChar ch : text) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(ch.toLower());
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

void AppendToClipboard(const QString& text, bool replace) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(replace ? text : clipboard->text() + text);
}

}  // namespace

// ---- Colours ----------------------------------------------------------------------

QString plistDict::ColorText(const QColor& colour) {
    return Hex2(colour.red()) + Hex2(colour.green()) + Hex2(colour.blue());
}

void plistDict::SetColor(const QString& key, const QColor& colour) { SetPlain(key, kString, ColorText(colour)); }

QColor plistDict::GetColor(const QString& key, const QColor& fallback) {
    if (!types.HasKey(key)) SetColor(key, fallback);
    const QString stored = types.Value(key);
    if (!plistText::Same(stored, kString)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + stored);
        return QColor(0, 0, 0);
    }
    const QString v = GetValue(key);
    return QColor(HexValue(v.mid(0, 2)), HexValue(v.mid(2, 2)), HexValue(v.right(2)));
}

void plistDict::AppendColor(const QColor& colour) { AppendPlain(kString, ColorText(colour)); }

// ---- String lists --------------------------------------------------------------------

void plistDict::SetList(const QString& key, const QStringList& list, int first, int last) {
    if (Exists(key)) Remove(key);
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (first > lastIndex) first = 0;
    if (last > lastIndex) last = lastIndex;
    if (!AddArray(key)) return;
    searched.SetValue(key, false);
    auto node = FindChild(key);
    if (first < 0) throw framework::OutOfBoundsException(QStringLiteral("SetList: first index below 0"));
    for (int i = first; i <= last; ++i) node->AppendString(list.at(i));
}

void plistDict::GetList(const QString& key, QStringList& list, int leadingSlot) {
    QStringList result;
    if (leadingSlot != 0) result.append(QString());
    if (Exists(key) && !IsContainer(types.Value(key))) {
        // A plain value stands where the list should be: leave both alone.
        SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    auto node = child(key);
    const int n = node->count();
    for (int i = 0; i < n; ++i) result.append(node->GetString(QString::number(i)));
    list = result;
}

void plistDict::AppendList(const QStringList& list, int first, int last) {
    if (!CheckArray()) return;
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (first > lastIndex) first = 0;
    if (last > lastIndex) last = lastIndex;
    AppendArray();
    auto node = index(count() - 1);
    if (first < 0) throw framework::OutOfBoundsException(QStringLiteral("AppendList: first index below 0"));
    for (int i = first; i <= last; ++i) node->AppendString(list.at(i));
}

// ---- Paths -----------------------------------------------------------------------------

QString plistDict::AbsolutePath() {
    path = QStringLiteral(":") + name;
    BuildPath(parent);
    return path;
}

void plistDict::BuildPath(plistDict* node) {
    while (node) {
        if (plistText::Same(node->name, QStringLiteral("root"))) {
            path = QStringLiteral(":root") + path;
            return;
        }
        path = QStringLiteral(":") + node->name + path;
        node = node->parent;
    }
}

// ---- Moving, copying, renaming -------------------------------------------------------------

plistDictPtr plistDict::Clone() const {
    auto copyOf = [](const plistDict& from) {
        auto copy = Create();
        copy->values = from.values;
        copy->types = from.types;
        copy->searched = from.searched;
        copy->name = from.name;
        copy->indexOf = from.indexOf;
        copy->isArray = from.isArray;
        copy->owner_ = from.owner_;
        return copy;
    };
    auto top = copyOf(*this);
    // Level by level, without recursion: each pair is a node and its copy
    // whose children are still to be made.
    std::vector<std::pair<const plistDict*, plistDict*>> work{{this, top.get()}};
    while (!work.empty()) {
        const auto [from, to] = work.back();
        work.pop_back();
        for (size_t i = 0; i < from->children.size(); ++i) {
            auto c = copyOf(*from->children[i]);
            c->parent = to;
            to->children.push_back(c);
            to->childrenNames.append(from->childrenNames.at(static_cast<qsizetype>(i)));
            work.emplace_back(from->children[i].get(), c.get());
        }
    }
    return top;
}

bool plistDict::IsWithin(const plistDict* node) const {
    for (const plistDict* p = this; p; p = p->parent) {
        if (p == node) return true;
    }
    return false;
}

void plistDict::Move(const QString& key, plistDict* destination, bool remove, const QString& newName) {
    MoveEntry(key, destination, remove, newName);
}

// Copies `key` (and everything below it) into `destination`; removes it here
// when `remove` is set and everything arrived. Returns whether it all arrived.
bool plistDict::MoveEntry(const QString& key, plistDict* destination, bool remove, const QString& newName) {
    SetError(false, QString());
    if (!destination) {
        SetError(true, QStringLiteral("Destination is nil"));
        return false;
    }
    if (!Exists(key)) {
        SetError(true, QStringLiteral("Source does not exist."));
        return false;
    }
    const QString target = newName.isEmpty() ? key : newName;
    // A dictionary entry moved onto itself: nothing to do, and nothing to lose.
    if (destination == this && !isArray && types.SameKey(target, key)) return true;

    const QString type = types.Value(key);
    bool arrived = true;
    if (IsContainer(type)) {
        auto source = FindChild(key);
        if (!source) return false;
        if (remove && destination->IsWithin(source.get())) {
            SetError(true, QStringLiteral("Destination is inside the source."));
            return false;
        }
        // Copy from a snapshot, so that a copy into the source's own subtree
        // reads a fixed set of keys and ends.
        const auto snapshot = source->Clone();
        const plistDictPtr node = NewContainer(destination, target, plistText::Same(type, kArray));
        if (!node) return false;
        arrived = CopyEntries(*snapshot, *node);
    } else {
        arrived = CopyValue(key, type, destination, target);
    }
    if (remove && arrived) {
        if (isArray && plistText::IsWholeNumber(key)) {
            Remove(key.toInt());
        } else {
            Remove(key);
        }
    }
    return arrived;
}

// A new empty dictionary or array in `destination`: appended to an array,
// else under `target`. Null (the error recorded) when a plain value holds
// that name.
plistDictPtr plistDict::NewContainer(plistDict* destination, const QString& target, bool array) {
    plistDictPtr node;
    if (destination->isArray) {
        if (array) {
            destination->AppendArray();
        } else {
            destination->AppendDict();
        }
        node = destination->index(destination->count() - 1);
    } else {
        if (array) {
            destination->AddArray(target);
        } else {
            destination->AddChild(target);
        }
        node = destination->FindChild(target);
    }
    if (!node) SetError(true, QStringLiteral("Child exists: ") + target + QStringLiteral(" already exists"));
    return node;
}

// Copies every entry of `from`, and of the nodes below it, into the new node
// `to`, level by level without recursion. Returns whether all arrived.
bool plistDict::CopyEntries(plistDict& from, plistDict& to) {
    bool all = true;
    std::vector<std::pair<plistDict*, plistDict*>> work{{&from, &to}};
    while (!work.empty()) {
        const auto [source, destination] = work.back();
        work.pop_back();
        for (int i = 0; i < source->count(); ++i) {
            const QString key = source->types.Key(i);
            const QString type = source->types.Value(key);
            if (!IsContainer(type)) {
                if (!source->CopyValue(key, type, destination, key)) all = false;
                continue;
            }
            const auto below = source->FindChild(key);
            const plistDictPtr node =
                below ? source->NewContainer(destination, key, plistText::Same(type, kArray)) : nullptr;
            if (!node) {
                all = false;
                continue;
            }
            work.emplace_back(below.get(), node.get());
        }
    }
    return all;
}

// Copies the plain entry `key` of type `type` to `destination`: appended to
// an array, else stored under `target`. Returns whether it arrived there.
bool plistDict::CopyValue(const QString& key, const QString& type, plistDict* destination, const QString& target) {
    const QString lower = type.toLower();
    const bool toArray = destination->isArray;
    if (lower == QLatin1String("string")) {
        const QString v = GetString(key);
        toArray ? destination->AppendString(v) : destination->SetString(target, v);
    } else if (lower == QLatin1String("boolean")) {
        const bool v = GetBoolean(key);
        toArray ? destination->AppendBoolean(v) : destination->SetBoolean(target, v);
    } else if (lower == QLatin1String("real")) {
        const double v = GetDouble(key);
        toArray ? destination->AppendDouble(v) : destination->SetDouble(target, v);
    } else if (lower == QLatin1String("integer")) {
        const int v = GetInteger(key);
        toArray ? destination->AppendInteger(v) : destination->SetInteger(target, v);
    } else if (lower == QLatin1String("data")) {
        const QString v = GetString(key);
        toArray ? destination->AppendData(v) : destination->SetData(target, v);
    } else if (lower == QLatin1String("date")) {
        const QDateTime v = GetDate(key);
        toArray ? destination->AppendDate(v) : destination->SetDate(target, v);
    } else {
        return false;  // a type this class does not know is not copied, so not removed
    }
    return toArray || plistText::Same(destination->types.Value(target), type);
}

void plistDict::Rename(const QString& key, const QString& newName) {
    SetError(false, QString());
    if (Exists(newName)) {
        SetError(true, QStringLiteral("Key ") + newName + QStringLiteral(" already exists."));
        return;
    }
    Move(key, this, true, newName);
}

// ---- Debug dump -------------------------------------------------------------------------------

QString plistDict::DumpText(int level) const {
    // The writer's lines with each key's search mark, CR after every line.
    plistTextOutput out(u'\r');
    WriteLines(out, level, true);
    return out.text;
}

void plistDict::Dump(int level) const { AppendToClipboard(DumpText(level), false); }

// ---- The file's search and dump ------------------------------------------------------------------

void plist::ClearSearch(plistDict* node) {
    std::vector<plistDict*> pending;
    if (node) pending.push_back(node);
    while (!pending.empty()) {
        plistDict* current = pending.back();
        pending.pop_back();
        for (int i = 0; i < current->types.Count(); ++i) {
            const QString key = current->types.Key(i);
            if (IsContainer(current->types.Value(key))) {
                if (plistDict* below = current->FindChild(key).get()) pending.push_back(below);
            } else {
                current->searched.SetValue(key, false);
            }
        }
    }
}

bool plist::ReadStructure(plistDict* start, const QString& text, const QString& mode) {
    // Depth first, in the order of the keys, without recursion: each pair is
    // a node and the position of its next key.
    std::vector<std::pair<plistDict*, int>> walk;
    if (start) walk.emplace_back(start, 0);
    while (!walk.empty()) {
        plistDict* node = walk.back().first;
        const int at = walk.back().second++;
        if (at >= node->types.Count()) {
            walk.pop_back();
            continue;
        }
        const QString key = node->types.Key(at);
        const QString type = node->types.Value(key);
        if (IsContainer(type)) {
            if (plistDict* below = node->FindChild(key).get()) walk.emplace_back(below, 0);
            continue;
        }
        const QString value = node->GetValue(key);
        const bool match = mode == QLatin1String("keySearch") ? key.contains(text, Qt::CaseInsensitive)
                                                              : value.contains(text, Qt::CaseInsensitive);
        if (!match) continue;
        if (!node->searched.HasKey(key)) node->searched.SetValue(key, false);
        if (!node->searched.Value(key)) {
            // The node is reached through its parent's child list (or is the root).
            plistDictPtr self;
            if (node == root.get()) {
                self = root;
            } else if (node->parent) {
                for (size_t c = 0; c < node->parent->children.size(); ++c) {
                    if (node->parent->children[c].get() == node) self = node->parent->children[c];
                }
            }
            foundDict = self;
            foundKey = key;
            foundType = type;
            foundValue = value;
            node->searched.SetValue(key, true);
            return true;
        }
    }
    return false;
}

bool plist::Find(const QString& text) {
    foundDict.reset();
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
    ClearSearch(root.get());
    lastSearch = text;
    return ReadStructure(root.get(), text, QStringLiteral("valueSearch"));
}

bool plist::FindNext(const QString& text) {
    if (!plistText::Same(text, lastSearch)) {
        ClearSearch(root.get());
        lastSearch = text;
    }
    return ReadStructure(root.get(), text, QStringLiteral("valueSearch"));
}

QString plist::DumpText() const {
    QString out;
    for (const QString& line : headers) out += line + u'\r';
    out += root->DumpText(1);
    out += QStringLiteral("</dict>\r</plist>\r");
    return out;
}

void plist::Dump() { AppendToClipboard(DumpText(), true); }
