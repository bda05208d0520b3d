// What the readers refuse and how deep trees are handled: nesting beyond the
// cap, binary lists that expand beyond any sane size, and trees built deep
// by code, which are written, searched and freed without recursion.
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
#include "plist/plistXmlReader.h"

#include "HostileLists.h"
#include "PlistTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <pthread.h>
#include <unistd.h>
#include <functional>

namespace {

using plisttest::BinaryList;

// Runs `work` on a thread whose stack holds 256 KB: code that recursed once
// a level would overflow it within a few thousand levels.
void OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Counts the writer's lines and keeps the first few and the deepest one.
class Tally : public plistLineOutput {
public:
    void WriteLine(const QString& line) override {
        if (lines < 3) first << line;
        if (line.contains(QStringLiteral("deepest"))) deepest = line;
        ++lines;
    }
    qint64 lines = 0;
    QStringList first;
    QString deepest;
};

// ---- The reader's end ---------------------------------------------------------

TEST(PlistLimits, TheReaderSaysHowItEnded) {
    QStringList deep;
    for (int i = 0; i < plistDict::kMaxDepth; ++i) deep << QStringLiteral("<key>d</key>") << QStringLiteral("<dict>");
    QStringList justDeepEnough = deep.mid(2);  // 511 dictionaries inside the node: 512 levels
    justDeepEnough << QStringLiteral("<key>x</key>") << QStringLiteral("<true/>");
    for (int i = 0; i < plistDict::kMaxDepth; ++i) justDeepEnough << QStringLiteral("</dict>");

    struct Case {
        const char* label;
        QStringList body;
        plistDict::ReadEnd end;
    } cases[] = {
        {"closed", {"<key>a</key>", "<string>b</string>", "</dict>"}, plistDict::ReadEnd::Closed},
        {"empty", {"</dict>"}, plistDict::ReadEnd::Closed},
        {"cut after a value", {"<key>a</key>", "<string>b</string>"}, plistDict::ReadEnd::CutShort},
        {"cut inside a child",
         {"<key>a</key>", "<dict>", "<key>b</key>", "<string>c</string>", "</dict>"},
         plistDict::ReadEnd::CutShort},
        {"512 levels", justDeepEnough, plistDict::ReadEnd::Closed},
        {"513 levels", deep, plistDict::ReadEnd::TooDeep},
        {"an empty dictionary at level 513",
         deep.mid(2) << "<key>e</key>"
                     << "<dict/>",
         plistDict::ReadEnd::TooDeep},
    };
    for (const Case& c : cases) {
        auto node = plistDict::Create();
        plisttest::Lines in(c.body);
        EXPECT_EQ(node->Load(&in, QStringLiteral("root"), false, nullptr, nullptr, true), c.end) << c.label;
    }
}

// ---- Nesting in files -----------------------------------------------------------

TEST(PlistLimits, NestingBeyondTheCapIsALoadErrorAndNothingOfItStays) {
    struct Case {
        int levels;  // dictionaries inside the top one
        bool read;
    } cases[] = {{100, true}, {511, true}, {512, false}, {5000, false}, {40000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
        const QByteArray bytes = plisttest::NestedDictionaries(c.levels);
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        plist file(path);
        if (c.read) {
            EXPECT_EQ(file.State(), plist::LoadState::Read);
            EXPECT_EQ(file.root->GetString(QStringLiteral("b.jpg")), QStringLiteral("Bravo"));
            plistDictPtr node = file.root;
            for (int i = 0; i < c.levels && node; ++i) node = node->FindChild(QStringLiteral("d"));
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetString(QStringLiteral("deepest")), QStringLiteral("here"));
            continue;
        }
        EXPECT_EQ(file.State(), plist::LoadState::Unreadable);
        EXPECT_TRUE(file.error);
        EXPECT_EQ(file.errorMessage, QStringLiteral("Nested more than 512 levels deep"));
        EXPECT_TRUE(file.LoadReport().contains(QStringLiteral("Nested more than 512 levels deep")));
        EXPECT_TRUE(file.LoadReport().contains(path));
        // A fresh top node: neither the entries nor the nodes read before
        // the refusal stay in the tree.
        EXPECT_EQ(file.root->count(), 0);
        EXPECT_FALSE(file.root->FindChild(QStringLiteral("d")));
        EXPECT_EQ(file.root->child(QStringLiteral("d"))->count(), 0);
        EXPECT_EQ(file.root->rootClass(), &file);
        EXPECT_EQ(file.Headers(), plist::DefaultHeaders());
        EXPECT_EQ(testsupport::readFile(path), bytes) << "loading changes nothing";
    }
}

// ---- Trees built deep by code -------------------------------------------------------

TEST(PlistLimits, TreesBuiltDeepByCodeAreWrittenSearchedAndFreedWithoutRecursion) {
    constexpr int kLevels = 20000;
    QTemporaryDir dir;
    Tally written;
    bool found = false;
    QString foundKey;
    QString cloned;
    OnSmallStack([&] {
        plist file(dir.filePath(QStringLiteral("absent.plist")));
        plistDictPtr node = file.root;
        for (int i = 0; i < kLevels; ++i) node = node->child(QStringLiteral("d"));
        node->SetString(QStringLiteral("deepest"), QStringLiteral("here"));
        node.reset();
        file.root->Write(written, 0);
        found = file.Find(QStringLiteral("her"));
        foundKey = file.foundKey;
        file.ClearSearch(file.root.get());
        // A copy of the whole tree under another key, and both freed with the file.
        auto holder = plistDict::Create();
        file.root->Copy(QStringLiteral("d"), holder.get());
        plistDictPtr copy = holder->FindChild(QStringLiteral("d"));
        for (int i = 1; i < kLevels && copy; ++i) copy = copy->FindChild(QStringLiteral("d"));
        if (copy) cloned = copy->GetString(QStringLiteral("deepest"));
    });
    // Per level a key line, "<dict>" and "</dict>"; the deepest entry's two lines.
    EXPECT_EQ(written.lines, qint64(3) * kLevels + 2);
    EXPECT_EQ(written.first, (QStringList{"<key>d</key>", "<dict>", "\t<key>d</key>"}));
    EXPECT_EQ(written.deepest, QString(kLevels, u'\t') + QStringLiteral("<key>deepest</key>"));
    EXPECT_TRUE(found);
    EXPECT_EQ(foundKey, QStringLiteral("deepest"));
    EXPECT_EQ(cloned, QStringLiteral("here"));
}

// ---- Binary lists -----------------------------------------------------------------------

int Leaves(const plistDictPtr& top) {
    int count = 0;
    std::vector<plistDictPtr> pending{top};
    while (!pending.empty()) {
        const plistDictPtr node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->count(); ++i) {
            if (auto below = node->index(i)) {
                pending.push_back(below);
            } else if (node->GetString(QString::number(i)) == QStringLiteral("x")) {
                ++count;
            }
        }
    }
    return count;
}

TEST(PlistLimits, BinaryListsAreMeasuredBeforeTheyAreExpanded) {
    BinaryList cycle;
    const int key = cycle.String("k");
    const int loop = cycle.Array({});
    cycle.Replace(loop, {loop});
    const QByteArray cyclic = cycle.Bytes(cycle.Dict({{key, loop}}));
    auto withValue = [](const std::function<int(BinaryList&)>& value) {
        BinaryList list;
        const int k = list.String("k");
        return list.Bytes(list.Dict({{k, value(list)}}));
    };

    struct Case {
        const char* label;
        QByteArray bytes;
        const char* refusal;  // nullptr: read
        QString text = {};    // of "k", when it is a string
    } cases[] = {
        {"1024 strings named through 10 levels", plisttest::DoublingBinaryList(10), nullptr},
        {"2^40 strings named through 40 levels", plisttest::DoublingBinaryList(40),
         "Too large once converted (more than 64 MB of XML)"},
        {"511 arrays: 512 levels", plisttest::ChainedBinaryList(511), nullptr},
        {"512 arrays: 513 levels", plisttest::ChainedBinaryList(512), "Nested more than 512 levels deep"},
        {"an array inside itself", cyclic, "Not a plist file"},
        {"a UTF-16 text holding a NUL character",
         withValue([](BinaryList& l) { return l.Text16(QString::fromUtf8("a\0b", 3)); }),
         "A text holds a NUL character"},
        {"an ASCII text holding a NUL character",
         withValue([](BinaryList& l) { return l.String(QByteArray("a\0b", 3)); }), "A text holds a NUL character"},
        // Judged by the XML they hold: 14 MB, and 65 MB once each "&" is
        // written "&amp;".
        {"a text of 14 MB", withValue([](BinaryList& l) { return l.String(QByteArray(14 << 20, 'a')); }), nullptr,
         QString(14 << 20, u'a')},
        // Read without the characters no XML holds, as the writer writes it.
        {"a text holding a control character and U+FFFF",
         withValue([](BinaryList& l) { return l.Text16(QStringLiteral("Sun\x01set \uFFFF\u00e9t\u00e9")); }), nullptr,
         QStringLiteral("Sunset \u00e9t\u00e9")},
        {"a text of 13 MB of \"&\"", withValue([](BinaryList& l) { return l.String(QByteArray(13 << 20, '&')); }),
         "Too large once converted (more than 64 MB of XML)"},
        {"a date after the year 9999",
         withValue([](BinaryList& l) { return l.Date(254000000000.0); }),
         "A date before the year 1 or after 9999, which no XML list can hold"},
        {"a date of 10^300 seconds", withValue([](BinaryList& l) { return l.Date(1e300); }),
         "A date before the year 1 or after 9999, which no XML list can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        plist file(path);
        EXPECT_TRUE(file.isBinary);
        if (c.refusal) {
            EXPECT_EQ(file.State(), plist::LoadState::Unreadable);
            EXPECT_EQ(file.errorMessage, QString::fromLatin1(c.refusal));
            EXPECT_EQ(file.root->count(), 0);
            EXPECT_EQ(testsupport::readFile(path), c.bytes) << "loading changes nothing";
            continue;
        }
        ASSERT_EQ(file.State(), plist::LoadState::Read) << file.errorMessage.toStdString();
        if (!c.text.isNull()) {
            EXPECT_EQ(file.root->GetString(QStringLiteral("k")), c.text);
            continue;
        }
        ASSERT_TRUE(file.root->FindChild(QStringLiteral("k")));
        if (c.bytes == plisttest::DoublingBinaryList(10)) {
            EXPECT_EQ(Leaves(file.root->FindChild(QStringLiteral("k"))), 1024);
        } else {
            plistDictPtr node = file.root->FindChild(QStringLiteral("k"));
            for (int i = 1; i < 511 && node; ++i) node = node->index(0);
            ASSERT_TRUE(node);
            EXPECT_EQ(node->count(), 0) << "the innermost array";
        }
    }
}

// Lists made to make the XML reader slow, or the text it reads far longer
// than the file, or to have it read another file, are refused before the
// XML reader takes them: not read, named with their line and what is wrong,
// and left as they are; the check of a list says the same.
TEST(PlistLimits, ListsThatWouldCostTheReaderDearlyAreRefusedBeforeItReadsThem) {
    using plisttest::ListWithDocumentType;
    const QByteArray kilo(400, 'k');
    struct Case {
        const char* label;
        QByteArray bytes;
        int line;
        const char* reason;
    } cases[] = {
        {"an entity of 4,000 characters referenced 2,000 times", plisttest::EntityReferences(4000, 2000), 6,
         "the references to the entity \"e\" expand the list to more than 1048576 characters"},
        {"an entity of ten references to one of 400 characters, referenced 2,000 times",
         ListWithDocumentType("<!ENTITY k \"" + kilo + "\"><!ENTITY e \"" + QByteArray("&k;").repeated(10) + "\">",
                              QByteArray("&e;").repeated(2000)),
         6, "the references to the entity \"e\" expand the list to more than 1048576 characters"},
        {"the references in an attribute",
         ListWithDocumentType("<!ENTITY e \"" + QByteArray(4000, 'a') + "\">", "Sunset",
                              "<plist version=\"" + QByteArray("&e;").repeated(2000) + "\">"),
         3, "the references to the entity \"e\" expand the list to more than 1048576 characters"},
        {"an entity that refers to itself through another",
         ListWithDocumentType("<!ENTITY e \"x&f;\"><!ENTITY f \"y&e;\">", "&e;"), 6,
         "the references to the entity \"e\" expand the list to more than 1048576 characters"},
        {"2,000 attributes on a string",
         plisttest::XmlHead() + "<key>a.jpg</key>\n" + plisttest::StartTagWithAttributes("string", 2000) +
             "Sunset</string>\n</dict>\n</plist>\n",
         6, "more attributes on <string> than a property list has"},
        {"four attributes on <plist>",
         ListWithDocumentType("", "Sunset", "<plist version=\"1.0\" xml:space=\"default\" xml:lang=\"en\" a=\"b\">"), 3,
         "more attributes on <plist> than a property list has"},
        {"an entity whose text is in a file", ListWithDocumentType("<!ENTITY x SYSTEM \"notes.txt\">", "Sun&x;set"),
         2, "the entity \"x\" names something outside the list"},
        {"an entity whose text is at an address",
         ListWithDocumentType("<!ENTITY x PUBLIC \"-//A//B//EN\" \"http://example.org/x\">", "Sunset"), 2,
         "the entity \"x\" names something outside the list"},
        {"a parameter entity that declares another",
         ListWithDocumentType("<!ENTITY % p \"<!ENTITY e 'Sunset'>\"> %p;", "&e;"), 2,
         "a parameter entity in the document type"},
        // Named at the declaration that goes past the most.
        {"attributes declared for every element",
         ListWithDocumentType("<!ATTLIST key a CDATA #IMPLIED b CDATA #IMPLIED>\n<!ATTLIST string c CDATA #REQUIRED "
                              "d CDATA \"x\">",
                              "Sunset"),
         3, "more attributes declared in the document type than a property list has"},
        {"a declared attribute whose default refers to an entity",
         ListWithDocumentType("<!ENTITY e \"aaaa\"><!ATTLIST string a CDATA \"&e;\">", "Sunset"), 2,
         "a reference in the default of an attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const plisttest::ListOnDisk list(c.bytes);
        ASSERT_TRUE(list.written);
        ASSERT_TRUE(testsupport::writeFile(list.dir.filePath(QStringLiteral("notes.txt")), "outside"));
        plist file(list.path);
        EXPECT_EQ(file.State(), plist::LoadState::Unreadable);
        EXPECT_EQ(file.root->count(), 0);
        const QString why = QStringLiteral("line %1: %2").arg(c.line).arg(QString::fromUtf8(c.reason));
        EXPECT_TRUE(file.LoadReport().contains(QStringLiteral("\"") + list.path + QStringLiteral("\" could not be read")))
            << file.LoadReport().toStdString();
        EXPECT_TRUE(file.LoadReport().contains(why)) << file.LoadReport().toStdString();
        EXPECT_EQ(plistFiles::CheckList(c.bytes), why);
        EXPECT_EQ(testsupport::readFile(list.path), c.bytes) << "loading changes nothing";
    }
}

// An entity's value is measured as the XML reader makes it: a character
// reference in it stands for its character, so that "&#38;e;" refers to
// "e" wherever the entity is used, and markup (an element, through an
// entity or spelled "&#60;") is no text of a list. Such lists are refused
// before the XML reader expands anything, in bounded memory, named with
// their line; so is one whose texts and attributes come to more than the
// bound some other way (an attribute's default given to every element),
// once the reader has handed that much over. The file is left as it was.
TEST(PlistLimits, EntitiesAreMeasuredAsTheXmlReaderExpandsThem) {
    using plisttest::ListWithDocumentType;
    const QString expands =
        QStringLiteral("the references to the entity \"a\" expand the list to more than 1048576 characters");
    const QString markup = QStringLiteral("the entity \"%1\" stands for markup, which no property list needs");
    QByteArray defaults = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ATTLIST string a CDATA \"" +
                          QByteArray(300000, 'x') + "\">]>\n<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; i < 8; ++i) defaults += "<key>k" + QByteArray::number(i) + "</key>\n<string>v</string>\n";
    defaults += "</dict>\n</plist>\n";
    struct Case {
        const char* label;
        QByteArray bytes;
        int line;
        QString reason;
    } cases[] = {
        {"2,000 references through a character reference", plisttest::EntityThroughCharacterReference(4000, 2000),
         6, expands},
        {"10,000 references through a character reference",
         plisttest::EntityThroughCharacterReference(4000, 10000), 6, expands},
        {"30,000 references through a character reference",
         plisttest::EntityThroughCharacterReference(4000, 30000), 6, expands},
        {"1,000 references to markup of 440 attributes", plisttest::MarkupEntityThroughCharacterReference(440, 1000),
         7, markup.arg("a")},
        {"16,000 references to markup of 440 attributes",
         plisttest::MarkupEntityThroughCharacterReference(440, 16000), 7, markup.arg("a")},
        {"64,000 references to markup of 440 attributes",
         plisttest::MarkupEntityThroughCharacterReference(440, 64000), 7, markup.arg("a")},
        {"an element in an entity", ListWithDocumentType("<!ENTITY e \"<string>x</string>\">", "&e;"), 6,
         markup.arg("e")},
        {"an element spelled with character references",
         ListWithDocumentType("<!ENTITY e \"&#60;string>x&#x3C;/string>\">", "&e;"), 6, markup.arg("e")},
        {"a comment in an entity of an entity",
         ListWithDocumentType("<!ENTITY c \"<!-- x -->\"><!ENTITY e \"a&c;b\">", "&e;"), 6, markup.arg("e")},
        // 300,000 characters given to each of eight strings: the fifth
        // passes four times the list's length.
        {"the default of an attribute given to every string", defaults, 14,
         QStringLiteral("the texts and attributes it holds come to more than %1 characters")
             .arg(plistFiles::MostExpansion(defaults.size()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const plisttest::ListOnDisk list(c.bytes);
        ASSERT_TRUE(list.written);
        const int refused = testsupport::inBoundedMemory([&] {
            plist file(list.path);
            return file.State() == plist::LoadState::Unreadable && file.root->count() == 0 ? 0 : 1;
        });
        EXPECT_EQ(refused, 0) << "1: read; -1: the reader threw or ended by a signal";
        if (refused != 0) continue;
        plist file(list.path);
        const QString why = QStringLiteral("line %1: %2").arg(c.line).arg(c.reason);
        EXPECT_TRUE(file.LoadReport().contains(QStringLiteral("\"") + list.path + QStringLiteral("\" could not be read")))
            << file.LoadReport().toStdString();
        EXPECT_TRUE(file.LoadReport().contains(why)) << file.LoadReport().toStdString();
        EXPECT_EQ(plistFiles::CheckList(c.bytes), why);
        EXPECT_EQ(testsupport::readFile(list.path), c.bytes) << "loading changes nothing";
    }
}

// Within those bounds a list reads whole: entities that expand it up to a
// megabyte of text, or four times its size, elements carrying the
// attributes XML lets them carry, and the attribute the document type of
// property lists declares.
TEST(PlistLimits, ListsWithinTheBoundsAreReadWhole) {
    using plisttest::ListWithDocumentType;
    const QByteArray filler = "<!-- " + QByteArray(400000, 'x') + " -->";
    struct Case {
        const char* label;
        QByteArray bytes;
        qsizetype length;  // of the text of "a.jpg"
    } cases[] = {
        {"an entity of 4,000 characters referenced 250 times", plisttest::EntityReferences(4000, 250), 1000000},
        {"four times a large list's length",
         ListWithDocumentType("<!ENTITY e \"" + QByteArray(4000, 'a') + "\">" + filler,
                              QByteArray("&e;").repeated(260)),
         1040000},
        {"an entity of entities", ListWithDocumentType("<!ENTITY k \"kk\"><!ENTITY e \"&k;&k;x\">", "&e;&e;"), 10},
        {"an entity named through a character reference",
         ListWithDocumentType("<!ENTITY k \"kk\"><!ENTITY e \"&#38;k;&#x26;k;&#38;#38;\">", "&e;&e;"), 10},
        {"an entity of 5,000 characters used once",
         ListWithDocumentType("<!ENTITY e \"" + QByteArray(5000, 'a') + "\">", "&e;"), 5000},
        {"xml:space on a string, three attributes on <plist>",
         ListWithDocumentType("", "Sunset", "<plist version=\"1.0\" xml:space=\"default\" xml:lang=\"en\">")
             .replace("<string>", "<string xml:space=\"preserve\">"),
         6},
        {"the attribute list of property lists",
         ListWithDocumentType("<!ATTLIST plist version CDATA \"1.0\">", "Sunset", "<plist>"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const plisttest::ListOnDisk list(c.bytes);
        ASSERT_TRUE(list.written);
        plist file(list.path);
        EXPECT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        EXPECT_EQ(file.root->GetString(QStringLiteral("a.jpg")).size(), c.length);
        EXPECT_EQ(plistFiles::CheckList(c.bytes), QString());
    }
}

// The list of an entity of 4,000 characters referenced 100,000 times is
// 0.3 MB; its text would be 400 million characters. Read in a child process
// whose address space is bounded, it is refused without taking the memory.
TEST(PlistLimits, AListOfManyReferencesIsRefusedWithinBoundedMemory) {
    const QByteArray references = plisttest::EntityReferences(4000, 100000);
    EXPECT_LT(references.size(), 400000);
    const plisttest::ListOnDisk list(references);
    ASSERT_TRUE(list.written);
    EXPECT_EQ(testsupport::inBoundedMemory([&] {
                  plist file(list.path);
                  return file.State() == plist::LoadState::Unreadable && file.root->count() == 0 ? 0 : 1;
              }),
              0)
        << "-1: the reader threw or ended by a signal";
}

// The crafted list is a few hundred bytes. Read in a child process whose
// address space is limited to half a gigabyte beyond what it holds already,
// so that converting it unchecked would end the child, not the test run.
TEST(PlistLimits, TheExpandingBinaryListIsRefusedWithinBoundedMemory) {
    const QByteArray bomb = plisttest::DoublingBinaryList(40);
    EXPECT_LT(bomb.size(), 256);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, bomb));
    EXPECT_FALSE(plistFiles::CheckBinaryExpansion(bomb).isEmpty());

    EXPECT_EQ(testsupport::inBoundedMemory([&] {
                  plist file(path);
                  return file.State() == plist::LoadState::Unreadable && file.root->count() == 0 ? 0 : 1;
              }),
              0)
        << "-1: the reader threw or ended by a signal";
}

}  // namespace
