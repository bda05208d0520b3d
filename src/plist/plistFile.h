#pragma once
// One property-list file held in memory: the head lines of the file, the tree
// below its top dictionary (`root`), the file that a save writes, and the
// error state that every node of the tree records into.
//
// XML lists are read directly; binary lists ("bplist" at the start) are
// converted in memory and written back in binary form. Nothing is reported to
// the user and nothing throws: a failed load or save sets `error` and
// `errorMessage`, and `root` is always a usable dictionary (empty when the
// file was not read). Saving writes through a temporary file in the same
// folder and a rename, so a failed save leaves the old file as it was.
//
// An XML list is read by the strict reader (plistFiles::ReadXmlList), so
// that any valid list is read whatever the layout of its lines, and what is
// no list is not read as one: it is unreadable, with the line and what is
// wrong there, and the tree is empty. Lists written by older versions of the
// program are read as they were: a bare "&" in a key or a string, and a
// file that is not UTF-8 (its bytes taken one a character and written back
// so); so is a top dictionary without a <plist> element around it. The
// head lines kept are the file's own lines up to its top dictionary, which
// the program writes on a line of its own (inside a <plist> element). The
// tree is the one the line reader makes of the writer's lines: a value's
// line breaks are CR, without the indent of its lines. Binary lists are
// converted to XML and read by the same strict reader, so that a key may
// hold a line break (as a file's name may), which the line reader cuts.
//
// A list cut short (it ends before its closing lines) keeps the entries read
// up to the cut, and remembers it: every save of it is refused, so that what
// came after the cut is never written away. Content nested deeper than
// plistDict::kMaxDepth levels, and a binary list that would expand beyond
// plistFiles::kMaxExpandedBytes, cannot be read: the tree is then empty. So
// it is for an XML list that names something outside itself (an entity
// whose text is in another file: nothing outside is read), whose entities
// would expand it far past its own length, or whose elements carry more
// attributes than a list has (plistFiles::ScreenXmlText): it is refused
// like a list that is none, before anything of it is expanded.
//
// Inside a job, reading and writing give the event loop a turn every few
// milliseconds (framework::TimeSlices), however large the list.
#include "plist/plistDict.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct plistOwner {
    plist* file = nullptr;
    // The keys of the file's dictionaries are compared without regard to
    // letter case (plist::ReadOptions::keysIgnoreCase).
    bool keysIgnoreCase = false;
};

class plist {
public:
    // What a list read with them may hold, and what is read of one that is
    // damaged.
    struct ReadOptions {
        // A list that is not one (damaged XML, or a text past
        // `longestText`) still gives what the line reader takes of it, less
        // the texts past `longestText`: LoadState::Damaged.
        bool salvage = false;
        // The longest text of a key or a value, in characters; a list
        // holding a longer one is damaged. 0: no bound.
        qsizetype longestText = 0;
        // Keys are compared exactly, as every reader of property lists
        // compares them: "a.jpg" and "A.jpg" are two files, two keys. With
        // this set, letter case is ignored (for keys the program itself
        // names, never a file's name).
        bool keysIgnoreCase = false;
    };
    // Reads `file` and saves back to it.
    explicit plist(const QString& file);
    plist(const QString& file, const ReadOptions& options);
    // Reads `file`, or `alternative` when `file` does not exist; saves to `file`.
    plist(const QString& file, const QString& alternative);
    ~plist();
    plist(const plist&) = delete;
    plist& operator=(const plist&) = delete;

    void Load(const QString& file, const QString& alternative);

    // How the load went.
    enum class LoadState {
        Read,        // the whole list was read
        Missing,     // no file to read: an empty tree under the default head
        Unreadable,  // the file is there but could not be read: an empty tree
        CutShort,    // the list ends before its closing lines: the entries up to the cut
        Damaged,     // not a list, read leniently (ReadOptions::salvage): what could be read
    };
    LoadState State() const { return state_; }
    // What a user of the list is told about its load, and the reason a save
    // of a list cut short is refused: empty when the list was read whole or
    // there was no file.
    QString LoadReport() const;
    // Why the list was not read whole, as LoadReport() gives it ("Not a plist
    // file: line 3: a key without a value"); empty when it was, or when
    // there was no file.
    QString LoadReason() const {
        return state_ == LoadState::Read || state_ == LoadState::Missing ? QString() : loadError_;
    }

    // Writes the head lines, the tree and the closing "</dict>" and "</plist>"
    // lines to `savePath` (in binary form for a list read from a binary file).
    // A list cut short or damaged is not written: `error` is set, with
    // LoadReport() as the message. Nor is one that the reader would refuse
    // for its size (larger than framework::kMaxListBytes, or binary and
    // standing for more XML than plistFiles::CheckBinaryExpansion allows):
    // `error` is set, the message naming the file, which is left as it was.
    // With `validOnly` set, what is written is always a property
    // list that plistFiles::CheckList accepts, in UTF-8 unless the head kept
    // declares another encoding, under the head kept or, when that makes no
    // list, the head of a new file; `error` is set and nothing is written if
    // even that were not one.
    void Save(bool cleanup);
    void Save() { Save(false); }
    // Nothing to clean: binary lists are converted in memory, no copy is made.
    void Cleanup();

    // Text search over the values of the whole tree (case ignored).
    bool Find(const QString& text);
    bool FindNext(const QString& text);
    void ClearSearch(plistDict* node);

    // Puts the dump of the whole list on the clipboard; DumpText gives it.
    void Dump();
    QString DumpText() const;

    // The head lines kept by the load, the last of them "<dict>".
    const QStringList& Headers() const { return headers; }
    // The four head lines of a new file.
    static QStringList DefaultHeaders();

    // Receives the messages recorded while `debug` is set (the widgets layer
    // installs a message box; by default they go to the debug log).
    using DebugHandler = std::function<void(const QString& message)>;
    static void SetDebugHandler(DebugHandler handler);
    void ShowDebugMessage(const QString& message) const;

    plistDictPtr root;
    bool error = false;
    QString errorMessage;
    QString savePath;  // absolute path of the file that Save writes
    bool validOnly = false;
    bool isBinary = false;
    QString org;       // the binary file that was read, when isBinary
    bool debug = false;
    plistDictPtr foundDict;
    QString foundKey;
    QString foundValue;
    QString foundType;
    bool brk = false;
    bool findingNext = false;
    int untitled = 0;

protected:
    QStringList headers;

private:
    friend class plistDict;
    bool ReadStructure(plistDict* node, const QString& text, const QString& mode);
    // The line reader over `text`: false when it holds no line "<dict>".
    bool ReadText(const QString& text, const QString& nodeName, plistDict::ReadEnd& end);
    // An XML list through the strict reader.
    void ReadXml(const QByteArray& bytes, const QString& absolute);
    // What the line reader takes of a damaged list, less the texts past the
    // bound of the options; false, with an empty tree, when it takes nothing
    // (no line "<dict>", or nested too deep).
    bool Salvage(const QString& text);
    // A fresh empty tree under the default head, and the error: `message`
    // in `errorMessage`, `reason` (the message when empty) in LoadReport().
    void FailedLoad(LoadState state, const QString& message, const QString& reason = QString());
    // An empty top node owned by this file, in place of what was read.
    void NewRoot();
    ReadOptions options_;
    std::shared_ptr<plistOwner> owner_;
    QString lastSearch;
    bool latin1_ = false;  // the file was not UTF-8: its bytes are kept as read
    LoadState state_ = LoadState::Read;
    QString readPath_;     // absolute path of the file read (or looked for)
    QString loadError_;    // why it could not be read
};
