/*
 * Forwards each request for the windows to one shared port pointer, which stays null until
 * SetWindowPort is called. Without a port, progress, title and toolbar calls do nothing and
 * choosers give a nil item, while questions, message boxes and menu updates each have a fallback
 * of their own. GetCrea stands apart: it uses no port and reads an application's creator code from
 * disk.
 */
#include "app/base/RizadiInterface.h"

#include "app/base/AppIdentity.h"
#include "framework/RegularFiles.h"
#include "texts/Constantes.h"

#include <QFile>

#include <cstdio>

namespace RizadiInterface {

namespace {
// Borrowed, never deleted here: whoever installed the port must call SetWindowPort(nullptr) before
// destroying it, or later calls use a dangling pointer.
WindowPort* g_port = nullptr;

framework::FolderItem itemFromPath(const QString& path) {
    // A cancelled chooser answers with an empty path, which becomes the nil item callers test for.
    if (path.isEmpty()) return {};
    return framework::FolderItem(path);
}
}  // namespace

void SetWindowPort(WindowPort* port) { g_port = port; }
WindowPort* Port() { return g_port; }

QString ToolbarItemIdentifier(const QString& shortName) {
    return AppIdentity::ApplicationIdentifier() + QStringLiteral(".maintoolbar.") + shortName;
}

void FixMaxProgress(int maximum) {
    if (!g_port) return;
    // The range is set before the bar is shown, so it does not appear with the previous job's
    // maximum.
    g_port->setProgressMaximum(maximum);
    g_port->setProgressVisible(true);
}

void FixValueProgress(int value) {
    if (g_port) g_port->setProgressValue(value);
}

void FixNullProgress() {
    if (!g_port) return;
    // FixMaxProgress leaves the value alone, so resetting it here is what lets the next job's bar
    // start at 0.
    g_port->setProgressValue(0);
    g_port->setProgressVisible(false);
}

void FixProgressMessage(const QString& text) {
    if (g_port) g_port->setProgressMessage(text);
}

void FixWindowName(const QString& title) {
    if (g_port) g_port->setTitle(title);
}

void SetTheDocWindowModified(bool modified) {
    if (g_port) g_port->setModified(modified);
}

void EnableToolbarItem(const QString& shortName, bool enabled) {
    // The port's false for an unknown identifier is dropped, so a wrong short name goes unnoticed.
    if (g_port) g_port->setToolbarItemEnabled(ToolbarItemIdentifier(shortName), enabled);
}

void SelectToolbarItem(const QString& shortName, bool selected) {
    if (g_port) g_port->setToolbarItemSelected(ToolbarItemIdentifier(shortName), selected);
}

void EnableMenuItems() {
    if (g_port)
        g_port->enableMenuItems();
    else
        framework::EnableMenuItems(nullptr);
}

int AskUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
            const QString& cancel) {
    // The base class answers when no port is installed: -1 if there is a cancel caption, otherwise
    // 1.
    WindowPort fallback;
    WindowPort* port = g_port ? g_port : &fallback;
    return port->askUser(message, explanation, action, alternate, cancel, nullptr, false);
}

int AskUserWithin(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                  const QString& cancel, QObject* parent) {
    WindowPort fallback;
    WindowPort* port = g_port ? g_port : &fallback;
    return port->askUser(message, explanation, action, alternate, cancel, parent, true);
}

void MsgBox(const QString& text) {
    if (g_port) {
        g_port->askUser(text, QString(), QStringLiteral("OK"), QString(), QString(), nullptr, false);
        // AskUser's fallback would lose the text without a port, hence the separate path to
        // standard error below.
        return;
    }
    const QByteArray line = (AppIdentity::ApplicationName() + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

framework::FolderItem MySelectFolderMethod(const QString& prompt, QObject* parent) {
    if (!g_port) return {};
    return itemFromPath(g_port->chooseFolder(prompt, Constantes::TextSelect(), parent));
}

framework::FolderItem MySaveFolderitemMethod(const QString& fileType, const QString& suggestedName,
                                             const QString& prompt) {
    if (!g_port) return {};
    return itemFromPath(g_port->chooseSaveFile(fileType, suggestedName, prompt));
}

framework::FolderItem MyOpenFolderItemMethod(const QString& fileType, const QString& prompt) {
    if (!g_port) return {};
    return itemFromPath(g_port->chooseOpenFile(fileType, prompt));
}

QString GetCrea(const framework::FolderItem& application) {
    try {
        if (application.IsNil()) return {};
        // A plain file has no package: its own creator code answers.
        if (!application.Directory()) return application.MacCreator();
        // A package answers with the creator code in Contents/PkgInfo
        // (package type, then creator); one that cannot be read gives nothing.
        const framework::FolderItem pkgInfo =
            application.Child(QStringLiteral("Contents")).Child(QStringLiteral("PkgInfo"));
        const std::unique_ptr<QFile> f = framework::OpenRegularQFile(pkgInfo.AbsolutePath(), framework::kMaxListBytes);
        if (!f) return {};
        // Latin-1 turns each byte into one character, so positions in the text match those in the
        // file.
        QString line = QString::fromLatin1(f->readLine(256));
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        // Skips the four-character type: "APPLabcd" gives "abcd", and a line of four characters or
        // fewer gives an empty text.
        return line.mid(4);
    } catch (...) {
        return {};
    }
}

}  // namespace RizadiInterface
