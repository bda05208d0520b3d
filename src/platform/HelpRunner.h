#pragma once
// The help book: HTML pages shipped in the program's resources ("help"
// folder, first page "index.html"), opened in the user's browser.
//
// Registration (once, first step of start-up) checks that the book is there
// and remembers it. A failure is shown to the user (the report goes to the
// main window's alert when there is one, else to standard error) and
// start-up goes on.
#include <QString>
#include <QUrl>

#include <functional>

namespace HelpRunner {

// True after a successful registration, false before it and after a failed one.
inline bool AHRegistered = false;

// The folder that holds the help book ("<resources>/help"). Set by the
// application at start-up, before RegisterAppleHelp.
void SetHelpBookFolder(const QString& folder);
QString HelpBookFolder();

// Registers the help book: true when its first page exists and can be read.
// Failures, each shown with HelpError:
//   no folder set                  "Help Book was not successfully registered. (bundleRef=0)"
//   the folder is missing          "Help Book was not successfully registered. (urlRef=0)"
//   the first page is unreadable   "Help Book was not successfully registered."
bool RegisterAppleHelp();

// Shows `text` to the user in a plain alert.
void HelpError(const QString& text);

// The address of a page of the registered book ("index.html" when empty);
// an invalid address when the book is not registered or the page is not one
// of its files.
QUrl HelpPageUrl(const QString& page = QString());

// Opens a page of the book in the browser; false when not registered or the
// browser could not be asked.
bool ShowHelp(const QString& page = QString());

// How a page is opened (tests replace it; an empty function restores
// QDesktopServices::openUrl).
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

}  // namespace HelpRunner
