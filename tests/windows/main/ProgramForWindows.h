#pragma once
// The program as the main window's tests start and leave it.
#include "app/App.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "framework/Thread.h"
#include "settings/RizadiStrings.h"
#include "settings/SelectedFolder.h"
#include "support/TestSupport.h"
#include "windows/main/DialogPrev.h"

#include <QTest>

namespace windowtests {

// Started as far as the windows need: the source tree's resources, the
// start-up and the opening (the preferences say which files are pictures),
// with `port` as the window port.
inline void StartProgram(RizadiInterface::WindowPort* port) {
    App::Instance().SetResourcesFolder(testsupport::sourceDir() + "/resources");
    App::Instance()._Startup();
    App::Instance().Event_Open();
    RizadiInterface::SetWindowPort(port);
}

// Jobs still running (a folder being read) end, and the selected folder is
// forgotten, before a test closes its windows.
inline void LetJobsEnd() {
    testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
    RizadiFichiers::SelectedFolder = framework::FolderItem();
}

// Started with `port`, and the main window shown; nullptr when the window
// never came on screen.
inline DialogPrev* StartWithMainWindow(RizadiInterface::WindowPort* port) {
    StartProgram(port);
    DialogPrev* window = &DialogPrev::Get();
    window->show();
    return QTest::qWaitForWindowExposed(window, testsupport::kPatienceMs) ? window : nullptr;
}

// The main window's questions answered from `answers` (1, the default
// button, once none is left) and kept in `asked` as "message | explanation".
// Both must outlive the window's questions.
inline void AnswerQuestions(QStringList* asked, QList<int>* answers) {
    DialogPrev::QuestionAnswerer = [asked, answers](const QString& message, const QString& explanation,
                                                    const QString&, const QString&, const QString&) {
        *asked << message + " | " + explanation;
        return answers->isEmpty() ? 1 : answers->takeFirst();
    };
}

// What the settings drawer and the Window menu show, taken when a test
// starts and given back when it ends: the menu bar is the application's, and
// the document reset shows the drawer on the window when it was shown (the
// window gone, the drawer goes with it).
class DrawerAndWindowMenu {
public:
    DrawerAndWindowMenu() {
        if (framework::MenuItem* item = Menu::MenuWindowMenuNoneOpen()) windowItemText_ = item->Text();
        shown_ = RizadiStrings::ShowSettingsWindow;
        if (framework::MenuItem* item = Menu::WindowFloatSettings()) checked_ = item->Checked();
    }
    void GiveBack() const {
        if (framework::MenuItem* item = Menu::MenuWindowMenuNoneOpen()) item->SetText(windowItemText_);
        if (framework::MenuItem* item = Menu::WindowFloatSettings()) item->SetChecked(checked_);
        RizadiStrings::ShowSettingsWindow = shown_;
    }

private:
    QString windowItemText_;
    bool shown_ = false, checked_ = false;
};

// The jobs ended, the main window closed and the port taken away, as a test
// that started with the main window leaves the program.
inline void EndWithMainWindow() {
    DialogPrev::FolderChooser = nullptr;
    LetJobsEnd();
    delete DialogPrev::Existing();
    RizadiInterface::SetWindowPort(nullptr);
}

}  // namespace windowtests
