#pragma once
// Operation layer, window-facing half: what the document code, the jobs and
// the generator ask of the main window. Everything goes through the installed
// WindowPort; with none installed the calls do nothing (questions answer with
// their safe default, choosers come back empty).
//
// The operations that need the document state (InitWindow, LoadOrigin,
// RefreshDialogPrev, RefreshSettingsWindow, RefreshHTMLPreview) live with the
// document code in document/OperationLayer.h.
#include "app/base/WindowPort.h"
#include "framework/FolderItem.h"

#include <QString>

namespace RizadiInterface {

// Installs the main window's port (nullptr removes it). Not owned.
void SetWindowPort(WindowPort* port);
WindowPort* Port();

// Full toolbar identifier of a short item name: "<application id>.maintoolbar.<name>".
QString ToolbarItemIdentifier(const QString& shortName);

void FixMaxProgress(int maximum);
void FixValueProgress(int value);
void FixNullProgress();
// The line beside the progress bar (jobs waiting for their turn); empty hides it.
void FixProgressMessage(const QString& text);
void FixWindowName(const QString& title);
void SetTheDocWindowModified(bool modified);
void EnableToolbarItem(const QString& shortName, bool enabled);
void SelectToolbarItem(const QString& shortName, bool selected);

// A menu update of the application's bar: the application's enabling
// event, then the front window's (the framework's EnableMenuItems).
void EnableMenuItems();

// Question alert: 1 for the action button, 0 for the alternate, -1 for cancel.
// The alternate and cancel buttons appear only when their captions are not empty.
int AskUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
            const QString& cancel);
int AskUserWithin(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                  const QString& cancel, QObject* parent = nullptr);
// The plain message box: `text` with a single "OK" button, returning when it
// is dismissed. With no window port it goes to standard error instead.
void MsgBox(const QString& text);

// Choosers; a nil item when cancelled.
framework::FolderItem MySelectFolderMethod(const QString& prompt, QObject* parent = nullptr);
framework::FolderItem MySaveFolderitemMethod(const QString& fileType, const QString& suggestedName,
                                             const QString& prompt);
framework::FolderItem MyOpenFolderItemMethod(const QString& fileType, const QString& prompt);

// Four-character creator code of an application (its package's PkgInfo when it
// has one, else its own creator code); empty on any failure.
QString GetCrea(const framework::FolderItem& application);

}  // namespace RizadiInterface
