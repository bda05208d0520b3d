/*
 * Answers text lookups from two sources: a built-in table of English defaults, built once and then
 * only read, and a shared catalog of loaded translations behind one read-write lock. Files are
 * read and parsed outside the lock, then installed whole under it. Each change to the tables or to
 * the preferred languages drops the remembered language choice, and the next lookup that needs it
 * works it out again. Lookups and loads may therefore come in any order, and a key without a
 * translation falls back to the default.
 */
#include "texts/Localized.h"

#include "framework/RegularFiles.h"
#include "texts/ConstantesTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QStringDecoder>
#include <QWriteLocker>

namespace texts {

namespace {

struct DefaultTable {
    QHash<QString, QString> defaults;
    QStringList keys;  // in table order
};

// The function-local static is built on first use, and C++ makes that safe when several threads
// arrive together. The macros below expand each text list into add() calls, so `keys` follows the
// order of the lists.
const DefaultTable& Defaults() {
    static const DefaultTable table = [] {
        DefaultTable t;
        auto add = [&t](const QString& key, const char* text) {
            t.defaults.insert(key, QString::fromUtf8(text));
            t.keys.append(key);
        };
#define QP_ADD_CONSTANTE(name, defaultText) add(QStringLiteral("Constantes." #name), defaultText);
#define QP_ADD_JOB_TEXT(key, defaultText) add(QStringLiteral(key), defaultText);
        QP_CONSTANTES_TEXTS(QP_ADD_CONSTANTE)
        QP_WINDOW_TEXTS(QP_ADD_CONSTANTE)
        QP_JOB_TEXTS(QP_ADD_JOB_TEXT)
#undef QP_ADD_CONSTANTE
#undef QP_ADD_JOB_TEXT
        return t;
    }();
    return table;
}

// Language tags are compared in one form: "fr_CA.UTF-8" and "FR-ca" are "fr-ca".
QString NormalizeLanguage(const QString& language) {
    QString l = language.trimmed().toLower();
    for (const QChar stop : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = l.indexOf(stop);
        if (at >= 0) l.truncate(at);
    }
    l.replace(QLatin1Char('_'), QLatin1Char('-'));
    return l;
}

// Cuts at the first dash, so "zh-hant-tw" gives "zh" and "zh-hant" is not tried.
QString BaseLanguage(const QString& normalized) {
    const qsizetype dash = normalized.indexOf(QLatin1Char('-'));
    return dash < 0 ? normalized : normalized.left(dash);
}

// Loaded translations and the language choice. Lookups take the read lock;
// loading and choosing take the write lock.
struct Catalog {
    QReadWriteLock lock;
    QHash<QString, QHash<QString, QString>> tables;  // normalized language -> entries
    QStringList userLanguages;                       // set by SetUserLanguages, normalized
    // A separate flag is needed because an empty `current` is a valid answer. While it is set, a
    // change of the system's languages goes unnoticed.
    bool resolved = false;                           // `current` is up to date
    QString current;                                 // language in use, empty for the defaults
};

Catalog& TheCatalog() {
    static Catalog catalog;
    return catalog;
}

QStringList PreferredLanguages(const Catalog& c) {
    if (!c.userLanguages.isEmpty()) return c.userLanguages;
    QStringList out;
    for (const QString& l : QLocale::system().uiLanguages()) out.append(NormalizeLanguage(l));
    return out;
}

// Picks the language whose table answers; called with the write lock held.
QString Resolve(const Catalog& c) {
    if (c.tables.isEmpty()) return {};
    for (const QString& wanted : PreferredLanguages(c)) {
        if (wanted.isEmpty()) continue;
        // The exact tag and then its base are tried before moving to the next preference: with
        // "de" and "fr" loaded, the preferences "fr-ca", "de" give "fr".
        if (c.tables.contains(wanted)) return wanted;
        const QString base = BaseLanguage(wanted);
        if (c.tables.contains(base)) return base;
        // The defaults are English: an English preference ahead of any
        // loaded translation means the defaults.
        // The C locale is English too.
        if (wanted == QLatin1String("c") || wanted == QLatin1String("posix"))
            return c.tables.contains(QStringLiteral("en")) ? QStringLiteral("en") : QString();
        // Tested after the table lookups, so a loaded "en" or "en-gb" table still wins over the
        // defaults.
        if (base == QLatin1String("en")) return {};
    }
    return {};
}

// The caller must hold the write lock.
void Invalidate(Catalog& c) {
    c.resolved = false;
    c.current.clear();
}

QString Unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // A lone backslash at the very end has nothing to escape and is kept.
        if (ch != QLatin1Char('\\') || i + 1 >= text.size()) {
            out.append(ch);
            continue;
        }
        const QChar next = text[i + 1];
        if (next == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('r'))
            out.append(QLatin1Char('\r'));
        else if (next == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        else {
            // Not an escape: keep both characters.
            out.append(ch);
            out.append(next);
        }
        // Skips the second character of the pair, so an escaped backslash followed by "n" gives a
        // backslash and an "n", not a line feed.
        ++i;
    }
    return out;
}

}  // namespace

QString Localized(const QString& key, const QString& defaultText) {
    Catalog& c = TheCatalog();
    {
        // The inner scope releases the read lock before the write lock is requested;
        // QReadWriteLock cannot upgrade, and asking while still holding it would deadlock.
        QReadLocker read(&c.lock);
        if (c.tables.isEmpty()) return defaultText;
        if (c.resolved) {
            if (c.current.isEmpty()) return defaultText;
            // The inner table is implicitly shared, so taking it by value copies no entries.
            return c.tables.value(c.current).value(key, defaultText);
        }
    }
    QWriteLocker write(&c.lock);
    // Checked again because another thread may have resolved the language between the two locks.
    if (!c.resolved) {
        c.current = Resolve(c);
        c.resolved = true;
    }
    if (c.current.isEmpty()) return defaultText;
    return c.tables.value(c.current).value(key, defaultText);
}

QString Localized(const char* key, const char* defaultText) {
    return Localized(QString::fromLatin1(key), QString::fromUtf8(defaultText));
}

// A key outside the built-in table can still be translated; its fallback is the empty text.
QString Localized(const QString& key) { return Localized(key, DefaultText(key)); }

QString DefaultText(const QString& key) { return Defaults().defaults.value(key); }

bool HasKey(const QString& key) { return Defaults().defaults.contains(key); }

QStringList Keys() { return Defaults().keys; }

QHash<QString, QString> ParseTranslation(const QByteArray& bytes, QList<int>* badLines) {
    QHash<QString, QString> entries;
    // Invalid UTF-8 decodes to the replacement character, which the loop below uses to reject only
    // the damaged lines.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    // A byte order mark left in place would become part of the first key.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // LF, CR and CRLF all end a line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Must follow the CRLF replacement, or each CRLF would count as two lines and shift the
    // reported numbers.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only a '#' in the first column starts a comment; after a blank it is read as part of a
        // key.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString key = tab < 0 ? QString() : line.left(tab).trimmed();
        // The key is empty when the tab is missing or nothing but blanks precedes it.
        if (key.isEmpty() || key.contains(QChar::ReplacementCharacter) || line.contains(QChar::ReplacementCharacter)) {
            if (badLines) badLines->append(int(i + 1));
            continue;
        }
        // For "Constantes.FileCopy<TAB> copie" the tab is at index 19 and the text is " copie",
        // blank kept. A repeated key keeps its last text, and nothing after the tab stores an
        // empty text, which lookups return instead of the default.
        entries.insert(key, Unescape(QStringView(line).mid(tab + 1)));
    }
    return entries;
}

// Replaces the language's whole table without merging. An empty table still counts as loaded, so
// its language can be chosen while every lookup gives the default.
void SetTranslation(const QString& language, const QHash<QString, QString>& entries) {
    Catalog& c = TheCatalog();
    QWriteLocker write(&c.lock);
    c.tables.insert(NormalizeLanguage(language), entries);
    Invalidate(c);
}

namespace {

// Reads and installs one file. `opened` tells whether the file could be read.
bool LoadOneFile(const QString& language, const QString& path, QString* error, bool* opened) {
    *opened = false;
    const QString lang = NormalizeLanguage(language);
    if (lang.isEmpty()) {
        if (error) *error = QStringLiteral("no language given for the translation file %1").arg(path);
        return false;
    }
    QByteArray bytes;
    QString why;
    // A failed read returns before anything is installed, so an earlier table for the language
    // stays in use.
    if (!framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, &why)) {
        if (error) *error = QStringLiteral("cannot read the translation file %1: %2").arg(path, why);
        return false;
    }
    *opened = true;
    QList<int> bad;
    const QHash<QString, QString> entries = ParseTranslation(bytes, &bad);
    // Takes the write lock itself, so no caller may already hold it.
    SetTranslation(lang, entries);
    if (bad.isEmpty()) return true;
    if (error) {
        QStringList numbers;
        for (int n : bad) numbers.append(QString::number(n));
        *error = QStringLiteral("translation file %1: malformed line(s) %2 skipped")
                     .arg(path, numbers.join(QLatin1String(", ")));
    }
    return false;
}

}  // namespace

bool LoadTranslationFile(const QString& language, const QString& path, QString* error) {
    bool opened = false;
    return LoadOneFile(language, path, error, &opened);
}

int LoadTranslationFolder(const QString& folder, QString* error) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    int loaded = 0;
    QStringList problems;
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.strings")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        // Keeps all but the last suffix: "pt-BR.strings" gives "pt-BR". Names that normalize alike
        // replace one another in file order, yet each is counted.
        const QString language = info.completeBaseName();
        QString problem;
        bool opened = false;
        if (!LoadOneFile(language, info.absoluteFilePath(), &problem, &opened)) problems.append(problem);
        // A file with malformed lines is counted here and also reported in `error`.
        if (opened) ++loaded;
    }
    // Overwrites `error` even without problems, leaving it empty; a missing folder returns earlier
    // and leaves it untouched.
    if (error) *error = problems.join(QLatin1Char('\n'));
    return loaded;
}

// The preferred languages survive, so translations loaded later are chosen by the same list.
void ClearTranslations() {
    Catalog& c = TheCatalog();
    QWriteLocker write(&c.lock);
    c.tables.clear();
    Invalidate(c);
}

void SetUserLanguages(const QStringList& languages) {
    Catalog& c = TheCatalog();
    QWriteLocker write(&c.lock);
    c.userLanguages.clear();
    for (const QString& l : languages) {
        const QString n = NormalizeLanguage(l);
        // Blank tags are dropped, so a list of nothing else acts like an empty one.
        if (!n.isEmpty()) c.userLanguages.append(n);
    }
    Invalidate(c);
}

QString CurrentLanguage() {
    Catalog& c = TheCatalog();
    // The write lock is taken at once because the call may have to store the choice.
    QWriteLocker write(&c.lock);
    if (!c.resolved) {
        c.current = Resolve(c);
        c.resolved = true;
    }
    return c.current;
}

}  // namespace texts
