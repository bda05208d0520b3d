/*
 * Builds property lists in memory for tests to read. One function gives the reference bytes; the
 * two others spell out variants or derive them by replacing text in fresh copies of that
 * reference. The first table holds files that must all give the same descriptions, the second
 * files that must fail, each with the reason and line to expect. No state is shared, so the
 * functions can be called in any order. The replacements match exact text and do nothing where it
 * is absent, so a change to the reference must be carried through to them.
 */
#pragma once
// One folder's descriptions list in every layout a valid property list may
// have, and descriptions files that are no property list: shared by the
// tests of the reader and of every job that reads or writes the file.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace plisttest {

// The list, as the program writes it: "a.jpg" = "Sunset" (and its check
// mark), "Tom & Jerry.jpg" = "Cat & mouse <1>", "b.jpg" = "".
inline QByteArray DescriptionsAsWritten() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "\t<key>a.jpg</key>\n"
           "\t<string>Sunset</string>\n"
           "\t<key>a.jpgcheck</key>\n"
           "\t<true/>\n"
           "\t<key>Tom &amp; Jerry.jpg</key>\n"
           "\t<string>Cat &amp; mouse &lt;1&gt;</string>\n"
           "\t<key>b.jpg</key>\n"
           "\t<string></string>\n"
           "</dict>\n"
           "</plist>\n";
}

struct Layout {
    // Points at a string literal, so it stays valid however the entry is copied or moved.
    const char* label;
    QByteArray bytes;
};

// The same list laid out as other programs, editors and older versions of
// this one write it.
inline std::vector<Layout> DescriptionsLayouts() {
    // Has no document type and no line end at its close, so a reader can lean neither on lines nor
    // on a last "\n".
    const QByteArray oneLine =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>a.jpg</key><string>Sunset"
        "</string><key>a.jpgcheck</key><true/><key>Tom &amp; Jerry.jpg</key><string>Cat &amp; mouse &lt;1&gt;"
        "</string><key>b.jpg</key><string></string></dict></plist>";
    QByteArray crlf = DescriptionsAsWritten();
    // The reference holds bare "\n" only, so no line end gets a second "\r".
    crlf.replace("\n", "\r\n").replace("\t", "  ");
    QByteArray cr = DescriptionsAsWritten();
    // Lone "\r" ends every line. Just the keys get the mix of blanks; the values keep their plain
    // tab.
    cr.replace("\n", "\r").replace("\t<key>", " \t <key>");
    // The XML declaration has to name the encoding the bytes are really in, so it is changed
    // before encoding.
    const QString wide = QString::fromUtf8(DescriptionsAsWritten()).replace(QStringLiteral("UTF-8"),
                                                                            QStringLiteral("UTF-16"));
    // The encoder puts the byte order mark before the first text it encodes, which tells a reader
    // the byte order.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // Each entry must decode to the same keys and values. The commented one hides a second "a.jpg"
    // inside a comment and splits "Sunset" with another, so text on both sides of a comment has to
    // be joined. In the entity one, "&#38;#38;" is resolved twice: the declaration turns it into
    // "&#38;", and the reference &cat; then turns that into "&", giving "Cat & mouse".
    return {
        {"as the program writes it", DescriptionsAsWritten()},
        {"on one line", oneLine},
        {"indented with spaces, CRLF line ends", crlf},
        {"CR line ends, tabs and spaces", cr},
        {"comments and processing instructions everywhere",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><!-- the pictures -->\n<dict><?editor keep?>\n"
         "<!-- a --><key>a.jpg</key><!-- its text --><string>Sun<!-- -->set</string>\n"
         "<key>a.jpgcheck</key>\n<!--\n<key>a.jpg</key><string>not this</string>\n-->\n<true/>\n"
         "<key>Tom &amp; Jerry.jpg</key><string>Cat &amp; mouse &lt;1&gt;</string>\n"
         "<key>b.jpg</key><string></string></dict>\n</plist>\n<!-- the end -->\n"},
        {"no head, self-closing elements",
         "<plist><dict>\n<key>a.jpg</key><string>Sunset</string>\n<key>a.jpgcheck</key><true></true>\n"
         "<key>Tom &amp; Jerry.jpg</key><string>Cat &amp; mouse &lt;1&gt;</string>\n"
         "<key>b.jpg</key><string/>\n</dict></plist>"},
        {"entities, character references and CDATA",
         "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>a&#46;jpg</key>\n<string>S&#x75;nset</string>\n"
         "<key>a.jpgcheck</key>\n<true/>\n<key>Tom &#38; Jerry.jpg</key>\n"
         "<string><![CDATA[Cat & mouse <1>]]></string>\n<key>b.jpg</key>\n<string><![CDATA[]]></string>\n"
         "</dict>\n</plist>\n"},
        {"an entity of its document type",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY sun \"Sunset\">\n<!ENTITY cat 'Cat &#38;#38; mouse'>\n]>\n"
         "<plist version=\"1.0\">\n<dict>\n<key>a.jpg</key>\n<string>&sun;</string>\n<key>a.jpgcheck</key>\n<true/>\n"
         "<key>Tom &amp; Jerry.jpg</key>\n<string>&cat; &lt;1&gt;</string>\n<key>b.jpg</key>\n<string></string>\n"
         "</dict>\n</plist>\n"},
        {"a byte order mark", "\xef\xbb\xbf" + DescriptionsAsWritten()},
        {"UTF-16", utf16.encode(wide)},
        {"a dictionary without a <plist> element",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dict>\n<key>a.jpg</key>\n<string>Sunset</string>\n"
         "<key>a.jpgcheck</key>\n<true/>\n<key>Tom &amp; Jerry.jpg</key>\n<string>Cat &amp; mouse &lt;1&gt;</string>\n"
         "<key>b.jpg</key>\n<string></string>\n</dict>\n"},
        {"the top dictionary indented, attributes and blanks in tags",
         "<?xml version='1.0' encoding='UTF-8' ?>\n<plist version = '1.0' >\n  <dict >\n"
         "    <key >a.jpg</key >\n    <string xml:space=\"preserve\">Sunset</string >\n"
         "    <key>a.jpgcheck</key> <true /> <key>Tom &amp; Jerry.jpg</key> <string>Cat &amp; mouse &lt;1&gt;</string>\n"
         "    <key>b.jpg</key> <string></string>\n  </dict >\n</plist >\n"},
        // Older versions of the program wrote keys, and earlier still values,
        // with a bare "&".
        {"a bare \"&\" in a key and a string, as older versions wrote them",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>a.jpg</key>\n\t<string>Sunset</string>\n\t<key>a.jpgcheck</key>\n\t<true/>\n"
         "\t<key>Tom & Jerry.jpg</key>\n\t<string>Cat & mouse &lt;1&gt;</string>\n"
         "\t<key>b.jpg</key>\n\t<string></string>\n</dict>\n</plist>\n"},
    };
}

struct DamagedList {
    const char* label;
    QByteArray bytes;
    bool cutShort;       // ends early (else: is no property list)
    // Some entries give just the place in brackets, such as "(in <key>)", without the wording of
    // the error before it.
    const char* reason;  // what the report says, after "line N: "
    int line;            // where it goes wrong
};

// Descriptions files that no reader of property lists takes whole, and
// lists that this program refuses to read whole: one that names something
// outside itself, one whose entities would expand it far past its size, one
// with more attributes on an element than a list has.
inline std::vector<DamagedList> DamagedDescriptions() {
    QByteArray typo = DescriptionsAsWritten();
    // The start tag is whole, so <string> is open when the error comes and the reason can name it.
    typo.replace("<string>Sunset</string>", "<string>Sunset</strin>");
    QByteArray brokenTag = DescriptionsAsWritten();
    // Here the start tag never closes, so no <string> is open yet and the place is given as after
    // the key.
    brokenTag.replace("<string>Sunset</string>", "<string Sunset</string>");
    QByteArray stray = DescriptionsAsWritten();
    stray.replace("\t<key>a.jpgcheck</key>", "\tnote\n\t<key>a.jpgcheck</key>");
    QByteArray colour = DescriptionsAsWritten();
    // This stays well-formed XML; it fails only because a property list has no such element.
    colour.replace("<true/>", "<colour>red</colour>");
    QByteArray lessThan = DescriptionsAsWritten();
    // In XML the "<" opens a tag, so "<c.jpg" is read as markup and not as part of the key.
    lessThan.replace("<key>b.jpg</key>", "<key>b<c.jpg</key>");
    QByteArray control = DescriptionsAsWritten();
    // The "s" is no hex digit, so the escape ends after "01". XML 1.0 does not allow this
    // character.
    control.replace("Sunset", "Sun\x01set");
    QByteArray givenAgain = DescriptionsAsWritten();
    givenAgain.replace("\t<key>b.jpg</key>\n\t<string></string>\n",
                       "\t<key>b.jpg</key>\n\t<dict/>\n\t<key>b.jpg</key>\n\t<dict/>\n\t<key>c.jpg</key>\n\t<strin></string>\n");
    QByteArray blanksInKey = typo;
    blanksInKey.replace("<key>a.jpg</key>", "<key>a&#9;b&#10;c.jpg</key>");
    // An internal subset on the document type's line (line 2).
    const auto withEntity = [](const QByteArray& declaration, const QByteArray& sunset) {
        QByteArray bytes = DescriptionsAsWritten();
        bytes.replace("PropertyList-1.0.dtd\">", "PropertyList-1.0.dtd\" [" + declaration + "]>");
        // The lambda returns by value, so the reference that replace() gives is copied before the
        // local goes.
        return bytes.replace("<string>Sunset</string>", "<string>" + sunset + "</string>");
    };
    QByteArray attributes = DescriptionsAsWritten();
    QByteArray manyAttributes = "<string";
    // The names run from a0 to a1999. They must differ, since an attribute given twice is an XML
    // error of its own and would come first.
    for (int i = 0; i < 2000; ++i) manyAttributes += " a" + QByteArray::number(i) + "=\"\"";
    attributes.replace("<string>Sunset", manyAttributes + ">Sunset");
    const QByteArray whole = DescriptionsAsWritten();
    // The entity of 4,000 characters referenced 2,000 times would give 8,000,000 characters from a
    // file of about 10 KB; 263 references already pass 1,048,576. Only the last two entries are
    // cut short.
    return {
        {"</string> written </strin>", typo, false, "Opening and ending tag mismatch (in <string> of \"a.jpg\")", 6},
        {"a broken tag", brokenTag, false, "(after the key \"a.jpg\")", 6},
        {"text outside a value", stray, false, "text outside a value", 7},
        {"an element lists do not have", colour, false, "<colour> is no element of a property list", 8},
        {"a bare \"<\" in a key", lessThan, false, "(in <key>)", 11},
        {"a control character", control, false, "(in <string> of \"a.jpg\")", 6},
        {"a key given again, then a typo", givenAgain, false,
         "Opening and ending tag mismatch (in <strin> of \"c.jpg\")", 16},
        // Named with the tab and the line end of the key as escapes.
        {"a tab and a line end in the key before a typo", blanksInKey, false,
         "Opening and ending tag mismatch (in <string> of \"a\\tb\\nc.jpg\")", 6},
        // Nothing outside is read: the list cannot be read whole.
        {"an entity whose text is in another file", withEntity("<!ENTITY x SYSTEM \"notes.txt\">", "Sun&x;set"),
         false, "the entity \"x\" names something outside the list", 2},
        {"an entity of 4,000 characters referenced 2,000 times",
         withEntity("<!ENTITY e \"" + QByteArray(4000, 'a') + "\">", QByteArray("&e;").repeated(2000)), false,
         "the references to the entity \"e\" expand the list to more than 1048576 characters", 6},
        {"2,000 attributes on one string", attributes, false, "more attributes on <string> than a property list has",
         6},
        {"a key without a value",
         whole.left(whole.indexOf("\t<key>a.jpgcheck")) + "\t<key>a.jpgcheck</key>\n</dict>\n</plist>\n", false,
         "a key without a value", 8},
        {"text after the list", whole + "more\n", false, "Extra content at end of document", 15},
        {"a typo, one line cut, no head",
         "<dict>\n<key>a.jpg</key><strin>x</string>\n</dict></plist>", false,
         "Opening and ending tag mismatch (in <strin> of \"a.jpg\")", 2},
        {"</plist> without <plist>", "<dict>\n<key>a.jpg</key><string>x</string>\n</dict>\n</plist>\n", false,
         "(after the end of the list)", 4},
        {"cut short", whole.left(whole.indexOf("\t<key>a.jpgcheck")), true, "it ends before its closing lines", 7},
        {"cut short on one line",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>a.jpg</key><string>Sunset"
         "</string><key>b.jpg</key><string>Bea",
         true, "it ends before its closing lines", 1},
    };
}

}  // namespace plisttest
