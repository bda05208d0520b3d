#pragma once
// The strict reader of XML property lists: one pass over the XML, element by
// element, that says whether the text is a property list whose top object is
// a dictionary and, when it is asked to, hands what it reads to a builder
// (the tree of a plist, or nothing when only the answer counts). Any valid
// list is read, however its lines are laid out: indented with tabs, spaces
// or not at all, on one line, with CR, LF or CRLF line ends, comments,
// processing instructions, a document type or none, CDATA sections, entities
// and character references, self-closing elements. It is linear in the
// length of the text, whatever the list holds: before the XML reader takes
// the text, one pass over it refuses what would make that reader slow or
// the text it reads far longer than the file (see ScreenXmlText).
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
        TooLarge,  // references to entities that expand the text past MostExpansion(), or texts and
                   // attributes handed over by the XML reader that come to more
    };
    Fault fault = Fault::None;
    // Where the top dictionary's start tag begins in the text, in
    // characters; -1 when the text never reached it.
    qsizetype topAt = -1;
    // That dictionary stands in a <plist> element.
    bool inPlist = false;
};

// The most attributes one element of a list carries: `version` on <plist>,
// and the xml:space and xml:lang that XML lets any element carry. The XML
// reader takes the square of their number in time.
constexpr int kMostAttributes = 3;
// The most characters that the references to the entities of a list may
// expand its text to: kExpansionFactor times its own length, or
// kExpansionFloor for a short list.
constexpr qsizetype kExpansionFactor = 4;
constexpr qsizetype kExpansionFloor = qsizetype(1) << 20;
qsizetype MostExpansion(qsizetype textLength);

// What one pass over the text of a list finds that no property list holds
// and that the XML reader would pay for dearly: an element with more
// attributes than kMostAttributes, attributes declared in the document
// type beyond that number (the XML reader looks through every declaration
// at each element) or with a reference in their default, references to
// entities that would expand the text past MostExpansion or that stand for
// markup (an element, a comment: no property list needs one), and an
// entity whose text is elsewhere (SYSTEM or PUBLIC: a list that names
// something outside itself is not read whole) or a parameter entity, which
// may declare others out of sight. Each entity is measured by its
// replacement text as XML makes it, nothing expanded: the character
// references of its value stand for their characters ("&#38;e;" is a
// reference to "e"), and the references in it count with what their
// entities stand for. `reason` is empty when none is found; `at` is where
// the fault is in the text, in characters.
struct XmlScreening {
    QString reason;
    qsizetype at = -1;
    XmlOutcome::Fault fault = XmlOutcome::Fault::None;
};
XmlScreening ScreenXmlText(QStringView text);

// Reads the list that `xml` is set on, handing it to `sink` when given.
// `text` is the list's text as decoded (what `xml` reads, or the same list
// in characters when `xml` reads its bytes): ScreenXmlText sees it first,
// and a fault it finds makes the list damaged, named by its line, before
// the XML reader reads anything. An entity may expand to MostExpansion()
// characters (the XML reader's own bound is raised to it), and reading
// stops, the list too large, once the texts and attributes the XML reader
// hands over come to more, whatever let them through.
XmlOutcome ReadXmlList(QXmlStreamReader& xml, QStringView text, const XmlRules& rules, ListSink* sink = nullptr);

// The text with every "&" in the content of a <key> or <string> element
// that does not start an entity (a reference to one of XML's own five, to
// one the document type declares, or a character reference) written
// "&amp;": lists written by older versions of the program, which wrote keys
// as they stood ("Tom & Jerry.jpg") and, earlier still, values with a bare
// "&" ("Harbour & boats"). Nothing else changes, line numbers included; the
// text itself when no key or string holds such a "&".
QString EscapeBareAmpersands(const QString& text);

}  // namespace plistFiles
