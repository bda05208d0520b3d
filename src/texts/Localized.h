#pragma once
// Lookup of the localized interface texts.
//
// Every translatable text has a key ("Constantes.ErreurNil", or a job class's
// notice text such as "MakeAllHTML.EventTitle") and a built-in English
// default. A lookup returns the translation of the key for the user's
// language, or the default when that language has none. The Constantes
// functions (Constantes.h) are one-line wrappers of this lookup.
//
// Translations are plain UTF-8 files, one per language, named after the
// language ("fr.strings", "de.strings", "pt-BR.strings"):
//
//     # comment lines begin with '#'; empty lines are skipped
//     Constantes.TextQuit<TAB>Quitter
//     Constantes.FileCopy<TAB> copie
//
// Each entry is the key, one tab, and the text up to the end of the line,
// taken exactly as it stands (leading and trailing blanks included). In the
// text, "\t", "\n", "\r" and "\\" stand for a tab, a line feed, a carriage
// return and a backslash. Lines may end in LF, CR or CRLF.
//
// The user's language is the first of the preferred languages (the system's,
// or those set with SetUserLanguages) that has a translation loaded, unless
// English (the language of the defaults) comes first; a language with a
// region ("fr-CA") also finds the plain language's file ("fr").
//
// All functions may be called from any thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace texts {

// The translation of `key` for the user's language, or `defaultText`.
QString Localized(const QString& key, const QString& defaultText);
// The same for a key and a default written in the code: the key in ASCII,
// the default in UTF-8.
QString Localized(const char* key, const char* defaultText);

// The same with the built-in default of the table (the empty text for a key
// the table does not hold). Job classes use it for their notice texts:
//     static QString EventTitle() { return texts::Localized(QStringLiteral("MakeMini.EventTitle")); }
QString Localized(const QString& key);

// The built-in default of a key of the table; the empty text when unknown.
QString DefaultText(const QString& key);
// Whether the table holds the key (case matters: keys keep the names' case).
bool HasKey(const QString& key);
// Every key of the table: the Constantes texts, then the job notice texts.
QStringList Keys();

// Loads one language's translation file, replacing what was loaded for that
// language before. Well-formed entries are kept even when some lines are
// malformed; the answer is false and `error` says which lines (or why the
// file could not be read) when anything was wrong.
bool LoadTranslationFile(const QString& language, const QString& path, QString* error = nullptr);
// Loads every "<language>.strings" file of a folder; returns how many
// languages were loaded. A missing folder loads nothing.
int LoadTranslationFolder(const QString& folder, QString* error = nullptr);
// Installs a translation table directly (tests, or translations built in code).
void SetTranslation(const QString& language, const QHash<QString, QString>& entries);
// Forgets every loaded translation.
void ClearTranslations();

// The preferred languages, most wanted first ("fr-CA", "fr", "en"). An empty
// list goes back to the system's preferred languages.
void SetUserLanguages(const QStringList& languages);
// The language whose translations are used now; empty when the defaults are.
QString CurrentLanguage();

// Reads the body of a translation file; exposed for the tests. Returns the
// entries; `badLines` receives the 1-based numbers of malformed lines.
QHash<QString, QString> ParseTranslation(const QByteArray& bytes, QList<int>* badLines = nullptr);

}  // namespace texts
