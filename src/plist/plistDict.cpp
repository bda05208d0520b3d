// The node's construction, error recording, simple queries, and the reader
// and writer of the line form.
#include "plist/plistDict.h"

#include "plist/plistFile.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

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

}  // namespace plistText

// ---- Construction -------------------------------------------------------------

plistDict::plistDict() = default;

plistDict::~plistDict() {
    for (const auto& c : children) {
        if (c && c->parent == this) c->parent = nullptr;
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
}

void plistDict::BindOwner(const std::shared_ptr<plistOwner>& owner) {
    owner_ = owner;
    for (const auto& c : children) c->BindOwner(owner);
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

// ---- Simple queries -------------------------------------------------------------

plistDictPtr plistDict::FindChild(const QString& key) const {
    for (qsizetype i = 0; i < childrenNames.size(); ++i) {
        if (plistText::Same(childrenNames.at(i), key)) return children.at(static_cast<size_t>(i));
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

QString plistDict::CodeToBrackets(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    result.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return result;
}

void plistDict::Load(plistLineInput* stream, const QString& nodeName, bool array, plistDict* parentNode,
                     plist* owner, bool readBody) {
    values.Clear();
    types.Clear();
    name = nodeName;
    isArray = array;
    Attach(parentNode, owner ? owner->owner_ : nullptr);
    indexOf = -1;
    if (!readBody || !stream) return;

    const QString endTag = array ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    const QChar cr(u'\r');
    QString currentKey;
    QString lastElement;
    bool pending = false;
    QString pendingElement;
    QString collected;
    bool firstLine = true;
    QString lastField;

    auto storeCollected = [&]() {
        values.SetValue(currentKey, CodeToBrackets(collected));
        collected.clear();
        pending = false;
    };

    while (!stream->AtEnd() && (firstLine || !plistText::Same(lastField, endTag))) {
        firstLine = false;
        if (isArray && !pending) {
            ++indexOf;
            currentKey = QString::number(indexOf);
        }
        QString line = StripAll(stream->ReadLine());
        line.replace(QStringLiteral("><"), QStringLiteral(">\r<"));
        line.replace(QStringLiteral(">\r</"), QStringLiteral("></"));
        const QStringList fields = line.split(cr);
        lastField.clear();

        for (const QString& field : fields) {
            lastField = field;
            // Key line.
            if (StartsWithCI(field, QStringLiteral("<key>"))) {
                QString key = field.mid(5);
                if (key.endsWith(QStringLiteral("</key>"), Qt::CaseInsensitive)) key.chop(6);
                currentKey = CodeToBrackets(key);
                continue;
            }
            // The node's own end tag.
            if (plistText::Same(field, endTag)) continue;
            // Continuation of a value that spans lines.
            const QString closing = QStringLiteral("</") + pendingElement + QStringLiteral(">");
            if (pending && !plistText::Same(field, closing)) {
                const bool isData = plistText::Same(pendingElement, QStringLiteral("data"));
                const qsizetype at = field.indexOf(closing, 0, Qt::CaseInsensitive);
                if (at >= 0) {
                    collected += field.left(at);
                    storeCollected();
                } else {
                    collected += field;
                    if (!isData) collected += cr;
                }
                continue;
            }
            const qsizetype gt = field.indexOf(u'>');
            if (gt < 0) continue;  // nothing this reader knows
            QString tag = field.left(gt);
            if (tag.startsWith(u'<')) tag.remove(0, 1);

            if (plistText::Same(tag, QStringLiteral("true/")) || plistText::Same(tag, QStringLiteral("false/"))) {
                types.SetValue(currentKey, QStringLiteral("boolean"));
                values.SetValue(currentKey, plistText::Same(tag, QStringLiteral("true/")) ? QStringLiteral("true")
                                                                                           : QStringLiteral("false"));
                lastElement = QStringLiteral("boolean");
                continue;
            }
            if ((!lastElement.isEmpty() && plistText::Same(tag, QStringLiteral("/") + lastElement)) ||
                plistText::Same(tag, QStringLiteral("/key"))) {
                storeCollected();
                continue;
            }
            // An opening tag.
            const bool selfClosing = tag.endsWith(u'/');
            const QString element = selfClosing ? tag.left(tag.size() - 1) : tag;
            types.SetValue(currentKey, element);
            lastElement = element;
            if (plistText::Same(element, kDict) || plistText::Same(element, kArray)) {
                auto node = NewChild(currentKey, plistText::Same(element, kArray));
                node->Load(stream, currentKey, node->isArray, this, rootClass(), !selfClosing);
                if (selfClosing) lastField.clear();
                continue;
            }
            if (selfClosing) {
                // "<string/>" and the like: an empty value.
                values.SetValue(currentKey, QString());
                continue;
            }
            const QString remainder = field.mid(gt + 1);
            const qsizetype end = remainder.indexOf(QStringLiteral("</") + element, 0, Qt::CaseInsensitive);
            if (end >= 0) {
                values.SetValue(currentKey, CodeToBrackets(remainder.left(end)));
                continue;
            }
            pending = true;
            pendingElement = element;
            collected.clear();
            if (!remainder.contains(u'>')) {
                collected = remainder;
                if (!plistText::Same(element, QStringLiteral("data"))) collected += cr;
            }
        }
    }
}

// ---- Writer -----------------------------------------------------------------------

QString plistDict::BracketsToCode(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    result.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
    result.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
    return result;
}

void plistDict::Write(plistLineOutput& stream, int level) const {
    const QString indent(level > 0 ? level : 0, u'\t');
    for (int i = 0; i < types.Count(); ++i) {
        const QString key = types.Key(i);
        const QString type = types.Value(key);
        const QString content = IsContainer(type) ? QString() : BracketsToCode(values.Value(key));
        if (!isArray) stream.WriteLine(indent + QStringLiteral("<key>") + BracketsToCode(key) + QStringLiteral("</key>"));

        if (plistText::Same(type, QStringLiteral("data"))) {
            stream.WriteLine(indent + QStringLiteral("<data>"));
            stream.WriteLine(indent + content);
            stream.WriteLine(indent + QStringLiteral("</data>"));
        } else if (IsContainer(type)) {
            const QString element = plistText::Same(type, kDict) ? kDict : kArray;
            for (qsizetype c = 0; c < childrenNames.size(); ++c) {
                if (!plistText::Same(childrenNames.at(c), key)) continue;
                const auto& node = children.at(static_cast<size_t>(c));
                if (node->count() < 1) {
                    stream.WriteLine(indent + QStringLiteral("<") + element + QStringLiteral("/>"));
                } else {
                    stream.WriteLine(indent + QStringLiteral("<") + element + QStringLiteral(">"));
                    node->Write(stream, level + 1);
                    stream.WriteLine(indent + QStringLiteral("</") + element + QStringLiteral(">"));
                }
            }
        } else if (plistText::Same(type, QStringLiteral("boolean"))) {
            stream.WriteLine(indent + (plistText::Same(values.Value(key), QStringLiteral("true"))
                                           ? QStringLiteral("<true/>")
                                           : QStringLiteral("<false/>")));
        } else {
            stream.WriteLine(indent + QStringLiteral("<") + type + QStringLiteral(">") + content + QStringLiteral("</") +
                             type + QStringLiteral(">"));
        }
    }
}
