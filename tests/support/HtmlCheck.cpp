/*
 * Checks generated gallery pages for broken local links and for markup or scripts that the program
 * does not write itself. CheckSite runs CheckPage on the HTML files below a folder; CheckPage lets
 * Elements split a page into start tags, looks at each tag, and then takes the links from
 * Addresses. Links without a scheme go to CheckLocal, which finds the file through LocalFile and
 * the anchor through AnchorsOf. Problems are collected as text in Findings and do not stop the
 * check, so one run reports them all.
 */
#include "support/HtmlCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace htmlcheck {

namespace {

// Narrower than QChar::isSpace, which also accepts the no-break space; here that character stays
// part of a name or value.
bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// The pop-up window script of the index pages, as the program writes it.
const char* kPopupScript =
    "\n<!-- start script//\n"
    "function OpenWindow(link,tx,ty)\n"
    "{\n"
    "window.open(link,\"window\",'toolbar=no,location=no,scrolling=yes,directories=no,status=no,menubar=no,"
    "scrollbars=yes,resizable=yes,width='+ tx + ',height=' + ty);\n"
    "}\n"
    "// end of script -->\n";

// The outside addresses the program writes on purpose.
bool IsOutsideAddress(const QString& url)
{
    // The first address is a prefix and ends with a slash, so a longer host name that begins the
    // same way does not match. The second must match as a whole.
    return url.startsWith(QLatin1String("http://www.apple.com/")) ||
           url == QLatin1String("https://quillary.example.org/");
}

// Lower case lets callers compare directly: "JavaScript:close()" gives "javascript". "mini/a.html"
// gives empty text, and so does "10:30.html", because a scheme starts with a letter.
QString SchemeOf(const QString& url)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(url);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Ids count on every element, names only on "a". A file that cannot be read gives an empty set, so
// a fragment leading into it is reported as missing.
QSet<QString> AnchorsOf(const QString& pagePath)
{
    QSet<QString> anchors;
    for (const Element& e : Elements([&] {
             QFile f(pagePath);
             return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
         }())) {
        if (e.Has(QStringLiteral("id")))
            anchors.insert(e.Attribute(QStringLiteral("id")));
        if (e.name == QLatin1String("a") && e.Has(QStringLiteral("name")))
            anchors.insert(e.Attribute(QStringLiteral("name")));
    }
    return anchors;
}

void CheckLocal(const QString& pagePath, const QString& url, const QString& where, Findings& f)
{
    QString path = url;
    QString fragment;
    // The fragment is cut before the query, because a "?" behind the "#" belongs to the fragment.
    // "a.html?x=1#top" gives the fragment "top" and then the path "a.html".
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = QUrl::fromPercentEncoding(path.mid(hash + 1).toUtf8());
        path.truncate(hash);
    }
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    if (query >= 0)
        path.truncate(query);
    // Looks at the path before percent-decoding, where these characters should no longer occur.
    // There is no return, so the same link may also be reported for a missing file.
    if (path.contains(QLatin1Char(' ')) || path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\'')) ||
        path.contains(QLatin1Char('<')))
        f.problems << where + QStringLiteral(": address not encoded: ") + url;
    const QString target = LocalFile(pagePath, url);
    // Counts broken links as well, so the number tells how many local links were checked, not how
    // many are right.
    ++f.localLinks;
    if (!QFileInfo(target).isFile()) {
        f.problems << where + QStringLiteral(": leads to no file: ") + url;
        return;
    }
    // A bare "#" has an empty fragment and needs no anchor.
    if (!fragment.isEmpty() && !AnchorsOf(target).contains(fragment))
        f.problems << where + QStringLiteral(": no anchor \"") + fragment + QStringLiteral("\" in ") + target;
}

}  // namespace

QString LocalFile(const QString& pagePath, const QString& address)
{
    // An address with a scheme has no local file; the empty result tells the caller so.
    if (!SchemeOf(address).isEmpty())
        return {};
    const QString path = address.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    // "#top" or an empty address means the page itself.
    if (path.isEmpty())
        return QDir::cleanPath(QFileInfo(pagePath).absoluteFilePath());
    // Percent codes stand for UTF-8 bytes, so they are decoded to bytes first and read as text
    // afterwards: "%C3%A9" becomes one letter, not two.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toLatin1()));
    // Relative to the page's folder: from /site/html/1.html, "../mini/a%20b.jpg" gives
    // /site/mini/a b.jpg.
    return QDir::cleanPath(QFileInfo(pagePath).absolutePath() + QLatin1Char('/') + decoded);
}

// The first of several equal attributes wins, as in browsers. A missing attribute and an empty one
// both give empty text; use Has to tell them apart. Names are compared exactly, so ask in lower
// case, the form Elements stores.
QString Element::Attribute(const QString& attribute) const
{
    for (const auto& a : attributes)
        if (a.first == attribute)
            return a.second;
    return {};
}

bool Element::Has(const QString& attribute) const
{
    for (const auto& a : attributes)
        if (a.first == attribute)
            return true;
    return false;
}

// Decodes in a single pass, so the result is not decoded again: "&amp;lt;" becomes "&lt;" and not
// "<".
QString DecodeReferences(const QString& text)
{
    static const QMap<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},      {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},       {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},     {QStringLiteral("eacute"), QStringLiteral("\u00E9")},
        {QStringLiteral("egrave"), QStringLiteral("\u00E8")}, {QStringLiteral("ecirc"), QStringLiteral("\u00EA")},
        {QStringLiteral("agrave"), QStringLiteral("\u00E0")}, {QStringLiteral("ccedil"), QStringLiteral("\u00E7")},
    };
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
            continue;
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // Without a semicolon within ten characters the "&" is ordinary text, as in "a & b", and
        // only that one character is copied.
        if (semi < 0 || semi - i > 10) {
            out += text.at(i);
            continue;
        }
        const QString ref = text.mid(i + 1, semi - i - 1);
        bool ok = false;
        uint code = 0;
        if (ref.startsWith(QLatin1String("#x")) || ref.startsWith(QLatin1String("#X")))
            code = ref.mid(2).toUInt(&ok, 16);
        else if (ref.startsWith(QLatin1Char('#')))
            code = ref.mid(1).toUInt(&ok, 10);
        if (ok) {
            const char32_t c = code;
            out += QString::fromUcs4(&c, 1);
        } else if (named.contains(ref)) {
            out += named.value(ref);
        } else {
            // An unknown reference is kept unchanged, semicolon included.
            out += text.mid(i, semi - i + 1);
        }
        // Leaves i on the semicolon; the loop's own step then moves past it.
        i = semi;
    }
    return out;
}

// A small scanner, not a full HTML parser: it lists start tags in page order, without nesting or
// text. Unclosed comments, tags and quotes run to the end of the page, so the loop ends on damaged
// input too.
QList<Element> Elements(const QByteArray& page)
{
    // Latin-1 turns each byte into one character and cannot fail, whatever encoding the page has.
    const QString text = QString::fromLatin1(page);
    QList<Element> elements;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) != QLatin1Char('<')) {
            ++i;
            continue;
        }
        // Links inside comments are not collected, since a browser does not show them.
        if (text.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Also covers "<!DOCTYPE": only the "<" is skipped and the rest passes as text.
        if (i + 1 >= n || !text.at(i + 1).isLetter()) {
            ++i;  // a "<" that opens no tag is text
            continue;
        }
        Element e;
        qsizetype j = i + 1;
        while (j < n && !IsSpace(text.at(j)) && text.at(j) != QLatin1Char('>') && text.at(j) != QLatin1Char('/'))
            e.name += text.at(j++).toLower();
        // Attributes.
        for (;;) {
            // Slashes are skipped along with spaces, so the end of "<br />" does not become an
            // attribute.
            while (j < n && (IsSpace(text.at(j)) || text.at(j) == QLatin1Char('/')))
                ++j;
            if (j >= n || text.at(j) == QLatin1Char('>'))
                break;
            QString name;
            while (j < n && !IsSpace(text.at(j)) && text.at(j) != QLatin1Char('>') && text.at(j) != QLatin1Char('=') &&
                   !(text.at(j) == QLatin1Char('/') && name.isEmpty()))
                name += text.at(j++).toLower();
            while (j < n && IsSpace(text.at(j)))
                ++j;
            QString value;
            if (j < n && text.at(j) == QLatin1Char('=')) {
                ++j;
                while (j < n && IsSpace(text.at(j)))
                    ++j;
                // Inside quotes a ">" belongs to the value and does not close the tag.
                if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
                    const QChar quote = text.at(j++);
                    const qsizetype end = text.indexOf(quote, j);
                    value = text.mid(j, (end < 0 ? n : end) - j);
                    j = end < 0 ? n : end + 1;
                } else {
                    // An unquoted value ends at a space or ">" only, so the slash in href=a/b.html
                    // is kept.
                    while (j < n && !IsSpace(text.at(j)) && text.at(j) != QLatin1Char('>'))
                        value += text.at(j++);
                }
            }
            // A stray "=" gives a value without a name, which is dropped here; its characters are
            // used up, so the loop still moves on.
            if (!name.isEmpty())
                e.attributes.append({name, DecodeReferences(value)});
        }
        i = j < n ? j + 1 : n;
        // The content of a script is taken as raw text, so a "<" in it opens no element and its
        // comment marks stay in scriptText, where CheckPage compares them. i stops on "</script",
        // which the end tag branch then skips.
        if (e.name == QLatin1String("script")) {
            const qsizetype end = text.indexOf(QLatin1String("</script"), i, Qt::CaseInsensitive);
            e.scriptText = text.mid(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end;
        }
        elements.append(e);
    }
    return elements;
}

// One element can give several addresses. An attribute that is present but empty is included, and
// CheckLocal then takes it as a link to the page itself.
QList<Address> Addresses(const QList<Element>& elements)
{
    QList<Address> found;
    for (const Element& e : elements) {
        for (const char* attribute : {"href", "src", "background"})
            if (e.Has(QLatin1String(attribute)))
                found.append({e.name, QLatin1String(attribute), e.Attribute(QLatin1String(attribute))});
        // For a param the address stands in "value", and only when its "name" is "src".
        if (e.name == QLatin1String("param") &&
            e.Attribute(QStringLiteral("name")).compare(QLatin1String("src"), Qt::CaseInsensitive) == 0)
            found.append({e.name, QStringLiteral("value"), e.Attribute(QStringLiteral("value"))});
        if (e.name == QLatin1String("meta") &&
            e.Attribute(QStringLiteral("http-equiv")).compare(QLatin1String("refresh"), Qt::CaseInsensitive) == 0) {
            const QString content = e.Attribute(QStringLiteral("content"));
            // In "0; URL=index.html" the address starts four characters after the found position,
            // the length of "URL=".
            const qsizetype url = content.indexOf(QLatin1String("URL="), 0, Qt::CaseInsensitive);
            if (url >= 0)
                found.append({e.name, QStringLiteral("content"), content.mid(url + 4)});
        }
    }
    return found;
}

Findings CheckPage(const QString& pagePath)
{
    Findings f;
    QFile file(pagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        f.problems << pagePath + QStringLiteral(": cannot be read");
        return f;
    }
    const QList<Element> elements = Elements(file.readAll());
    const QString page = QFileInfo(pagePath).fileName();
    for (const Element& e : elements) {
        const QString where = page + QStringLiteral(" <") + e.name + QLatin1Char('>');
        // Elements has put the names in lower case, so "onClick" is caught as well.
        for (const auto& a : e.attributes)
            if (a.first.startsWith(QLatin1String("on")))
                f.problems << where + QStringLiteral(": event handler ") + a.first;
        if (e.name == QLatin1String("script")) {
            const QString src = e.Attribute(QStringLiteral("src"));
            // An outside script must have no text of its own and lie in a folder whose path ends
            // in "js", as "../js/x.js" does. That the file exists is checked further down, because
            // its src is also one of the addresses.
            const bool lightbox = !src.isEmpty() && e.scriptText.trimmed().isEmpty() &&
                                  QFileInfo(src.section(QLatin1Char('?'), 0, 0)).path().endsWith(QLatin1String("js"));
            // The text must match character for character, so a change of the script in the
            // program has to be copied to kPopupScript.
            const bool popup = src.isEmpty() && e.scriptText == QLatin1String(kPopupScript);
            if (!lightbox && !popup)
                f.problems << where + QStringLiteral(": a script the program does not write: ") +
                                  (src.isEmpty() ? e.scriptText.left(80) : src);
        }
        if (e.name == QLatin1String("iframe") || e.name == QLatin1String("form") || e.name == QLatin1String("svg") ||
            e.name == QLatin1String("base") || e.name == QLatin1String("style"))
            f.problems << where + QStringLiteral(": an element the program does not write");
    }
    for (const Address& a : Addresses(elements)) {
        const QString where = page + QStringLiteral(" <") + a.element + QStringLiteral(" ") + a.attribute +
                              QLatin1Char('>');
        const QString scheme = SchemeOf(a.value);
        if (scheme.isEmpty()) {
            CheckLocal(pagePath, a.value, where, f);
            continue;
        }
        // The scheme is already in lower case, and "javascript:" is 11 characters long, which is
        // the part cut off below.
        if (scheme == QLatin1String("javascript")) {
            // What the browser runs: the address percent-decoded once.
            const QString script = QUrl::fromPercentEncoding(a.value.mid(11).toLatin1());
            if (script == QLatin1String("close()"))
                continue;
            // The pattern covers the whole script: one call with a quoted address, free of quotes
            // and backslashes, and two sizes made of digits. Nothing can follow the call
            // unnoticed.
            static const QRegularExpression open(
                QStringLiteral("^OpenWindow\\('([^'\\\\]*)','[0-9]+','[0-9]+'\\)$"));
            const QRegularExpressionMatch m = open.match(script);
            // The address inside the call must itself be local and is checked like any other link.
            // It is encoded twice in the page: "a%2520b.html" is decoded above to "a%20b.html" and
            // by LocalFile to "a b.html". Encoded once, it would arrive here with a space and be
            // reported.
            if (m.hasMatch() && SchemeOf(m.captured(1)).isEmpty()) {
                CheckLocal(pagePath, m.captured(1), where, f);
                continue;
            }
            f.problems << where + QStringLiteral(": runs a script: ") + a.value;
            continue;
        }
        if (!IsOutsideAddress(a.value))
            f.problems << where + QStringLiteral(": address with a scheme: ") + a.value;
    }
    return f;
}

// Takes in hidden files and all subfolders. A folder without pages gives no problems, so a caller
// should also look at localLinks to know that something was checked.
Findings CheckSite(const QString& root)
{
    Findings all;
    QDirIterator it(root, {QStringLiteral("*.html")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const Findings f = CheckPage(it.next());
        all.problems += f.problems;
        all.localLinks += f.localLinks;
    }
    return all;
}

}  // namespace htmlcheck
