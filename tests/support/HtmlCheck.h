#pragma once
// A small HTML reader for the tests of the generated site: it splits a page
// into elements the way a browser's tokenizer does (tags, quoted and bare
// attribute values, comments, the raw text of scripts), decodes character
// references in attribute values, and checks what a page may do: which
// scripts it runs, which addresses it names, and that every address of the
// site leads to a file that is there.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace htmlcheck {

struct Element {
    QString name;                       // lower case
    QList<QPair<QString, QString>> attributes;  // names lower case, values decoded
    QString scriptText;                 // the raw content of a script element
    QString Attribute(const QString& name) const;  // empty when missing
    bool Has(const QString& name) const;
};

// The start tags of a page (ISO-8859-1 bytes), in order.
QList<Element> Elements(const QByteArray& page);

// Decodes the character references of an attribute value ("&amp;", "&#39;",
// "&#x27;", the accented letters' names).
QString DecodeReferences(const QString& text);

// One address a page names, and where.
struct Address {
    QString element;    // "a", "img", "meta", ...
    QString attribute;  // "href", "src", "background", "value", "content"
    QString value;      // decoded
};
// Every address of a page: HREF, SRC, BACKGROUND, the SRC parameter of a
// movie or sound player, and the URL of a refresh.
QList<Address> Addresses(const QList<Element>& elements);

// The file of the site an address of the page at `pagePath` leads to: the
// address without its query and fragment, percent-decoded as UTF-8, taken
// from the page's folder (the page itself for a bare fragment). Empty for
// an address that names a scheme.
QString LocalFile(const QString& pagePath, const QString& address);

// What a check found wrong, one line per problem; empty when the page is
// sound.
struct Findings {
    QStringList problems;
    int localLinks = 0;  // local addresses checked
};

// Checks one page of the site in `pageFolder`:
// - no element runs script from the page's input: a script element is
//   either a lightbox script loaded from "js/" or the pop-up window script
//   of the index pages, and no attribute is an event handler ("on...");
// - an address that names a scheme is one the program writes on purpose
//   (the pop-up's "javascript:close()" and "javascript:OpenWindow(...)",
//   whose own address is checked as a local one, and the outside "http:" /
//   "https:" addresses of the player and the badge);
// - every other address is local, and leads (percent-decoded as UTF-8,
//   without its query) to a file under the page's folder that is there;
//   a fragment must name an anchor of that page.
Findings CheckPage(const QString& pagePath);

// Checks every ".html" page under `root` (sub-folders included).
Findings CheckSite(const QString& root);

}  // namespace htmlcheck
