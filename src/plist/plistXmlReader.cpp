// The strict reader of XML property lists and the mending of older keys.
#include "plist/plistXmlReader.h"

#include "framework/Thread.h"
#include "plist/plistDict.h"
#include "plist/plistFiles.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace plistFiles {

namespace {

using End = XmlOutcome::End;
using Fault = XmlOutcome::Fault;

QString WithoutFullStop(QString text) {
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// A reason as it is shown: the characters that would not show, or would
// break its line (NUL, tab, line ends, the other control characters), as
// escapes.
QString Shown(const QString& reason) {
    QString shown;
    shown.reserve(reason.size());
    for (const QChar c : reason) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            shown += QLatin1String("\\t");
        else if (u == u'\n')
            shown += QLatin1String("\\n");
        else if (u == u'\r')
            shown += QLatin1String("\\r");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

bool NameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80; }
bool NameChar(QChar c) {
    return NameStart(c) || c.isDigit() || c == u'.' || c == u'-' || c.unicode() == 0xB7;
}
bool XmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Where the name of the entity reference "&name;" that starts at `at` ends
// (at its ";"), or -1 when no such reference starts there before `stop`.
qsizetype ReferenceEnd(QStringView text, qsizetype at, qsizetype stop) {
    qsizetype i = at + 1;
    if (i >= stop || !NameStart(text[i])) return -1;
    while (i < stop && NameChar(text[i])) ++i;
    return i < stop && text[i] == u';' ? i : -1;
}

// Where the character reference "&#NN;" or "&#xHH;" that starts at `at`
// ends (at its ";"), with the character it stands for in `code`; -1 when no
// reference to a character that XML holds starts there before `stop`.
qsizetype CharacterReferenceEnd(QStringView text, qsizetype at, qsizetype stop, char32_t& code) {
    qsizetype i = at + 1;
    if (i + 1 >= stop || text[i] != u'#') return -1;
    ++i;
    const bool hex = text[i] == u'x';
    if (hex) ++i;
    const qsizetype digits = i;
    code = 0;
    for (; i < stop && code <= 0x10FFFF; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + char32_t(digit);
    }
    if (i == digits || i >= stop || text[i] != u';') return -1;
    const bool held = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                      (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    return held ? i : -1;
}

// The replacement text of an entity whose value is `literal`, as XML makes
// it when the entity is declared: every character reference in it stands
// for its character ("&#38;e;" is a reference to the entity "e"); the
// references to entities stay, to be read where the entity is used.
QString ReplacementText(QStringView literal) {
    if (!literal.contains(u"&#")) return literal.toString();
    QString text;
    text.reserve(literal.size());
    for (qsizetype i = 0; i < literal.size(); ++i) {
        char32_t code = 0;
        const qsizetype end = literal[i] == u'&' ? CharacterReferenceEnd(literal, i, literal.size(), code) : -1;
        if (end < 0) {
            text += literal[i];
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        i = end;
    }
    return text;
}

// What the document type declaration that starts at `at` ("<!DOCTYPE")
// declares, as far as a property list is concerned.
struct DocumentType {
    qsizetype end = 0;  // past its ">" (the end of the text when it has none)
    // The general entities it declares, each with its replacement text (the
    // first declaration of a name holds); a null text for an entity whose
    // text is elsewhere.
    QHash<QString, QString> entities;
    // The first thing declared that no property list holds, and where.
    QString fault;
    qsizetype faultAt = -1;
};

DocumentType ReadDocumentType(QStringView text, qsizetype at) {
    DocumentType type;
    type.end = text.size();
    auto fault = [&type](qsizetype where, const QString& why) {
        if (type.faultAt >= 0) return;
        type.faultAt = where;
        type.fault = why;
    };
    auto past = [&text](QStringView end, qsizetype from) {
        const qsizetype found = text.indexOf(end, from);
        return found < 0 ? text.size() : found + end.size();
    };
    int attributes = 0;  // declared in attribute lists
    QChar quote;
    bool subset = false;
    for (qsizetype i = at + 2; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (!subset) {
            if (c == u'[') {
                subset = true;
            } else if (c == u'>') {
                type.end = i + 1;
                return type;
            }
            continue;
        }
        if (c == u']') {
            subset = false;
        } else if (c == u'%') {
            fault(i, QStringLiteral("a parameter entity in the document type"));
        } else if (c != u'<') {
        } else if (text.mid(i).startsWith(u"<!--")) {
            i = past(u"-->", i + 4) - 1;
        } else if (text.mid(i).startsWith(u"<?")) {
            i = past(u"?>", i + 2) - 1;
        } else if (text.mid(i).startsWith(u"<!ENTITY")) {
            qsizetype n = i + 8;
            while (n < text.size() && XmlSpace(text[n])) ++n;
            if (n < text.size() && text[n] == u'%') {
                fault(i, QStringLiteral("a parameter entity in the document type"));
                i = n;
                continue;
            }
            const qsizetype nameAt = n;
            while (n < text.size() && NameChar(text[n])) ++n;
            const QString name = text.mid(nameAt, n - nameAt).toString();
            while (n < text.size() && XmlSpace(text[n])) ++n;
            if (n < text.size() && (text[n] == u'"' || text[n] == u'\'')) {
                const qsizetype close = text.indexOf(text[n], n + 1);
                if (close < 0) return type;
                if (!name.isEmpty() && !type.entities.contains(name))
                    type.entities.insert(name, ReplacementText(text.mid(n + 1, close - n - 1)));
                i = close;
                continue;
            }
            // SYSTEM or PUBLIC: its text is in another file.
            if (!name.isEmpty() && !type.entities.contains(name)) type.entities.insert(name, QString());
            fault(i, QStringLiteral("the entity \"%1\" names something outside the list").arg(name.left(40)));
            i = n - 1;
        } else if (text.mid(i).startsWith(u"<!ATTLIST")) {
            // Each attribute declared ends in #REQUIRED, #IMPLIED or its
            // default (after #FIXED or alone), a quoted text.
            qsizetype n = i + 9;
            bool reference = false;
            while (n < text.size() && text[n] != u'>') {
                if (text[n] == u'"' || text[n] == u'\'') {
                    const qsizetype close = text.indexOf(text[n], n + 1);
                    if (close < 0) return type;
                    ++attributes;
                    reference = reference || text.mid(n + 1, close - n - 1).contains(u'&');
                    n = close + 1;
                    continue;
                }
                if (text.mid(n).startsWith(u"#REQUIRED") || text.mid(n).startsWith(u"#IMPLIED")) ++attributes;
                ++n;
            }
            if (attributes > kMostAttributes)
                fault(i, QStringLiteral("more attributes declared in the document type than a property list has"));
            if (reference) fault(i, QStringLiteral("a reference in the default of an attribute"));
            i = n - 1;
        }
    }
    return type;
}

// What an entity stands for where it is used: the length of its
// replacement text with the references in it expanded, in characters, at
// most `most` + 1 (which an entity that refers to itself, at any depth,
// stands for: it expands without end), and whether markup stands in it or
// in the text of an entity it refers to.
struct EntityText {
    qint64 length = 0;
    bool markup = false;
};

// What each entity stands for (see EntityText). Each text is looked
// through once, however often it is referred to.
QHash<QString, EntityText> MeasureEntities(const QHash<QString, QString>& entities, qint64 most) {
    QHash<QString, EntityText> measured;
    QSet<QString> open;
    const qint64 endless = most + 1;
    // A length grown by `by` characters (fewer when negative); one that
    // reached the end stays there.
    auto grow = [endless](qint64 length, qint64 by) {
        return length >= endless ? endless : std::min(length + by, endless);
    };
    struct Step {
        QString name;
        QStringView text;
        qsizetype next;    // where to look for the next reference
        EntityText found;  // the text's length, the references found so far expanded
        qsizetype source;  // the length of the reference that led here
    };
    auto start = [](const QString& name, const QString& text, qsizetype source) {
        return Step{name, text, 0, {text.size(), text.contains(u'<')}, source};
    };
    for (auto entity = entities.cbegin(); entity != entities.cend(); ++entity) {
        if (measured.contains(entity.key())) continue;
        std::vector<Step> path{start(entity.key(), entity.value(), 0)};
        open.insert(entity.key());
        while (!path.empty()) {
            Step& step = path.back();
            const qsizetype amp = step.text.indexOf(u'&', step.next);
            if (amp < 0) {
                const EntityText found{std::min(step.found.length, endless), step.found.markup};
                const qsizetype source = step.source;
                measured.insert(step.name, found);
                open.remove(step.name);
                path.pop_back();
                if (path.empty()) continue;
                path.back().found.length = grow(path.back().found.length, found.length - source);
                path.back().found.markup = path.back().found.markup || found.markup;
                continue;
            }
            const qsizetype semi = ReferenceEnd(step.text, amp, step.text.size());
            step.next = semi < 0 ? amp + 1 : semi + 1;
            if (semi < 0) continue;
            const QString name = step.text.mid(amp + 1, semi - amp - 1).toString();
            const qsizetype source = semi + 1 - amp;
            if (open.contains(name)) {
                step.found.length = endless;
            } else if (const auto known = measured.constFind(name); known != measured.cend()) {
                step.found.length = grow(step.found.length, known->length - source);
                step.found.markup = step.found.markup || known->markup;
            } else if (const auto declared = entities.constFind(name); declared != entities.cend()) {
                open.insert(name);
                path.push_back(start(name, *declared, source));  // `step` is not used past this point
            }
        }
    }
    return measured;
}

// One pass over the markup of an XML text: comments, CDATA sections and
// processing instructions are passed over; `content(from, to)` is given the
// text before each other "<" (and after the last one), and stops the pass by
// answering false; `tag(at)` is given that "<" and answers where to go on,
// past it, or -1 to stop. Inside a job the pass gives the event loop its
// turns.
template <typename Content, typename Tag>
void WalkMarkup(QStringView t, Content content, Tag tag) {
    auto past = [&t](QStringView end, qsizetype from) {
        const qsizetype found = t.indexOf(end, from);
        return found < 0 ? t.size() : found + end.size();
    };
    framework::TimeSlices slices;
    qsizetype i = 0;
    while (i >= 0 && i < t.size()) {
        slices.Pass();
        const qsizetype lt = t.indexOf(u'<', i);
        if (!content(i, lt < 0 ? t.size() : lt) || lt < 0) return;
        const QStringView rest = t.mid(lt);
        if (rest.startsWith(u"<!--"))
            i = past(u"-->", lt + 4);
        else if (rest.startsWith(u"<![CDATA["))
            i = past(u"]]>", lt + 9);
        else if (rest.startsWith(u"<?"))
            i = past(u"?>", lt + 2);
        else
            i = tag(lt);
    }
}

// What the XML reader has handed over of a list so far, its texts and its
// attributes, in characters, and the most it may: the last guard of the
// bound that ScreenXmlText keeps, whatever the screen let through.
struct Delivered {
    qint64 most = 0;
    qint64 characters = 0;
    // False once the characters pass the most.
    bool Add(qint64 count) {
        characters += count;
        return characters <= most;
    }
    QString Fault() const {
        return QStringLiteral("the texts and attributes it holds come to more than %1 characters").arg(most);
    }
};

// The text of the element whose start tag was just read, up to its end tag,
// as readElementText() gives it (comments and processing instructions
// left out), except that what it passes over is a fault here: an element
// inside it, or a reference to an entity that nothing the reader sees
// declares (the reader leaves it out). False with the fault in `fault` (and
// `tooLarge` set when the text passes what may be `delivered`), or with the
// reader's own error.
bool ElementText(QXmlStreamReader& xml, QString& text, QString& fault, bool& tooLarge, Delivered& delivered,
                 framework::TimeSlices& slices) {
    text.clear();
    while (!xml.atEnd()) {
        slices.Pass();
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            if (!delivered.Add(xml.text().size())) {
                fault = delivered.Fault();
                tooLarge = true;
                return false;
            }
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

qsizetype MostExpansion(qsizetype textLength) {
    return std::max(kExpansionFactor * textLength, kExpansionFloor);
}

XmlScreening ScreenXmlText(QStringView t) {
    XmlScreening out;
    auto fault = [&out](qsizetype at, const QString& reason, Fault kind = Fault::NotAList) {
        out.at = at;
        out.reason = reason;
        out.fault = kind;
    };
    const qint64 most = MostExpansion(t.size());
    QHash<QString, EntityText> entities;  // what the entities declared stand for
    qint64 expanded = t.size();           // the text with the references read so far expanded
    // Adds the expansion of the references between `from` and `to`; false
    // once the text has grown past the most, or at a reference to markup.
    auto expand = [&](qsizetype from, qsizetype to) {
        if (entities.isEmpty()) return true;
        const QStringView part = t.mid(from, to - from);
        for (qsizetype a = part.indexOf(u'&'); a >= 0; a = part.indexOf(u'&', a + 1)) {
            const qsizetype semi = ReferenceEnd(part, a, part.size());
            if (semi < 0) continue;
            const QString name = part.mid(a + 1, semi - a - 1).toString();
            const auto entity = entities.constFind(name);
            if (entity == entities.cend()) continue;
            if (entity->markup) {
                fault(from + a,
                      QStringLiteral("the entity \"%1\" stands for markup, which no property list needs")
                          .arg(name.left(40)));
                return false;
            }
            expanded += entity->length - (semi + 1 - a);
            if (expanded > most) {
                fault(from + a,
                      QStringLiteral("the references to the entity \"%1\" expand the list to more than %2 characters")
                          .arg(name.left(40))
                          .arg(most),
                      Fault::TooLarge);
                return false;
            }
            a = semi;
        }
        return true;
    };
    WalkMarkup(t, expand, [&](qsizetype lt) -> qsizetype {
        const QStringView rest = t.mid(lt);
        if (rest.startsWith(u"<!DOCTYPE")) {
            const DocumentType type = ReadDocumentType(t, lt);
            if (type.faultAt >= 0) {
                fault(type.faultAt, type.fault);
                return -1;
            }
            entities = MeasureEntities(type.entities, most);
            return type.end;
        }
        if (rest.size() < 2 || !NameStart(rest[1])) return lt + 1;
        // A start tag: its name, then each attribute (name = "value").
        qsizetype p = lt + 1;
        while (p < t.size() && NameChar(t[p])) ++p;
        const QStringView element = t.mid(lt + 1, p - lt - 1);
        int attributes = 0;
        for (;;) {
            while (p < t.size() && XmlSpace(t[p])) ++p;
            if (p >= t.size() || !NameStart(t[p])) break;
            while (p < t.size() && NameChar(t[p])) ++p;
            while (p < t.size() && XmlSpace(t[p])) ++p;
            if (p >= t.size() || t[p] != u'=') break;
            ++p;
            while (p < t.size() && XmlSpace(t[p])) ++p;
            if (p >= t.size() || (t[p] != u'"' && t[p] != u'\'')) break;
            const qsizetype close = t.indexOf(t[p], p + 1);
            if (close < 0) return -1;  // the XML reader says what is wrong
            if (++attributes > kMostAttributes) {
                fault(lt, QStringLiteral("more attributes on <%1> than a property list has")
                              .arg(element.left(40).toString()));
                return -1;
            }
            if (!expand(p + 1, close)) return -1;
            p = close + 1;
        }
        return p;
    });
    return out;
}

namespace {

// The line of the text that position `at` is on, line ends counted as the
// XML reader counts them (LF, CR, CRLF).
qint64 LineAt(QStringView text, qsizetype at) {
    qint64 line = 1;
    for (qsizetype i = 0; i < at && i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n'))) ++line;
    return line;
}

}  // namespace

XmlOutcome ReadXmlList(QXmlStreamReader& xml, QStringView text, const XmlRules& rules, ListSink* sink) {
    XmlOutcome out;
    if (const XmlScreening screening = ScreenXmlText(text); screening.fault != Fault::None) {
        out.end = End::Damaged;
        out.fault = screening.fault;
        out.reason = Shown(screening.reason);
        out.why = QStringLiteral("line %1: %2").arg(LineAt(text, screening.at)).arg(out.reason);
        return out;
    }
    framework::TimeSlices slices;
    // Qt's reader refuses an entity that expands past its own bound of a
    // few thousand characters; the screen bounds what the entities expand
    // to, and the reader keeps to the same bound.
    Delivered delivered;
    delivered.most = MostExpansion(text.size());
    xml.setEntityExpansionLimit(int(std::min<qint64>(delivered.most, std::numeric_limits<int>::max())));
    bool failed = false;
    auto fail = [&](const QString& reason, Fault fault = Fault::NotAList, qint64 linesBefore = 0) {
        if (failed) return;
        failed = true;
        out.end = End::Damaged;
        out.reason = Shown(reason);
        out.fault = fault;
        out.why = QStringLiteral("line %1: %2").arg(xml.lineNumber() - linesBefore).arg(out.reason);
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
        slices.Pass();
        reading.clear();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) break;
        if (token == QXmlStreamReader::Characters) {
            if (!delivered.Add(xml.text().size())) {
                fail(delivered.Fault(), Fault::TooLarge);
                break;
            }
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
        qint64 attributes = 0;
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            attributes += attribute.qualifiedName().size() + attribute.value().size();
        if (!delivered.Add(attributes)) {
            fail(delivered.Fault(), Fault::TooLarge);
            break;
        }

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
                bool tooLarge = false;
                if (!ElementText(xml, key, fault, tooLarge, delivered, slices)) {
                    if (!fault.isEmpty()) fail(fault + where(), tooLarge ? Fault::TooLarge : Fault::NotAList);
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
        bool tooLarge = false;
        if (!ElementText(xml, text, fault, tooLarge, delivered, slices)) {
            if (!fault.isEmpty()) fail(fault + where(), tooLarge ? Fault::TooLarge : Fault::NotAList);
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

// Whether the "&" at `at` starts a reference that the XML reader resolves:
// a character reference, or one to an entity XML or the document type
// declares. `stop` is where the element's text ends.
bool StartsEntity(QStringView text, qsizetype at, qsizetype stop, const QHash<QString, QString>& declared) {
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

}  // namespace

QString EscapeBareAmpersands(const QString& text) {
    const QStringView t(text);
    QHash<QString, QString> declared;
    QString mended;
    qsizetype copied = 0;  // what of `text` is in `mended`
    WalkMarkup(
        t, [](qsizetype, qsizetype) { return true; },
        [&](qsizetype lt) -> qsizetype {
            const QStringView rest = t.mid(lt);
            if (rest.startsWith(u"<!DOCTYPE")) {
                const DocumentType type = ReadDocumentType(t, lt);
                declared = type.entities;
                return type.end;
            }
            if (!TextElement(rest)) return lt + 1;
            const qsizetype gt = t.indexOf(u'>', lt);
            if (gt < 0) return -1;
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
            return stop;
        });
    if (copied == 0) return text;
    mended += t.mid(copied);
    return mended;
}

}  // namespace plistFiles
