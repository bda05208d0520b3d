// The table of named texts: every name exists, each function is wired to its
// own key, and the defaults that carry meaning are exactly as they must be.
#include "texts/Constantes.h"
#include "texts/ConstantesTable.h"
#include "texts/Localized.h"

#include "QStringPrinter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

namespace {

// Runs the table of named texts against lists kept in data files and against literals, with the
// library's translations and language choice as shared state. Both outlive a single test, so the
// fixture empties them on either side of each one. The tests then go from names, to the key each
// function asks for, to the exact wording. Functions are reached by name through one map expanded
// from the table's macros, and job notices, which have no place in that map, are fetched by their
// string keys.
class ConstantesTest : public ::testing::Test {
protected:
    // With no translation loaded there is nothing for a lookup to find, so the texts come out as
    // their built-in defaults. The tests of exact wording depend on this, since they call the
    // functions without choosing a language themselves.
    void SetUp() override {
        texts::ClearTranslations();
        texts::SetUserLanguages({});
    }
    // Runs even when an ASSERT has left the test body early, so a translation such as the "xx"
    // echo cannot reach the next test in the same process.
    void TearDown() override {
        texts::ClearTranslations();
        texts::SetUserLanguages({});
    }
};

// Reads one name per line from a data file, skipping blank lines and lines that start with #.
// Order and duplicates are kept, because a caller compares the list's size with the size of a set
// to find repeated names. An empty body gives an empty list.
QStringList NamesFromGolden(const QString& file = QStringLiteral("texts/data/names.txt")) {
    const QString body = QString::fromUtf8(testsupport::readFile(testsupport::testDataPath(file)));
    QStringList names;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        // Trimming comes before both checks. It takes off the carriage return that CRLF line ends
        // leave after the split, and it lets an indented # line count as a comment.
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#'))) names.append(name);
    }
    return names;
}

// Every Constantes function by name, built from the same table the library uses.
const QHash<QString, std::function<QString()>>& FunctionsByName() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The loops below call this function once for begin() and once for end(), which works
    // only because both calls give the same hash.
    static const QHash<QString, std::function<QString()>> functions = [] {
        QHash<QString, std::function<QString()>> f;
// The name is used twice, once as a string and once as a function address, so an entry cannot pair
// a name with another function: none gives the key "none" and &Constantes::none. The default text
// is not used here. Keys in this map lack the "Constantes." prefix, which callers add when they
// need the full key.
#define QP_TEST_FUNCTION(name, defaultText) f.insert(QStringLiteral(#name), &Constantes::name);
        // The named texts and the window texts are expanded with the same macro into one map, so
        // the tests that walk it cover both tables.
        QP_CONSTANTES_TEXTS(QP_TEST_FUNCTION)
        QP_WINDOW_TEXTS(QP_TEST_FUNCTION)
#undef QP_TEST_FUNCTION
        return f;
    }();
    return functions;
}

// Compares the two sides in both directions, so a text added to the table without its name in a
// data file fails just as a removed one does. Adding or removing a named text also means changing
// the count 333 here and in the test of the job notices.
TEST_F(ConstantesTest, TableHoldsExactlyTheNamedTexts) {
    const QStringList golden = NamesFromGolden();
    // An ASSERT, since with a wrong or unread list the comparisons below would only produce a long
    // run of misleading failures.
    ASSERT_EQ(golden.size(), 333);
    QSet<QString> goldenSet(golden.begin(), golden.end());
    // The list counts repeated names and the set does not. With one name written twice the list
    // could still hold 333 lines, but the set would hold 332.
    ASSERT_EQ(goldenSet.size(), 333) << "names are distinct";
    // Beside them, the texts of the program's own windows.
    const QStringList windows = NamesFromGolden(QStringLiteral("texts/data/window-names.txt"));
    // This must be checked before the two sets are united, as the union would silently merge a
    // name found in both files.
    for (const QString& name : windows) EXPECT_FALSE(goldenSet.contains(name)) << "twice: " << name.toStdString();
    // From here on the set holds the expected names of both tables, which is what the keys are
    // measured against.
    goldenSet.unite(QSet<QString>(windows.begin(), windows.end()));

    QSet<QString> tableNames;
    for (const QString& key : texts::Keys()) {
        // The prefix is 11 characters long with its dot, so "Constantes.none" becomes "none". Keys
        // with another prefix, such as "MakeMini.EventTitle", are left out here and counted in the
        // test of the job notices.
        if (key.startsWith(QLatin1String("Constantes."))) tableNames.insert(key.mid(11));
    }
    for (const QString& name : goldenSet) {
        EXPECT_TRUE(tableNames.contains(name)) << "missing: " << name.toStdString();
        // A key in the table is not enough: the name must also be callable through the map, or the
        // later loops over the map would pass it by unnoticed.
        EXPECT_TRUE(FunctionsByName().contains(name)) << "no function: " << name.toStdString();
    }
    // The opposite direction finds keys that no data file lists, which the loop above cannot see.
    for (const QString& name : tableNames)
        EXPECT_TRUE(goldenSet.contains(name)) << "unexpected: " << name.toStdString();
}

// Comparing a function with its default text would not reveal a wrong key when two texts happen to
// read the same. Distinct echoed answers do.
TEST_F(ConstantesTest, EachFunctionLooksUpItsOwnKey) {
    // A translation that answers every key with the key itself shows which key
    // each function asks for.
    QHash<QString, QString> echo;
    // The brackets mark an answer as coming from the translation. The key "Constantes.Oui" is
    // answered with "<Constantes.Oui>", which no default or bare key would match by chance.
    for (const QString& key : texts::Keys()) echo.insert(key, QStringLiteral("<") + key + QStringLiteral(">"));
    texts::SetTranslation(QStringLiteral("xx"), echo);
    // The language has to be the one the echo was stored under. Loading a translation does not
    // select it, and without this line the functions would return their defaults.
    texts::SetUserLanguages({QStringLiteral("xx")});
    for (auto it = FunctionsByName().begin(); it != FunctionsByName().end(); ++it) {
        // The first pair of parentheses after value fetches the stored function and the second
        // calls it. If Non asked for the key of Oui, the failure would show "<Constantes.Oui>"
        // where "<Constantes.Non>" was expected, naming both sides of the mix-up.
        EXPECT_EQ(it.value()(), QStringLiteral("<Constantes.") + it.key() + QStringLiteral(">"))
            << it.key().toStdString();
    }
}

// Two routes to the same text must agree: calling the function, and asking for the default by its
// full key. The exact wording is left to the tables of cases further down.
TEST_F(ConstantesTest, WithoutTranslationsEveryFunctionGivesItsDefault) {
    for (auto it = FunctionsByName().begin(); it != FunctionsByName().end(); ++it) {
        EXPECT_EQ(it.value()(), texts::DefaultText(QStringLiteral("Constantes.") + it.key())) << it.key().toStdString();
    }
    // An empty result is the right answer for this text, so emptiness alone does not mean that a
    // key is unknown. Its clockwise neighbour is checked as well, which would expose the two being
    // exchanged.
    EXPECT_TRUE(Constantes::HelpBevelRotateCounterClockwise().isEmpty());
    EXPECT_FALSE(Constantes::HelpBevelRotateClockwise().isEmpty());
}

// One row of the wording tables. Building a row only stores the function; the text is fetched
// later in the loop, under the language state in force at that moment.
struct DefaultCase {
    // Used only in the failure message, because a stored function cannot print which text it
    // stands for.
    const char* name;
    std::function<QString()> function;
    // Compared as a whole, so leading and trailing blanks count.
    QString expected;
};

// Pins wordings that other code may join, compare or display with special characters. A change
// that looks cosmetic, such as trimming " copy" or "Folder : ", alters the joined result and fails
// here.
TEST_F(ConstantesTest, DefaultsThatCarryMeaning) {
    // Characters outside ASCII are added by code point, so the expected text does not depend on
    // how the source is encoded and look-alikes stay apart. The rotation captions end in U+00BA,
    // the ordinal sign, while the help text uses U+00B0, the degree sign. The ellipsis U+2026 is
    // one character, not three dots.
    const DefaultCase cases[] = {
        // Data and joined texts.
        {"none", Constantes::none, QStringLiteral("<none>")},
        {"NoHistory", Constantes::NoHistory, QStringLiteral("No History")},
        {"LangOctet", Constantes::LangOctet, QStringLiteral("bytes")},
        {"TextCustomSettings", Constantes::TextCustomSettings, QStringLiteral("Custom")},
        {"TextDefaultSettings", Constantes::TextDefaultSettings, QStringLiteral("Default")},
        {"SlideShowHTML", Constantes::SlideShowHTML, QStringLiteral("Slideshow")},
        {"PrecedentHTML", Constantes::PrecedentHTML, QStringLiteral("Previous")},
        {"SuivantHTML", Constantes::SuivantHTML, QStringLiteral("Next")},
        {"Titre", Constantes::Titre, QStringLiteral("Page title")},
        {"TextUntitledDoc", Constantes::TextUntitledDoc, QStringLiteral("Untitled")},
        {"FileCopy", Constantes::FileCopy, QStringLiteral(" copy")},
        {"TextClose", Constantes::TextClose, QStringLiteral("Close")},
        {"TextSelectFolder", Constantes::TextSelectFolder, QStringLiteral("Select the folder for")},
        {"esse", Constantes::esse, QStringLiteral("s")},
        {"StaticFolderIs", Constantes::StaticFolderIs, QStringLiteral("Folder : ")},
        {"StaticMetaKeywordsRemarque", Constantes::StaticMetaKeywordsRemarque, QStringLiteral("Comma separated")},
        // Particular characters.
        {"CaptionRotate90", Constantes::CaptionRotate90, QStringLiteral("Rotate 90") + QChar(0x00BA)},
        {"CaptionRotate270", Constantes::CaptionRotate270, QStringLiteral("Rotate 270") + QChar(0x00BA)},
        {"HelpBevelRotateClockwise", Constantes::HelpBevelRotateClockwise,
         QStringLiteral("Rotate the current image 90") + QChar(0x00B0) +
             QStringLiteral(" clockwise (alt-click : counter-clockwise)")},
        {"TextSaveAs", Constantes::TextSaveAs, QStringLiteral("Save As") + QChar(0x2026)},
        {"StaticSettingsHTML", Constantes::StaticSettingsHTML, QStringLiteral("HTML") + QChar(0x2026)},
        {"TextPrevious", Constantes::TextPrevious, QStringLiteral("< Previous")},
        {"TextNext", Constantes::TextNext, QStringLiteral("Next >")},
        {"CaptionHorizontal", Constantes::CaptionHorizontal, QStringLiteral("Flip horizontally")},
        {"CaptionVertical", Constantes::CaptionVertical, QStringLiteral("Flip vertical")},
        // Defaults in other languages, kept as they are.
        {"CaptionSlideshow", Constantes::CaptionSlideshow,
         QStringLiteral("Pase de im") + QChar(0x00E1) + QStringLiteral("genes")},
        {"TextSizeConst", Constantes::TextSizeConst, QStringLiteral("Tama") + QChar(0x00F1) + QStringLiteral("o")},
        {"StaticPutImagesInPHP", Constantes::StaticPutImagesInPHP,
         QStringLiteral("Crear una p") + QChar(0x00E1) + QStringLiteral("gina PHP por las im") + QChar(0x00E1) +
             QStringLiteral("genes")},
        {"Columns", Constantes::Columns, QStringLiteral("Nombre de colonnes")},
        {"HelpBevelRotateCounterClockwise", Constantes::HelpBevelRotateCounterClockwise, QString()},
        {"StaticSupport", Constantes::StaticSupport,
         QStringLiteral("Put an icon \"Made with Quillary\" in each index")},
        // Menu texts.
        {"TextUndo", Constantes::TextUndo, QStringLiteral("Cancel")},
        {"TimedSlideshow", Constantes::TimedSlideshow, QStringLiteral("Automatic Slideshow")},
        {"TextFloatSettings", Constantes::TextFloatSettings, QStringLiteral("Document parameters")},
        {"MenuNoneOpen", Constantes::MenuNoneOpen, QStringLiteral("None")},
        {"AboutQuillary", Constantes::AboutQuillary, QStringLiteral("About Quillary Pro")},
        {"OpenRecent", Constantes::OpenRecent, QStringLiteral("Open recent")},
        {"FullHelpRotateCounterclockwise", Constantes::FullHelpRotateCounterclockwise,
         QStringLiteral("Alt R : Rotate counterclockwise")},
        {"TextStartup30", Constantes::TextStartup30, QStringLiteral("You're done!")},
        {"max", Constantes::max, QStringLiteral("max")},
        {"rename", Constantes::rename, QStringLiteral("Rename images")},
        {"filetype", Constantes::filetype, QStringLiteral("Mac Type")},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each differing text by its
    // name.
    for (const auto& c : cases) EXPECT_EQ(c.function(), c.expected) << c.name;
}

// Pins the messages and questions shown to the user. Some end in a blank or in " : " because a
// name or a version is to follow, as in "Do you want to save changes to ", and that ending is part
// of the text.
TEST_F(ConstantesTest, MessageTexts) {
    // Long messages are split into adjacent literals that the compiler joins without adding
    // anything, so the blank between two words has to stand inside one of the pieces.
    const DefaultCase cases[] = {
        {"ErreurType", Constantes::ErreurType, QStringLiteral("An error has occured")},
        {"ErreurOutOfBounds", Constantes::ErreurOutOfBounds,
         QStringLiteral(
             "One or more parameters seem to be incoherent, sorry but the document could not be recovered.")},
        {"ErreurAucunDossierSelectionne", Constantes::ErreurAucunDossierSelectionne,
         QStringLiteral("You can not save your document, no images folder has been selected.")},
        {"ErreurDiskWriteProtected", Constantes::ErreurDiskWriteProtected,
         QStringLiteral("The document could not be saved.  The destination disk could be full or write protected.")},
        {"ErreurUnableCreateFile", Constantes::ErreurUnableCreateFile,
         QStringLiteral("Impossible to create files at the specified location, the destination disk could be full or "
                        "write protected or some files already exist and are in use. Try to correct the problem and "
                        "try again.")},
        {"ErreurDiskDeleteProtected", Constantes::ErreurDiskDeleteProtected,
         QStringLiteral("Some files could not be deleted.  The destination folder/disk could be write protected.")},
        {"ErreurEmptyCopyright", Constantes::ErreurEmptyCopyright,
         QStringLiteral("To use this function, you need to type a copyright in the preferences dialog")},
        {"ErreurLongFileNames", Constantes::ErreurLongFileNames,
         QStringLiteral("The thumbnails could not be generated, their names would be too long. Try to rename the "
                        "images and retry.")},
        {"ErreurSameImagesThumbs", Constantes::ErreurSameImagesThumbs,
         QStringLiteral("Images and thumbnails can not have the same names and paths, please check your settings")},
        {"ErreurNoFile", Constantes::ErreurNoFile, QStringLiteral("The specified file does not exist!")},
        {"ErreurReadPrefs", Constantes::ErreurReadPrefs,
         QStringLiteral("A problem occured while reading the prefs file, trash it and try again.")},
        {"ErreurWritePrefs", Constantes::ErreurWritePrefs,
         QStringLiteral("An error occured while writing the prefs file, trash it and try again.")},
        {"Erreur68K", Constantes::Erreur68K,
         QStringLiteral("Your macintosh has a 68K processor. Quillary Pro doesn't run on your mac.")},
        {"TextUnableDelete", Constantes::TextUnableDelete,
         QStringLiteral("It was impossible to delete the selected file,  the trash probably contains a file with the "
                        "same name, empty the trash or delete the file in the finder.")},
        {"ErreurQuicktimeMessage", Constantes::ErreurQuicktimeMessage,
         QStringLiteral("Quicktime is not present on this machine or is returning an error, please make sure it is "
                        "correctly installed.")},
        {"ErreurQuicktimeExplanation", Constantes::ErreurQuicktimeExplanation,
         QStringLiteral("Quillary needs Quicktime to work correctly. The application will now quit!")},
        {"ErreurQuicktime", Constantes::ErreurQuicktime, QStringLiteral("Your Quicktime version is old.")},
        {"ErreurQuicktimeVersionExplanation", Constantes::ErreurQuicktimeVersionExplanation,
         QStringLiteral("The minimum version of Quicktime should be 7.0 and yours is : ")},
        {"savemessage", Constantes::savemessage, QStringLiteral("Your document is not saved")},
        {"StaticSaveModifiedImage", Constantes::StaticSaveModifiedImage,
         QStringLiteral("Do you want to save changes to ")},
        {"StaticSaveThisDoc", Constantes::StaticSaveThisDoc, QStringLiteral("Do you want to save the document ")},
        {"Oui", Constantes::Oui, QStringLiteral("Yes")},
        {"Non", Constantes::Non, QStringLiteral("No")},
        {"TextAttentionDisableBackup", Constantes::TextAttentionDisableBackup,
         QStringLiteral("You are about disabling the original images backup. Are you sure you want to do this ?")},
        {"TextSettingsFileAlreadyExist", Constantes::TextSettingsFileAlreadyExist,
         QStringLiteral("The settings template already exists, would you like to replace it?")},
        {"HelpOpenDocument", Constantes::HelpOpenDocument,
         QStringLiteral("Please select the Quillary document you wish to open")},
        {"HelpSaveDocument", Constantes::HelpSaveDocument,
         QStringLiteral("Please choose the name and location of the Quillary document you wish to save")},
        {"HelpSelectOrigin", Constantes::HelpSelectOrigin, QStringLiteral("Select a folder that contains images")},
        {"TextSelect", Constantes::TextSelect, QStringLiteral("Select")},
        {"TextNameSettings", Constantes::TextNameSettings, QStringLiteral("Type the desired settings template name")},
        {"TextUnreadable", Constantes::TextUnreadable, QStringLiteral("This file is corrupted")},
        {"EventTitle", Constantes::EventTitle, QStringLiteral("Open complete")},
        {"EventDescription", Constantes::EventDescription, QStringLiteral("The document has been read correctly")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.function(), c.expected) << c.name;

    // The nil-object text ends with the support address and a full stop.
    const QString nil = Constantes::ErreurNil();
    // Ends with the blank before the address, so that what remains after cutting it off starts
    // with the address itself.
    const QString start = QStringLiteral(
        "A null error has occurred, it is usually caused by one or more corrupted files or renamed files or folder. "
        "If the problem persists, please contact ");
    EXPECT_TRUE(nil.startsWith(start)) << nil.toStdString();
    // Cuts by length alone, so the remainder is meaningful only when the startsWith check above
    // held. That check does not stop the test, and after it fails the next three results say
    // little.
    const QString address = nil.mid(start.size());
    // These three checks describe the form of the remainder without repeating the address: a
    // single word with an @ sign in it and a full stop at the end. The address can change without
    // a change here.
    EXPECT_TRUE(address.endsWith(QLatin1Char('.')));
    EXPECT_TRUE(address.contains(QLatin1Char('@')));
    EXPECT_FALSE(address.contains(QLatin1Char(' ')));
}

// Texts that read well alone can still join badly. Each case builds a prompt from its parts and
// shows which blanks belong to the texts and which the joining code has to supply.
TEST_F(ConstantesTest, ComposedPrompts) {
    // The pictures-folder prompt joins the plural ending directly to the
    // default text, words and all; the backup-folder prompt has no ending.
    EXPECT_EQ(Constantes::TextSelectFolder() + Constantes::esse() + QLatin1Char(' ') + Constantes::TextPictsFolder(),
              QStringLiteral("Select the folder fors Pictures"));
    // Neither default brings a blank at this joint, so the joining code adds it. Leaving it out
    // would give "forBackup".
    EXPECT_EQ(Constantes::TextSelectFolder() + QLatin1Char(' ') + Constantes::TextBackupFolder(),
              QStringLiteral("Select the folder for Backup"));
    // The blank and both brackets come from the joining code, so neither text may carry its own.
    EXPECT_EQ(Constantes::StaticMetaKeywords() + QStringLiteral(" (") + Constantes::StaticMetaKeywordsRemarque() +
                  QLatin1Char(')'),
              QStringLiteral("Keywords (Comma separated)"));
    // Here the question ends in its own blank and needs none added before the document name, while
    // the blank before the question mark is supplied outside.
    EXPECT_EQ(Constantes::StaticSaveThisDoc() + Constantes::TextUntitledDoc() + QStringLiteral(" ?"),
              QStringLiteral("Do you want to save the document Untitled ?"));
    // The suffix starts with its blank, so it goes straight onto a name: "vacances" and " copy"
    // give "vacances copy".
    EXPECT_EQ(QStringLiteral("vacances") + Constantes::FileCopy(), QStringLiteral("vacances copy"));
}

// Notices are looked up by key and have no function in the map, so a row holds just two plain
// strings, both converted from UTF-8 in the loop.
struct JobCase {
    // The full key, made of the job's name, a dot and the notice part, without the "Constantes."
    // prefix.
    const char* key;
    const char* expected;
};

// Covers 24 notice texts: a title and a description for each of eleven jobs, plus a second pair
// for MakeAllHTML whose keys end in Resize. The same 24 enters the total at the end, so a new
// notice needs both a row and a new count.
TEST_F(ConstantesTest, JobNoticeTextsByKey) {
    const JobCase cases[] = {
        {"ReadOrigin.EventTitle", "Open complete"},
        {"ReadOrigin.EventDescription", "The folder has been read correctly"},
        {"MakeAllHTML.EventTitle", "All pages created"},
        {"MakeAllHTML.EventDescription", "All pages were created successfully"},
        {"MakeAllHTML.EventTitleResize", "Images resized"},
        {"MakeAllHTML.EventDescriptionResize", "The images were resized successfully"},
        {"MakeMini.EventTitle", "Thumbs were created"},
        {"MakeMini.EventDescription", "The thumbs were created successfully."},
        {"ResizeImages.EventTitle", "Images resized"},
        {"ResizeImages.EventDescription", "The images were resized successfully"},
        {"RestoreAllImages.EventTitle", "Originals restored"},
        {"RestoreAllImages.EventDescription", "All originals were restored successfully"},
        {"ChangeNameImages.EventTitle", "Images renamed"},
        {"ChangeNameImages.EventDescription", "The images were renamed successfully"},
        {"ModifyCreator.EventTitle", "Creators changed"},
        {"ModifyCreator.EventDescription", "The images creators' were changed successfully"},
        {"MakeMovie.EventTitle", "Movie created"},
        {"MakeMovie.EventDescription", "The movie was created successfully"},
        {"MakeIconsNew.EventTitle", "Icons created"},
        {"MakeIconsNew.EventDescription", "The icons were created successfully"},
        {"EraseIcons.EventTitle", "Icons cleared"},
        {"EraseIcons.EventDescription", "The icons were erased successfully"},
        {"MakeCopyright.EventTitle", "Copyrights inserted"},
        {"MakeCopyright.EventDescription", "The copyrights were successfully inserted into the images"},
    };
    for (const auto& c : cases) {
        // An unknown key yields an empty text, so this check tells a missing key apart from one
        // whose text is wrong.
        EXPECT_TRUE(texts::HasKey(QString::fromUtf8(c.key))) << c.key;
        EXPECT_EQ(texts::Localized(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
    }
    // The decoration copy jobs have no notice texts; keys keep their case.
    EXPECT_FALSE(texts::HasKey(QStringLiteral("CopyCdre.EventTitle")));
    // Keys must match letter for letter, unlike language names, where case is ignored.
    EXPECT_FALSE(texts::HasKey(QStringLiteral("makemini.eventtitle")));
    EXPECT_TRUE(texts::Localized(QStringLiteral("CopyCdre.EventTitle")).isEmpty());
    // The named texts, the texts of the program's own windows, the notices.
    const qsizetype windows = NamesFromGolden(QStringLiteral("texts/data/window-names.txt")).size();
    // The total closes the gap left by the prefix filter in the first test: a key of some further
    // kind would pass there but raise this number. With 10 window names, for example, the sum is
    // 333 + 10 + 24 = 367.
    EXPECT_EQ(texts::Keys().size(), 333 + windows + 24);
}

// Shows that texts fetched by key go through the same language choice as the functions do.
TEST_F(ConstantesTest, JobTextsFollowTheTranslation) {
    // Only the title is translated, so the two lookups below can show a translated and an
    // untranslated text under one language.
    texts::SetTranslation(QStringLiteral("fr"),
                          {{QStringLiteral("MakeMini.EventTitle"), QStringLiteral("Vignettes créées")}});
    texts::SetUserLanguages({QStringLiteral("fr")});
    EXPECT_EQ(texts::Localized(QStringLiteral("MakeMini.EventTitle")), QStringLiteral("Vignettes créées"));
    // An entry absent from the chosen translation falls back to its own default. The job is not
    // treated as a unit, so a notice can mix two languages.
    EXPECT_EQ(texts::Localized(QStringLiteral("MakeMini.EventDescription")),
              QStringLiteral("The thumbs were created successfully."));
}

}  // namespace
