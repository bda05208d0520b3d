// The property-list file: choosing the file, head lines, failed loads,
// atomic saves and binary lists.
#include "plist/plistFile.h"

#include "HostileLists.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <plist/plist.h>
#include <sys/stat.h>

namespace {

// Builds the path of a reference file under plist/data. Tests compare saved lists with these files
// byte for byte, so a change in how a list is written shows up here even when its values stay the
// same.
QString Golden(const char* name) { return testsupport::testDataPath(QStringLiteral("plist/data/") + QLatin1String(name)); }

// A descriptions list holding `bytes`, written into `dir`; empty when it
// could not be written.
QString WrittenList(const QTemporaryDir& dir, const QByteArray& bytes) {
    // The name is fixed, so tests that list the folder after a save can expect exactly
    // "descriptions.plist". A failed write comes back as an empty path rather than an assertion,
    // because ASSERT_ macros work only in functions returning void; callers assert on the path.
    const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
    return testsupport::writeFile(path, bytes) ? path : QString();
}

// Hidden files are listed too, so that a temporary file left with a dot in front of its name would
// fail the comparison. Sorting by name gives the result a fixed order; subfolders are not listed.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The inode number tells a file that was rewritten in place (same number) from one that was
// replaced by another file. It is 0 when stat fails.
ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A missing file is an error of the load, yet the object stays usable: it has the default head and
// an empty root, and error being set does not keep Save from writing.
TEST(PlistFile, MissingFileGivesDefaultsAndSavesACompleteFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.plist"));
    plist file(path);
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.errorMessage, QFileInfo(path).absoluteFilePath() + QStringLiteral(" does not exist"));
    EXPECT_EQ(file.Headers(), plist::DefaultHeaders());
    EXPECT_EQ(file.root->count(), 0);
    EXPECT_EQ(file.root->name, QStringLiteral("root"));
    // The root must point back to the file that owns it; the tree reports its errors through that
    // file.
    EXPECT_EQ(file.root->rootClass(), &file);
    file.Save();
    EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(Golden("default_empty.plist")));
    // The folder holds the saved file alone, so a temporary file used on the way must be gone.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("new.plist")});
}

// Keys are compared exactly, as every reader of property lists compares
// them: "a.jpg" and "A.jpg" are two files of a folder, and two entries of
// its descriptions, XML or binary, read and saved. A list read with keys
// that ignore letter case (the preferences) takes them for one key, given
// twice: it holds what was given last, under the spelling given first.
TEST(PlistFile, KeysAreComparedExactlyUnlessTheListIgnoresLetterCase) {
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>a.jpg</key>\n\t<string>Sunset one</string>\n"
                           "\t<key>A.jpg</key>\n\t<string>Sunset TWO upper</string>\n"
                           "\t<key>Album</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<true/>\n\t</dict>\n"
                           "</dict>\n</plist>\n";
    // libplist turns the same XML into the binary form, so both rounds of the loop below start
    // from equal content and can share their expectations.
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    ASSERT_TRUE(node);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    ASSERT_TRUE(bytes);
    // The length is passed because binary lists contain zero bytes, at which a plain C string
    // would end. QByteArray copies the bytes, so libplist's buffer can be freed right after.
    const QByteArray binary(bytes, qsizetype(length));
    plist_to_bin_free(bytes);

    for (const QByteArray& form : {xml, binary}) {
        SCOPED_TRACE(form.startsWith("bplist") ? "binary" : "XML");
        QTemporaryDir dir;
        const QString path = WrittenList(dir, form);
        ASSERT_FALSE(path.isEmpty());
        {
            plist list(path);
            ASSERT_EQ(list.State(), plist::LoadState::Read) << list.LoadReport().toStdString();
            // The three entries are "a.jpg", "A.jpg" and "Album"; the dictionary counts as one,
            // whatever it holds.
            EXPECT_EQ(list.root->count(), 3);
            EXPECT_EQ(list.root->GetString(QStringLiteral("a.jpg")), QStringLiteral("Sunset one"));
            EXPECT_EQ(list.root->GetString(QStringLiteral("A.jpg")), QStringLiteral("Sunset TWO upper"));
            EXPECT_FALSE(list.root->FindChild(QStringLiteral("album")));
            // The two new keys differ only in the case of their first letter, so this checks the
            // setter as well as the reader: the second call must add an entry, not overwrite the
            // first.
            list.root->SetString(QStringLiteral("B.jpg"), QStringLiteral("Harbour"));
            list.root->SetString(QStringLiteral("b.jpg"), QStringLiteral("Boats"));
            list.Save();
            ASSERT_FALSE(list.error) << list.errorMessage.toStdString();
        }
        plist again(path);
        ASSERT_EQ(again.State(), plist::LoadState::Read) << again.LoadReport().toStdString();
        // Three entries read plus two added make five.
        EXPECT_EQ(again.root->count(), 5);
        for (const auto& [key, text] : {std::pair{"a.jpg", "Sunset one"}, std::pair{"A.jpg", "Sunset TWO upper"},
                                        std::pair{"B.jpg", "Harbour"}, std::pair{"b.jpg", "Boats"}})
            EXPECT_EQ(again.root->GetString(QString::fromLatin1(key)), QString::fromLatin1(text)) << key;

        // The save above left five entries in the file, so the original bytes are put back before
        // the same path is read with the other option.
        ASSERT_TRUE(testsupport::writeFile(path, form));
        plist::ReadOptions ignoring;
        ignoring.keysIgnoreCase = true;
        plist list(path, ignoring);
        ASSERT_EQ(list.State(), plist::LoadState::Read) << list.LoadReport().toStdString();
        // "a.jpg" and "A.jpg" fall together, which leaves that entry and "Album".
        EXPECT_EQ(list.root->count(), 2);
        EXPECT_EQ(list.root->types.Key(0), QStringLiteral("a.jpg"));
        EXPECT_EQ(list.root->GetString(QStringLiteral("A.JPG")), QStringLiteral("Sunset TWO upper"));
        ASSERT_TRUE(list.root->FindChild(QStringLiteral("album")));
        // The option must reach nested dictionaries too: the key is stored as "x" and asked for as
        // "X". The default is false, so a key that is not found fails the check.
        EXPECT_TRUE(list.root->FindChild(QStringLiteral("album"))->GetBoolean(QStringLiteral("X"), false));
    }
}

// A binary date of the year 1 (libplist writes its year without the zeros
// in front) is read as a date, and a save, binary like the list read,
// writes it back as it was; the years 999 and 2024 likewise.
TEST(PlistFile, BinaryDatesOfEveryYearAreReadAndSavedBack) {
    struct Case {
        // Binary lists store a date as seconds before or after the start of 2001. For example
        // 735868800 / 86400 is 8517 days: 8400 up to 2024-01-01 and 117 more up to 2024-04-27.
        // Earlier dates are negative: -63113904000 is 730485 days back, five spans of 400
        // Gregorian years.
        double seconds;  // from 2001-01-01
        const char* text;
    } cases[] = {{-63113904000.0, "0001-01-01T00:00:00Z"},
                 {-31620067200.0, "0999-01-01T00:00:00Z"},
                 {735868800.0, "2024-04-27T00:00:00Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plisttest::BinaryList binary;
        const int date = binary.Date(c.seconds);
        const int key = binary.String("taken");
        // The numbers returned by Date and String stand for the objects added, and Dict pairs them
        // as key and value. Bytes then lays out the list with that dictionary as its top.
        const QByteArray bytes = binary.Bytes(binary.Dict({{key, date}}));
        QTemporaryDir dir;
        const QString path = WrittenList(dir, bytes);
        ASSERT_FALSE(path.isEmpty());
        {
            plist list(path);
            ASSERT_EQ(list.State(), plist::LoadState::Read) << list.LoadReport().toStdString();
            // The type is checked apart from the text, since a date read as a plain string could
            // show the same text.
            EXPECT_EQ(list.root->GetType(QStringLiteral("taken")), QStringLiteral("date"));
            EXPECT_EQ(list.root->GetValue(QStringLiteral("taken")), QString::fromLatin1(c.text));
            // Another entry is added so that the date has to survive the save of a changed tree.
            list.root->SetString(QStringLiteral("a.jpg"), QStringLiteral("Sunset"));
            list.Save();
            ASSERT_FALSE(list.error) << list.errorMessage.toStdString();
        }
        EXPECT_TRUE(testsupport::readFile(path).startsWith("bplist"));
        plist again(path);
        ASSERT_EQ(again.State(), plist::LoadState::Read) << again.LoadReport().toStdString();
        EXPECT_EQ(again.root->GetValue(QStringLiteral("taken")), QString::fromLatin1(c.text));
        EXPECT_EQ(again.root->GetString(QStringLiteral("a.jpg")), QStringLiteral("Sunset"));
    }
}

// A list that a save would make larger than the reader reads (64 MB of
// XML, whether the file is XML or binary: a binary list holds each text
// once, however often it is named) is not written: the error names the
// file, which is left as it was.
TEST(PlistFile, ASaveThatWouldPassWhatTheReaderReadsLeavesTheFileAsItWas) {
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>a.jpg</key>\n\t<string>Sunset</string>\n</dict>\n</plist>\n";
    // The binary twin of the XML above, with the same single entry, so that both forms go through
    // the same steps.
    plisttest::BinaryList list;
    const int key = list.String("a.jpg"), text = list.String("Sunset");
    const QByteArray binary = list.Bytes(list.Dict({{key, text}}));
    // Each "&" is written "&amp;".
    const QString ampersands(7 << 20, u'&');
    for (const QByteArray& form : {xml, binary}) {
        SCOPED_TRACE(form.startsWith("bplist") ? "binary" : "XML");
        QTemporaryDir dir;
        const QString path = WrittenList(dir, form);
        ASSERT_FALSE(path.isEmpty());
        plist file(path);
        // The load must succeed first, so that the refusal below can come only from the size of
        // what would be saved.
        ASSERT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        // A long description, and the same under the new name a rename
        // gives the picture, beside it: 70 MB of XML.
        file.root->SetString(QStringLiteral("a.jpg"), ampersands);
        // 7 << 20 is 7340032 characters, and each takes five bytes as "&amp;", so one text is
        // 36700160 bytes. That alone stays below 64 MB (67108864); the second brings the total to
        // 73400320 and passes it. In a binary list the shared text would be stored once, so the
        // size of the binary file alone would not show this.
        file.root->SetString(QStringLiteral("pic00.jpg"), ampersands);
        file.Save();
        EXPECT_TRUE(file.error);
        EXPECT_TRUE(file.errorMessage.startsWith(QStringLiteral("\"") + path + QStringLiteral("\" is left as it was")))
            << file.errorMessage.toStdString();
        EXPECT_EQ(testsupport::readFile(path), form);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("descriptions.plist")});
    }
}

// With two paths, the second is read when the first does not exist, but a save goes to the first.
// The alternative serves as a source and is not changed.
TEST(PlistFile, AlternativeIsReadAndTheFirstFileIsWritten) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.plist"));
    const QString alternative = dir.filePath(QStringLiteral("alt.plist"));
    const QByteArray altBytes = testsupport::readFile(Golden("recovered.plist"));
    ASSERT_TRUE(testsupport::writeFile(alternative, altBytes));
    {
        plist file(first, alternative);
        EXPECT_FALSE(file.error);
        EXPECT_EQ(file.root->GetString(QStringLiteral("k")), QStringLiteral("v"));
        file.Save();
    }
    // Nothing was changed between load and save, so the new file must equal the alternative byte
    // for byte, head lines included.
    EXPECT_EQ(testsupport::readFile(first), altBytes);
    EXPECT_EQ(testsupport::readFile(alternative), altBytes);

    // When both are missing, the message names the alternative, not the first path.
    plist neither(dir.filePath(QStringLiteral("a.plist")), dir.filePath(QStringLiteral("b.plist")));
    EXPECT_EQ(neither.errorMessage, dir.filePath(QStringLiteral("b.plist")) + QStringLiteral(" does not exist"));
}

// A file that is not a property list: the error is reported, the head is the
// default one, and the next save writes a valid file (not the old text again).
TEST(PlistFile, NotAPlistIsNotEchoedIntoTheNextSave) {
    // The inputs fail in different ways: plain text, a closing tag that does not match, an array
    // where the top dictionary belongs, the binary signature followed by text, and an empty file.
    // All must give the same message and the same default state.
    const char* broken[] = {
        "hello\nworld\n",
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n</dic>\n</plist>\n",
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array>\n<string>x</string>\n</array>\n</plist>\n",
        "bplist00 this is not really binary",
        "",
    };
    const QByteArray expected = testsupport::readFile(Golden("recovered.plist"));
    for (const char* bytes : broken) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.plist"));
        ASSERT_TRUE(testsupport::writeFile(path, QByteArray(bytes)));
        plist file(path);
        EXPECT_TRUE(file.error) << bytes;
        EXPECT_EQ(file.errorMessage, QStringLiteral("Not a plist file")) << bytes;
        EXPECT_EQ(file.Headers(), plist::DefaultHeaders());
        EXPECT_EQ(file.root->rootClass(), &file);
        EXPECT_EQ(testsupport::readFile(path), QByteArray(bytes)) << "loading changes nothing";

        file.root->SetString(QStringLiteral("k"), QStringLiteral("v"));
        // The expected bytes are XML, while one input starts with the binary signature. Setting
        // the flag for each input lets one reference file serve them all.
        file.isBinary = false;  // compare the XML form
        file.Save();
        // The second save must give the same bytes as the first, so saving may not add to the head
        // lines or the tree.
        file.Save();
        EXPECT_EQ(testsupport::readFile(path), expected) << bytes;
    }
}

// Every value entry of a tree as "path=value", nested keys joined by "/".
QStringList Entries(const plistDictPtr& top) {
    // Walks the tree with a list of dictionaries still to visit instead of recursion. Each is kept
    // with the path that leads to it: for "inner" the prefix is "inner/", so its entry x with
    // value 1 comes out as "inner/x=1".
    QStringList out;
    std::vector<std::pair<plistDictPtr, QString>> pending{{top, QString()}};
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the element and
        // emplace_back below may move the vector's storage.
        const auto [node, prefix] = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->count(); ++i) {
            const QString key = node->types.Key(i);
            // A key with a child is queued and gives no line of its own, so an empty dictionary
            // leaves no trace in the result.
            if (auto below = node->FindChild(key)) {
                pending.emplace_back(below, prefix + key + QLatin1Char('/'));
            } else {
                out << prefix + key + QLatin1Char('=') + node->values.Value(key);
            }
        }
    }
    // Nested dictionaries are visited after the entries beside them, so the order of the walk is
    // not that of the file. Sorting makes the result comparable; expected lists must be written in
    // sorted order.
    out.sort();
    return out;
}

// A list cut short keeps the entries before the cut, says so, and is never
// saved: a save would write away everything after the cut.
TEST(PlistFile, AListCutShortKeepsWhatWasReadAndIsNeverSaved) {
    // The numbers at the right count lines from 1 and match `kept` below: keeping 6 lines ends the
    // file after the string "first".
    const QList<QByteArray> lines = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",   // 1
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
        "<plist version=\"1.0\">",
        "<dict>",                                     // 4
        "\t<key>a</key>",
        "\t<string>first</string>",                   // 6
        "\t<key>inner</key>",
        "\t<dict>",                                   // 8
        "\t\t<key>x</key>",
        "\t\t<integer>1</integer>",                   // 10
        "\t\t<key>y</key>",
        "\t\t<integer>2</integer>",                   // 12
        "\t</dict>",
        "\t<key>b</key>",                             // 14
        "\t<string>second</string>",
        "</dict>",                                    // 16
        "</plist>",
    };
    // The entries read from the first `kept` lines.
    struct Case {
        // An entry counts once its value has been read. With 5 lines the key "a" has no value yet,
        // so nothing is expected; with 6 it is there. In the same way 9 lines end after the key
        // "x" and 10 add "inner/x=1". Fewer than 4 lines do not reach the top dictionary and are
        // tried separately below.
        int kept;
        QStringList entries;
    } cases[] = {
        {4, {}},
        {5, {}},
        {6, {"a=first"}},
        {7, {"a=first"}},
        {8, {"a=first"}},
        {9, {"a=first"}},
        {10, {"a=first", "inner/x=1"}},
        {11, {"a=first", "inner/x=1"}},
        {12, {"a=first", "inner/x=1", "inner/y=2"}},
        {13, {"a=first", "inner/x=1", "inner/y=2"}},
        {14, {"a=first", "inner/x=1", "inner/y=2"}},
        {15, {"a=first", "b=second", "inner/x=1", "inner/y=2"}},
        {16, {"a=first", "b=second", "inner/x=1", "inner/y=2"}},  // only "</plist>" is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        // The added line end places the cut between two lines, never inside a tag.
        const QByteArray bytes = QList<QByteArray>(lines.mid(0, c.kept)).join('\n') + '\n';
        QTemporaryDir dir;
        const QString path = WrittenList(dir, bytes);
        ASSERT_FALSE(path.isEmpty());
        plist file(path);
        EXPECT_EQ(file.State(), plist::LoadState::CutShort);
        EXPECT_TRUE(file.error);
        EXPECT_EQ(file.errorMessage, QFileInfo(path).absoluteFilePath() + QStringLiteral(" is incomplete"));
        EXPECT_EQ(Entries(file.root), c.entries);
        EXPECT_TRUE(file.LoadReport().contains(QStringLiteral("cut short"))) << file.LoadReport().toStdString();

        file.root->SetString(QStringLiteral("added"), QStringLiteral("later"));
        // The load had already set error. Clearing it shows two things: that Save sets it again by
        // itself, and that the refusal rests on how the load went, not on this flag, which callers
        // can change.
        file.error = false;
        file.Save();
        EXPECT_TRUE(file.error);
        // The refused save gives the load report as its reason, so the user learns that the file
        // was cut short.
        EXPECT_EQ(file.errorMessage, file.LoadReport());
        EXPECT_EQ(testsupport::readFile(path), bytes) << "nothing is written";
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("descriptions.plist")});
    }
    // Cut inside the head: not a list at all.
    for (int kept = 0; kept < 4; ++kept) {
        QTemporaryDir dir;
        const QString path = WrittenList(dir, QList<QByteArray>(lines.mid(0, kept)).join('\n'));
        ASSERT_FALSE(path.isEmpty());
        plist file(path);
        EXPECT_EQ(file.State(), plist::LoadState::Unreadable) << kept;
        EXPECT_EQ(file.errorMessage, QStringLiteral("Not a plist file")) << kept;
    }
    // The whole list, with CR line ends and trailing blanks, is complete.
    QTemporaryDir dir;
    // The complete list again, joined with CR alone and followed by empty lines and blanks.
    // Neither may be taken for a cut.
    const QString path = WrittenList(dir, lines.join('\r') + "\r\r  ");
    ASSERT_FALSE(path.isEmpty());
    plist file(path);
    EXPECT_EQ(file.State(), plist::LoadState::Read);
    EXPECT_FALSE(file.error) << file.errorMessage.toStdString();
    EXPECT_EQ(Entries(file.root), (QStringList{"a=first", "b=second", "inner/x=1", "inner/y=2"}));
    EXPECT_TRUE(file.LoadReport().isEmpty());
}

// Errors found while the tree is changed are recorded in the file that owns the tree, so callers
// can check one place for load, edit and save.
TEST(PlistFile, RecordedErrorsOfTheTreeLandInTheFile) {
    QTemporaryDir dir;
    plist file(dir.filePath(QStringLiteral("x.plist")));
    file.root->SetInteger(QStringLiteral("n"), 1);
    // Loading the missing file had set error, so this expects the successful SetInteger to have
    // cleared it.
    EXPECT_FALSE(file.error);
    // "n" already holds an integer, and a setter of another type must report that rather than
    // change the type. The message is compared as it is spelled.
    file.root->SetBoolean(QStringLiteral("n"), true);
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.errorMessage, QStringLiteral("Type Mismatch: n is a integer"));

    QStringList shown;
    // The handler is set through a static call and so outlives this file object. It refers to the
    // local list `shown`, and must be removed before the test ends or a later message would reach
    // a list that no longer exists.
    plist::SetDebugHandler([&](const QString& m) { shown << m; });
    file.debug = true;
    // child gives a dictionary for the new key "d", so appending to it as to an array is the error
    // expected here. Exactly one message may arrive.
    file.root->child(QStringLiteral("d"))->AppendString(QStringLiteral("x"));
    plist::SetDebugHandler({});
    EXPECT_EQ(shown, QStringList{QStringLiteral("d is not an array")});
}

TEST(PlistFile, SaveThatCannotWriteKeepsEverything) {
    QTemporaryDir dir;
    // The folder is never created, and Save is not expected to create it.
    const QString path = dir.filePath(QStringLiteral("missing-folder/x.plist"));
    plist file(path);
    file.root->SetString(QStringLiteral("k"), QStringLiteral("v"));
    // The failed load has set error as well; clearing it makes sure that the flag checked below
    // comes from Save.
    file.error = false;
    file.Save();
    EXPECT_TRUE(file.error);
    // The message gives the system's reason.
    EXPECT_TRUE(file.errorMessage.startsWith(QStringLiteral("Could not open file for saving: ")))
        << file.errorMessage.toStdString();
    EXPECT_TRUE(file.errorMessage.contains(QStringLiteral("No such file or directory")))
        << file.errorMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));

    // A folder standing where the file should be is left as it is.
    const QString blocked = dir.filePath(QStringLiteral("blocked.plist"));
    // The folder stands under the very name to be saved and is not empty, so a save that cleared
    // the way first would destroy "inside".
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    plist other(blocked);
    other.Save();
    EXPECT_TRUE(other.errorMessage.startsWith(QStringLiteral("Could not open file for saving: ")))
        << other.errorMessage.toStdString();
    EXPECT_TRUE(other.errorMessage.contains(blocked)) << other.errorMessage.toStdString();
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
}

TEST(PlistFile, SaveReplacesTheFileByRenameAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, testsupport::readFile(Golden("recovered.plist"))));
    // The number is taken while the old file exists. A new file written beside it must have
    // another number, so a change proves a replacement, while writing in place would keep the
    // number.
    const ino_t before = Inode(path);
    plist file(path);
    file.root->SetString(QStringLiteral("k"), QStringLiteral("changed"));
    file.Save();
    EXPECT_FALSE(file.error);
    EXPECT_NE(Inode(path), before) << "a new file took the old one's place";
    // The temporary file must have become the list itself and not remain beside it.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("prefs.plist")});
    plist again(path);
    EXPECT_EQ(again.root->GetString(QStringLiteral("k")), QStringLiteral("changed"));
}

// A file that is not valid UTF-8 is still read without an error, and saving it unchanged must give
// the same bytes, not the text recoded.
TEST(PlistFile, BytesThatAreNotUtf8ComeBackUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.plist"));
    QByteArray bytes = testsupport::readFile(Golden("recovered.plist"));
    // The byte 8E can only continue a UTF-8 sequence, and here it follows a plain "f", so the
    // whole file fails as UTF-8.
    bytes.replace("<string>v</string>", "<string>caf\x8e</string>");  // a Mac Roman e acute
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    plist file(path);
    EXPECT_FALSE(file.error);
    file.Save();
    EXPECT_EQ(testsupport::readFile(path), bytes);
}

// A text set in such a file that one byte per character cannot hold is not
// turned into question marks: the list is then written as UTF-8.
TEST(PlistFile, NewTextBeyondOneByteInAFileThatWasNotUtf8IsKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.plist"));
    QByteArray bytes = testsupport::readFile(Golden("recovered.plist"));
    // E9 would start a three-byte UTF-8 sequence, but "<" follows, so the file is read one byte
    // per character and the byte becomes U+00E9.
    bytes.replace("<string>v</string>", "<string>caf\xe9</string>");
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    // The euro sign (U+20AC) and the two ideographs lie above U+00FF, so no encoding that maps a
    // byte straight to its code point can hold them.
    const QString added = QStringLiteral("5 \u20ac \u65e5\u672c");
    {
        plist file(path);
        ASSERT_FALSE(file.error);
        ASSERT_EQ(file.root->GetString(QStringLiteral("k")), QStringLiteral("caf\u00e9"));
        file.root->SetString(QStringLiteral("price"), added);
        file.Save();
        EXPECT_FALSE(file.error);
    }
    const QByteArray saved = testsupport::readFile(path);
    EXPECT_TRUE(saved.contains(QByteArray("<string>") + added.toUtf8() + "</string>"));
    // The old text must change with the new one, since a file has one encoding: U+00E9 goes from
    // the single byte E9 to the pair C3 A9. Leaving the old byte would make the file invalid
    // UTF-8.
    EXPECT_TRUE(saved.contains("<string>caf\xc3\xa9</string>"));
    plist again(path);
    EXPECT_EQ(again.root->GetString(QStringLiteral("k")), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(again.root->GetString(QStringLiteral("price")), added);
}

// Keys are escaped like values, so that what we write is a property list any
// reader accepts.
TEST(PlistFile, SavedListIsValidXmlForOtherReaders) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keys.plist"));
    {
        plist file(path);
        file.root->SetString(QStringLiteral("Tom & Jerry <1>.jpg"), QStringLiteral("cat & mouse"));
        // The nested dictionary has characters to escape in its own name and in the key inside it,
        // so the names of dictionaries are covered as well as those of plain values.
        file.root->child(QStringLiteral("a>b"))->SetBoolean(QStringLiteral("x<y"), true);
        file.Save();
    }
    const QByteArray saved = testsupport::readFile(path);
    EXPECT_TRUE(saved.contains("<key>Tom &amp; Jerry &lt;1&gt;.jpg</key>"));
    plist_t parsed = nullptr;
    // libplist reads the file independently of the class under test; a fault shared by our writer
    // and reader would not show if we only read the list back ourselves.
    plist_from_xml(saved.constData(), static_cast<uint32_t>(saved.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    char* value = nullptr;
    plist_get_string_val(plist_dict_get_item(parsed, "Tom & Jerry <1>.jpg"), &value);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "cat & mouse");
    // libplist allocates the string for the caller, and plist_free on the tree does not release
    // it. Items from plist_dict_get_item belong to the tree and are not freed singly.
    free(value);
    EXPECT_NE(plist_dict_get_item(plist_dict_get_item(parsed, "a>b"), "x<y"), nullptr);
    plist_free(parsed);

    plist again(path);
    EXPECT_EQ(again.root->GetString(QStringLiteral("Tom & Jerry <1>.jpg")), QStringLiteral("cat & mouse"));
}

// A value with line breaks comes back with CR between its lines; a CR in a
// value comes back exactly.
TEST(PlistFile, MultiLineValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.plist"));
    {
        plist file(path);
        file.root->SetString(QStringLiteral("cr"), QStringLiteral("one\rtwo"));
        // Besides the line break turning into CR, the tab that starts the second line is lost:
        // "one\n\tthree" is expected back as "one\rthree".
        file.root->SetString(QStringLiteral("lf"), QStringLiteral("one\n\tthree"));
        // A plain entry after the two long ones shows that the reader finds the next key again
        // after a value of several lines.
        file.root->SetString(QStringLiteral("after"), QStringLiteral("x"));
        file.Save();
    }
    plist again(path);
    EXPECT_EQ(again.root->GetString(QStringLiteral("cr")), QStringLiteral("one\rtwo"));
    EXPECT_EQ(again.root->GetString(QStringLiteral("lf")), QStringLiteral("one\rthree"));
    EXPECT_EQ(again.root->GetString(QStringLiteral("after")), QStringLiteral("x"));
    EXPECT_EQ(again.root->count(), 3);
}

// ---- Binary lists ---------------------------------------------------------------------

QByteArray MakeBinaryList() {
    // Makes a list with strings, an integer, a boolean, a real, data, an array and a dictionary
    // inside that array. Items added to a dictionary or array belong to it, so freeing the top
    // frees them all; the caller gets a copy of the bytes.
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "Title", plist_new_string("Caf\xc3\xa9 & <friends>"));
    plist_dict_set_item(top, "Count", plist_new_uint(42));
    plist_dict_set_item(top, "On", plist_new_bool(1));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("one"));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "x", plist_new_real(1.5));
    plist_array_append_item(list, inner);
    plist_dict_set_item(top, "List", list);
    plist_dict_set_item(top, "Blob", plist_new_data("ABCDEF", 6));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &bytes, &length);
    plist_free(top);
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

TEST(PlistFile, BinaryListIsReadAndWrittenBackInBinaryForm) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("binary.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, MakeBinaryList()));

    plist file(path);
    ASSERT_FALSE(file.error) << file.errorMessage.toStdString();
    EXPECT_TRUE(file.isBinary);
    EXPECT_EQ(file.org, QFileInfo(path).absoluteFilePath());
    // A binary file has no head lines of its own, yet Headers must end with the line that opens
    // the top dictionary, as for XML.
    EXPECT_EQ(file.Headers().last(), QStringLiteral("<dict>"));
    auto root = file.root;
    EXPECT_EQ(root->GetString(QStringLiteral("Title")), QStringLiteral("Caf\u00e9 & <friends>"));
    EXPECT_EQ(root->GetInteger(QStringLiteral("Count")), 42);
    EXPECT_TRUE(root->GetBoolean(QStringLiteral("On"), false));
    // Data is handed out as base64 text: the six bytes "ABCDEF" become "QUJD" for "ABC" and "REVG"
    // for "DEF".
    EXPECT_EQ(root->GetData(QStringLiteral("Blob")), QStringLiteral("QUJDREVG"));
    auto list = root->child(QStringLiteral("List"));
    // Values in an array are reached by their position written as a key, here "0"; a dictionary in
    // an array is reached with index, here at position 1.
    EXPECT_EQ(list->GetString(QStringLiteral("0")), QStringLiteral("one"));
    ASSERT_TRUE(list->index(1));
    EXPECT_DOUBLE_EQ(list->index(1)->GetDouble(QStringLiteral("x")), 1.5);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("binary.plist")}) << "no copy beside the file";

    root->SetInteger(QStringLiteral("Count"), 43);
    root->SetString(QStringLiteral("Added"), QStringLiteral("a < b"));
    // Given to libplist as character data: "]]>" ends such a section.
    root->SetString(QStringLiteral("Tom & Jerry <1>.jpg"), QStringLiteral("x ]]> y &amp; z"));
    file.Save(true);
    EXPECT_FALSE(file.error);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("binary.plist")});

    const QByteArray saved = testsupport::readFile(path);
    // The form is kept without being asked for: isBinary was set by the load and still holds at
    // the save.
    ASSERT_TRUE(saved.startsWith("bplist00"));
    plist_t back = nullptr;
    plist_from_bin(saved.constData(), static_cast<uint32_t>(saved.size()), &back);
    ASSERT_NE(back, nullptr);
    // Starting from 0 makes sure that a failed lookup cannot pass for the expected 43.
    uint64_t count = 0;
    plist_get_uint_val(plist_dict_get_item(back, "Count"), &count);
    EXPECT_EQ(count, 43u);
    char* added = nullptr;
    plist_get_string_val(plist_dict_get_item(back, "Added"), &added);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added, "a < b");
    free(added);
    char* title = nullptr;
    plist_get_string_val(plist_dict_get_item(back, "Title"), &title);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Caf\xc3\xa9 & <friends>");
    free(title);
    char* tom = nullptr;
    plist_get_string_val(plist_dict_get_item(back, "Tom & Jerry <1>.jpg"), &tom);
    ASSERT_NE(tom, nullptr);
    // "&amp;" was set as five literal characters and must come back so. Decoding it once too often
    // would give "&", and ending the character data at "]]>" would lose the rest.
    EXPECT_STREQ(tom, "x ]]> y &amp; z");
    free(tom);
    plist_free(back);
}

// A key of a binary list may hold a line break, as a file's name may: it is
// read and saved back whole, beside the text of two lines it names.
TEST(PlistFile, ABinaryKeyHoldingALineBreakIsReadAndSavedBack) {
    plisttest::BinaryList binary;
    const int key = binary.String("a\nb.jpg"), text = binary.String("first\nsecond");
    const int other = binary.String("c.jpg"), sunset = binary.String("Sunset");
    const QByteArray bytes = binary.Bytes(binary.Dict({{key, text}, {other, sunset}}));
    QTemporaryDir dir;
    const QString path = WrittenList(dir, bytes);
    ASSERT_FALSE(path.isEmpty());
    // The first round reads the bytes built above, the second what the first saved, so a key
    // damaged by saving would show in the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as written by another program" : "as saved");
        plist list(path);
        ASSERT_EQ(list.State(), plist::LoadState::Read) << list.LoadReport().toStdString();
        EXPECT_EQ(list.root->count(), 2);
        // The break is treated differently in the two places: the key keeps its LF, so that it
        // still matches the file's name, while the value comes back with CR.
        EXPECT_EQ(list.root->GetString(QStringLiteral("a\nb.jpg")), QStringLiteral("first\rsecond"));
        EXPECT_EQ(list.root->GetString(QStringLiteral("c.jpg")), QStringLiteral("Sunset"));
        list.Save();
        ASSERT_FALSE(list.error) << list.errorMessage.toStdString();
        EXPECT_TRUE(testsupport::readFile(path).startsWith("bplist"));
    }
}

// The binary counterpart of the XML array above: it parses well, but only a dictionary can become
// the root, so it is refused with the same message and the file is left alone.
TEST(PlistFile, BinaryListWhoseTopIsNotADictionary) {
    plist_t top = plist_new_array();
    plist_array_append_item(top, plist_new_string("x"));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &bytes, &length);
    plist_free(top);
    const QByteArray binary(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("array.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, binary));
    plist file(path);
    EXPECT_TRUE(file.error);
    EXPECT_EQ(file.errorMessage, QStringLiteral("Not a plist file"));
    EXPECT_EQ(testsupport::readFile(path), binary);
}

}  // namespace

#include "framework/AtomicFile.h"

namespace {

// A write that fails midway must leave the earlier list whole. A first save makes that list, and a
// second one is then made to fail.
TEST(PlistFile, SaveOnAFullDiskKeepsTheFileItReplaces) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
    {
        plist first(path);
        first.root->SetString(QStringLiteral("a.jpg"), QStringLiteral("kept"));
        first.Save();
        ASSERT_FALSE(first.error);
    }
    const QByteArray before = testsupport::readFile(path);
    plist file(path);
    file.root->SetString(QStringLiteral("a.jpg"), QStringLiteral("never written"));
    // The hook answers true for any path, so each atomic write fails while it is set. It is global
    // to the process and must be removed right after the save; an ASSERT_ in between could return
    // early and leave it set for later tests.
    framework::SetAtomicWriteFaultForTesting([](const QString&) { return true; });
    file.Save();
    framework::SetAtomicWriteFaultForTesting({});
    EXPECT_TRUE(file.error);
    EXPECT_EQ(testsupport::readFile(path), before);
    // The failed attempt must also clean up after itself: no half-written temporary file may stay
    // in the folder.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("descriptions.plist")});
}

}  // namespace
