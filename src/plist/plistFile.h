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
// A list cut short (it ends before its closing lines) keeps the entries read
// up to the cut, and remembers it: every save of it is refused, so that what
// came after the cut is never written away. Content nested deeper than
// plistDict::kMaxDepth levels, and a binary list that would expand beyond
// plistFiles::kMaxExpandedBytes, cannot be read: the tree is then empty.
#include "plist/plistDict.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct plistOwner {
    plist* file = nullptr;
};

class plist {
public:
    // Reads `file` and saves back to it.
    explicit plist(const QString& file);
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
    };
    LoadState State() const { return state_; }
    // What a user of the list is told about its load, and the reason a save
    // of a list cut short is refused: empty when the list was read whole or
    // there was no file.
    QString LoadReport() const;

    // Writes the head lines, the tree and the closing "</dict>" and "</plist>"
    // lines to `savePath` (in binary form for a list read from a binary file).
    // A list cut short is not written: `error` is set, with LoadReport() as
    // the message. With `validOnly` set, what is written is always a property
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
    bool ReadText(const QString& text, const QString& nodeName, plistDict::ReadEnd& end);
    // A fresh empty tree under the default head, and the error.
    void FailedLoad(LoadState state, const QString& message);
    std::shared_ptr<plistOwner> owner_;
    QString lastSearch;
    bool latin1_ = false;  // the file was not UTF-8: its bytes are kept as read
    LoadState state_ = LoadState::Read;
    QString readPath_;     // absolute path of the file read (or looked for)
    QString loadError_;    // why it could not be read
};
