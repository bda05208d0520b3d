// What a screen reader meets when it walks each window of the program as the
// user sees it: every control a user can press, type into or choose from
// answers a name in the user's language, and the window itself has a title.
#include "ProgramForWindows.h"
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "framework/Thread.h"
#include "settings/SelectedFolder.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/WindowLayer.h"
#include "windows/prefs/WindowPrefs.h"
#include "windows/wizard/Assistant.h"
#include "texts/Localized.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using testsupport::AccessibleName;
using testsupport::Describe;
using testsupport::ReachableControls;
using testsupport::UnnamedControls;

class ScreenReaderNames : public ::testing::Test {
protected:
    void SetUp() override {
        // A drawer left by another test was made under other texts.
        delete FloatSettings::Existing();
        windowtests::StartProgram(&layer);
    }
    void TearDown() override {
        windowtests::LetJobsEnd();
        delete Assistant::Existing();
        delete WindowPrefs::Existing();
        delete DialogPrev::Existing();
        delete FloatSettings::Existing();
        RizadiInterface::SetWindowPort(nullptr);
        texts::ClearTranslations();
        texts::SetUserLanguages({});
    }
    WindowLayer layer;
    QMainWindow host;
};

// The windows as the user opens them, each with the controls whose names the
// design fixes outside the translated texts.
struct Window {
    const char* what;
    std::function<QWidget*(QMainWindow& host)> open;
    QStringList fixedNames;
};

std::vector<Window> Windows() {
    return {
        // The main window as it first shows, its settings drawer aside.
        {"main window",
         [](QMainWindow&) {
             DialogPrev& main = DialogPrev::Get();
             main.show();
             return static_cast<QWidget*>(&main);
         },
         {}},
        // The settings drawer docked on the side of a main window.
        {"settings drawer",
         [](QMainWindow& host) {
             host.setWindowTitle(QStringLiteral("Trip"));
             host.show();
             FloatSettings::Refresh(&host);
             return static_cast<QWidget*>(&host);
         },
         // The HTML element's own name.
         {QStringLiteral("BevelEditHead"), QStringLiteral("EditFieldHead")}},
        // The picture program's radio button has the fixed help tag "Picture Viewer".
        {"preferences",
         [](QMainWindow&) {
             WindowPrefs& prefs = WindowPrefs::Get();
             prefs.show();
             return static_cast<QWidget*>(&prefs);
         },
         {QStringLiteral("RadioProgram")}},
        {"start-up wizard",
         [](QMainWindow&) {
             Assistant& wizard = Assistant::Get();
             wizard.show();
             return static_cast<QWidget*>(&wizard);
         },
         {}},
    };
}

TEST_F(ScreenReaderNames, EveryControlOfEveryWindowHasAName) {
    for (const Window& w : Windows()) {
        QWidget* window = w.open(host);
        ASSERT_NE(window, nullptr) << w.what;
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->windowTitle().remove(QStringLiteral("[*]")).trimmed().isEmpty()) << w.what;
        EXPECT_FALSE(ReachableControls(window).isEmpty()) << w.what;
        const QStringList unnamed = UnnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << w.what << ": " << unnamed.join(QStringLiteral(", ")).toStdString();
    }
}

// Under another language every control is named in that language: no name
// is written into a window's code. Each text of the table is given a mark
// in a language of the test's own, and every name must carry it.
TEST_F(ScreenReaderNames, EveryNameComesFromTheTranslatedTexts) {
    const QChar mark(0x00AB);
    QHash<QString, QString> marked;
    for (const QString& key : texts::Keys()) marked.insert(key, mark + texts::Localized(key));
    texts::SetTranslation(QStringLiteral("x-test"), marked);
    texts::SetUserLanguages({QStringLiteral("x-test")});
    for (const Window& w : Windows()) {
        QWidget* window = w.open(host);
        ASSERT_NE(window, nullptr) << w.what;
        QCoreApplication::processEvents();
        QStringList literal;
        // Qt's own parts (a dock's close button) are named by Qt's catalogue.
        for (QWidget* control : ReachableControls(window))
            if (!control->objectName().startsWith(QLatin1String("qt_")) &&
                !w.fixedNames.contains(control->objectName()) && !AccessibleName(control).contains(mark))
                literal << Describe(control) + QStringLiteral(" \"") + AccessibleName(control) + QLatin1Char('"');
        EXPECT_TRUE(literal.isEmpty()) << w.what << ": " << literal.join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace

