// Start-up checks and the file-manager requests.
#include "app/base/RizadiInterface.h"
#include "platform/SystemChecks.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the start-up tests of media library and processor, and the request to show a file in the
// file manager, by the alerts they raise. This port takes the place of the window layer: it
// records each alert as one line of text and answers 1 without waiting for a user. The fixture
// installs it before each test and detaches it afterwards together with the reveal handler, as
// both are static settings.
struct AlertPort : RizadiInterface::WindowPort {
    QStringList alerts;  // "message|explanation|action"
    int askUser(const QString& m, const QString& e, const QString& a, const QString&, const QString&, QObject*,
                bool) override {
        alerts << m + "|" + e + "|" + a;
        return 1;
    }
};

class SystemChecks : public ::testing::Test {
protected:
    void SetUp() override { RizadiInterface::SetWindowPort(&port); }
    void TearDown() override {
        RizadiInterface::SetWindowPort(nullptr);
        RizadiSysteme::SetRevealHandler({});
    }
    AlertPort port;
};

RizadiSysteme::MediaLibraryInfo media(bool present, bool ok, int major, int minor) {
    // Packs the version with the major number from bit 24 and the minor from bit 20: 58.12 becomes
    // 0x3A000000 | 0x00C00000 = 0x3AC00000. The minor number has four bits, so a value above 15
    // would run into the major one.
    return {present, ok, (quint32(major) << 24) | (quint32(minor) << 20)};
}

TEST_F(SystemChecks, MediaLibraryVersions) {
    struct Case {
        RizadiSysteme::MediaLibraryInfo info;
        bool accepted;
        QString alert;
    } cases[] = {
        {media(true, true, 59, 3), true, ""},
        {media(true, true, 61, 0), true, ""},
        {media(true, true, 58, 12), false,
         "Your Quicktime version is old.|The minimum version of Quicktime should be 7.0 and yours is : 58.12|Quit"},
        {media(false, true, 59, 0), false,
         "Quicktime is not present on this machine or is returning an error, please make sure it is correctly "
         "installed.|Quillary needs Quicktime to work correctly. The application will now quit!|Quit"},
        {media(true, false, 0, 0), false,
         "Quicktime is not present on this machine or is returning an error, please make sure it is correctly "
         "installed.|Quillary needs Quicktime to work correctly. The application will now quit!|Quit"},
    };
    for (const Case& c : cases) {
        port.alerts.clear();
        EXPECT_EQ(RizadiSysteme::TestQuickTime(c.info), c.accepted);
        // Joining the list makes one comparison cover both text and count: no alert gives "", and
        // a second alert would add a line and fail.
        EXPECT_EQ(port.alerts.join("\n"), c.alert);
    }
}

TEST_F(SystemChecks, TheMediaLibrariesOfThisMachinePass) {
    EXPECT_TRUE(RizadiSysteme::TestQuickTime());
    EXPECT_TRUE(port.alerts.isEmpty()) << port.alerts.join("\n").toStdString();
}

TEST_F(SystemChecks, ProcessorReport) {
    RizadiSysteme::TestProcessor("x86_64");
    RizadiSysteme::TestProcessor("arm64");
    EXPECT_TRUE(port.alerts.isEmpty());
    RizadiSysteme::TestProcessor("unknown");
    ASSERT_EQ(port.alerts.size(), 1);
    // Only the start of the text is compared, so the rest of the message may change without
    // failing here.
    EXPECT_TRUE(port.alerts.first().startsWith("An error has occured (TSTPRC)|Your macintosh has a 68K processor."));
}

TEST_F(SystemChecks, RevealSendsThePathOrReportsTheFailure) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.jpg";
    ASSERT_TRUE(testsupport::writeFile(file, "x"));
    QStringList revealed;
    RizadiSysteme::SetRevealHandler([&](const QString& p) { revealed << p; return true; });
    RizadiSysteme::RevealItemInFinder(framework::FolderItem(file));
    // The expected path also goes through FolderItem, so any change it makes to the path's form
    // applies to both sides.
    EXPECT_EQ(revealed, QStringList{framework::FolderItem(file).AbsolutePath()});
    EXPECT_TRUE(port.alerts.isEmpty());

    // Replaces the recording handler with one that reports failure; that answer alone must lead to
    // the alert.
    RizadiSysteme::SetRevealHandler([](const QString&) { return false; });
    RizadiSysteme::RevealItemInFinder(framework::FolderItem(file));
    ASSERT_EQ(port.alerts.size(), 1);
    EXPECT_EQ(port.alerts.first(), "An error has occured|Oops, Reveal failed unexpectedly|Ok");
}

}  // namespace
