// The strict reader of XML lists: every valid list is read, whatever the
// layout of its lines, into the tree the program's own layout gives; what is
// no list is refused with its line and what is wrong there; the file is left
// as it is; what the program writes back keeps its layout.
#include "framework/Thread.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
#include "plist/plistXmlReader.h"

#include "HostileLists.h"
#include "ListLayouts.h"
#include "PlistTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <utility>

namespace {

QString Golden(const char* name) { return testsupport::testDataPath(QStringLiteral("plist/data/") + QLatin1String(name)); }

// Every entry of a tree as "path type value", in the tree's own order, each
// container's entries after it, nested keys joined by "/".
void AddTree(const plistDict& node, const QString& prefix, QStringList& out) {
    for (int i = 0; i < node.count(); ++i) {
        const QString key = node.types.Key(i);
        out << prefix + key + QLatin1Char(' ') + node.types.Value(key) + QLatin1Char(' ') + node.values.Value(key);
        if (auto below = node.FindChild(key)) AddTree(*below, prefix + key + QLatin1Char('/'), out);
    }
}

QStringList Tree(const plistDictPtr& top) {
    QStringList out;
    AddTree(*top, QString(), out);
    return out;
}

// What follows the head: from the line "<dict>" on.
QByteArray Body(const QByteArray& bytes) { return bytes.mid(bytes.indexOf("\n<dict>\n")); }

const QStringList kDescriptions = {
    QStringLiteral("a.jpg string Sunset"),
    QStringLiteral("a.jpgcheck boolean true"),
    QStringLiteral("Tom & Jerry.jpg string Cat & mouse <1>"),
    QStringLiteral("b.jpg string "),
};

TEST(PlistXmlReader, EveryLayoutOfAValidListIsReadAndWrittenBackInTheProgramsLayout) {
    for (const plisttest::Layout& layout : plisttest::DescriptionsLayouts()) {
        SCOPED_TRACE(layout.label);
        const plisttest::ListOnDisk list(layout.bytes);
        ASSERT_TRUE(list.written);
        const QString& path = list.path;
        plist file(path);
        EXPECT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        EXPECT_FALSE(file.error) << file.errorMessage.toStdString();
        EXPECT_TRUE(file.LoadReport().isEmpty());
        EXPECT_EQ(Tree(file.root), kDescriptions);
        EXPECT_EQ(file.Headers().last(), QStringLiteral("<dict>"));
        EXPECT_EQ(testsupport::readFile(path), layout.bytes) << "loading changes nothing";

        // Saved, the list is the program's: its lines as the writer writes
        // them, under the file's own head, and a list any reader takes.
        file.Save();
        ASSERT_FALSE(file.error) << file.errorMessage.toStdString();
        const QByteArray saved = testsupport::readFile(path);
        EXPECT_EQ(Body(saved), Body(plisttest::DescriptionsAsWritten())) << saved.toStdString();
        EXPECT_EQ(plistFiles::CheckList(saved), QString()) << saved.toStdString();
        plist again(path);
        EXPECT_EQ(Tree(again.root), kDescriptions);
    }
}

// A list holding every kind of value and nesting, laid out in other ways
// than the program's, gives the same tree as the program's layout.
TEST(PlistXmlReader, EveryKindOfValueReadsTheSameInEveryLayout) {
    const QByteArray written = testsupport::readFile(Golden("every_type.plist"));
    QByteArray oneLine = written;
    oneLine.replace("\n", "").replace("\t", "");
    QByteArray spaced = written;
    spaced.replace("\t", "   ").replace("\n", "\r\n");
    QByteArray closedApart = written;
    closedApart.replace("<true/>", "<true>  </true>").replace("<dict/>", "<dict>\n</dict>").replace("<array/>",
                                                                                                   "<array></array>");
    QByteArray references = written;
    references.replace("<string>y</string>", "<string>&#121;</string>")
        .replace("<integer>-12</integer>", "<integer> -12 </integer>")
        .replace("QUJDREVG", "QUJD\n\t  REVG");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, written));
    const QStringList expected = Tree(plist(path).root);
    ASSERT_EQ(expected.size(), 20);
    ASSERT_TRUE(expected.contains(QStringLiteral("Lists/1/inner integer 1")));
    ASSERT_TRUE(expected.contains(QStringLiteral("Blob data QUJDREVG")));
    ASSERT_TRUE(expected.contains(QStringLiteral("R&D <x> string ")));

    const std::pair<const char*, QByteArray> layouts[] = {
        {"on one line", oneLine},
        {"spaces and CRLF", spaced},
        {"empty elements with a closing tag", closedApart},
        {"references, blanks around numbers, data over lines", references},
    };
    for (const auto& [label, bytes] : layouts) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        plist file(path);
        EXPECT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        EXPECT_EQ(Tree(file.root), expected);
        const plistDictPtr lists = file.root->FindChild(QStringLiteral("Lists"));
        ASSERT_TRUE(lists);
        EXPECT_EQ(lists->indexOf, 4) << "as the line reader counts";
    }
}

// What no reader of property lists takes is not read as one: the tree is
// empty (or, cut short, holds what came before the cut), the reason names
// the line and what is wrong there, and the file is left as it is.
TEST(PlistXmlReader, WhatIsNoListIsRefusedWithItsLineAndReason) {
    for (const plisttest::DamagedList& c : plisttest::DamagedDescriptions()) {
        SCOPED_TRACE(c.label);
        const plisttest::ListOnDisk list(c.bytes);
        ASSERT_TRUE(list.written);
        const QString& path = list.path;
        plist file(path);
        EXPECT_TRUE(file.error);
        const QString report = file.LoadReport();
        EXPECT_TRUE(report.contains(QStringLiteral("\"") + QFileInfo(path).absoluteFilePath() + QStringLiteral("\"")))
            << report.toStdString();
        if (c.cutShort) {
            EXPECT_EQ(file.State(), plist::LoadState::CutShort);
            EXPECT_TRUE(report.contains(QStringLiteral("cut short"))) << report.toStdString();
            EXPECT_EQ(file.root->GetString(QStringLiteral("a.jpg")), QStringLiteral("Sunset"));
        } else {
            EXPECT_EQ(file.State(), plist::LoadState::Unreadable);
            EXPECT_EQ(file.errorMessage, QStringLiteral("Not a plist file"));
            const QString why = QStringLiteral("line %1: ").arg(c.line);
            EXPECT_TRUE(report.contains(QStringLiteral("(Not a plist file: ") + why)) << report.toStdString();
            EXPECT_TRUE(report.contains(QString::fromUtf8(c.reason))) << report.toStdString();
            EXPECT_TRUE(report.endsWith(QStringLiteral("; it is left as it is."))) << report.toStdString();
            EXPECT_EQ(file.root->count(), 0);
            EXPECT_EQ(file.Headers(), plist::DefaultHeaders());
        }
        EXPECT_EQ(testsupport::readFile(path), c.bytes);
        EXPECT_FALSE(plistFiles::CheckList(c.bytes).isEmpty());
    }
}

// The keys of lists written by older versions of the program, and values
// written earlier still, hold a bare "&": it stands for itself. A "&" that
// starts a reference is left for the XML reader, and nothing outside keys
// and strings changes.
TEST(PlistXmlReader, ABareAmpersandInAKeyOrAStringStandsForItself) {
    const std::pair<const char*, const char*> cases[] = {
        {"<key>Tom & Jerry.jpg</key>", "<key>Tom &amp; Jerry.jpg</key>"},
        {"<key>a&b.jpg</key><string>R&D; x</string>", "<key>a&amp;b.jpg</key><string>R&amp;D; x</string>"},
        {"<key>&amp;&lt;&gt;&quot;&apos;&#38;&#x26;</key>", "<key>&amp;&lt;&gt;&quot;&apos;&#38;&#x26;</key>"},
        {"<key>&#;&#x;&#12a;&</key>", "<key>&amp;#;&amp;#x;&amp;#12a;&amp;</key>"},
        {"<!DOCTYPE plist [<!ENTITY sun \"x&y\">]><string>&sun; & &moon;</string>",
         "<!DOCTYPE plist [<!ENTITY sun \"x&y\">]><string>&sun; &amp; &amp;moon;</string>"},
        {"<string attr=\"1\">a & b</string><string/>", "<string attr=\"1\">a &amp; b</string><string/>"},
        {"<!-- <key>a & b</key> --><![CDATA[<string>a & b</string>]]><?pi <key>a & b</key>?>",
         "<!-- <key>a & b</key> --><![CDATA[<string>a & b</string>]]><?pi <key>a & b</key>?>"},
        {"<integer>1 & 2</integer><keys>a & b</keys><data>&</data>",
         "<integer>1 & 2</integer><keys>a & b</keys><data>&</data>"},
        {"<key>a\n&\nb</key>", "<key>a\n&amp;\nb</key>"},
    };
    for (const auto& [text, mended] : cases)
        EXPECT_EQ(plistFiles::EscapeBareAmpersands(QString::fromUtf8(text)), QString::fromUtf8(mended)) << text;
}

// A list is decoded as XML readers decode it: in the encoding its head
// declares (one unknown, or bytes not in it, make it none); Latin-1 comes
// back byte for byte, and under a head that declares Latin-1 a text beyond
// it is written as UTF-8 under the head of a new file.
TEST(PlistFile, AListIsReadInTheEncodingItsHeadDeclares) {
    const QByteArray latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>caf\xe9.jpg</key>\n\t<string>cr\xe8me</string>\n</dict>\n</plist>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("descriptions.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, latin1));
    {
        plist file(path);
        ASSERT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        EXPECT_EQ(file.root->GetString(QStringLiteral("caf\u00e9.jpg")), QStringLiteral("cr\u00e8me"));
        file.Save();
        EXPECT_EQ(testsupport::readFile(path), latin1);
        file.root->SetString(QStringLiteral("price"), QStringLiteral("5 \u20ac"));
        file.Save();
    }
    const QByteArray widened = testsupport::readFile(path);
    EXPECT_TRUE(widened.startsWith(plist::DefaultHeaders().first().toUtf8())) << widened.toStdString();
    EXPECT_EQ(plistFiles::CheckList(widened), QString());
    plist back(path);
    EXPECT_EQ(back.root->GetString(QStringLiteral("caf\u00e9.jpg")), QStringLiteral("cr\u00e8me"));
    EXPECT_EQ(back.root->GetString(QStringLiteral("price")), QStringLiteral("5 \u20ac"));

    const std::pair<QByteArray, const char*> refused[] = {
        {"<?xml version=\"1.0\" encoding=\"U2TF-8\"?>\n<plist><dict/></plist>\n",
         "line 1: Encoding U2TF-8 is unsupported"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<plist><dict><key>a</key><string>\x82</string></dict></plist>",
         "line 2: "},
    };
    for (const auto& [bytes, why] : refused) {
        SCOPED_TRACE(why);
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        plist file(path);
        EXPECT_EQ(file.State(), plist::LoadState::Unreadable);
        EXPECT_TRUE(file.LoadReport().contains(QString::fromUtf8(why))) << file.LoadReport().toStdString();
        EXPECT_FALSE(plistFiles::CheckList(bytes).isEmpty());
    }
}

// A list read with a bound on its texts: a longer key or value makes it
// damaged; read leniently, the rest of it is read and the long text left
// out, and such a list is never saved.
TEST(PlistFile, ATextPastTheBoundDamagesTheList) {
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>brows</key>\n\t<string>0123456789x</string>\n"
        "\t<key>small</key>\n\t<string>0123456789</string>\n"
        "\t<key>01234567890</key>\n\t<true/>\n"
        "\t<key>Favorites</key>\n\t<array>\n\t\t<string>/srv/a</string>\n\t</array>\n"
        "</dict>\n</plist>\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.plist"));
    ASSERT_TRUE(testsupport::writeFile(path, bytes));
    plist::ReadOptions options;
    options.longestText = 10;
    {
        plist strict(path, options);
        EXPECT_EQ(strict.State(), plist::LoadState::Unreadable);
        EXPECT_EQ(strict.errorMessage, QStringLiteral("a text longer than 10 characters"));
        EXPECT_TRUE(strict.LoadReport().contains(QStringLiteral("(line 5: a text longer than 10 characters)")))
            << strict.LoadReport().toStdString();
        EXPECT_EQ(strict.root->count(), 0);
    }
    options.salvage = true;
    plist lenient(path, options);
    EXPECT_EQ(lenient.State(), plist::LoadState::Damaged);
    EXPECT_EQ(Tree(lenient.root), (QStringList{"small string 0123456789", "Favorites array ", "Favorites/0 string /srv/a"}));
    lenient.error = false;
    lenient.Save();
    EXPECT_TRUE(lenient.error);
    EXPECT_EQ(testsupport::readFile(path), bytes) << "never saved";

    options.longestText = 11;
    plist roomy(path, options);
    EXPECT_EQ(roomy.State(), plist::LoadState::Read);
    EXPECT_EQ(roomy.root->count(), 4);
}

// Read leniently, a damaged list gives what the line reader takes of it;
// one where the line reader takes nothing, or nested too deep, is
// unreadable.
TEST(PlistFile, ADamagedListReadLenientlyGivesWhatTheLineReaderTakes) {
    const QByteArray typo = plisttest::DamagedDescriptions().front().bytes;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.plist"));
    plist::ReadOptions options;
    options.salvage = true;
    const std::pair<QByteArray, plist::LoadState> cases[] = {
        {typo, plist::LoadState::Damaged},
        {"garbage", plist::LoadState::Unreadable},
        {plisttest::XmlHead() + "<key>a</key>\n<strin>x</string>\n</dict>\n</plist>\n", plist::LoadState::Damaged},
        // The line reader would take the references for the text.
        {plisttest::EntityReferences(4000, 2000), plist::LoadState::Unreadable},
    };
    for (const auto& [bytes, state] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        plist file(path, options);
        EXPECT_EQ(file.State(), state);
        EXPECT_EQ(file.errorMessage, QStringLiteral("Not a plist file"));
        EXPECT_TRUE(file.LoadReport().contains(QStringLiteral("could not be read (Not a plist file: line ")))
            << file.LoadReport().toStdString();
        EXPECT_EQ(file.Headers(), plist::DefaultHeaders());
        EXPECT_EQ(file.root->count() > 0, state == plist::LoadState::Damaged);
        EXPECT_EQ(testsupport::readFile(path), bytes);
    }
}

// Thousands of entries, many of them containers, each key given again far
// from where it was first given and as another kind of value: every reader
// (the XML reader, the line reader of binary lists and of the program's
// lines) gives each key the value given last, in the place where the key
// was first given, with no node or text of an earlier value left under it;
// the writer puts the tree out as it is. So it is in a list whose keys
// ignore letter case, with each key given again in capitals.
void ReadEntriesGivenAgainFarApart(bool ignoreCase) {
    plist::ReadOptions options;
    options.keysIgnoreCase = ignoreCase;
    constexpr int kKeys = 3000;
    const auto key = [](int i) { return QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0')); };
    // The values given in turn: first every key, then all but every fourth
    // again, then every fifth a third time.
    const auto first = [](int i) -> QByteArray {
        const QByteArray n = QByteArray::number(i);
        if (i % 3 == 0) return "<string>s" + n + "</string>";
        if (i % 3 == 1) return "<dict><key>x</key><integer>" + n + "</integer></dict>";
        return "<array><string>a" + n + "</string></array>";
    };
    const auto second = [](int i) -> QByteArray {
        const QByteArray n = QByteArray::number(i);
        if (i % 4 == 0) return "<dict><key>y</key><string>d" + n + "</string></dict>";
        if (i % 4 == 1) return "<string>t" + n + "</string>";
        return "<true/>";
    };
    QByteArray body;
    for (int i = 0; i < kKeys; ++i) body += "<key>" + key(i).toUtf8() + "</key>" + first(i) + "\n";
    for (int i = 0; i < kKeys; ++i)
        if (i % 4 != 3) body += "<key>" + (ignoreCase ? key(i).toUpper() : key(i)).toUtf8() + "</key>" + second(i) + "\n";
    for (int i = 0; i < kKeys; i += 5) body += "<key>" + key(i).toUtf8() + "</key><string>u" + QByteArray::number(i) +
                                               "</string>\n";
    const QByteArray xml = plisttest::XmlHead() + body + "</dict>\n</plist>\n";

    // What the writer puts out for each key, one element a line.
    QStringList expected;
    for (int i = 0; i < kKeys; ++i) {
        const QString n = QString::number(i);
        expected << QStringLiteral("\t<key>%1</key>").arg(key(i));
        if (i % 5 == 0) {
            expected << QStringLiteral("\t<string>u%1</string>").arg(n);
        } else if (i % 4 == 0) {
            expected << QStringLiteral("\t<dict>") << QStringLiteral("\t\t<key>y</key>")
                     << QStringLiteral("\t\t<string>d%1</string>").arg(n) << QStringLiteral("\t</dict>");
        } else if (i % 4 == 1) {
            expected << QStringLiteral("\t<string>t%1</string>").arg(n);
        } else if (i % 4 == 2) {
            expected << QStringLiteral("\t<true/>");
        } else if (i % 3 == 0) {
            expected << QStringLiteral("\t<string>s%1</string>").arg(n);
        } else if (i % 3 == 1) {
            expected << QStringLiteral("\t<dict>") << QStringLiteral("\t\t<key>x</key>")
                     << QStringLiteral("\t\t<integer>%1</integer>").arg(n) << QStringLiteral("\t</dict>");
        } else {
            expected << QStringLiteral("\t<array>") << QStringLiteral("\t\t<string>a%1</string>").arg(n)
                     << QStringLiteral("\t</array>");
        }
    }
    auto check = [&](const plistDictPtr& root) {
        ASSERT_EQ(root->count(), kKeys);
        EXPECT_EQ(plisttest::Written(*root, 1), expected);
        for (int i = 0; i < kKeys; ++i) {
            SCOPED_TRACE(i);
            const bool container = root->GetType(key(i)) == QLatin1String("dict") ||
                                   root->GetType(key(i)) == QLatin1String("array");
            EXPECT_EQ(root->values.HasKey(key(i)), !container);
            EXPECT_EQ(bool(root->FindChild(key(i))), container);
            if (::testing::Test::HasFailure()) return;
        }
    };
    {
        SCOPED_TRACE("XML");
        const plisttest::ListOnDisk list(xml);
        plist file(list.path, options);
        ASSERT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        check(file.root);
    }
    {
        SCOPED_TRACE("the program's lines");
        QStringList lines;
        for (const QByteArray& line : body.split('\n'))
            if (!line.isEmpty()) lines << QString::fromUtf8(line).replace(QStringLiteral("><"), QStringLiteral(">\n<")).split(u'\n');
        lines << QStringLiteral("</dict>");
        QTemporaryDir dir;
        plist file(dir.filePath(QStringLiteral("absent.plist")), options);
        plisttest::Lines in(lines);
        file.root->Load(&in, QStringLiteral("root"), false, nullptr, &file, true);
        check(file.root);
    }
    {
        // A binary list holds each key once: the list as written, converted.
        SCOPED_TRACE("binary");
        QByteArray binary;
        ASSERT_TRUE(plistFiles::XmlToBinary(plisttest::XmlHead() + expected.join(u'\n').toUtf8() + "\n</dict>\n</plist>\n",
                                            binary));
        const plisttest::ListOnDisk list(binary);
        plist file(list.path, options);
        ASSERT_EQ(file.State(), plist::LoadState::Read) << file.LoadReport().toStdString();
        EXPECT_EQ(plisttest::Written(*file.root, 1).size(), expected.size());
        check(file.root);
    }
}

TEST(PlistFile, ManyEntriesGivenAgainFarApartHoldWhatWasGivenLast) {
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase ? "keys ignoring letter case" : "keys compared exactly");
        ReadEntriesGivenAgainFarApart(ignoreCase);
    }
}

// A job reading a large list, and writing it back, gives the event loop its
// turns meanwhile, so that the window, the bus and the signals are answered:
// a timer of the loop fires while the job is inside the file object's load
// and inside its save.
TEST(PlistFile, AJobReadingOrWritingALargeListLetsTheEventLoopRun) {
    QByteArray bytes = plisttest::XmlHead();
    for (int i = 0; i < 100000; ++i)
        bytes += "\t<key>pic" + QByteArray::number(i).rightJustified(7, '0') + ".jpg</key>\n\t<string>Picture " +
                 QByteArray::number(i) + "</string>\n";
    bytes += "</dict>\n</plist>\n";
    const plisttest::ListOnDisk list(bytes);
    ASSERT_TRUE(list.written);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    class Reader : public framework::Thread {
    public:
        Reader(const QString& path, const int& ticks) : path_(path), ticks_(ticks) {}
        int entries = 0, ticksReading = 0, ticksWriting = 0;
        bool ended = false;

    protected:
        void Event_Run() override {
            const int before = ticks_;
            plist file(path_);
            ticksReading = ticks_ - before;
            entries = file.root->count();
            const int beforeSave = ticks_;
            file.Save();
            ticksWriting = file.error ? -1 : ticks_ - beforeSave;
            ended = true;
        }

    private:
        QString path_;
        const int& ticks_;
    };
    const auto job = std::make_shared<Reader>(list.path, ticks);
    job->Run();
    ASSERT_TRUE(testsupport::waitUntil([&] { return job->ended; }, std::chrono::minutes(2)));
    EXPECT_EQ(job->entries, 100000);
    EXPECT_GT(job->ticksReading, 0);
    EXPECT_GT(job->ticksWriting, 0);
    EXPECT_EQ(testsupport::readFile(list.path), bytes) << "written back as it was";
}

}  // namespace
