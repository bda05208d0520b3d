#pragma once
// Shared pieces of the application tests: a window port that records what
// the program shows and answers its questions from a script, and a private
// application-data folder per test.
#include "app/App.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentFiles.h"
#include "framework/FolderItem.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <string>

struct ShownQuestion {
    QString message, explanation, action, alternate, cancel;
};

class RecordingPort : public RizadiInterface::WindowPort {
public:
    RecordingPort() { RizadiInterface::SetWindowPort(this); }
    ~RecordingPort() override {
        if (RizadiInterface::Port() == this) RizadiInterface::SetWindowPort(nullptr);
    }
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject*, bool) override {
        questions.append({message, explanation, action, alternate, cancel});
        if (answers.empty()) return 1;  // an "Ok" report
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return saveChoice; }
    QString chooseOpenFile(const QString&, const QString&) override {
        calls << QStringLiteral("chooseOpenFile");
        return openChoice;
    }
    QString chooseFolder(const QString&, const QString&, QObject*) override {
        calls << QStringLiteral("chooseFolder");
        return {};
    }
    void setTitle(const QString& title) override { calls << QStringLiteral("setTitle ") + title; }
    void imageListRemoveAllRows() override { calls << QStringLiteral("imageListRemoveAllRows"); }
    void minimizeMainWindow() override { calls << QStringLiteral("minimizeMainWindow"); }
    void restoreMainWindow() override { calls << QStringLiteral("restoreMainWindow"); }
    void bringToFront() override { calls << QStringLiteral("bringToFront"); }
    void setModified(bool modified) override { this->modified = modified; }
    void showMainWindow() override {
        ++mainWindowShown;
        if (onShowMainWindow) onShowMainWindow();
    }
    void showAssistant() override { ++assistantShown; }
    void showPreferences() override { ++preferencesShown; }
    void showAbout() override { ++aboutShown; }
    bool setToolbarItemEnabled(const QString& identifier, bool enabled) override {
        toolbar[identifier.section(QLatin1Char('.'), -1)] = enabled;
        return true;
    }
    void refreshSettingsDrawer() override { ++drawerRefreshed; }
    void refreshHtmlPreview() override { htmlPreview << QStringLiteral("refresh"); }
    void showHtmlPreview() override { htmlPreview << QStringLiteral("show"); }
    void hideHtmlPreview() override { htmlPreview << QStringLiteral("hide"); }
    bool closeAllWindows() override {
        ++closeAttempts;
        return windowsAgree;
    }
    void exitEventLoop(int code) override { exitCodes << code; }
    // The folder browser goes to the folder and, when asked to announce
    // it, chooses it as the picture folder (as the main window's does).
    void goToFolder(const QString& path, bool raise) override {
        foldersGoneTo << path;
        if (raise && browserChooses) RizadiFichiers::SaveOrigin(framework::GetFolderItem(path));
    }

    QList<ShownQuestion> questions;
    QStringList calls;  // the other requests, in order
    std::deque<int> answers;
    QString saveChoice;
    QString openChoice;
    bool modified = false;
    int mainWindowShown = 0;
    std::function<void()> onShowMainWindow;
    int assistantShown = 0;
    QStringList htmlPreview;  // what the HTML preview was asked, in order
    QMap<QString, bool> toolbar;  // the last state asked of each toolbar item, by short name
    int drawerRefreshed = 0;
    int preferencesShown = 0;
    int aboutShown = 0;
    int closeAttempts = 0;
    bool windowsAgree = true;
    QList<int> exitCodes;
    QStringList foldersGoneTo;
    bool browserChooses = false;
};

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at fresh folders for the
// lifetime of the object, then puts the old values back.
class PrivateDataHome {
public:
    PrivateDataHome() : oldData_(qgetenv("XDG_DATA_HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        qputenv("XDG_DATA_HOME", data().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
    }
    ~PrivateDataHome() {
        qputenv("XDG_DATA_HOME", oldData_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString data() const { return dir_.path() + QStringLiteral("/data"); }
    QString config() const { return dir_.path() + QStringLiteral("/config"); }
    QString program() const { return data() + QStringLiteral("/Tervane/Quillary"); }
    QString prefsFile() const { return data() + QStringLiteral("/Tervane/com.tervane.quillary.plist"); }

private:
    QTemporaryDir dir_;
    QByteArray oldData_, oldConfig_;
};

// Every file and folder under `root`, relative: files with their
// modification time in milliseconds and their size, folders by presence.
QMap<QString, QString> TreeSnapshot(const QString& root);
// The entries that differ between two snapshots, one per line ("" when equal).
std::string TreeDifferences(const QMap<QString, QString>& before, const QMap<QString, QString>& after);
// The source tree's resources folder.
QString SourceResources();
