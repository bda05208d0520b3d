// Bundles: the program's own, a bundle folder, the framework's; lookups of
// folders, resources, strings, identity and data symbols; Booleans.
#include "MacTestSupport.h"
#include "app/base/AppIdentity.h"
#include "framework/ProgramResources.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFBoolean.h"
#include "platform/mac/CFBundle.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CFURL.h"
#include "platform/mac/FSRef.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace mac;
using framework::FolderItem;
using mactest::Emptiable;
using mactest::failureOf;

namespace {

// Keeps the order of the items, so the comparisons below check sorting as well as content. An
// empty list gives an empty QStringList.
QStringList names(const QList<FolderItem>& items) {
    QStringList out;
    for (const FolderItem& i : items) out << i.Name();
    return out;
}

// The values return in the identity test: the development region "en" selects en.lproj in the
// lookups of Greetings.strings, and the executable's name must match the file MacOS/Sample that
// SetUp writes.
const char* const kInfo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>CFBundleIdentifier</key><string>com.example.sample</string>"
    "<key>CFBundleDevelopmentRegion</key><string>en</string>"
    "<key>CFBundlePackageType</key><string>BNDL</string>"
    "<key>CFBundleSignature</key><string>SmPl</string>"
    "<key>CFBundleVersion</key><string>1.2.3</string>"
    "<key>CFBundleExecutable</key><string>Sample</string>"
    "</dict></plist>\n";

// googletest makes a new fixture for each test, so every test has its own folder tree and may
// rewrite Info.plist or delete PlugIns without disturbing the others.
class SampleBundle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // canonicalPath resolves symbolic links in the temporary path, so the expected paths built
        // from folder contain none. It needs an existing folder, hence the check of dir first.
        folder = QDir(dir.path()).canonicalPath() + "/Sample.bundle";
        const QString c = folder + "/Contents";
        // mkpath also creates the parents, so Contents and Resources need no entry. No folder is
        // made for shared frameworks or shared support; the tests expect nothing from those two
        // getters.
        for (const char* sub :
             {"/MacOS", "/Resources/sub", "/Resources/en.lproj", "/PlugIns/one.plugin", "/Frameworks"})
            ASSERT_TRUE(QDir().mkpath(c + sub));
        // The names carry the cases: B.TXT for lookups that ignore case, sub/d.txt for
        // sub-folders, two.bundle as a plug-in that is a plain file, .dot.plugin as a hidden one.
        // The strings file mixes both comment styles, escaped quotes and a pair without quotes.
        const std::pair<const char*, QByteArray> files[] = {
            {"/Info.plist", kInfo},
            {"/MacOS/Sample", "#!"},
            {"/MacOS/Helper", "#!"},
            {"/Resources/a.txt", "a"},
            {"/Resources/B.TXT", "b"},
            {"/Resources/c.png", "c"},
            {"/Resources/sub/d.txt", "d"},
            {"/Resources/en.lproj/Greetings.strings",
             "/* greetings */\n\"hello\" = \"Bonjour\";\n// a line\n\"quote\" = \"say \\\"hi\\\"\";\nbare = word;\n"},
            {"/PlugIns/two.bundle", "2"},
            {"/PlugIns/.dot.plugin", "."},
        };
        // A failed ASSERT in SetUp keeps the test's body from running, so no test works on a
        // half-built bundle.
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testsupport::writeFile(c + name, bytes));
    }
    // Builds a new wrapper at each call. A test that changes Info.plist writes the file before
    // calling this, so that the bundle is made from the changed list.
    CFBundle sample() const { return CFBundle(FolderItem(folder)); }

    // Deletes the folder tree when the fixture is destroyed, so folder is valid only during the
    // test.
    QTemporaryDir dir;
    QString folder;
};

TEST_F(SampleBundle, IdentityFromItsInfo) {
    const CFBundle b = sample();
    EXPECT_EQ(b.GetIdentifier(), QStringLiteral("com.example.sample"));
    EXPECT_EQ(b.GetDevelopmentRegion(), QStringLiteral("en"));
    QString type, creator;
    // Fills both arguments: the type first, then the creator.
    b.GetPackageInfo(type, creator);
    EXPECT_EQ(type, QStringLiteral("BNDL"));
    EXPECT_EQ(creator, QStringLiteral("SmPl"));
    // 1.2.3 is packed as 01 for the major number, one hex digit each for 2 and 3, then 80 and 00
    // for a release without a suffix.
    EXPECT_EQ(b.GetVersionNumber(), 0x01238000);
    // The location is the bundle folder itself, not the Contents folder in it.
    EXPECT_EQ(b.GetLocation(), FolderItem(folder));
}

// An Info.plist that cannot be read (a key holding a NUL character, which
// libplist cannot give back) gives the bundle no identity; nothing ends.
TEST_F(SampleBundle, AnInfoListThatCannotBeReadGivesNoIdentity) {
    QByteArray info(kInfo);
    // The length of 25 is needed: 8 characters, the NUL, then 16 for the rest. Without it the
    // replacement would end at the NUL and leave a readable key "CFBundle".
    info.replace("CFBundleIdentifier</key>", QByteArray("CFBundle\0Identifier</key>", 25));
    ASSERT_TRUE(testsupport::writeFile(folder + "/Contents/Info.plist", info));
    const CFBundle b = sample();
    EXPECT_EQ(b.GetIdentifier(), QString());
    // The region's own key is untouched, yet it is empty too: one unreadable key makes the whole
    // list count as absent. The location does not depend on the list.
    EXPECT_EQ(b.GetDevelopmentRegion(), QString());
    EXPECT_EQ(b.GetLocation(), FolderItem(folder));
}

TEST_F(SampleBundle, Folders) {
    const CFBundle b = sample();
    const QString c = folder + "/Contents";
    const CFString helper(QStringLiteral("Helper")), absent(QStringLiteral("Absent"));
    // The getters run while this table is built, so an exception from one of them ends the test
    // before the loop and its traces begin.
    struct Case {
        const char* name;
        FolderItem found;
        QString expected;  // "" for none
    } cases[] = {
        {"resources", b.GetResourceFolder(), c + "/Resources"},
        {"executable", b.GetExecutable(), c + "/MacOS/Sample"},
        {"auxiliary", b.GetAuxiliaryExecutable(&helper), c + "/MacOS/Helper"},
        {"missing auxiliary", b.GetAuxiliaryExecutable(&absent), ""},
        {"nil auxiliary", b.GetAuxiliaryExecutable(nullptr), ""},
        {"private frameworks", b.GetPrivateFrameworksFolder(), c + "/Frameworks"},
        {"shared frameworks", b.GetSharedFrameworksFolder(), ""},
        {"plug-ins", b.GetBuiltInPlugIns(), c + "/PlugIns"},
        {"shared support", b.GetSharedSupportFolder(), ""},
        {"support", b.GetSupportFolder(), c},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // An empty expectation stands for a default FolderItem. That is the answer for a folder
        // that does not exist, an unknown auxiliary name and a nil name alike; none of these
        // raises an exception.
        EXPECT_EQ(cs.found, cs.expected.isEmpty() ? FolderItem() : FolderItem(cs.expected));
    }
}

TEST_F(SampleBundle, NamedResources) {
    const CFBundle b = sample();
    const QString r = folder + "/Contents/Resources";
    EXPECT_EQ(b.GetNamedResource(QStringLiteral("a"), QStringLiteral("txt")), FolderItem(r + "/a.txt"));
    // The lookup ignores case: b and txt find B.TXT, and the item carries the name as it is on
    // disk.
    EXPECT_EQ(b.GetNamedResource(QStringLiteral("b"), QStringLiteral("txt")), FolderItem(r + "/B.TXT"));
    EXPECT_EQ(b.GetNamedResource(QStringLiteral("d"), QStringLiteral("txt"), QStringLiteral("sub")),
              FolderItem(r + "/sub/d.txt"));
    // An empty directory text means the resources folder itself.
    EXPECT_EQ(b.GetNamedResourceInDirectory(QStringLiteral("a"), QStringLiteral("txt"), QString()),
              FolderItem(r + "/a.txt"));
    EXPECT_EQ(b.GetNamedResource(QStringLiteral("Greetings"), QStringLiteral("strings")),
              FolderItem(r + "/en.lproj/Greetings.strings"));  // the development region's folder
    const CFString a(QStringLiteral("a")), txt(QStringLiteral("txt"));
    // The overload taking CFString pointers returns a wrapper, from which the folder item is
    // taken; the overload taking texts gives the item directly.
    EXPECT_EQ(b.GetNamedResource(&a, &txt)->GetFolderItem(), FolderItem(r + "/a.txt"));

    const CFString missing(QStringLiteral("missing"));
    // A named lookup that finds nothing raises an exception, unlike the folder getters. a.txt
    // exists in Resources but not in sub, so a given sub-folder is not widened to its parent.
    // Contents/Info.plist does exist, so the ".." case shows that a lookup may not leave the
    // resources folder. A nil name or type is reported by GetNamedResourceInDirectory, not by the
    // wrapper of a missing result.
    mactest::expectFailures({
        {"missing, strings", [&] { b.GetNamedResource(&missing, &txt); }, "CFNil:Constructor/CFObject"},
        {"missing, texts", [&] { b.GetNamedResource(QStringLiteral("missing"), QStringLiteral("txt")); },
         "CFNil:Constructor/CFObject"},
        {"missing, sub-folder",
         [&] { b.GetNamedResource(QStringLiteral("a"), QStringLiteral("txt"), QStringLiteral("sub")); },
         "CFNil:Constructor/CFObject"},
        {"outside the resources",
         [&] { b.GetNamedResource(QStringLiteral("Info"), QStringLiteral("plist"), QStringLiteral("..")); },
         "CFNil:Constructor/CFObject"},
        {"nil type", [&] { b.GetNamedResource(&a, nullptr); }, "CFNil:GetNamedResourceInDirectory/CFBundle"},
        {"nil name", [&] { b.GetNamedResource(nullptr, &txt); }, "CFNil:GetNamedResourceInDirectory/CFBundle"},
    });
}

TEST_F(SampleBundle, ResourcesOfAType) {
    const CFBundle b = sample();
    // The order ignores case, since plain character order would put B.TXT first. d.txt is absent
    // because sub-folders are not searched unless named.
    EXPECT_EQ(names(b.GetResourcesOfType(QStringLiteral("txt"))), QStringList({"a.txt", "B.TXT"}));
    EXPECT_EQ(names(b.GetResourcesOfType(QStringLiteral("txt"), QStringLiteral("sub"))), QStringList({"d.txt"}));
    EXPECT_EQ(names(b.GetResourcesOfTypeInDirectory(QStringLiteral("txt"), QStringLiteral("sub"))),
              QStringList({"d.txt"}));
    EXPECT_EQ(names(b.GetResourcesOfType(QStringLiteral("gif"))), QStringList());
    // A sub-folder that does not exist gives an empty list, where a named lookup would raise an
    // exception.
    EXPECT_EQ(names(b.GetResourcesOfType(QStringLiteral("txt"), QStringLiteral("nowhere"))), QStringList());

    const CFString txt(QStringLiteral("txt")), empty;
    EXPECT_EQ(b.GetResourcesOfType(&txt)->Count(), 2);
    // An empty CFString as the sub-folder counts as none given, so the same two files are found.
    EXPECT_EQ(b.GetResourcesOfType(&txt, &empty)->Count(), 2);
    // A nil type gives a nil array, while a type without matches gives an array of count 0, as gif
    // shows below. Callers must test for nil before they use Count.
    EXPECT_EQ(b.GetResourcesOfType(nullptr), nullptr);
    const CFString gif(QStringLiteral("gif"));
    EXPECT_EQ(b.GetResourcesOfType(&gif)->Count(), 0);
}

TEST_F(SampleBundle, PlugIns) {
    const CFBundle b = sample();
    EXPECT_EQ(names(b.GetPlugins()), QStringList({"one.plugin", "two.bundle"}));  // ".dot.plugin" is never listed
    // The filter compares the extension without its dot and ignores case; with no filter, both
    // kinds are listed.
    EXPECT_EQ(names(b.GetPlugins(QStringLiteral("plugin"))), QStringList({"one.plugin"}));
    EXPECT_EQ(names(b.GetPlugins(QStringLiteral("PLUGIN"))), QStringList({"one.plugin"}));
    EXPECT_EQ(names(b.GetPlugins(QStringLiteral("bundle"))), QStringList({"two.bundle"}));
    // The wrapper was made before the removal and still reports no plug-ins afterwards, so the
    // folder is read at each call. A missing folder gives an empty list, not an exception.
    ASSERT_TRUE(QDir(folder + "/Contents/PlugIns").removeRecursively());
    EXPECT_EQ(names(b.GetPlugins()), QStringList());
}

TEST_F(SampleBundle, LocalizedStrings) {
    const CFBundle b = sample();
    const CFString table(QStringLiteral("Greetings")), noTable(QStringLiteral("Nothing")),
        fallback(QStringLiteral("fallback"));
    // The cases fix the order of answers: the table's own text wins over a given value, the value
    // is used when the key is missing, and the key itself is the last resort. A table that cannot
    // be found falls through in the same way, so "hello" with Nothing gives "hello", but a nil
    // table pointer gives nil.
    struct Case {
        const char* key;
        const CFString* value;
        const CFString* table;
        QString result;  // "nil" for none
    } cases[] = {
        {"hello", nullptr, &table, "Bonjour"},      {"hello", &fallback, &table, "Bonjour"},
        {"quote", nullptr, &table, "say \"hi\""},   {"bare", nullptr, &table, "word"},
        {"missing", &fallback, &table, "fallback"}, {"missing", nullptr, &table, "missing"},
        {"hello", nullptr, &noTable, "hello"},      {"hello", nullptr, nullptr, "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const CFString key(QString::fromLatin1(c.key));
        const auto got = b.GetLocalizedString(&key, c.value, c.table);
        // A nil result is turned into the text "nil", so that it can be compared like the others
        // without being dereferenced.
        EXPECT_EQ(got ? got->Value() : QStringLiteral("nil"), c.result);
    }
    EXPECT_EQ(b.GetLocalizedString(nullptr, &table), nullptr);
    const CFString hello(QStringLiteral("hello"));
    // In the form with two arguments the second is the table, not the fallback value.
    EXPECT_EQ(b.GetLocalizedString(&hello, &table)->Value(), QStringLiteral("Bonjour"));
}

TEST_F(SampleBundle, ABundleWithoutAReferenceAnswersByGroup) {
    // The braces matter: with parentheses this would declare a function taking a FolderItem named
    // folder.
    Emptiable<CFBundle> b{FolderItem(folder)};
    b.Drop();
    const CFString s(QStringLiteral("x"));
    // Caught: nil.
    EXPECT_EQ(b.GetResourceFolder(), FolderItem());
    EXPECT_EQ(b.GetExecutable(), FolderItem());
    EXPECT_EQ(b.GetAuxiliaryExecutable(&s), FolderItem());
    EXPECT_EQ(b.GetBuiltInPlugIns(), FolderItem());
    EXPECT_EQ(b.GetSupportFolder(), FolderItem());
    // The overloads differ here: with a CFString pointer the missing reference gives nil, while
    // the one taking a text, in the table below, raises an exception.
    EXPECT_EQ(b.GetResourcesOfType(&s), nullptr);
    EXPECT_EQ(b.GetLocalizedString(&s, &s), nullptr);
    EXPECT_EQ(names(b.GetPlugins()), QStringList());
    // Passed on.
    QString t, c;
    // The name after the colon is the method that made the check. It shows that
    // GetDataPointerForNameAsInteger goes through GetDataPointerForName, and GetNamedResource
    // through GetNamedResourceInDirectory; moving a check changes these texts.
    mactest::expectFailures({
        {"GetLocation", [&] { b.GetLocation(); }, "CFNil:GetLocation/CFBundle"},
        {"GetIdentifier", [&] { b.GetIdentifier(); }, "CFNil:GetIdentifier/CFBundle"},
        {"GetDevelopmentRegion", [&] { b.GetDevelopmentRegion(); }, "CFNil:GetDevelopmentRegion/CFBundle"},
        {"GetPackageInfo", [&] { b.GetPackageInfo(t, c); }, "CFNil:GetPackageInfo/CFBundle"},
        {"GetVersionNumber", [&] { b.GetVersionNumber(); }, "CFNil:GetVersionNumber/CFBundle"},
        {"GetDataPointerForName", [&] { b.GetDataPointerForName(&s); }, "CFNil:GetDataPointerForName/CFBundle"},
        {"GetDataPointerForNameAsInteger", [&] { b.GetDataPointerForNameAsInteger(&s); },
         "CFNil:GetDataPointerForName/CFBundle"},
        {"GetNamedResource", [&] { b.GetNamedResource(&s, &s); }, "CFNil:GetNamedResourceInDirectory/CFBundle"},
        {"GetResourcesOfType, texts", [&] { b.GetResourcesOfType(QStringLiteral("txt")); },
         "CFNil:GetResourcesOfType/CFBundle"},
    });
}

TEST(CFBundle, ConstructorsThatFindNoBundle) {
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.path() + "/plain.txt", "x"));
    const CFURL file(dir.path() + "/plain.txt", 0, false);
    const CFString unknown(QStringLiteral("com.example.nobody"));
    Emptiable<CFString> emptyId(QStringLiteral("x"));
    emptyId.Drop();
    // The casts choose the constructor, since a bare nullptr would fit both pointer types. The two
    // treat nil differently: a nil URL raises "Nil", while a nil identifier, or one that has lost
    // its string, is reported like an unknown bundle.
    mactest::expectFailures({
        {"a file's URL", [&] { CFBundle b(&file); }, "CFNil:Constructor/CFBundle"},
        {"nil URL", [] { CFBundle b(static_cast<const CFURL*>(nullptr)); }, "Nil"},
        {"unknown identifier", [&] { CFBundle b(&unknown); }, "CFNil:Constructor/CFBundle"},
        {"nil identifier", [] { CFBundle b(static_cast<const CFString*>(nullptr)); }, "CFNil:Constructor/CFBundle"},
        {"identifier without a string", [&] { CFBundle b(&emptyId); }, "CFNil:Constructor/CFBundle"},
    });
    for (const FolderItem& item : {FolderItem(), FolderItem(dir.path() + "/missing")}) {
        // Starting at 0 makes the test fail if the constructor raises nothing. An empty item and a
        // missing path must both give error 2.
        int code = 0;
        try {
            CFBundle b(item);
        } catch (const FSRefException& e) {
            code = e.Error();
        }
        EXPECT_EQ(code, 2);
    }
}

TEST(CFBundle, TheProgramsOwn) {
    // The version number checked below, 0x05008000, comes from this setting, so it is made before
    // the bundle is asked.
    QCoreApplication::setApplicationVersion(QStringLiteral("5.0.0"));
    QTemporaryDir resources;
    ASSERT_TRUE(testsupport::writeFile(resources.path() + "/badge.jpg", "j"));
    framework::SetProgramResourcesFolder(resources.path());

    const CFBundle main;
    EXPECT_EQ(main.GetIdentifier(), AppIdentity::ApplicationIdentifier());
    EXPECT_EQ(main.GetLocation(), FolderItem(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(main.GetExecutable(), FolderItem(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(main.GetResourceFolder(), FolderItem(resources.path()));
    EXPECT_EQ(main.GetNamedResource(QStringLiteral("badge"), QStringLiteral("jpg")),
              FolderItem(resources.path() + "/badge.jpg"));
    QString type, creator;
    main.GetPackageInfo(type, creator);
    EXPECT_EQ(type, QStringLiteral("APPL"));
    EXPECT_EQ(creator, QStringLiteral("QuLa"));
    EXPECT_EQ(main.GetVersionNumber(), 0x05008000);

    const CFString identifier(AppIdentity::ApplicationIdentifier());
    const CFBundle byIdentifier(&identifier);
    // Looking up the program by its identifier must give the same reference, not a second bundle
    // for the same folder.
    EXPECT_EQ(byIdentifier.Handle(), main.Handle());
    // Taken while main and byIdentifier are both alive. Each round then makes and destroys three
    // more bundle wrappers, so one retain too many or too few in any constructor would move the
    // count by 5.
    const int count = main.GetRetainCount();
    for (int i = 0; i < 5; ++i) {
        CFBundle again;
        CFBundle byId(&identifier);
        CFURL location(FolderItem(QCoreApplication::applicationDirPath()));
        CFBundle byURL(&location);
        EXPECT_EQ(byURL.Handle(), main.Handle());
    }
    EXPECT_EQ(main.GetRetainCount(), count);

    const auto wrapped = CoreFoundation::CreateObjectFromReference(main.Handle(), true);
    // The wrapper's class is chosen from the type of the reference.
    EXPECT_NE(std::dynamic_pointer_cast<CFBundle>(wrapped), nullptr);
    // The setting is shared by the whole program and would otherwise still name the temporary
    // folder after it is deleted.
    framework::SetProgramResourcesFolder(QString());
}

TEST(CFBundle, VersionNumbers) {
    // The major number is written in decimal digits, so 10.4 begins with 0x10, but the number
    // after a suffix is binary: 2.1b12 gives 02, 1, 0, 60, 0C. The third byte is 20 for d, 40 for
    // a, 60 for b, and 80 for fc or no suffix. Text that does not fit gives 0 as a whole: four
    // parts, or a suffix number such as 300 that exceeds one byte.
    struct Case {
        const char* text;
        std::uint32_t number;
    } cases[] = {
        {"5.0.0", 0x05008000},  {"1.2.3", 0x01238000}, {"10.4", 0x10408000},   {"7", 0x07008000}, {"1.0d4", 0x01002004},
        {"2.1b12", 0x0210600C}, {"1.0a1", 0x01004001}, {"3.0fc2", 0x03008002}, {"", 0},           {"x", 0},
        {"1.2.3.4", 0},         {"1.0b300", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Bundles::VersionNumberOf(QString::fromLatin1(c.text)), c.number);
    }
}

TEST(CFBundle, TheFrameworksDataSymbols) {
    const CFURL url(Bundles::FrameworkPath(), 0, true);
    const CFBundle framework(&url);
    const CFString yes(QStringLiteral("kCFBooleanTrue")), no(QStringLiteral("kCFBooleanFalse")),
        other(QStringLiteral("kCFNothingHere"));
    // The pointer is the address of the symbol, which holds the reference, so one read at offset 0
    // is needed to get the constant.
    EXPECT_EQ(framework.GetDataPointerForName(&yes).Get<CFReference>(0), cf::BooleanTrue());
    EXPECT_EQ(framework.GetDataPointerForName(&no).Get<CFReference>(0), cf::BooleanFalse());
    EXPECT_NE(framework.GetDataPointerForNameAsInteger(&yes), 0);
    EXPECT_TRUE(framework.GetDataPointerForName(&other).IsNil());
    // The integer form uses 0 where the pointer form gives nil. An unknown name is no failure, but
    // a nil name is.
    EXPECT_EQ(framework.GetDataPointerForNameAsInteger(&other), 0);
    EXPECT_EQ(failureOf([&] { framework.GetDataPointerForName(nullptr); }), "Nil");
    EXPECT_EQ(framework.GetIdentifier(), QString());  // it has none
    // Missing identity gives empty texts here, because the bundle has a reference; a bundle
    // without one raises an exception for the same calls.
    EXPECT_EQ(framework.GetDevelopmentRegion(), QString());
    EXPECT_EQ(framework.GetResourceFolder(), FolderItem());
    // The program's own bundle exports no data.
    EXPECT_TRUE(CFBundle().GetDataPointerForName(&yes).IsNil());
}

TEST(CFBoolean, TheTwoConstants) {
    const CFBoolean yes(true), no(false), yesAgain(true);
    EXPECT_TRUE(yes.Value());
    EXPECT_FALSE(no.Value());
    EXPECT_TRUE(bool(yes));
    EXPECT_FALSE(bool(no));
    // Each value has a single constant, so separate wrappers share one reference.
    EXPECT_EQ(yes.Handle(), yesAgain.Handle());
    EXPECT_TRUE(yes.Equals(&yesAgain));
    EXPECT_FALSE(yes.Equals(&no));

    CFBoolean changing(true);
    // Assignment makes the wrapper refer to the other constant and leaves the shared one
    // unchanged. The wrapper must stay usable, which the AlreadyDestroyed check confirms.
    changing.Operator_Convert(false);
    EXPECT_EQ(changing.Handle(), cf::BooleanFalse());
    EXPECT_FALSE(changing.Value());
    EXPECT_FALSE(changing.AlreadyDestroyed());

    Emptiable<CFBoolean> empty(true);
    empty.Drop();
    EXPECT_EQ(failureOf([&] { empty.Value(); }), "CFNil:Value/CFBoolean");
    const auto wrapped = CoreFoundation::CreateObjectFromReference(cf::BooleanTrue(), true);
    // ASSERT rather than EXPECT, because the next line dereferences the result of the same cast.
    ASSERT_NE(std::dynamic_pointer_cast<CFBoolean>(wrapped), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<CFBoolean>(wrapped)->Value());
}

}  // namespace
