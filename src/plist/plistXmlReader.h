#pragma once
// The strict reader of XML property lists: one pass over the XML, element by
// element, that says whether the text is a property list whose top object is
// a dictionary and, when it is asked to, hands what it reads to a builder
// (the tree of a plist, or nothing when only the answer counts). Any valid
// list is read, however its lines are laid out: indented with tabs, spaces
// or not at all, on one line, with CR, LF or CRLF line ends, comments,
// processing instructions, a document type or none, CDATA sections, entities
// and character references, self-closing elements. It is linear in the
// length of the text.
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <QtGlobal>

namespace plistFiles {

// What the reader hands on, in the order of the file. Nothing is handed on
// for what follows the first fault.
class ListSink {
public:
    virtual ~ListSink() = default;
    // A dictionary (the top one first) or an array begins; the innermost one
    // ends.
    virtual void Open(bool array) = 0;
    virtual void Close() = 0;
    // The key of the next entry of the dictionary being read.
    virtual void Key(const QString& key) = 0;
    // A plain value: its element ("string", "integer", "real", "date",
    // "data", "true", "false") and its text as XML gives it (entities and
    // references decoded, line ends made LF).
    virtual void Value(QStringView element, const QString& text) = 0;
};

struct XmlRules {
    // A top dictionary that stands alone, without a <plist> element around
    // it, makes a list too (as most readers of property lists take it).
    bool bareTop = false;
    // The longest text of a key or a value, in characters; 0: no bound.
    qsizetype longestText = 0;
};

struct XmlOutcome {
    enum class End {
        Whole,     // a property list, read to its end
        CutShort,  // the text ends after the top dictionary opened, before the list closed
        Damaged,   // not a property list, or one past the rules' bounds
    };
    End end = End::Whole;
    // Why it is not whole: "line 3: Opening and ending tag mismatch (in
    // <string> of "a.jpg")"; empty when whole.
    QString why;
    // The reason alone, without its line.
    QString reason;
    // What made it damaged.
    enum class Fault {
        None,
        NotAList,  // not XML, or XML that is no property list
        TooDeep,   // containers nested more than plistDict::kMaxDepth levels
        TooLong,   // a key or a value longer than the rules allow
    };
    Fault fault = Fault::None;
    // Where the top dictionary's start tag begins in the text, in
    // characters; -1 when the text never reached it.
    qsizetype topAt = -1;
    // That dictionary stands in a <plist> element.
    bool inPlist = false;
};

// Reads the list that `xml` is set on, handing it to `sink` when given.
XmlOutcome ReadXmlList(QXmlStreamReader& xml, const XmlRules& rules, ListSink* sink = nullptr);

// The text with every "&" in the content of a <key> or <string> element
// that does not start an entity (a reference to one of XML's own five, to
// one the document type declares, or a character reference) written
// "&amp;": lists written by older versions of the program, which wrote keys
// as they stood ("Tom & Jerry.jpg") and, earlier still, values with a bare
// "&" ("Harbour & boats"). Nothing else changes, line numbers included; the
// text itself when no key or string holds such a "&".
QString EscapeBareAmpersands(const QString& text);

}  // namespace plistFiles
