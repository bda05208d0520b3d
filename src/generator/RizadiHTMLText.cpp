// The stateless text helpers of the pages: escapes, the link builder,
// colours and the names that need no setting.
#include "generator/RizadiHTML.h"

#include <QSet>

namespace RizadiHTML {

namespace {

// The accented small letters that have a named entity on the pages.
struct Entity {
    char16_t ch;
    const char* name;
};
// Htmlize searches this table from the start for each character. Letters that are not in it,
// capitals such as "É" included, pass through unchanged.
constexpr Entity kEntities[] = {
    {u'\u00E9', "&eacute;"}, {u'\u00E8', "&egrave;"}, {u'\u00EA', "&ecirc;"},
    {u'\u00EB', "&euml;"},   {u'\u00E0', "&agrave;"}, {u'\u00E4', "&auml;"},
    {u'\u00E2', "&acirc;"},  {u'\u00E7', "&ccedil;"}, {u'\u00F9', "&ugrave;"},
    {u'\u00FB', "&ucirc;"},  {u'\u00FC', "&uuml;"},   {u'\u00EE', "&icirc;"},
    {u'\u00EF', "&iuml;"},   {u'\u00EC', "&igrave;"}, {u'\u00F6', "&ouml;"},
    {u'\u00F4', "&ocirc;"},  {u'\u00F2', "&ograve;"},
};

const char* kHex = "0123456789ABCDEF";

void appendPercent(QString& out, unsigned char byte)
{
    // The byte must be unsigned: a negative char shifted right would index kHex out of range. 0xC3
    // gives "%C3".
    out += QLatin1Char('%');
    out += QLatin1Char(kHex[byte >> 4]);
    out += QLatin1Char(kHex[byte & 0x0F]);
}

bool isAsciiLetter(QChar c)
{
    // The ranges are spelled out because QChar::isLetter() also accepts letters beyond ASCII,
    // which can't be part of a URL scheme.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The character as HTML text that can stand anywhere, attribute values
// included: & < > " ' as entities, everything else as it is.
void appendEscaped(QString& out, QChar c)
{
    // Each source character is looked at once, so the "&" of an entity written here is not escaped
    // again. Text that is already escaped is, though: "&amp;" comes out as "&amp;amp;".
    switch (c.unicode()) {
    case u'&': out += QLatin1String("&amp;"); break;
    case u'<': out += QLatin1String("&lt;"); break;
    case u'>': out += QLatin1String("&gt;"); break;
    case u'"': out += QLatin1String("&quot;"); break;
    case u'\'': out += QLatin1String("&#39;"); break;
    default: out += c;
    }
}

// True when `address` begins with a URL scheme: a letter, then letters,
// digits, "+", "-" or ".", then ":".
bool startsWithScheme(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    // This covers both no colon (-1) and a colon in first place (0), neither of which makes a
    // scheme.
    if (colon < 1 || !isAsciiLetter(address.at(0)))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = address.at(i);
        // A "/" or "%" before the colon ends the test, so "a/b:c" and "a%20b:c" are not taken for
        // schemes.
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') &&
            c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

}  // namespace

QString Htmlize(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char* entity = nullptr;
        for (const Entity& e : kEntities) {
            if (e.ch == u) {
                entity = e.name;
                break;
            }
        }
        if (entity) {
            out += QLatin1String(entity);
            continue;
        }
        appendEscaped(out, c);
    }
    return out;
}

QString OSize(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype count = text.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // The first range, 46 to 58, is ".", "/", the digits and ":". "%" is not among the kept
        // characters, so a second pass encodes the first one's result again: "a b" gives "a%20b",
        // then "a%2520b".
        if ((u >= 46 && u <= 58) || (u >= 65 && u <= 90) || (u >= 97 && u <= 122)) {
            out += c;
        } else if (u < 128) {
            appendPercent(out, static_cast<unsigned char>(u));
        } else {
            // Non-ASCII: the character's UTF-8 bytes, a surrogate pair whole.
            QString one(c);
            // Half a pair has no UTF-8 form of its own, so both halves are converted together and
            // `i` moves past the second. U+1F600 gives "%F0%9F%98%80".
            if (c.isHighSurrogate() && i + 1 < count && text.at(i + 1).isLowSurrogate())
                one += text.at(++i);
            const QByteArray utf8 = one.toUtf8();
            for (const char b : utf8)
                appendPercent(out, static_cast<unsigned char>(b));
        }
    }
    // Every address the pages hold is relative: one that would read as a
    // scheme ("javascript:alert%284%29.html", the page of a picture named
    // so) is made a path of the page's own folder.
    if (startsWithScheme(out))
        out.prepend(QLatin1String("./"));
    return out;
}

QString ScriptAddress(const QString& address)
{
    // To be applied once, after OSize: "a%20b" becomes "a%2520b", which the browser decodes back
    // to "a%20b".
    QString out = address;
    return out.replace(QLatin1Char('%'), QLatin1String("%25"));
}

// Unlike Htmlize, this leaves accented letters as they are.
QString AttrEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        appendEscaped(out, c);
    }
    return out;
}

QString JSEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+2028 and U+2029 are here because JavaScript has long treated them as line ends, which
        // would break off the literal.
        if (u == u'\\' || u == u'"' || u == u'\'' || u == u'<' || u == u'>' || u == u'&' ||
            u < 0x20 || u == 0x2028 || u == 0x2029) {
            if (u < 0x100) {
                out += QLatin1String("\\x");
                out += QLatin1Char(kHex[(u >> 4) & 0x0F]);
                out += QLatin1Char(kHex[u & 0x0F]);
            } else {
                out += QLatin1String("\\u");
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += QLatin1Char(kHex[(u >> shift) & 0x0F]);
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString HtmlLink(const QString& target, const QString& text, const QString& title,
                 const QString& /*unused*/, const QString& attributes, const QString& picture,
                 const QString& width, const QString& height, int border, bool close)
{
    QString out;
    if (!target.isEmpty()) {
        out += QLatin1String("<A HREF=\"") + target + QLatin1Char('"');
        // Nothing is put between the address and `attributes`, so the caller's text has to begin
        // with its own space.
        if (!attributes.isEmpty())
            out += attributes;
        if (!title.isEmpty())
            out += QLatin1String(" title=\"") + title + QLatin1Char('"');
        else
            out += QLatin1String(" title=\" \"");
        out += QLatin1Char('>');
    }
    if (!picture.isEmpty()) {
        out += QLatin1String("<IMG");
        // Only the exact text "0" counts as no size; without the attribute the browser uses the
        // picture's own size.
        if (!width.isEmpty() && width != QLatin1String("0"))
            out += QLatin1String(" width=\"") + width + QLatin1Char('"');
        if (!height.isEmpty() && height != QLatin1String("0"))
            out += QLatin1String(" height=\"") + height + QLatin1Char('"');
        out += QLatin1String(" SRC=\"") + picture + QLatin1Char('"');
        out += QLatin1String(" border=\"") + QString::number(border) + QLatin1Char('"');
        if (!title.isEmpty())
            out += QLatin1String(" alt=\"") + title + QLatin1Char('"');
        out += QLatin1Char('>');
    }
    out += text;
    // With `close` false the link stays open and the caller must write "</A>" after whatever it
    // adds. Without a target nothing was opened, so nothing is closed.
    if (close && !target.isEmpty())
        out += QLatin1String("</A>");
    return out;
}

QString Color2HTMLColor(quint32 rgb)
{
    QString out;
    // Shifts 16, 8 and 0 take red, green and blue in turn; bits above the lowest 24 are ignored.
    // 0x0A141E gives "0A141E".
    for (int shift = 16; shift >= 0; shift -= 8) {
        const unsigned v = (rgb >> shift) & 0xFF;
        out += QLatin1Char(kHex[v >> 4]);
        out += QLatin1Char(kHex[v & 0x0F]);
    }
    return out;
}

QString Color2HTMLColor(const QColor& colour)
{
    // Alpha is not carried over, so a translucent colour is written as its opaque one.
    const quint32 rgb = (static_cast<quint32>(colour.red() & 0xFF) << 16) |
                        (static_cast<quint32>(colour.green() & 0xFF) << 8) |
                        static_cast<quint32>(colour.blue() & 0xFF);
    return Color2HTMLColor(rgb);
}

QString NumeroIndex(qint32 reference, qint32 number)
{
    const QString ref = QString::number(reference);
    QString num = QString::number(number);
    // A number longer than the reference is never cut: reference 120 turns 7 into "007", while
    // reference 9 leaves 12 as "12".
    if (num.size() < ref.size())
        num.prepend(QString(ref.size() - num.size(), QLatin1Char('0')));
    return num;
}

QString NewNameHTML(const QString& fileName)
{
    // Only the first full stop counts, so "a.b.jpg" and "a.c.jpg" both give "a.html"; PageNames
    // settles such clashes.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    // dot is 0-based: a name that begins with a full stop keeps it whole.
    if (dot >= 1)
        return fileName.left(dot) + QLatin1String(".html");
    return fileName + QLatin1String(".html");
}

QStringList PageNames(const QStringList& fileNames, const QStringList& reserved)
{
    // Holds case-folded names for comparison only; the names returned keep their own case.
    QSet<QString> taken;
    for (const QString& name : reserved)
        taken.insert(name.toCaseFolded());
    QStringList names;
    names.reserve(fileNames.size());
    for (const QString& file : fileNames) {
        QString name = NewNameHTML(file);
        // Given "a.jpg", "a.png" and "a.png" again, the first takes "a.html", the second
        // "a.png.html" at k = 1, and the third finds both taken and gets "a.png-2.html" at k = 2.
        // The loop ends because `taken` is finite and each further k gives a new name.
        for (int k = 1; taken.contains(name.toCaseFolded()); ++k)
            name = file + (k > 1 ? QStringLiteral("-%1").arg(k) : QString()) + QLatin1String(".html");
        // Entered before the next file is looked at, so that later items also avoid names made by
        // the fallback. Each file adds exactly one name, which keeps the result aligned with
        // `fileNames`.
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

}  // namespace RizadiHTML
