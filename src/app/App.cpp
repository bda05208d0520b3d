#include "app/App.h"

#include "framework/ProgramResources.h"

#include "app/FileTypes.h"
#include "app/base/AppIdentity.h"
#include "app/base/Menu.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFile.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentJobs.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/RegularFiles.h"
#include "framework/TemporaryFiles.h"
#include "framework/Thread.h"
#include "generator/MakeAllHTML.h"
#include "jobs/ChangeNameImages.h"
#include "platform/HelpRunner.h"
#include "platform/IconThumbnailCache.h"
#include "platform/Notices.h"
#include "platform/SystemChecks.h"
#include "settings/FileFilters.h"
#include "settings/Preferences.h"
#include "settings/RecentDocuments.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "texts/Localized.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent>

using framework::FolderItem;

namespace {

const QString kMakerFolder = QStringLiteral("Tervane");
const QString kProgramFolder = QStringLiteral("Quillary");
const QString kOldPreferences = QStringLiteral("Quillary preferences 4.0.plist");
// How long an end asked for by the system waits for picture work under way
// (one picture each; a generous bound, so a stuck decoder cannot hold it).
constexpr int kTerminateWorkWait = 20000;
const char* const kSharedFolders[] = {"TervanePlugins", "lightbox", "lightbox2"};

void ShowMainWindow() {
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->showMainWindow();
}

}  // namespace

App& App::Instance() {
    static App app;
    return app;
}

QString App::PackageInfo() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("Quillary Pro") : QStringLiteral("Quillary Pro ") + version;
}

QString App::LongVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Version %1, %2")
        .arg(version.isEmpty() ? QStringLiteral("?") : version, AppIdentity::MakerName());
}

void App::SetResourcesFolder(const QString& folder) { framework::SetProgramResourcesFolder(folder); }

QString App::ResourcesFolder() const { return framework::ProgramResourcesFolder(); }

QString App::LocateResources(const QString& fallback) { return framework::LocateProgramResources(fallback); }

bool App::RunGuarded(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const framework::ThreadKilled&) {
        // A killed job's unwinding belongs to its scheduler; outside a job
        // there is nothing left to unwind.
        if (framework::Thread::Current()) throw;
        return false;
    } catch (...) {
        Instance().Event_UnhandledException(std::current_exception());
        return false;
    }
}

void App::_Startup() {
    if (started_) return;
    started_ = true;
    FileTypes::_Initialize();
    // The one menu bar, then the application's commands bound to it.
    framework::SetApplicationMenus(&Menu::Instance(), this);
    _ApplicationAddMenuHandlers();
    if (!ResourcesFolder().isEmpty())
        texts::LoadTranslationFolder(QDir(ResourcesFolder()).filePath(QStringLiteral("texts")));
    framework::SetUnhandledFailureHandler(
        [](std::exception_ptr failure) { Instance().Event_UnhandledException(failure); });
    framework::AppleEvent::SetApplicationSignature(AppIdentity::Creator());
    framework::AppleEvent::SetHandler([](const framework::AppleEvent& event, const QString& cls, const QString& id) {
        return Instance().Event_HandleAppleEvent(event, cls, id);
    });
}

void App::Launch(const QStringList& items) {
    RunGuarded([this] { Event_Open(); });
    if (mustQuit_) return;
    if (items.isEmpty()) {
        RunGuarded([this] { Event_NewDocument(); });
        return;
    }
    bool opened = false;
    for (const QString& path : items) {
        const FolderItem item = framework::GetFolderItem(QFileInfo(path).absoluteFilePath());
        RunGuarded([this, item, &opened] {
            if (Event_OpenDocument(item)) opened = true;
        });
    }
    // Nothing handed over could be opened (refused, gone, unreadable): the
    // window is the empty one of a plain start, its tools off and the
    // settings drawer and the HTML preview shown as the preferences say.
    if (!opened)
        RunGuarded([] {
            ShowMainWindow();
            RizadiFichiers::NewDoc();
        });
}

void App::Event_Open() {
    // What reading settings and documents reaches above their own layers
    // (decoration pictures, item count, recent documents).
    RizadiFichiers::InstallDocumentSettingsHooks();
    // A folder or document read finds the site made before.
    RizadiFichiers::FirstIndexPageOf = &MakeAllHTML::FirstIndexPage;

    // 1. Help book.
    HelpRunner::SetHelpBookFolder(
        ResourcesFolder().isEmpty() ? QString() : QDir(ResourcesFolder()).filePath(QStringLiteral("help")));
    if (!HelpRunner::RegisterAppleHelp())
        RizadiErreurs::DebugToConsole(QStringLiteral("A problem occured while registering the bundle help book"));

    // 2. Maker's folder. The user's data folder may itself be missing on a
    // fresh account; it is the user's, so it is made like any program does.
    const FolderItem data = framework::SpecialFolder::ApplicationData();
    if (data.IsNil()) throw framework::NilObjectException(QStringLiteral("no application-data folder"));
    // A folder that cannot be made (a data folder that cannot be written, a
    // file in the way) is no failure of the start: it goes on without what
    // needs the folder, and says once why (below, with the preferences).
    QDir().mkpath(data.AbsolutePath());
    FolderItem maker = data.Child(kMakerFolder);
    if (maker.IsNil()) maker = FolderItem(data.AbsolutePath() + QLatin1Char('/') + kMakerFolder);
    if (!maker.Exists()) maker.CreateAsFolder();

    // 3. Program's folder.
    FolderItem program = maker.Child(kProgramFolder);
    if (program.IsNil()) program = FolderItem(maker.AbsolutePath() + QLatin1Char('/') + kProgramFolder);
    QString programProblem;
    if (!program.Exists() && !program.CreateAsFolder()) programProblem = program.LastErrorMessage();
    if (programProblem.isEmpty() && !program.Directory())
        programProblem = texts::Localized(QStringLiteral("Startup.NotAFolder"),
                                          QStringLiteral("something that is no folder has its name"));
    const bool programFolder = programProblem.isEmpty();

    // The temporary files an earlier run left behind when it ended by a
    // crash or a kill go now, in the background: in the folders it wrote in
    // (the program keeps their list), the program's own folders, the
    // thumbnail cache and the temporary folder.
    framework::SetTemporaryFolderList(
        program.AbsolutePath() + QStringLiteral("/Temporary files"),
        {maker.AbsolutePath(), program.AbsolutePath(), platform::ThumbnailFolder(platform::ThumbnailSize::Normal),
         platform::ThumbnailFolder(platform::ThumbnailSize::Large), QDir::tempPath()});
    (void)QtConcurrent::run(framework::FileSystemPool(), [] { framework::RemoveLeftoversOfEarlierRuns(); });

    // 4. Shared folders, copied once and never brought up to date. The copy
    // is made under a temporary name and renamed, so a copy cut short never
    // looks complete (and is made again at the next start). Without the
    // program's folder there is nowhere to copy them.
    const FolderItem resources =
        ResourcesFolder().isEmpty() ? FolderItem() : framework::GetFolderItem(ResourcesFolder());
    if (programFolder) {
        for (const char* name : kSharedFolders) {
            const QString shared = QString::fromLatin1(name);
            const FolderItem target = program.Child(shared);
            if (target.IsNil()) throw framework::NilObjectException(shared);
            if (target.Exists()) continue;
            if (resources.IsNil() || !resources.Directory())
                throw framework::NilObjectException(QStringLiteral("no resources folder"));
            FolderItem source = resources.Child(shared);
            if (source.IsNil()) throw framework::NilObjectException(shared);
            source.CopyFileTo(program);
        }
    }

    // 5. System checks.
    if (!RizadiSysteme::TestSystem()) {
        mustQuit_ = true;
        if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->exitEventLoop(1);
        return;
    }

    // 6. An older preferences file takes the current name in the maker's
    // folder; a current file already there is never replaced.
    const FolderItem current = RizadiFichiers::PreferencesFile();
    const FolderItem older = framework::SpecialFolder::Preferences().Child(kOldPreferences);
    if (!older.IsNil() && older.Exists() && !current.IsNil() && !current.Exists()) {
        FolderItem moving = older;
        moving.MoveFileTo(current);
    }

    // 7. Preferences: read, then written back at once. When the written file
    // says exactly what it said before, it keeps its date: a start that
    // changes nothing leaves the user's files as they were.
    RizadiFichiers::OpenPrefs();
    const QString prefsPath = RizadiFichiers::pref.IsNil() ? QString() : RizadiFichiers::pref.AbsolutePath();
    QByteArray before;
    QDateTime beforeDate;
    if (const std::unique_ptr<QFile> file = framework::OpenRegularQFile(prefsPath, framework::kMaxListBytes)) {
        before = file->readAll();
        beforeDate = file->fileTime(QFileDevice::FileModificationTime);
    }
    RizadiFichiers::PrefsRead();
    preferencesRead_ = true;
    RizadiFichiers::PrefsWrite();
    // The recent lists just read get their menu members now, so that the
    // code adding to them finds the captions in step.
    RizadiInterface::EnableMenuItems();
    if (beforeDate.isValid()) {
        QFile file(prefsPath);
        if (file.open(QIODevice::ReadWrite) && file.readAll() == before)
            file.setFileTime(beforeDate, QFileDevice::FileModificationTime);
    }

    // Without its folder the program goes on with no shared resources. When
    // the preferences could not be saved either, their report has told why.
    if (!programFolder && !RizadiFichiers::PrefsSaveFailed)
        RizadiErreurs::Message(
            1,
            texts::Localized(QStringLiteral("Startup.NoProgramFolder"),
                             QStringLiteral("The program's folder \"%1\" cannot be made (%2). The frames, buttons, "
                                            "backplanes, settings templates and lightbox scripts it holds are not "
                                            "available until it can."))
                .arg(program.AbsolutePath(), programProblem),
            QStringLiteral("QLPAPP"));

    // 8. Notification client, in every run.
    RizadiErreurs::CreateNotificationClient();

    // 9. A renaming of pictures cut short by a crash is finished now, so no
    // picture stays under a private name and every backup follows its
    // picture. A journal refused is set aside and said.
    const QStringList report = ChangeNameImages::FinishInterruptedRenames();
    if (!report.isEmpty()) RizadiErreurs::Message(1, report.join(QLatin1Char('\n')), QStringLiteral("CHNMIM"));
}

void App::Event_NewDocument() {
    ShowMainWindow();
    RizadiFichiers::NewDoc();
    if (!RizadiInterface::DoNotShowAssistantAtStartup)
        if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->showAssistant();
}

bool App::Event_OpenDocument(const FolderItem& item) {
    try {
        // Read once per run: the recent lists, the favorites and the window
        // places live in memory from then on and reach the file at the next
        // write. Reading the file again would put back the lists of the
        // start while the menus show the later ones.
        if (!preferencesRead_) RizadiFichiers::PrefsRead();
        ShowMainWindow();
        if (item.IsNil()) {
            RizadiInterface::InitWindow(false);
            return true;
        }
        if (!item.Exists()) {
            RizadiErreurs::Message(1, Constantes::ErreurNoFile() + QLatin1Char('\n') + item.AbsolutePath(),
                                   QStringLiteral("APOPDO"));
            return false;
        }
        if (RizadiFichiers::IsGalleryDocument(item)) {
            // The questions that Open asks come first when the document
            // holds changes of the user's: cancelled, the document in use
            // stays.
            if (!RizadiFichiers::MayLeaveDocument(QStringLiteral(" ?"), RizadiFichiers::DocumentChangedByUser()))
                return false;
            // A document that cannot be read (reported) leaves the one in
            // use as it was, its file and its place in the recent list too.
            const FolderItem previous = RizadiFichiers::Doc;
            RizadiFichiers::Doc = item;
            if (!RizadiFichiers::LireDocWithTicket(RizadiFichiers::BeginItemListRebuild())) {
                if (RizadiFichiers::Doc == item) RizadiFichiers::Doc = previous;
                return false;
            }
            RizadiInterface::EnableMenuItems();  // the recent captions in step with the list
            RizadiFichiers::AddMenuItem();
            return true;
        }
        // A picture or a movie stands for its folder.
        const FolderItem folder =
            item.Directory() ? item : (RizadiFichiers::Filtrer(item) ? item.Parent() : FolderItem());
        if (folder.IsNil()) {
            // Anything else is refused, and the user told so.
            RizadiErreurs::Message(1, Constantes::OpenRefusedUnknownFile() + QLatin1Char('\n') + item.AbsolutePath(),
                                   QStringLiteral("APOPDO"));
            return false;
        }
        if (RizadiInterface::WindowPort* port = RizadiInterface::Port())
            port->goToFolder(folder.AbsolutePath(), true);
        else
            RizadiFichiers::SaveOrigin(folder);
        return true;
    } catch (const std::exception&) {
        RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("APOPDO"));
    }
    return false;
}

void App::Event_Close() { RizadiFichiers::PrefsWrite(); }

bool App::Event_UnhandledException(std::exception_ptr failure) {
    bool reported = false;
    try {
        reported = RizadiErreurs::ReportFailure(failure, QStringLiteral("QLPAPP"));
    } catch (...) {
        // not a failure of the program's own kinds: reported below
    }
    if (!reported)
        RizadiErreurs::Message(1, QStringLiteral("unknown error, please forward to Tervane"), QStringLiteral("QLPAPP"));
    return true;
}

// ---------------------------------------------------------------- quitting

void App::AbandonQuit() {
    RizadiStrings::Quitting = false;
    if (clearedDirty_) {
        RizadiStrings::DirtyDoc = dirtyBeforeQuit_;
        RizadiInterface::SetTheDocWindowModified(RizadiStrings::DirtyDoc);
    }
    clearedDirty_ = false;
}

bool App::_FileQuit_Action() {
    if (quitting_) return false;
    try {
        return QuitCommand();
    } catch (...) {
        // A failure on the way (a question, a save) must not leave the
        // program believing it is quitting.
        if (!quitting_) AbandonQuit();
        throw;
    }
}

App::SaveAnswer App::AskToSaveDocument() { return RizadiFichiers::AskToSaveDocument(QStringLiteral(" ?")); }

bool App::QuitCommand() {
    clearedDirty_ = false;
    dirtyBeforeQuit_ = RizadiStrings::DirtyDoc;
    RizadiStrings::Quitting = true;
    switch (AskToSaveDocument()) {
    case SaveAnswer::NothingToSave:
        return false;
    case SaveAnswer::Saved:
        return !Quit(0);
    case SaveAnswer::DontSave:
        clearedDirty_ = true;
        RizadiStrings::DirtyDoc = false;
        return !Quit(0);
    case SaveAnswer::Cancelled:
        break;
    }
    // Cancelled, or the changes did not reach the disk: the program stays.
    AbandonQuit();
    return true;
}

bool App::CommitData(bool mayAsk) {
    if (!mayAsk) return true;  // nobody may be asked: the document stays as it is on disk
    return AskToSaveDocument() != SaveAnswer::Cancelled;
}

int App::Terminate() {
    quitting_ = true;
    RizadiStrings::Quitting = true;
    // Nobody is asked anything from here on: reports go to standard error.
    RizadiInterface::SetWindowPort(nullptr);
    // Picture work not begun is dropped; work under way finishes the file it
    // writes, so nothing is left half made.
    for (QThreadPool* pool : {QThreadPool::globalInstance(), framework::FileSystemPool()}) {
        pool->clear();
        pool->waitForDone(kTerminateWorkWait);
    }
    // The jobs never resume: the copies they kept aside for later (backups
    // waiting to be put in place together) and every file they were writing
    // are removed, not left as litter.
    framework::RemoveUnfinishedTemporaryFiles();
    // Preferences not read yet (the end came while they were being read)
    // are not written: the file keeps what it holds.
    if (preferencesRead_) RunGuarded([this] { Event_Close(); });
    framework::RemoveUnfinishedTemporaryFiles();
    return 0;
}

bool App::Quit(int exitCode) {
    if (quitting_) return true;
    bool closed = true;
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) {
        try {
            closed = port->closeAllWindows();
        } catch (...) {
            Event_UnhandledException(std::current_exception());
            closed = false;
        }
    }
    if (!closed) {
        AbandonQuit();
        return false;
    }
    quitting_ = true;
    clearedDirty_ = false;
    RunGuarded([this] { Event_Close(); });
    if (RizadiInterface::WindowPort* port = RizadiInterface::Port()) port->exitEventLoop(exitCode);
    return true;
}

bool App::QuitRequested() {
    if (quitting_) return true;
    if (_FileQuit_Action()) return false;  // abandoned (state already restored)
    if (quitting_) return true;
    return Quit(0);
}
