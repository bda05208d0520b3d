// What a screen reader meets when it walks each window of the program as the
// user sees it: every control a user can press, type into or choose from
// answers a name in the user's language, and the window itself has a title.
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "framework/Thread.h"
#include "settings/SelectedFolder.h"
#include "support/TestSupport.h"
#include "windows/drawer/FloatSettings.h"
#include "windows/main/DialogPrev.h"
#include "windows/main/WindowLayer.h"
#include "windows/prefs/WindowPrefs.h"
#include "windows/wizard/Assistant.h"
#include "texts/Localized.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A widget the user works with, as opposed to a frame, a label or a panel.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The parts of a compound control that the control itself already names:
// the line edit inside a spin box or combo box, the header of a list, the
// scroll bars of any scrolled area.
bool IsPartOfAnotherControl(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (IsControl(p)) return true;
        if (qobject_cast<const QAbstractSlider*>(w) && p->inherits("QAbstractScrollArea")) return true;
    }
    return false;
}

// The controls of the window a user can reach: shown, and not part of
// another control.
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (IsControl(w) && w->isVisibleTo(window) && !IsPartOfAnotherControl(w, window)) found << w;
    return found;
}

QString NameOf(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Each control of the window whose accessible name is empty.
QStringList UnnamedControls(QWidget* window) {
    QStringList unnamed;
    for (QWidget* w : Controls(window))
        if (NameOf(w).isEmpty()) unnamed << Describe(w);
    return unnamed;
}

class ScreenReaderNames : public ::testing::Test {
protected:
    void SetUp() override {
        // A drawer left by another test was made under other texts.
        delete FloatSettings::Existing();
        App::Instance().SetResourcesFolder(testsupport::sourceDir() + "/resources");
        App::Instance()._Startup();
        App::Instance().Event_Open();
        RizadiInterface::SetWindowPort(&layer);
    }
    void TearDown() override {
        testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
        RizadiFichiers::SelectedFolder = framework::FolderItem();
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
         // The HTML element's own name, and the templates' popup, which has
         // neither caption nor help tag and is named by the template shown.
         {QStringLiteral("BevelEditHead"), QStringLiteral("EditFieldHead"), QStringLiteral("PopupSettings")}},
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
        EXPECT_FALSE(Controls(window).isEmpty()) << w.what;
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
        for (QWidget* control : Controls(window))
            if (!control->objectName().startsWith(QLatin1String("qt_")) &&
                !w.fixedNames.contains(control->objectName()) && !NameOf(control).contains(mark))
                literal << Describe(control) + QStringLiteral(" \"") + NameOf(control) + QLatin1Char('"');
        EXPECT_TRUE(literal.isEmpty()) << w.what << ": " << literal.join(QStringLiteral(", ")).toStdString();
    }
}

// The check itself: a control with no name is found, and once named it is not.
TEST(ScreenReaderNamesCheck, FindsTheControlWithoutAName) {
    QWidget window;
    auto* named = new QLineEdit(&window);
    named->setObjectName("named");
    named->setAccessibleName("Title");
    auto* unnamed = new QComboBox(&window);
    unnamed->setObjectName("unnamed");
    window.show();
    EXPECT_EQ(UnnamedControls(&window), QStringList{"unnamed (QComboBox)"});
    unnamed->setAccessibleName("Font");
    EXPECT_TRUE(UnnamedControls(&window).isEmpty());
}

}  // namespace

