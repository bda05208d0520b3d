// The window-facing operations: what reaches the main window's port, and the
// answers when no window exists.
#include "app/base/RizadiInterface.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Calls the static functions of RizadiInterface and checks what arrives at the WindowPort
// installed at that moment. This port stands in for the main window: it keeps the values it is
// sent, and it answers questions and folder choices from fields the test sets beforehand.
// PortGuard installs it for the length of a test. The remaining tests install no port, to see the
// answers given without a window, or look at files on disk alone.
struct RecordingPort : RizadiInterface::WindowPort {
    // Start at -1 so that a value of 0 sent by the reset can be told from no call at all.
    int maximum = -1, value = -1;
    bool visible = false, modified = false;
    QString title;
    QStringList toolbarCalls;
    // Holds full identifiers, the form in which they reach the port, not the short names the tests
    // pass.
    QStringList known{"com.tervane.quillary.maintoolbar.step3"};
    int answer = 0;
    QString lastQuestion;
    bool lastWasSheet = false;

    void setProgressMaximum(int m) override { maximum = m; }
    void setProgressValue(int v) override { value = v; }
    void setProgressVisible(bool v) override { visible = v; }
    void setTitle(const QString& t) override { title = t; }
    void setModified(bool m) override { modified = m; }
    bool setToolbarItemEnabled(const QString& id, bool on) override {
        // Noted before the lookup, so calls for unknown items are recorded as well. The flag is
        // written as 1 or 0.
        toolbarCalls << QStringLiteral("enable %1 %2").arg(id).arg(on);
        return known.contains(id);
    }
    bool setToolbarItemSelected(const QString& id, bool on) override {
        toolbarCalls << QStringLiteral("select %1 %2").arg(id).arg(on);
        return known.contains(id);
    }
    int askUser(const QString& message, const QString&, const QString&, const QString&, const QString&,
                QObject*, bool sheet) override {
        lastQuestion = message;
        lastWasSheet = sheet;
        return answer;
    }
    QString chooseFolder(const QString&, const QString&, QObject*) override { return chosen; }
    // Empty stands for a chooser closed without a choice.
    QString chosen;
};

// Uninstalls the port when the scope ends, also when an assertion leaves the test early. Declare
// it after the port: locals are destroyed in reverse order, so the port is uninstalled before it
// goes away.
struct PortGuard {
    explicit PortGuard(RizadiInterface::WindowPort* p) { RizadiInterface::SetWindowPort(p); }
    ~PortGuard() { RizadiInterface::SetWindowPort(nullptr); }
};

TEST(OperationPort, ProgressShowsOnMaximumAndHidesOnReset) {
    RecordingPort port;
    PortGuard guard(&port);
    RizadiInterface::FixValueProgress(3);  // on a hidden bar: value set, stays hidden
    EXPECT_EQ(port.value, 3);
    EXPECT_FALSE(port.visible);
    // Setting a maximum is what shows the bar; setting a value earlier did not.
    RizadiInterface::FixMaxProgress(10);
    EXPECT_EQ(port.maximum, 10);
    EXPECT_TRUE(port.visible);
    RizadiInterface::FixValueProgress(7);
    EXPECT_EQ(port.value, 7);
    EXPECT_TRUE(port.visible);
    // Sets the value back to 0 as well as hiding the bar.
    RizadiInterface::FixNullProgress();
    EXPECT_EQ(port.value, 0);
    EXPECT_FALSE(port.visible);
}

TEST(OperationPort, TitleModifiedMarkAndToolbarIdentifiers) {
    RecordingPort port;
    PortGuard guard(&port);
    RizadiInterface::FixWindowName("Holidays");
    RizadiInterface::SetTheDocWindowModified(true);
    // Callers pass the short name, and the toolbar's prefix is put in front before the port sees
    // it.
    RizadiInterface::EnableToolbarItem("step3", true);
    RizadiInterface::EnableToolbarItem("nosuchitem", false);  // unknown: no work, no failure
    // This item is not in the port's known list either, so the port answers false here too and the
    // call still completes.
    RizadiInterface::SelectToolbarItem("crop", true);
    EXPECT_EQ(port.title, "Holidays");
    EXPECT_TRUE(port.modified);
    EXPECT_EQ(port.toolbarCalls, (QStringList{"enable com.tervane.quillary.maintoolbar.step3 1",
                                              "enable com.tervane.quillary.maintoolbar.nosuchitem 0",
                                              "select com.tervane.quillary.maintoolbar.crop 1"}));
}

TEST(OperationPort, QuestionsGoToThePortAsSheetOrModal) {
    RecordingPort port;
    PortGuard guard(&port);
    // The value for a cancelled question; it has to come back to the caller unchanged.
    port.answer = -1;
    EXPECT_EQ(RizadiInterface::AskUserWithin("Save?", "", "Yes", "No", "Cancel"), -1);
    EXPECT_TRUE(port.lastWasSheet);
    port.answer = 1;
    // The same port serves both calls. AskUserWithin asks for a sheet, while AskUser asks for a
    // modal alert.
    EXPECT_EQ(RizadiInterface::AskUser("Oops", "", "Ok", "", ""), 1);
    EXPECT_FALSE(port.lastWasSheet);
    EXPECT_EQ(port.lastQuestion, "Oops");
}

TEST(OperationPort, WithoutWindowNothingIsAskedOrChosen) {
    RizadiInterface::SetWindowPort(nullptr);
    RizadiInterface::FixMaxProgress(5);  // no window: nothing to do, no failure
    // A question that can be cancelled is cancelled; a lone "Ok" is acknowledged.
    EXPECT_EQ(RizadiInterface::AskUser("Save?", "", "Yes", "No", "Cancel"), -1);
    // With no cancel caption there is nothing to cancel, so the answer is 1, as if the button had
    // been pressed.
    EXPECT_EQ(RizadiInterface::AskUser("Oops", "", "Ok", "", ""), 1);
    EXPECT_TRUE(RizadiInterface::MySelectFolderMethod("Pick").IsNil());
    EXPECT_TRUE(RizadiInterface::MyOpenFolderItemMethod("document", "Open").IsNil());
}

TEST(OperationPort, FolderChooserGivesTheChosenFolderOrNil) {
    RecordingPort port;
    PortGuard guard(&port);
    QTemporaryDir dir;
    port.chosen = dir.path();
    // Both sides are made absolute, so the comparison does not depend on how the temporary path is
    // spelled.
    EXPECT_EQ(RizadiInterface::MySelectFolderMethod("Pick").AbsolutePath(), QDir(dir.path()).absolutePath());
    port.chosen.clear();
    EXPECT_TRUE(RizadiInterface::MySelectFolderMethod("Pick").IsNil());
}

// A package gives its creator through PkgInfo and a plain file through its Finder info; when
// neither can be read, the result is an empty string.
TEST(OperationPort, CreatorLookup) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // A package whose PkgInfo names its creator.
    ASSERT_TRUE(testsupport::writeFile(root + "/Viewer.app/Contents/PkgInfo", "APPLVwEr\n"));
    // A package with no readable PkgInfo.
    QDir().mkpath(root + "/Broken.app/Contents");
    // A plain file with a creator code in its Finder info (when the file system allows it).
    ASSERT_TRUE(testsupport::writeFile(root + "/tool", "#!"));
    framework::FolderItem tool(root + "/tool");
    // Not every file system can store this, so the result decides which of the two answers is
    // expected at the end.
    const bool xattrs = tool.SetMacCreator("TooL");

    // The file holds "APPLVwEr" and a newline: the first four characters are the type, the next
    // four the creator, and the newline is left out.
    EXPECT_EQ(RizadiInterface::GetCrea(framework::FolderItem(root + "/Viewer.app")), "VwEr");
    EXPECT_EQ(RizadiInterface::GetCrea(framework::FolderItem(root + "/Broken.app")), "");
    // A nil item gives the empty string and no failure.
    EXPECT_EQ(RizadiInterface::GetCrea(framework::FolderItem()), "");
    if (xattrs) EXPECT_EQ(RizadiInterface::GetCrea(tool), "TooL");
    else EXPECT_EQ(RizadiInterface::GetCrea(tool), "");
}

}  // namespace
