/*
 * Checks that a help book folder is usable, then turns page names into file addresses inside it
 * and opens them. SetHelpBookFolder has to come before RegisterAppleHelp, which copies the
 * configured folder to a second string once its checks pass. HelpPageUrl reads only that copy, so
 * a later SetHelpBookFolder has no effect on pages until registration runs again. ShowHelp passes
 * the address to the replaceable opener or to the desktop.
 */
#include "platform/HelpRunner.h"

#include "app/base/RizadiInterface.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HelpRunner {

namespace {
QString& bookFolder() {
    static QString folder;
    return folder;
}
QString& registeredFolder() {
    static QString folder;
    return folder;
}
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> f;
    return f;
}
const QString kFirstPage = QStringLiteral("index.html");
}  // namespace

void SetHelpBookFolder(const QString& folder) { bookFolder() = folder; }
QString HelpBookFolder() { return bookFolder(); }

void HelpError(const QString& text) { RizadiInterface::MsgBox(text); }

bool RegisterAppleHelp() {
    // The earlier registration is dropped before the checks, so a failed second attempt leaves no
    // page reachable through the old folder.
    AHRegistered = false;
    registeredFolder().clear();
    const QString folder = bookFolder();
    if (folder.isEmpty()) {
        HelpError(QStringLiteral("Help Book was not successfully registered. (bundleRef=0)"));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        HelpError(QStringLiteral("Help Book was not successfully registered. (urlRef=0)"));
        return false;
    }
    if (!framework::OpenRegularQFile(QDir(folder).filePath(kFirstPage), framework::kMaxListBytes)) {
        HelpError(QStringLiteral("Help Book was not successfully registered."));
        return false;
    }
    // The absolute form is stored so that a relative folder still resolves after the working
    // directory changes.
    registeredFolder() = QFileInfo(folder).absoluteFilePath();
    AHRegistered = true;
    return true;
}

QUrl HelpPageUrl(const QString& page) {
    if (!AHRegistered || registeredFolder().isEmpty()) return {};
    const QString name = page.isEmpty() ? kFirstPage : page;
    // A page is a file of the book itself, never a path leading elsewhere.
    if (!framework::IsSingleComponent(name)) return {};
    const QString path = QDir(registeredFolder()).filePath(name);
    if (!QFileInfo(path).isFile()) return {};
    return QUrl::fromLocalFile(path);
}

bool ShowHelp(const QString& page) {
    const QUrl url = HelpPageUrl(page);
    if (!url.isValid()) return false;
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

}  // namespace HelpRunner
