#pragma once
// One node of a property-list tree: a dictionary or an array level.
//
// Every entry of a node is a key with a type name ("string", "integer",
// "real", "boolean", "date", "data", "dict", "array") and either a value text
// or, for "dict" and "array", a child node. Array nodes key their elements by
// position as decimal text ("0", "1", ...). All content is text; the typed
// operations convert. Keys are compared exactly, unless the owning file is
// read with plist::ReadOptions::keysIgnoreCase: then letter case is ignored.
//
// Operations never throw on bad keys or types: they record the outcome in the
// owning plist's `error` / `errorMessage` (SetError) and give a neutral result
// (the empty text, no node, or the caller's default). A node that belongs to
// no file records nothing.
#include "plist/plistTable.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class plist;
class plistDict;
class plistReadNodes;
struct plistOwner;
using plistDictPtr = std::shared_ptr<plistDict>;

// Where the reader takes its lines from: one line per call, line end removed.
class plistLineInput {
public:
    virtual ~plistLineInput() = default;
    virtual bool AtEnd() const = 0;
    virtual QString ReadLine() = 0;
};

// Where the writer puts its lines: each call writes one line and its line end.
class plistLineOutput {
public:
    virtual ~plistLineOutput() = default;
    virtual void WriteLine(const QString& line) = 0;
};

// Collects the written lines in one text, each followed by `lineEnd`.
class plistTextOutput : public plistLineOutput {
public:
    explicit plistTextOutput(QChar lineEnd) : lineEnd_(lineEnd) {}
    void WriteLine(const QString& line) override {
        text += line;
        text += lineEnd_;
    }
    QString text;

private:
    QChar lineEnd_;
};

class plistDict {
public:
    // An empty node: no entries, indexOf -1, no parent, no owning file.
    plistDict();
    // Frees the nodes below without recursion, so that a tree of any depth
    // can go.
    ~plistDict();
    plistDict(const plistDict&) = delete;
    plistDict& operator=(const plistDict&) = delete;
    static plistDictPtr Create();

    // ---- Reading and writing the line form -------------------------------
    // The deepest nesting a reader accepts: this node counts as level 1, each
    // dictionary or array inside it one level more. Content from outside
    // files nested deeper is refused as damaged.
    static constexpr int kMaxDepth = 512;
    // How a read ended.
    enum class ReadEnd {
        Closed,    // at this node's own end tag (or nothing was to be read)
        CutShort,  // the stream ended first: the entries read up to there stay
        TooDeep,   // a container nested deeper than kMaxDepth: reading stopped there
    };
    // Fills this node from `stream` up to its closing "</dict>" / "</array>"
    // line (or the end of the stream). With `readBody` false nothing is read
    // and `stream` may be null. The nested nodes are read by the same loop,
    // without recursion. A key given again in a dictionary replaces what it
    // held: the value given last is the key's, with no node of an earlier
    // one left below it.
    ReadEnd Load(plistLineInput* stream, const QString& name, bool isArray, plistDict* parent, plist* owner,
                 bool readBody);
    // Writes the node's entries, one element per line, `level` tabs deep.
    // Works through the nested nodes without recursion, however deep. What is
    // written is always well-formed property-list content, whatever the tree
    // holds: an entry of a type that lists do not have, or a date that is no
    // date, is left out; an integer or a real that is no number is written as
    // the number it reads as; texts lose the characters XML cannot hold, data
    // what is not base64; a dictionary entry gives its first node only, and
    // a container entry without a node is written empty.
    void Write(plistLineOutput& stream, int level) const;
    // Content escaping: "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;".
    static QString BracketsToCode(const QString& text);
    // Whether every character of `text` is one that XML can hold (no control
    // character but tab, line feed and carriage return, no unpaired
    // surrogate, neither U+FFFE nor U+FFFF).
    static bool XmlCanHold(const QString& text);
    // `text` without the characters XML cannot hold.
    static QString XmlHeld(const QString& text);
    // `text` without the characters XML cannot hold, escaped as BracketsToCode
    // does: what the writer puts between tags.
    static QString XmlText(const QString& text);
    // Its inverse: "&lt;", "&gt;", then "&amp;".
    static QString CodeToBrackets(const QString& text);

    // ---- Simple queries ---------------------------------------------------
    // The child node of the "dict" / "array" entry `key`; a missing key is
    // added as an empty dictionary first. Never null: when `key` holds a plain
    // value (no child can be made, the error is recorded) a detached empty
    // node is returned, so that writes into it change nothing in the tree.
    plistDictPtr child(const QString& key);
    // The child node under `key`, or null; creates nothing.
    plistDictPtr FindChild(const QString& key) const;
    // The child of array element `i`, or null (a plain element or no element).
    plistDictPtr index(int i) const;
    QString GetValue(const QString& key, const QString& fallback);
    QString GetValue(const QString& key) { return GetValue(key, QString()); }
    // The type name of `key` (empty when the node lacks it).
    QString GetType(const QString& key) const;
    void SetError(bool failed, const QString& message) const;
    // The plist that owns this node, or null.
    plist* rootClass() const;

    // ---- Typed values -----------------------------------------------------
    void SetString(const QString& key, const QString& text);
    void SetBoolean(const QString& key, bool value);
    void SetInteger(const QString& key, double value);
    void SetDouble(const QString& key, double value);
    void SetReal(const QString& key, double value);
    void SetDate(const QString& key, const QDateTime& value);
    void SetData(const QString& key, const QString& text);

    QString GetString(const QString& key, const QString& fallback);
    QString GetString(const QString& key) { return GetString(key, QString()); }
    QString GetData(const QString& key, const QString& fallback);
    QString GetData(const QString& key) { return GetData(key, QString()); }
    bool GetBoolean(const QString& key, bool fallback);
    bool GetBoolean(const QString& key) { return GetBoolean(key, true); }
    int GetInteger(const QString& key, int fallback);
    int GetInteger(const QString& key) { return GetInteger(key, 0); }
    double GetDouble(const QString& key, double fallback);
    double GetDouble(const QString& key) { return GetDouble(key, 0); }
    double GetReal(const QString& key, double fallback);
    double GetReal(const QString& key) { return GetReal(key, 0); }
    // An invalid QDateTime stands for "none" (a "dict" or "array" entry).
    QDateTime GetDate(const QString& key, const QDateTime& fallback);
    QDateTime GetDate(const QString& key) { return GetDate(key, QDateTime::currentDateTime()); }

    // ---- Building and editing the tree -----------------------------------
    bool Exists(const QString& key) const;
    int count() const;
    void AddChild(const QString& key);
    bool AddArray(const QString& key);
    bool CheckArray() const;
    void AppendString(const QString& text);
    void AppendInteger(int value);
    void AppendDouble(double value);
    void AppendBoolean(bool value);
    void AppendDate(const QDateTime& value);
    void AppendData(const QString& text);
    void AppendDict();
    void AppendArray();
    // Removes the element at `position` of an array node; later elements move down.
    void Remove(int position);
    // Removes the entry under `key` (always taken as a key, never as a position)
    // and every node held under that name.
    void Remove(const QString& key);
    // Empties the node in one step, whatever it is (a dictionary or an array):
    // every entry and every node below it goes.
    void Clear();
    void Remove(const char* key) { Remove(QString::fromUtf8(key)); }
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    QString CurrentKey();

    // ---- Colours and string lists ----------------------------------------
    // A colour is kept as a "string" entry of six hexadecimal digits (RRGGBB).
    void SetColor(const QString& key, const QColor& colour);
    QColor GetColor(const QString& key) { return GetColor(key, QColor(0, 0, 0)); }
    QColor GetColor(const QString& key, const QColor& fallback);
    void AppendColor(const QColor& colour);
    static QString ColorText(const QColor& colour);
    // Stores items first..last of `list` as an array of strings under `key`.
    void SetList(const QString& key, const QStringList& list, int first, int last);
    // Replaces `list` by the strings stored under `key`; with `leadingSlot`
    // not 0 the result starts with one empty string.
    void GetList(const QString& key, QStringList& list, int leadingSlot);
    // Array node: appends items first..last of `list` as one array element.
    void AppendList(const QStringList& list, int first, int last);

    // ---- Paths, moving, copying, renaming ---------------------------------
    QString AbsolutePath();
    void Move(const QString& key, plistDict* destination, bool remove, const QString& newName);
    void Move(const QString& key, plistDict* destination) { Move(key, destination, true, QString()); }
    void Copy(const QString& key, plistDict* destination) { Move(key, destination, false, QString()); }
    void Rename(const QString& key, const QString& newName);

    // ---- Debug dump ---------------------------------------------------------
    // Appends the dump of this node (`level` tabs deep, CR line ends) to the
    // clipboard's text.
    void Dump(int level) const;
    QString DumpText(int level) const;

    // ---- Public state -------------------------------------------------------
    plistTable<QString> values;   // value text of every plain entry
    plistTable<QString> types;    // type name of every entry; its order is the key order
    plistTable<bool> searched;    // search marks
    QString name;                 // own key in the parent; "root" for the top node
    int indexOf = -1;             // array element counter
    bool isArray = false;
    plistDict* parent = nullptr;  // none for the top node
    int currentIndex = 0;         // key cursor
    bool eof = false;

protected:
    static QString StripAll(const QString& text);
    static QString MakeTwo(int n);
    int CheckType(const QString& key, const QString& typeName);
    bool TypeOK(const QString& key);

    std::vector<plistDictPtr> children;
    QStringList childrenNames;

private:
    friend class plist;
    friend class plistTreeBuilder;
    friend class plistReadNodes;
    plistDictPtr NewChild(const QString& key, bool array);
    void Attach(plistDict* parentNode, const std::shared_ptr<plistOwner>& owner);
    // The writer's and the dump's lines; the dump adds each key's search mark.
    void WriteLines(plistLineOutput& stream, int level, bool searchMarks) const;
    void Detach(int childPosition);
    // Detaches every node held under `key`.
    void DetachAll(const QString& key);
    void Renumber();
    plistDictPtr Clone() const;
    bool IsWithin(const plistDict* node) const;
    bool MoveEntry(const QString& key, plistDict* destination, bool remove, const QString& newName);
    plistDictPtr NewContainer(plistDict* destination, const QString& target, bool array);
    static bool CopyEntries(plistDict& from, plistDict& to);
    bool CopyValue(const QString& key, const QString& type, plistDict* destination, const QString& target);
    void SetPlain(const QString& key, const QString& type, const QString& text);
    void AppendPlain(const QString& type, const QString& text);
    void BuildPath(plistDict* node);

    std::shared_ptr<plistOwner> owner_;
    QString path;
};

// What a reader keeps of the dictionary it fills: the node it made under
// each key. A key given again holds the value given last, with no node or
// text of an earlier value left under it (as in every reader of property
// lists); what the earlier value left is dropped in constant time, and
// Compact() takes it out of the dictionary in one pass once it is read, so
// that reading stays linear in the number of entries and containers,
// however many there are and however often a key comes again.
class plistReadNodes {
public:
    // Before an entry of `key` is stored in `node` (its type set), a
    // container or a plain value: what an earlier entry of the key left is
    // dropped, its node, and for a container its text.
    void Replace(plistDict& node, const QString& key, bool container);
    // A node was made under `key` (plistDict::NewChild).
    void Made(const plistDict& node, const QString& key);
    // The text of the plain value of `key`.
    void SetText(plistDict& node, const QString& key, const QString& text);
    // Takes what was dropped out of `node`.
    void Compact(plistDict& node);

private:
    QHash<QString, qsizetype> made_;  // the key (as the node's table looks it up), and its node's position
    QSet<QString> stale_;             // such keys whose text belongs to an entry replaced since
    bool dropped_ = false;
    bool begun_ = false;
    // The dictionary held no node when the reader began (as it always does
    // when a file is read); else each key is looked for among them all.
    bool fresh_ = true;
};

// Conversions shared by the property-list classes (the platform's number and
// date texts).
namespace plistText {
// Text to number: the longest number at the start of `text` (0 when none).
double ToNumber(const QString& text);
// A real as the shortest text that reads back as the same number.
QString FromReal(double value);
// A whole number (rounded half away from zero) without separators.
QString FromWhole(double value);
// A real as a 32-bit integer: truncated toward zero, clamped to the range.
int ToInt32(double value);
// True when the whole text is a decimal whole number ("0", "12", "-3").
bool IsWholeNumber(const QString& text);
// The forms of the values of a property list: an integer ("+7", "-12"), a
// real ("1.5", "-1.5e3", ".5", "nan", "inf", "infinity", case ignored), a
// date ("2024-05-01T12:00:00Z"), and data (base64 letters, "=" and white
// space only).
bool IsIntegerText(QStringView text);
bool IsRealText(QStringView text);
bool IsDateText(QStringView text);
bool IsBase64Text(QStringView text);
bool Same(const QString& a, const QString& b);
}  // namespace plistText
