/*
 * Saves named settings templates as .qls files in one shared folder, then reads, lists and
 * compares them by name. A typical test fills the global settings, takes a Snapshot, saves,
 * changes the globals, picks a row and name, calls ReadSettings and expects an empty Diff. The
 * settings and the selection are globals shared by all tests, so the fixture clears the folder and
 * the selection before each one. Files that cannot be read and names that must not reach the disk
 * run as parameterized suites. The name comparison at the end needs neither files nor settings.
 */
#include <gtest/gtest.h>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SettingsFixture.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "framework/ResourceFork.h"
#include "settings/NamedSettings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

namespace S = RizadiStrings;
namespace F = RizadiFichiers;
using settingstest::Diff;
using settingstest::Snapshot;

// The defaults as they apply over SetDistinctValues (two settings are never reset).
QVariantMap DefaultsSnapshot()
{
    // The distinct values go in first, so the two settings that the defaults skip hold the same
    // values here as in the tests. The globals are left at the defaults, so a caller has to set
    // distinct values again before ReadSettings, or a read that did nothing would pass.
    settingstest::SetDistinctValues();
    F::SettingsParDefaut();
    return Snapshot();
}

class NamedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests assert that this folder does not exist yet, and others count the files in it,
        // so nothing may remain from an earlier test.
        QDir(NamedSettings::SharedResourcesPath()).removeRecursively();
        S::SelectedSettingsNumber = 0;
        S::SelectedSettingsName.clear();
    }
    QString PathOf(const QString& name) const
    {
        // The file name is joined here without GetSettingsFileFromName, so a wrong name from that
        // function cannot hide itself.
        return NamedSettings::SettingsFolderPath() + QLatin1Char('/') + name + QStringLiteral(".qls");
    }
    // Only fills the two globals that ReadSettings goes by. Row 0 means the defaults whatever the
    // name; the other rows used here are looked up by name.
    void Select(int row, const QString& name)
    {
        S::SelectedSettingsNumber = row;
        S::SelectedSettingsName = name;
    }
};

TEST_F(NamedSettingsTest, TheFileSitsInTheSharedSettingsFolder)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // With the variable empty, the expected paths below would start at the root, so the test stops
    // here.
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(NamedSettings::SettingsFolderPath(), data + QStringLiteral("/Tervane/Quillary/TervanePlugins/Settings"));
    EXPECT_EQ(F::GetSettingsFileFromName(QStringLiteral("Modern")).AbsolutePath(),
              data + QStringLiteral("/Tervane/Quillary/TervanePlugins/Settings/Modern.qls"));
}

TEST_F(NamedSettingsTest, SavedTemplateReadsBackAsTheSettings)
{
    settingstest::SetDistinctValues();
    const QVariantMap saved = Snapshot();
    F::SaveSettingsInFile(QStringLiteral("Holiday"));

    const QString path = PathOf(QStringLiteral("Holiday"));
    ASSERT_TRUE(QFileInfo::exists(path));
    auto fork = framework::ResourceFork::Open(framework::FolderItem(path), false);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->ResourceCount(QStringLiteral("DFLT")), 108);
    EXPECT_EQ(fork->MacType(), QStringLiteral("QuLs"));
    EXPECT_EQ(fork->MacCreator(), QStringLiteral("QuLa"));
    // Lets go of the file before ReadSettings opens it again.
    fork.reset();

    // Moves every value that is checked away from its expected result: the settings to the
    // defaults, DirtyDoc to false and LastIndex to 3. Only a real read can then bring back the
    // saved values, true and -1.
    F::SettingsParDefaut();
    S::DirtyDoc = false;
    S::LastIndex = 3;
    Select(1, QStringLiteral("Holiday"));
    F::ReadSettings();
    EXPECT_EQ(Diff(saved, Snapshot()), QString());
    EXPECT_TRUE(S::DirtyDoc);
    EXPECT_EQ(S::LastIndex, -1);
}

TEST_F(NamedSettingsTest, SavingOverATemplateReplacesItsSettings)
{
    F::SettingsParDefaut();
    // Makes the first version differ from the plain defaults and from the second one, so anything
    // left of it after the second save shows in the Diff.
    S::NumberColumns = 3;
    F::SaveSettingsInFile(QStringLiteral("Look"));
    settingstest::SetDistinctValues();
    const QVariantMap second = Snapshot();
    F::SaveSettingsInFile(QStringLiteral("Look"));

    F::SettingsParDefaut();
    Select(1, QStringLiteral("Look"));
    F::ReadSettings();
    EXPECT_EQ(Diff(second, Snapshot()), QString());
}

TEST_F(NamedSettingsTest, DefaultRowGivesTheDefaultsEvenWhenTheFileExists)
{
    settingstest::SetDistinctValues();
    F::SaveSettingsInFile(QStringLiteral("Look"));
    const QVariantMap defaults = DefaultsSnapshot();
    settingstest::SetDistinctValues();
    // The file "Look" exists and holds the distinct values, so this checks that row 0 wins over
    // the name.
    Select(0, QStringLiteral("Look"));
    S::DirtyDoc = false;
    F::ReadSettings();
    EXPECT_EQ(Diff(defaults, Snapshot()), QString());
    EXPECT_TRUE(S::DirtyDoc);
}

TEST_F(NamedSettingsTest, MissingTemplateGivesTheDefaultsSilently)
{
    settingstest::RecordingPort port;
    const QVariantMap defaults = DefaultsSnapshot();
    settingstest::SetDistinctValues();
    Select(2, QStringLiteral("Gone"));
    F::ReadSettings();
    EXPECT_EQ(Diff(defaults, Snapshot()), QString());
    EXPECT_TRUE(port.messages.isEmpty());
}

TEST_F(NamedSettingsTest, TemplateWithoutSettingsResourcesGivesTheDefaults)
{
    ASSERT_TRUE(QDir().mkpath(NamedSettings::SettingsFolderPath()));
    {
        auto fork = framework::ResourceFork::Create(framework::FolderItem(PathOf(QStringLiteral("Empty"))),
                                                    QStringLiteral("QuLs"), QStringLiteral("QuLa"));
        ASSERT_TRUE(fork);
        // The resource bears the name of a setting but has type #STR, while saved settings are
        // DFLT resources. Its "12" must therefore not become the number of columns.
        fork->AddResource("12", QStringLiteral("#STR"), 35, QStringLiteral("NumberColumns"));
        ASSERT_TRUE(fork->Close());
    }
    const QVariantMap defaults = DefaultsSnapshot();
    settingstest::SetDistinctValues();
    Select(1, QStringLiteral("Empty"));
    F::ReadSettings();
    EXPECT_EQ(Diff(defaults, Snapshot()), QString());
}

// The content comes from a function, so it is made while the test runs. The truncated case needs
// this, since it saves a real template after SetUp has cleared the folder.
struct BadFile {
    const char* label;
    QByteArray (*bytes)();
};

class UnreadableTemplate : public NamedSettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableTemplate, IsReportedGivesTheDefaultsAndStaysAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(NamedSettings::SettingsFolderPath()));
    // Has to come before the globals are prepared: TruncatedTemplate resets the settings and
    // writes to the same folder.
    const QByteArray bytes = GetParam().bytes();
    const QString path = PathOf(QStringLiteral("Broken"));
    ASSERT_TRUE(testsupport::writeFile(path, bytes));

    settingstest::RecordingPort port;
    const QVariantMap defaults = DefaultsSnapshot();
    settingstest::SetDistinctValues();
    Select(1, QStringLiteral("Broken"));
    F::ReadSettings();

    EXPECT_EQ(Diff(defaults, Snapshot()), QString()) << GetParam().label;
    // Stops the test when nothing was reported, because first() must not be called on an empty
    // list.
    ASSERT_EQ(port.messages.size(), 1) << GetParam().label;
    EXPECT_TRUE(port.messages.first().contains(QStringLiteral("RDSETT")));
    EXPECT_TRUE(port.explanations.first().contains(QStringLiteral("Broken.qls")));
    EXPECT_EQ(testsupport::readFile(path), bytes) << GetParam().label;

    // Saving over it is refused too: the file is not ours to replace.
    settingstest::SetDistinctValues();
    EXPECT_THROW(F::SaveSettingsInFile(QStringLiteral("Broken")), framework::Failure);
    EXPECT_EQ(testsupport::readFile(path), bytes) << GetParam().label;
    // Hidden files count too, so a temporary file left by the refused save would make this more
    // than 1.
    EXPECT_EQ(QDir(NamedSettings::SettingsFolderPath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

QByteArray TruncatedTemplate()
{
    F::SettingsParDefaut();
    F::SaveSettingsInFile(QStringLiteral("Whole"));
    const QString path = NamedSettings::SettingsFolderPath() + QStringLiteral("/Whole.qls");
    QByteArray bytes = testsupport::readFile(path);
    // The test expects "Broken.qls" to be the only file in the folder, so the whole template must
    // go once its bytes are read.
    QFile::remove(path);
    return bytes.left(bytes.size() / 2);
}

// The labels become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableTemplate,
                         ::testing::Values(BadFile{"empty", [] { return QByteArray(); }},
                                           BadFile{"garbage", [] { return QByteArray("this is not a settings file\n"); }},
                                           BadFile{"truncated", &TruncatedTemplate}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(NamedSettingsTest, SavingCreatesTheMissingFolders)
{
    ASSERT_FALSE(QFileInfo::exists(NamedSettings::SharedResourcesPath()));
    F::SettingsParDefaut();
    F::SaveSettingsInFile(QStringLiteral("First"));
    EXPECT_TRUE(QFileInfo(NamedSettings::SettingsFolderPath()).isDir());
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("First"))));
}

class UnsafeTemplateName : public NamedSettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeTemplateName, DesignatesNoFileAndSavesNothing)
{
    const QString name = QString::fromUtf8(GetParam());
    EXPECT_TRUE(F::GetSettingsFileFromName(name).IsNil()) << GetParam();
    F::SettingsParDefaut();
    EXPECT_THROW(F::SaveSettingsInFile(name), framework::NilObjectException) << GetParam();
    // The save has to fail before it creates any folder, not just before it writes the file.
    EXPECT_FALSE(QFileInfo::exists(NamedSettings::SharedResourcesPath()));
    // Reading it selects the defaults.
    settingstest::SetDistinctValues();
    // A row other than 0, so that the name itself is looked up.
    Select(1, name);
    F::ReadSettings();
    EXPECT_EQ(RizadiStrings::NumberColumns, 5);
}

// The suite below keeps only the pointer from c_str(), so this string must outlive the tests. 252
// + 4 gives 256 bytes.
const std::string kTooLong(252, 'x');  // with ".qls", one byte beyond a file name's 255

// The escaped bytes are UTF-8 for U+202E and U+2066, which change the direction of the text shown.
// Without a name generator the tests are numbered, as these strings could not serve as test names.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeTemplateName,
                         ::testing::Values("../../../../escape", "a/b", "sub/..", "", "/etc/x", ".", "..", ".hidden",
                                           kTooLong.c_str(), "tab\there", "\xE2\x80\xAEgpj.exe", "bell\x07",
                                           "\xE2\x81\xA6isolate"));

TEST_F(NamedSettingsTest, NamesWithADotListAndLoadUnderTheirFullName)
{
    F::SettingsParDefaut();
    S::NumberColumns = 7;
    F::SaveSettingsInFile(QStringLiteral("Summer.2024"));
    F::SettingsParDefaut();
    S::NumberColumns = 2;
    F::SaveSettingsInFile(QStringLiteral("autumn"));
    ASSERT_TRUE(testsupport::writeFile(NamedSettings::SettingsFolderPath() + QStringLiteral("/.hidden.qls"), "x"));
    ASSERT_TRUE(testsupport::writeFile(NamedSettings::SettingsFolderPath() + QStringLiteral("/notes.txt"), "x"));
    ASSERT_TRUE(testsupport::writeFile(NamedSettings::SettingsFolderPath() + QStringLiteral("/Upper.QLS"), "x"));

    // The order ignores case; by character code "autumn" would come last. Only the final extension
    // is dropped, in either case, and "Upper" is listed although its content is no template.
    EXPECT_EQ(NamedSettings::TemplateNames(), QStringList({"autumn", "Summer.2024", "Upper"}));

    F::SettingsParDefaut();
    Select(2, QStringLiteral("Summer.2024"));
    F::ReadSettings();
    // 7 can only come from "Summer.2024": "autumn" holds 2 and the defaults give 5.
    EXPECT_EQ(S::NumberColumns, 7);
}

TEST_F(NamedSettingsTest, ProgressBarShownAndResetAroundTheBlock)
{
    settingstest::RecordingPort port;
    F::SettingsParDefaut();
    F::SaveSettingsInFile(QStringLiteral("P"));
    EXPECT_FALSE(port.maxima.isEmpty());
    EXPECT_EQ(port.values.first(), 0);
    EXPECT_EQ(port.values.last(), 0);  // reset at the end
}

}  // namespace

TEST(TemplateNames, AreComparedAsTheListShowsThem)
{
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {"Default", "Default", true},
        {" Default ", "Default", true},
        {"\tTrip\u00a0\u3000", "trip", true},
        {"Tr\u200bip", "Trip", true},
        {"\ufeffTrip\u2060", "TRIP", true},
        {"Sum\u00admer", "Summer", true},
        {"\u00c9t\u00e9", "E\u0301te\u0301", true},
        {"\u00e9t\u00e9", "\u00c9T\u00c9", true},
        // What the list shows differently stays apart.
        {"Trip 2", "Trip  2", false},
        {"Trip", "Trips", false},
        {"Ete", "\u00c9t\u00e9", false},
        {"\uff34rip", "Trip", false},  // a full-width letter reads otherwise
        {"", "Trip", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamedSettings::SameTemplateName(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();
        // The same pair the other way round, as the order of the arguments must not matter.
        EXPECT_EQ(NamedSettings::SameTemplateName(c.b, c.a), c.same) << c.b.toStdString() << " / " << c.a.toStdString();
    }
    // The shown name loses only the white space around it; case and inner spaces stay.
    EXPECT_EQ(NamedSettings::ShownTemplateName(" \u00a0Holiday \t"), "Holiday");
    EXPECT_EQ(NamedSettings::ShownTemplateName("Holiday 2024"), "Holiday 2024");
}
