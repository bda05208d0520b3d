#pragma once
// The application object: start-up, the application's events (open, new
// document, open document, close, unhandled failures), the Apple-event
// handler and the quit command.
//
// The core knows no widget. What it needs of the windows (showing the main
// window, the wizard and the preferences, closing them all for the quit,
// ending the event loop) goes through the window port
// (app/base/WindowPort.h); with no port installed those steps do nothing.
#include "document/DocumentFiles.h"
#include "framework/AppleEvent.h"
#include "framework/FolderItem.h"
#include "framework/MenuItem.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class App : public framework::MenuCommandTarget {
public:
    // The running application object (created on first use).
    static App& Instance();

    // ---- start-up
    // The program's resources folder (lightbox scripts, shared resources,
    // help book, translations): framework::ProgramResourcesFolder, the one
    // every part of the program uses.
    void SetResourcesFolder(const QString& folder);
    QString ResourcesFolder() const;
    // framework::LocateProgramResources: the resources folder found beside
    // the program file, else `fallback`; empty when none holds resources.
    static QString LocateResources(const QString& fallback);
    // The start-up routine: file types, translations, the Apple-event handler
    // and the unhandled-failure handler. Once per run.
    void _Startup();
    // Raises the Open event, then the new-document event when `items` is
    // empty, else one open-document event per item (absolute or relative
    // paths); when none of them opened anything, the window is made the
    // empty one of a new document (without the wizard). Stops after the
    // Open event when the program must quit.
    void Launch(const QStringList& items);
    // The program's name and version as its build gives them: the package
    // information ("Quillary Pro 5.0.0") and the long version text.
    static QString PackageInfo();
    static QString LongVersion();
    // True once start-up found that the program cannot run (system check).
    bool MustQuit() const { return mustQuit_; }

    // ---- the application's events
    void Event_Open();
    void Event_NewDocument();
    // Opens a document, a folder, or the folder of a picture or a movie;
    // refuses anything else with a report. Answers whether it opened
    // something (nothing to open counts, as the empty document it makes).
    bool Event_OpenDocument(const framework::FolderItem& item);
    void Event_Close();
    // Reports the failure with the location code "QLPAPP"; always true (the
    // program goes on).
    bool Event_UnhandledException(std::exception_ptr failure);
    // One of the program's events: acts on it and answers true; any other
    // event: false.
    bool Event_HandleAppleEvent(const framework::AppleEvent& event, const QString& eventClass, const QString& eventID);

    // ---- menu commands
    // Binds the application's menu handlers by item name. Once, by the
    // start-up routine, after the bar is installed.
    void _ApplicationAddMenuHandlers();
    // The application's enabling event, first at every menu update: the
    // commands it serves, the preview's check mark and the recent groups
    // (each entry of the recent lists gets its member, captioned with the
    // entry's path and enabled).
    void Event_EnableMenuItems() override;
    // A chosen item that no handler consumed: the quit item quits.
    void MenuItemNotConsumed(const QString& name, framework::MenuItem::Kind kind) override;

    bool _Edittitreprefs_Action();
    // Shows the about box.
    bool _MenuAbout_Action();
    bool _FileOpen_Action();
    bool _FileNew_Action();
    // The gallery commands, sent to the program itself as the make-pages
    // ("MKPG") and make-thumbnails ("MKTS") Apple events for the selected
    // folder; nothing without one.
    bool _EditMakeAllHTM_Action();
    bool _EditMakeAllHTML_Action();
    // The recent-document entry `index`: moves it to the top of the recent
    // documents and reads it as the document. A missing file is reported
    // ("LSTITM") and nothing moves.
    bool _LastItem_Action(qint32 index);
    // Empties both recent lists and their menu groups.
    bool _OpenRecentClearHistory_Action();
    bool _EditHelpShowPages_Action();
    bool _EditHelpSelectOrigin_Action();
    bool _EditHelpReload_Action();
    bool _MenuWindowMenuBringAllToFront_Action();
    bool _MenuWindowMenuMinimize_Action();
    bool _MenuWindowMenuNoneOpen_Action();
    // The help book's first page, in the user's browser (the item is on
    // while the book is registered).
    bool _HelpBook_Action();
    bool _WindowPreview_Action();
    // The recent-folder entry `index`: moves it to the top of the recent
    // folders and makes it the picture folder, leaving the list otherwise
    // alone. A missing folder is reported ("LSTDTM") and nothing moves.
    bool _LastDirItem_Action(qint32 index);

    // ---- quitting
    // The quit command: asks about an unsaved document, then quits. Answers
    // true when the quit was abandoned (Cancel, a save that did not happen,
    // or a window that refused to close); the program's state is then as it
    // was before the command.
    bool _FileQuit_Action();
    // The quit itself: closes the windows, raises the Close event and ends
    // the event loop. When a window refuses to close, the quit is abandoned:
    // Quitting is cleared and the document's changed flag and modified mark
    // are what they were when the quit command began. Answers whether the
    // program is quitting.
    bool Quit(int exitCode);
    // The quit command followed by the framework's quit; what the window
    // layer calls for the Quit menu item and the window's close box.
    // Answers whether the program is quitting.
    bool QuitRequested();
    // True between a successful Quit (or Terminate) and the end of the program.
    bool Quitting() const { return quitting_; }

    // ---- ends that the system asks for
    // The end asked for by the system or the session (SIGTERM): no question
    // is asked and nothing unsaved is saved (the document on disk stays as
    // it was). The window port is removed, so reports go to standard error;
    // picture work not yet begun is dropped and work under way finishes the
    // file it writes; copies kept aside for a later step (backups waiting to
    // be put in place) are removed; the preferences, once read, are written
    // as at every quit. Answers
    // the exit code; the caller then ends the process at once.
    int Terminate();
    // The session manager's request before the user's session ends: when the
    // program may interact (`mayAsk`), an unsaved document gets the quit
    // command's question and is saved when the user says so. Answers false
    // when the user cancelled or the save did not happen: the session's end
    // is then to be cancelled. Without leave to ask, nothing is asked.
    bool CommitData(bool mayAsk);
    // Tests run several quits in one process: forgets that one happened.
    void ForgetQuitForTesting() {
        quitting_ = false;
        clearedDirty_ = false;
    }

    // Runs `body` so that no failure escapes: one that does is reported by
    // Event_UnhandledException. Answers false when it failed.
    static bool RunGuarded(const std::function<void()>& body);

    // The question about an unsaved document (none when nothing is unsaved
    // or the never-save preference is set), and the save when the user says
    // yes. A save that did not reach the disk (no file chosen, or the write
    // failed) answers Cancelled. The main window's close asks it too.
    using SaveAnswer = RizadiFichiers::SaveAnswer;
    SaveAnswer AskToSaveDocument();

private:
    App() = default;
    bool QuitCommand();
    // Clears Quitting and puts back what the quit command changed.
    void AbandonQuit();

    bool started_ = false;
    bool mustQuit_ = false;
    bool quitting_ = false;
    // The Open event has read the preferences.
    bool preferencesRead_ = false;
    // The document's changed flag when the quit command began.
    bool dirtyBeforeQuit_ = false;
    // The quit command cleared the changed flag (answer No).
    bool clearedDirty_ = false;
};

namespace AppleEventsDispatch {
// The operation an event of class "QuLa" starts, by its ID (tests replace
// one to watch the call; an empty function restores the real operation).
using FolderOperation = std::function<void(const framework::FolderItem& folder, const QString& text)>;
void SetOperation(const QString& eventID, FolderOperation operation);
}  // namespace AppleEventsDispatch
