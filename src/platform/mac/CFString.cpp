/*
 * Converts, compares and edits the UTF-16 text held in string objects of the object layer.
 * Constructors create an object and hand it to adopt(). Reading methods reach the text through
 * objectOf(), which checks the reference and its type, and the editing methods go through text(),
 * which also checks that the object is mutable. Edits change the shared object in place, so
 * another wrapper of the same reference sees them. Comparisons meet in compareText() and encodings
 * in encode().
 */
#include "platform/mac/CFString.h"

#include <QStringEncoder>
#include <QTextBoundaryFinder>

namespace mac {

namespace {

const char* const kString = "CFString";
const char* const kMutableString = "CFMutableString";

// Reduces a comparison result of any size to -1, 0 or 1, the values Compare() promises.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Runs of digits compare by their value; everything else by character.
int compareText(const QString& a, const QString& b, std::int32_t flags) {
    const bool caseless = flags & kCompareCaseInsensitive;
    if (!(flags & kCompareNumerically))
        return sign(QString::compare(a, b, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive));
    // Walks both texts in step, with one index each because equal numbers can have runs of
    // different length. With "file9" and "file10" the letters match one by one, then the runs "9"
    // and "10" are compared whole and give -1, where a plain comparison would give 1.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros are dropped but one digit is kept, so "007" equals "7" and "000"
            // becomes "0" instead of an empty run.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
            while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
            // Without leading zeros the longer run is the larger number. No run is converted to an
            // integer, so its length cannot cause an overflow.
            if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db)) return sign(c);
            i = ei, j = ej;
            continue;
        }
        QChar x = a[i], y = b[j];
        if (caseless) x = x.toCaseFolded(), y = y.toCaseFolded();
        if (x != y) return x < y ? -1 : 1;
        ++i, ++j;
    }
    // All compared parts were equal, so the text with something left over is the greater: "a1"
    // against "a" gives 1.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

QByteArray encode(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::None:
    case TextEncoding::UTF16:
        // The size is doubled because each code unit takes two bytes. The QByteArray copies them,
        // so the result does not depend on the life of the text, and no byte order mark is added.
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    case TextEncoding::UTF16BE:
        return QStringEncoder(QStringEncoder::Utf16BE)(text);
    case TextEncoding::UTF16LE:
        return QStringEncoder(QStringEncoder::Utf16LE)(text);
    case TextEncoding::UTF8:
        return text.toUtf8();
    case TextEncoding::ASCII:
    case TextEncoding::Latin1: {
        const char16_t limit = encoding == TextEncoding::ASCII ? 0x7F : 0xFF;
        QByteArray out;
        out.reserve(text.size());
        // Works by code unit: U+00E9 becomes '?' in ASCII and the byte 0xE9 in Latin-1, and a
        // character stored as a surrogate pair becomes two question marks.
        for (QChar c : text) out.append(c.unicode() <= limit ? char(c.unicode()) : '?');
        return out;
    }
    }
    return {};
}

}  // namespace

CFString::CFString() { adopt(cf::StringCreate(QString()), "Constructor", kString); }

CFString::CFString(const QString& text) { adopt(cf::StringCreate(text), "Constructor", kString); }

CFString::CFString(MutableTag, const QString& text) {
    adopt(cf::StringCreate(text, true), "Constructor", kMutableString);
}

CFString::CFString(const CFString* other) {
    if (!other) throw framework::NilObjectException(QStringLiteral("CFString: nil string to copy"));
    const cf::String* source = cf::AsString(other->GetReference());
    // A source that yields no string object passes 0 to adopt(), which raises
    // CFNilObjectException; a nil pointer has already failed above with NilObjectException.
    adopt(source ? cf::StringCreate(source->text) : 0, "Constructor", kString);
}

CFString::CFString(const CFString* other, std::int32_t start, std::int32_t length) {
    if (!other) throw framework::NilObjectException(QStringLiteral("CFString: nil string to take a part of"));
    const cf::String* source = cf::AsString(other->GetReference());
    // Checked first because QString::mid() would silently shorten a range that runs past the end.
    // For "hello", start 1 and length 3 give "ell".
    if (source) cf::RequireRange(start, length, source->text.size(), "Constructor");
    adopt(source ? cf::StringCreate(source->text.mid(start, length)) : 0, "Constructor", kString);
}

CFString::CFString(CFReference reference, bool retain) : CFObject(reference, retain) {}

// Static so that CFMutableString can check a string passed as an argument: C++ does not let it
// call the protected object() through a plain CFString pointer.
cf::String& CFString::objectOf(const CFString& string, const char* methodName, const char* className) {
    return string.typed<cf::String>(cf::kStringTypeID, methodName, className);
}

void CFString::Operator_Convert(const QString& text) {
    releaseHeld();
    adopt(cf::StringCreate(text), "Constructor", kString);
}

QString CFString::Value() const { return object("Value", kString).text; }

QByteArray CFString::Value(TextEncoding encoding) const { return encode(Value(), encoding); }

std::int32_t CFString::Length() const { return std::int32_t(object("Length", kString).text.size()); }

int CFString::Operator_Compare(const QString& text) const { return compareText(Value(), text, 0); }

int CFString::Operator_Compare(const CFString* other) const {
    if (!other) return -1;
    return compareText(Value(), other->Value(), 0);
}

QString CFString::Characters(std::int32_t start, std::int32_t length) const {
    // The start is turned from 1-based to 0-based, so Characters(2, 3) of "hello" is "ell". A
    // range past the end is cut short by mid() and raises nothing.
    return Value().mid(qsizetype(start) - 1, length);
}

std::shared_ptr<CFString> CFString::Copy() const {
    const cf::String& s = object("Copy", kString);
    // The new object comes with a retain that the wrapper takes over, hence false; true would add
    // one that nobody gives back.
    return std::make_shared<CFString>(cf::StringCreate(s.text), false);
}

std::shared_ptr<CFMutableString> CFString::GetMutableCopy() const {
    const cf::String& s = object("GetMutableCopy", kString);
    const CFReference copy = cf::StringCreate(s.text, true);
    if (copy == 0) return nullptr;
    return std::make_shared<CFMutableString>(copy, false);
}

std::int32_t CFString::Compare(const CFString* other, std::int32_t flags) const {
    const cf::String& s = object("Compare", kString);
    if (!other) throw framework::NilObjectException(QStringLiteral("Compare: nil string"));
    return compareText(s.text, objectOf(*other, "Compare", kString).text, flags);
}

// ---- CFMutableString

CFMutableString::CFMutableString() : CFString(MutableTag{}, QString()) {}

CFMutableString::CFMutableString(const QString& text) : CFString(MutableTag{}, text) {}

CFMutableString::CFMutableString(CFReference reference, bool retain) : CFString(reference, retain) {}

// The gate for edits. The wrapping constructor accepts a reference without looking at its
// mutability, so the test has to happen at each edit. The returned text is the object's own, not a
// copy.
cf::String& CFMutableString::text(const char* methodName) {
    cf::String& s = object(methodName, kMutableString);
    cf::RequireMutable(s.isMutable, "string");
    return s;
}

// Overridden so that an assignment through a CFString pointer still leaves a mutable string; the
// base method would create an immutable one.
void CFMutableString::Operator_Convert(const QString& value) {
    releaseHeld();
    adopt(cf::StringCreate(QString(), true), "Constructor", kMutableString);
    const CFString part(value);
    Append(&part);
}

void CFMutableString::Append(const CFString* other) {
    cf::String& s = text("Append");
    if (!other) throw framework::NilObjectException(QStringLiteral("Append: nil string"));
    // Value() returns a QString of its own, so a string can be appended to itself.
    s.text += other->Value();
}

void CFMutableString::Capitalize() {
    cf::String& s = text("Capitalize");
    // Words as Unicode bounds them: an apostrophe or a full stop between
    // letters stays inside its word ("don't", "e.g"). Each word's first
    // character takes its title case, the rest their lower case.
    QString result;
    result.reserve(s.text.size());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, s.text);
    qsizetype start = 0;
    // The finder also stops around spaces and punctuation, so "don't stop" is handled as "don't",
    // " " and "stop", and no character is lost. At the end it returns -1, which fails the test and
    // ends the loop, also for an empty text.
    for (qsizetype end = words.toNextBoundary(); end > start; start = end, end = words.toNextBoundary()) {
        const QString word = s.text.mid(start, end - start);
        // A surrogate pair is joined into one code point first, since half a pair has no title
        // case.
        const char32_t first = word.at(0).isHighSurrogate() && word.size() > 1
                                   ? QChar::surrogateToUcs4(word.at(0), word.at(1))
                                   : char32_t(word.at(0).unicode());
        const qsizetype firstLength = QChar::requiresSurrogates(first) ? 2 : 1;
        const char32_t title = QChar::toTitleCase(first);
        result += QString::fromUcs4(&title, 1) + word.mid(firstLength).toLower();
    }
    s.text = result;
}

void CFMutableString::Delete(std::int32_t start, std::int32_t length) {
    cf::String& s = text("Delete");
    cf::RequireRange(start, length, s.text.size(), "Delete");
    s.text.remove(start, length);
}

void CFMutableString::Insert(std::int32_t index, const CFString* other) {
    cf::String& s = text("Insert");
    if (!other) throw framework::NilObjectException(QStringLiteral("Insert: nil string"));
    // Copied before the edit, so inserting a string into itself reads the unchanged text.
    const QString inserted = objectOf(*other, "Insert", kMutableString).text;
    // Without this check QString::insert() would fill the gap with spaces when the index lies
    // beyond the end.
    cf::RequireRange(index, 0, s.text.size(), "Insert");
    s.text.insert(index, inserted);
}

void CFMutableString::ToLowercase() {
    cf::String& s = text("ToLowercase");
    s.text = s.text.toLower();
}

void CFMutableString::ToUppercase() {
    cf::String& s = text("ToUppercase");
    s.text = s.text.toUpper();
}

void CFMutableString::Pad(std::int32_t length, const CFString* padString, std::int32_t indexIntoPad) {
    cf::String& s = text("Pad");
    if (!padString) throw framework::NilObjectException(QStringLiteral("Pad: nil pad string"));
    const QString pad = objectOf(*padString, "Pad", kMutableString).text;
    if (length < 0) cf::RequireRange(0, length, s.text.size(), "Pad");
    if (length <= s.text.size()) {
        s.text.truncate(length);
        return;
    }
    // Asks for one character at the index, so an empty pad string fails here before the modulo
    // below could divide by zero. When the string is only cut, the index is not looked at.
    cf::RequireRange(indexIntoPad, 1, pad.size(), "Pad");
    // Padding "ab" to 7 with "xyz" from index 1 adds y, z, x, y, z and gives "abyzxyz".
    for (qsizetype i = indexIntoPad; s.text.size() < length; i = (i + 1) % pad.size()) s.text += pad[i];
}

void CFMutableString::Trim(const CFString* trimString) {
    cf::String& s = text("Trim(CFString)");
    if (!trimString) throw framework::NilObjectException(QStringLiteral("Trim: nil trim string"));
    const QString t = objectOf(*trimString, "Trim(CFString)", kMutableString).text;
    // Every text starts with the empty string, so the loops below would never end.
    if (t.isEmpty()) return;
    while (s.text.startsWith(t)) s.text.remove(0, t.size());
    while (s.text.endsWith(t)) s.text.chop(t.size());
}

void CFMutableString::Trim() {
    cf::String& s = text("Trim");
    s.text = s.text.trimmed();
}

// Removes the tail: Truncate(3) on "hello" is Delete(3, 2). A length beyond the end fails the
// range check there, and the error names Delete.
void CFMutableString::Truncate(std::int32_t length) { Delete(length, Length() - length); }

}  // namespace mac
