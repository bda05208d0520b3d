#pragma once
// Text helpers from which every generated page is assembled: escaping of
// visible text, of addresses, of attribute values and of JavaScript string
// arguments; the link builder; colours; the BODY tag; the page file names.
//
// All functions are stateless. Those marked "reads settings" read the
// gallery settings globals at each call and change nothing.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace RizadiHTML {

// ---------------------------------------------------------------------------
// Escaping

// Visible text for a page: the accented small letters é è ê ë à ä â ç ù û ü
// î ï ì ö ô ò become their named entities, "&" becomes "&amp;". So that a
// file name, a title or a description can never open a tag or leave an
// attribute value, "<", ">", '"' and "'" are escaped too ("&lt;", "&gt;",
// "&quot;", "&#39;"). Every other character passes unchanged (the page
// writer turns what ISO-8859-1 cannot hold into "&#N;").
QString Htmlize(const QString& text);

// A file name or relative path made fit for an address: ".", "/", ":",
// digits and ASCII letters stay; every other character is written as
// "%" + two upper-case hex digits per UTF-8 byte ("a-b_c" -> "a%2Db%5Fc",
// "é" -> "%C3%A9"). The result never begins with a URL scheme: a text that
// would ("javascript:x.html") gets "./" in front, so a browser takes it as
// a file of the page's folder and never runs it.
QString OSize(const QString& text);

// An address already made with OSize, put inside the string of a
// "javascript:" link: the browser percent-decodes a "javascript:" address
// before it runs the script, so every "%" is written "%25" and the script
// gets back exactly OSize's text ("it%27s" would otherwise end the string).
QString ScriptAddress(const QString& address);

// An attribute value that is not already escaped (an address typed by the
// user, for example): "&", "<", ">", '"', "'" become entities.
QString AttrEscape(const QString& text);

// The inside of a JavaScript string literal (either quote kind): backslash,
// quotes, line ends, "<" and ">" and "&" escaped as \xNN / \uNNNN, so the
// value can neither end the string nor the script element, nor be decoded
// into one by the HTML attribute it stands in.
QString JSEscape(const QString& text);

// ---------------------------------------------------------------------------
// Markup

// The markup of a link with an optional picture:
//   <A HREF="target"[attrs] title="title|' '">[<IMG [width=".."] [height=".."]
//   SRC="picture" border="N" [alt="title"]>]text[</A>]
// No link part when target is empty; no picture when picture is empty; width
// and height are left out when empty or "0". `unused` never enters the
// result. Arguments are written as given: callers pass escaped texts.
QString HtmlLink(const QString& target, const QString& text, const QString& title,
                 const QString& unused, const QString& attributes, const QString& picture,
                 const QString& width, const QString& height, int border, bool close);

// Six upper-case hex digits RRGGBB, no "#".
QString Color2HTMLColor(const QColor& colour);
QString Color2HTMLColor(quint32 rgb);

// True when a decoration setting holds the "no choice" marker ("<none>"
// or the current language's text for it), compared without regard to case.
bool IsNoneName(const QString& name);

// The page's BODY start tag (reads settings: backplane, colours and their
// switches). `prefix` is the relative address from the page's folder to the
// decoration-files folder.
QString EcrireCouleurs(const QString& prefix);
// The same tag, the chosen backplane's address made by `backgroundAddress`
// from its file name (called only when a backplane is chosen; it returns
// the address escaped).
QString BodyTag(const std::function<QString(const QString& backplane)>& backgroundAddress);

// ---------------------------------------------------------------------------
// Page file names (unescaped; escape with OSize to use them as addresses)

// `number` as decimal text, left-padded with "0" to the digit count of
// `reference`.
QString NumeroIndex(qint32 reference, qint32 number);

// The file name of the index page whose number text is `pageNumber` (reads
// RizadiFichiers::IndexName): the setting itself for page 1, otherwise
// body + number + "." + extension.
QString NumeroteIndex(const QString& pageNumber);

// The page of a picture: its name up to the first full stop + ".html"
// ("a.b.jpg" -> "a.html"; "photo" -> "photo.html"; ".x.jpg" -> ".x.jpg.html").
QString NewNameHTML(const QString& fileName);

// The page names of a run's items, in run order: NewNameHTML of each file
// name, except that an item whose page name is already taken in the run (by
// an earlier item, or by one of `reserved`, the run's other pages in the
// same folder; names compared without regard to case, as a web server may)
// gets a page of its own: its whole file name + ".html" ("plage.2.jpg" ->
// "plage.2.jpg.html", "dune.jpg" after "dune.png" -> "dune.jpg.html"),
// numbered ("-2") when that is taken too. The same run gives the same names.
QStringList PageNames(const QStringList& fileNames, const QStringList& reserved = {});

// The slideshow page of item `index` (reads RizadiStrings::StringSlideshow):
// stem + index zero-padded to the digits of max(lastIndex, 0) + ".html".
QString NewNameSlideshowHTML(qint32 index, qint32 lastIndex);

}  // namespace RizadiHTML
