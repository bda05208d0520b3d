// The lookup: the user's language, falling back to the built-in default, and
// the translation files.
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include "support/TestSupport.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Drives the text lookup through its whole path: a translation is set directly or read from a
// file, a list of preferred languages selects one, and a text is then fetched by function or by
// key. Translations and preferences are shared by the process and independent of each other, so
// either may be set first, but both are needed before a translated text appears. The fixture
// clears them around each test and supplies a temporary folder for the file tests.
class LocalizedTest : public ::testing::Test {
protected:
    void SetUp() override {
        texts::ClearTranslations();
        texts::SetUserLanguages({});
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to
        // write files without a folder.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        texts::ClearTranslations();
        texts::SetUserLanguages({});
    }
    // Writes the bytes unchanged and returns the full path. A failed write is recorded but the
    // path is still returned, since an ASSERT can only be used in a function that returns void.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }
    // The framework creates a new fixture object for each test, so each gets its own empty folder,
    // removed with its contents afterwards. The folder test counts files and relies on finding
    // only its own.
    QTemporaryDir dir;
};

// Translates just two texts on purpose, so that others, such as TextOpen, can show the fallback
// while French is active.
QHash<QString, QString> French() {
    return {{QStringLiteral("Constantes.TextQuit"), QStringLiteral("Quitter")},
            {QStringLiteral("Constantes.none"), QStringLiteral("<aucun>")}};
}

TEST_F(LocalizedTest, NoTranslationGivesTheDefault) {
    texts::SetUserLanguages({QStringLiteral("fr-FR")});
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quit"));
    // A default passed by the caller takes precedence over the built-in one: the key is known and
    // its text is "Quit", yet "anything" comes back.
    EXPECT_EQ(texts::Localized(QStringLiteral("Constantes.TextQuit"), QStringLiteral("anything")), QStringLiteral("anything"));
    // Reports the translation in use, not the language asked for, so it is empty although fr-FR
    // was requested.
    EXPECT_TRUE(texts::CurrentLanguage().isEmpty());
}

// French is loaded and selected first, so the empty answers come from the key being unknown and
// not from a missing translation.
TEST_F(LocalizedTest, UnknownKeyWithoutDefaultIsEmpty) {
    texts::SetTranslation(QStringLiteral("fr"), French());
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_TRUE(texts::Localized(QStringLiteral("Constantes.NoSuchText")).isEmpty());
    EXPECT_TRUE(texts::DefaultText(QStringLiteral("Constantes.NoSuchText")).isEmpty());
}

// One preference list with the text and the language it should lead to. An empty expectedLanguage
// means that the built-in defaults are in use.
struct LanguageCase {
    // Ordered from most to least wanted; the order decides the result when several could match.
    QStringList preferred;
    const char* expectedQuit;
    const char* expectedLanguage;
};

TEST_F(LocalizedTest, ChoiceOfLanguage) {
    texts::SetTranslation(QStringLiteral("fr"), French());
    texts::SetTranslation(QStringLiteral("de"), {{QStringLiteral("Constantes.TextQuit"), QStringLiteral("Beenden")}});
    // Stored with an underscore and capitals but reported below as "pt-br", so language names are
    // brought to one form before they are compared or returned.
    texts::SetTranslation(QStringLiteral("pt_BR"), {{QStringLiteral("Constantes.TextQuit"), QStringLiteral("Sair")}});
    // A region gives way to its plain language but not to a sister region: fr-CA finds fr, while
    // pt-PT does not settle for pt-br. English ends the search even with no English translation
    // loaded, so en-US before fr gives "Quit" and not "Quitter".
    const LanguageCase cases[] = {
        {{QStringLiteral("fr")}, "Quitter", "fr"},
        {{QStringLiteral("fr-CA")}, "Quitter", "fr"},            // region falls back to the language
        {{QStringLiteral("fr_BE.UTF-8")}, "Quitter", "fr"},      // locale-style name
        {{QStringLiteral("DE")}, "Beenden", "de"},               // case does not matter
        {{QStringLiteral("pt-BR")}, "Sair", "pt-br"},
        {{QStringLiteral("pt-PT")}, "Quit", ""},                 // "pt" itself is not loaded
        {{QStringLiteral("it"), QStringLiteral("de")}, "Beenden", "de"},  // first language with a translation
        {{QStringLiteral("en-US"), QStringLiteral("fr")}, "Quit", ""},    // English first: the defaults
        {{QStringLiteral("ja")}, "Quit", ""},
    };
    for (const auto& c : cases) {
        // Each pass replaces the preferences only; the three translations stay loaded for all
        // rows.
        texts::SetUserLanguages(c.preferred);
        EXPECT_EQ(Constantes::TextQuit(), QString::fromUtf8(c.expectedQuit)) << c.preferred.join(',').toStdString();
        EXPECT_EQ(texts::CurrentLanguage(), QString::fromUtf8(c.expectedLanguage)) << c.preferred.join(',').toStdString();
    }
}

// The language is chosen once for all texts and not per text, which keeps one screen from mixing
// several translations.
TEST_F(LocalizedTest, MissingEntryOfTheChosenLanguageGivesTheDefault) {
    texts::SetTranslation(QStringLiteral("fr"), French());
    // German has the very entry that French lacks, so a search running on to the second language
    // would return "Öffnen" below.
    texts::SetTranslation(QStringLiteral("de"), {{QStringLiteral("Constantes.TextOpen"), QStringLiteral("Öffnen")}});
    texts::SetUserLanguages({QStringLiteral("fr"), QStringLiteral("de")});
    EXPECT_EQ(Constantes::none(), QStringLiteral("<aucun>"));
    // Not taken from the second language: the user's language is French.
    EXPECT_EQ(Constantes::TextOpen(), QStringLiteral("Open"));
}

// Texts must not be cached by callers' functions: the same call gives a new answer after each
// change. The language is chosen before its translation exists, and takes effect once that is
// loaded.
TEST_F(LocalizedTest, ChangesTakeEffectAtTheNextCall) {
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_EQ(Constantes::none(), QStringLiteral("<none>"));
    texts::SetTranslation(QStringLiteral("fr"), French());
    EXPECT_EQ(Constantes::none(), QStringLiteral("<aucun>"));
    // Setting a language a second time overrides the entry given before.
    texts::SetTranslation(QStringLiteral("fr"), {{QStringLiteral("Constantes.none"), QStringLiteral("<rien>")}});
    EXPECT_EQ(Constantes::none(), QStringLiteral("<rien>"));
    // The preference for French remains, but with its translation gone the default returns.
    texts::ClearTranslations();
    EXPECT_EQ(Constantes::none(), QStringLiteral("<none>"));
}

// One translation body with the entries and the rejected lines it should give.
struct ParseCase {
    const char* name;
    QByteArray body;
    QHash<QString, QString> expected;
    // Line numbers counted from 1, empty when the whole body is accepted.
    QList<int> bad;
};

TEST_F(LocalizedTest, ParsesTranslationBodies) {
    const QString k1 = QStringLiteral("Constantes.FileCopy");
    const QString k2 = QStringLiteral("Constantes.TextQuit");
    // The first tab ends the key and later tabs belong to the text. In the escapes row, \t, \n, \r
    // and a doubled backslash are decoded, while the unknown \x keeps its backslash. Two literals
    // are split after a hex escape because the next letter, C or e, would otherwise be read as
    // another hex digit.
    const ParseCase cases[] = {
        {"LF", "Constantes.FileCopy\t copie\nConstantes.TextQuit\tQuitter\n", {{k1, QStringLiteral(" copie")}, {k2, QStringLiteral("Quitter")}}, {}},
        {"CRLF", "Constantes.FileCopy\t copie\r\nConstantes.TextQuit\tQuitter\r\n", {{k1, QStringLiteral(" copie")}, {k2, QStringLiteral("Quitter")}}, {}},
        {"CR", "Constantes.FileCopy\t copie\rConstantes.TextQuit\tQuitter", {{k1, QStringLiteral(" copie")}, {k2, QStringLiteral("Quitter")}}, {}},
        {"trailing blanks kept", "Constantes.FileCopy\tDossier :  \n", {{k1, QStringLiteral("Dossier :  ")}}, {}},
        {"comments and blank lines", "# header\n\n   \nConstantes.TextQuit\tQuitter\n", {{k2, QStringLiteral("Quitter")}}, {}},
        {"escapes", "Constantes.TextQuit\ta\\tb\\nc\\\\d\\re\\x\n",
         {{k2, QStringLiteral("a\tb\nc\\d\re\\x")}}, {}},
        {"empty text is a text", "Constantes.TextQuit\t\n", {{k2, QString()}}, {}},
        {"tab inside the text", "Constantes.TextQuit\tQuit\tnow\n", {{k2, QStringLiteral("Quit\tnow")}}, {}},
        {"byte order mark", "\xEF\xBB\xBF" "Constantes.TextQuit\tQuitter\n", {{k2, QStringLiteral("Quitter")}}, {}},
        {"UTF-8", "Constantes.TextQuit\tSchlie\xC3\x9F" "en\n", {{k2, QStringLiteral("Schließen")}}, {}},
        {"no tab", "Constantes.TextQuit Quitter\nConstantes.FileCopy\t copie\n", {{k1, QStringLiteral(" copie")}}, {1}},
        {"no key", "\tQuitter\nConstantes.TextQuit\tQuitter\n", {{k2, QStringLiteral("Quitter")}}, {1}},
        {"broken UTF-8 line", "Constantes.TextQuit\tQuit\xFF\nConstantes.FileCopy\t copie\n", {{k1, QStringLiteral(" copie")}}, {1}},
        {"last entry wins", "Constantes.TextQuit\tA\nConstantes.TextQuit\tB\n", {{k2, QStringLiteral("B")}}, {}},
    };
    for (const auto& c : cases) {
        // A fresh list for each row, so numbers from one body cannot show up in the next.
        QList<int> bad;
        EXPECT_EQ(texts::ParseTranslation(c.body, &bad), c.expected) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

TEST_F(LocalizedTest, LoadsATranslationFile) {
    const QString path = write(QStringLiteral("fr.strings"),
                               "# French\nConstantes.TextQuit\tQuitter\nConstantes.StaticFolderIs\tDossier : \n");
    QString error;
    // The language comes from the argument here, unlike in the folder test, where it is taken from
    // the file name.
    ASSERT_TRUE(texts::LoadTranslationFile(QStringLiteral("fr"), path, &error)) << error.toStdString();
    texts::SetUserLanguages({QStringLiteral("fr-FR")});
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quitter"));
    // The blank at the end of the line must survive loading, because a folder name is joined
    // directly to this text.
    EXPECT_EQ(Constantes::StaticFolderIs(), QStringLiteral("Dossier : "));
    EXPECT_EQ(Constantes::TextOpen(), QStringLiteral("Open"));
}

TEST_F(LocalizedTest, MalformedLinesAreReportedAndTheRestKept) {
    const QString path = write(QStringLiteral("fr.strings"), "Constantes.TextQuit\tQuitter\nnonsense\n\nalso bad\n");
    QString error;
    // False means that something was wrong, not that nothing was loaded; the check at the end
    // finds the good first line in use.
    EXPECT_FALSE(texts::LoadTranslationFile(QStringLiteral("fr"), path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("2, 4"))) << error.toStdString();
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quitter"));
}

TEST_F(LocalizedTest, UnreadableFileChangesNothing) {
    texts::SetTranslation(QStringLiteral("fr"), French());
    texts::SetUserLanguages({QStringLiteral("fr")});
    QString error;
    // A file that cannot be read leaves the translation already held for that language in place,
    // as the later "Quitter" shows.
    EXPECT_FALSE(texts::LoadTranslationFile(QStringLiteral("fr"), dir.filePath(QStringLiteral("absent.strings")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quitter"));
    EXPECT_FALSE(texts::LoadTranslationFile(QString(), dir.filePath(QStringLiteral("absent.strings")), &error));
}

TEST_F(LocalizedTest, LoadsAFolderOfLanguages) {
    write(QStringLiteral("fr.strings"), "Constantes.TextQuit\tQuitter\n");
    // The file name without its ending gives the language, so this one is stored for de-AT and is
    // found below when asked for as de_AT.
    write(QStringLiteral("de-AT.strings"), "Constantes.TextQuit\tBeenden\n");
    write(QStringLiteral("notes.txt"), "Constantes.TextQuit\tnot a translation\n");
    QString error;
    // The result counts the translations loaded. The .txt file is passed over by its ending and is
    // not reported as an error.
    EXPECT_EQ(texts::LoadTranslationFolder(dir.path(), &error), 2);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    texts::SetUserLanguages({QStringLiteral("de_AT")});
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Beenden"));
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quitter"));
    // A missing folder counts as zero translations.
    EXPECT_EQ(texts::LoadTranslationFolder(dir.filePath(QStringLiteral("missing")), &error), 0);
}

TEST_F(LocalizedTest, ATranslatedMarkerNoLongerEqualsTheStoredOne) {
    // A value stored under one language is a plain name under another.
    const QString stored = Constantes::none();
    texts::SetTranslation(QStringLiteral("fr"), French());
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_NE(stored, Constantes::none());
    // The default text does not follow the language, so it still equals the value stored earlier,
    // while the function now returns "<aucun>".
    EXPECT_EQ(texts::DefaultText(QStringLiteral("Constantes.none")), stored);
}

// The program's own folder of texts: an English desktop, or the C locale of a
// session without one, sees English captions where the built-in text is not.
TEST_F(LocalizedTest, TheShippedEnglishTextsReplaceTheDefaultsInOtherLanguages) {
    QString error;
    // The count is exact, so adding a second translation to the program's own folder means raising
    // it. The path is formed by joining two adjacent literals, which requires the macro to expand
    // to a string literal.
    ASSERT_EQ(texts::LoadTranslationFolder(QStringLiteral(QUILLARY_SOURCE_DIR "/resources/texts"), &error), 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // A plain function pointer is enough here, since the functions take no arguments and carry no
    // state.
    struct Case {
        QString (*text)();
        const char* english;
    };
    const Case cases[] = {
        {Constantes::CaptionSlideshow, "Slideshow"},
        {Constantes::Columns, "Number of columns"},
        {Constantes::StaticPutImagesInPHP, "Create a PHP page for the images"},
        {Constantes::TextSizeConst, "Size"},
    };
    // C and POSIX name no language but are treated as English. The folder stays loaded while each
    // pass replaces the preferences.
    for (const QStringList& languages : {QStringList{QStringLiteral("en-GB")}, QStringList{QStringLiteral("C")},
                                         QStringList{QStringLiteral("POSIX"), QStringLiteral("fr")}}) {
        texts::SetUserLanguages(languages);
        for (const Case& c : cases) EXPECT_EQ(c.text(), QString::fromUtf8(c.english)) << languages.join(',').toStdString();
        // Texts already English are left as they are.
        EXPECT_EQ(Constantes::TextQuit(), QStringLiteral("Quit"));
    }
    // A language with no translation still gets the texts as stored.
    texts::SetUserLanguages({QStringLiteral("ja")});
    // The English file is no general fallback: for Japanese the stored default is used, and for
    // this text that default is French.
    EXPECT_EQ(Constantes::Columns(), QStringLiteral("Nombre de colonnes"));
}

}  // namespace
