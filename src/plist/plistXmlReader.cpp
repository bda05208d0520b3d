// The strict reader of XML property lists and the mending of older keys.
#include "plist/plistXmlReader.h"

#include "plist/plistDict.h"
#include "plist/plistFiles.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace plistFiles {

namespace {

using End = XmlOutcome::End;
using Fault = XmlOutcome::Fault;

QString WithoutFullStop(QString text) {
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// The text of the element whose start tag was just read, up to its end tag,
// as readElementText() gives it (comments and processing instructions
// left out), except that what it passes over is a fault here: an element
// inside it, or a reference to an entity that nothing the reader sees
// declares (the reader leaves it out). False with the fault in `fault`, or
// with the reader's own error.
bool ElementText(QXmlStreamReader& xml, QString& text, QString& fault) {
    text.clear();
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::StartElement:
            fault = QStringLiteral("an element inside a text");
            return false;
        case QXmlStreamReader::EntityReference:
            fault = QStringLiteral("a reference to the entity \"%1\", declared nowhere").arg(xml.name().left(40));
            return false;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

}  // namespace

XmlOutcome ReadXmlList(QXmlStreamReader& xml, const XmlRules& rules, ListSink* sink) {
    XmlOutcome out;
    bool failed = false;
    auto fail = [&](const QString& reason, Fault fault = Fault::NotAList, qint64 linesBefore = 0) {
        if (failed) return;
        failed = true;
        out.end = End::Damaged;
        out.reason = reason;
        out.fault = fault;
        out.why = QStringLiteral("line %1: %2").arg(xml.lineNumber() - linesBefore).arg(reason);
    };
    // The containers open around the reader, the innermost last; for a
    // dictionary, whether its next element is a value (its key was read),
    // and that key.
    struct Open {
        bool dictionary;
        bool valueNext;
        QString key;
    };
    std::vector<Open> open;
    bool inList = false;     // inside <plist>
    bool topOpened = false;  // the top dictionary began
    bool topClosed = false;  // and ended
    bool listEnded = false;  // </plist> was read
    // Where the reader is, for the reason given when XML itself fails: the
    // element being read, or the last key read.
    QString reading;
    auto where = [&]() -> QString {
        if (!reading.isEmpty()) return QStringLiteral(" (in %1)").arg(reading);
        if (topClosed) return QStringLiteral(" (after the end of the list)");
        if (open.empty() || !open.back().dictionary || open.back().key.isNull()) return QString();
        return (open.back().valueNext ? QStringLiteral(" (after the key \"%1\")")
                                      : QStringLiteral(" (after the value of \"%1\")"))
            .arg(open.back().key.left(80));
    };
    auto tooLong = [&](const QString& text) {
        if (rules.longestText <= 0 || text.size() <= rules.longestText) return false;
        fail(QStringLiteral("a text longer than %1 characters").arg(rules.longestText), Fault::TooLong);
        return true;
    };

    while (!failed && !xml.atEnd()) {
        reading.clear();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) break;
        if (token == QXmlStreamReader::Characters) {
            // Named by the line where the text begins.
            if (!xml.isWhitespace()) {
                const QStringView text = xml.text();
                qsizetype first = 0;
                while (first < text.size() && text[first].isSpace()) ++first;
                fail(QStringLiteral("text outside a value"), Fault::NotAList, text.mid(first).count(u'\n'));
            }
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty()) {
                if (open.back().dictionary && open.back().valueNext) {
                    fail(QStringLiteral("a key without a value"));
                    continue;
                }
                open.pop_back();
                if (sink) sink->Close();
                topClosed = open.empty();
            } else if (inList) {
                inList = false;
                listEnded = true;
            }
            continue;
        }
        // The head, the document type, comments, processing instructions.
        if (token != QXmlStreamReader::StartElement) continue;

        const QStringView name = xml.qualifiedName();
        if (open.empty()) {
            if (topClosed) {
                fail(QStringLiteral("more than one object in the list"));
                continue;
            }
            if (!inList && name == u"plist" && !listEnded) {
                inList = true;
                continue;
            }
            if (!inList && !(rules.bareTop && name == u"dict")) {
                fail(QStringLiteral("no <plist> element"));
                continue;
            }
            if (name != u"dict") {
                fail(QStringLiteral("the list's object is not a dictionary"));
                continue;
            }
            topOpened = true;
            out.inPlist = inList;
            out.topAt = xml.characterOffset();  // just after the start tag, for now
            open.push_back({true, false, QString()});
            if (sink) sink->Open(false);
            continue;
        }
        // A key, or a value in its place.
        Open& within = open.back();
        if (within.dictionary) {
            const bool isKey = name == u"key";
            if (isKey == within.valueNext) {
                fail(isKey ? QStringLiteral("a key without a value") : QStringLiteral("a value without a key"));
                continue;
            }
            within.valueNext = isKey;
            if (isKey) {
                reading = QStringLiteral("<key>");
                QString key, fault;
                if (!ElementText(xml, key, fault)) {
                    if (!fault.isEmpty()) fail(fault + where());
                    break;
                }
                if (tooLong(key)) break;
                within.key = key;
                if (sink) sink->Key(key);
                continue;
            }
        }
        const QString element = name.toString();
        reading = QLatin1Char('<') + element + QLatin1Char('>');
        if (within.dictionary) reading += QStringLiteral(" of \"%1\"").arg(within.key.left(80));
        if (element == QLatin1String("dict") || element == QLatin1String("array")) {
            if (open.size() >= size_t(plistDict::kMaxDepth)) {
                fail(TooDeepText(), Fault::TooDeep);
                continue;
            }
            open.push_back({element == QLatin1String("dict"), false, QString()});
            if (sink) sink->Open(element == QLatin1String("array"));
            continue;
        }
        QString text, fault;
        if (!ElementText(xml, text, fault)) {
            if (!fault.isEmpty()) fail(fault + where());
            break;
        }
        if (tooLong(text)) break;
        auto quoted = [&text] { return QLatin1Char('"') + text.trimmed().left(40) + QLatin1Char('"'); };
        if (element == QLatin1String("string")) {
        } else if (element == QLatin1String("true") || element == QLatin1String("false")) {
            if (!text.trimmed().isEmpty()) fail(QStringLiteral("text in <%1/>").arg(element));
        } else if (element == QLatin1String("integer")) {
            if (!plistText::IsIntegerText(text.trimmed())) fail(quoted() + QStringLiteral(" is not an integer"));
        } else if (element == QLatin1String("real")) {
            if (!plistText::IsRealText(text.trimmed())) fail(quoted() + QStringLiteral(" is not a real"));
        } else if (element == QLatin1String("date")) {
            if (!plistText::IsDateText(text.trimmed())) fail(quoted() + QStringLiteral(" is not a date"));
        } else if (element == QLatin1String("data")) {
            if (!plistText::IsBase64Text(text)) fail(QStringLiteral("data that is not base64"));
        } else {
            fail(QStringLiteral("<%1> is no element of a property list").arg(element.left(40)));
        }
        if (!failed && sink) sink->Value(element, text);
    }
    if (failed) return out;
    if (xml.hasError()) {
        // A text that ends inside its top dictionary is cut short; one that
        // ends before it is no list at all.
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && topOpened) {
            out.end = End::CutShort;
            out.reason = QStringLiteral("it ends before its closing lines");
            out.why = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(out.reason);
            return out;
        }
        fail(WithoutFullStop(xml.errorString()) + where());
        return out;
    }
    if (!topOpened) {
        fail(QStringLiteral("no dictionary in the list"));
    } else if (!topClosed || (out.inPlist && !listEnded)) {
        out.end = End::CutShort;
        out.reason = QStringLiteral("it ends before its closing lines");
        out.why = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(out.reason);
    }
    return out;
}

// ---- Keys of older lists ----------------------------------------------------

namespace {

bool NameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80; }
bool NameChar(QChar c) {
    return NameStart(c) || c.isDigit() || c == u'.' || c == u'-' || c.unicode() == 0xB7;
}

// Whether the "&" at `at` starts a reference that the XML reader resolves:
// a character reference, or one to an entity XML or the document type
// declares. `stop` is where the element's text ends.
bool StartsEntity(QStringView text, qsizetype at, qsizetype stop, const QSet<QString>& declared) {
    qsizetype i = at + 1;
    if (i < stop && text[i] == u'#') {
        ++i;
        const bool hex = i < stop && text[i] == u'x';
        if (hex) ++i;
        const qsizetype digits = i;
        while (i < stop && (hex ? text[i].isDigit() || (text[i].toLower() >= u'a' && text[i].toLower() <= u'f')
                                : text[i].isDigit()))
            ++i;
        return i > digits && i < stop && text[i] == u';';
    }
    if (i >= stop || !NameStart(text[i])) return false;
    const qsizetype nameAt = i;
    while (i < stop && NameChar(text[i])) ++i;
    if (i >= stop || text[i] != u';') return false;
    const QStringView name = text.mid(nameAt, i - nameAt);
    static const QStringList own{QStringLiteral("lt"), QStringLiteral("gt"), QStringLiteral("amp"),
                                 QStringLiteral("quot"), QStringLiteral("apos")};
    return own.contains(name) || declared.contains(name.toString());
}

// Whether `text` starts with a <key> or <string> start tag ("<key>",
// "<string attribute>", "<string/>").
bool TextElement(QStringView text) {
    for (QStringView name : {QStringView(u"<key"), QStringView(u"<string")}) {
        if (text.size() > name.size() && text.startsWith(name) &&
            (text[name.size()] == u'>' || text[name.size()].isSpace() || text[name.size()] == u'/'))
            return true;
    }
    return false;
}

// Past the document type declaration that starts at `at`; the general
// entities its internal subset declares go into `declared`.
qsizetype SkipDocumentType(QStringView text, qsizetype at, QSet<QString>& declared) {
    QChar quote;
    int brackets = 0;
    for (qsizetype i = at + 2; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            --brackets;
        } else if (c == u'>' && brackets <= 0) {
            return i + 1;
        } else if (brackets > 0 && text.mid(i).startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            if (end < 0) return text.size();
            i = end + 2;
        } else if (brackets > 0 && text.mid(i).startsWith(u"<!ENTITY")) {
            qsizetype n = i + 8;
            while (n < text.size() && text[n].isSpace()) ++n;
            const qsizetype nameAt = n;
            while (n < text.size() && NameChar(text[n])) ++n;
            if (n > nameAt) declared.insert(text.mid(nameAt, n - nameAt).toString());
            i = n - 1;
        }
    }
    return text.size();
}

}  // namespace

QString EscapeBareAmpersands(const QString& text) {
    const QStringView t(text);
    QSet<QString> declared;
    QString mended;
    qsizetype copied = 0;  // what of `text` is in `mended`
    auto past = [&](QStringView end, qsizetype from) {
        const qsizetype at = t.indexOf(end, from);
        return at < 0 ? t.size() : at + end.size();
    };
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype lt = t.indexOf(u'<', i);
        if (lt < 0) break;
        const QStringView rest = t.mid(lt);
        if (rest.startsWith(u"<!--")) {
            i = past(u"-->", lt + 4);
        } else if (rest.startsWith(u"<![CDATA[")) {
            i = past(u"]]>", lt + 9);
        } else if (rest.startsWith(u"<?")) {
            i = past(u"?>", lt + 2);
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            i = SkipDocumentType(t, lt, declared);
        } else if (TextElement(rest)) {
            const qsizetype gt = t.indexOf(u'>', lt);
            if (gt < 0) break;
            qsizetype stop = t.indexOf(u'<', gt + 1);
            if (stop < 0) stop = t.size();
            if (t[gt - 1] != u'/') {
                const QStringView content = t.mid(gt + 1, stop - gt - 1);
                for (qsizetype a = content.indexOf(u'&'); a >= 0; a = content.indexOf(u'&', a + 1)) {
                    const qsizetype c = gt + 1 + a;
                    if (StartsEntity(t, c, stop, declared)) continue;
                    mended += t.mid(copied, c + 1 - copied);
                    mended += QStringLiteral("amp;");
                    copied = c + 1;
                }
            }
            i = stop;
        } else {
            i = lt + 1;
        }
    }
    if (copied == 0) return text;
    mended += t.mid(copied);
    return mended;
}

}  // namespace plistFiles
