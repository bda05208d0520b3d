// libFuzzer harness: the preferences reader as the program uses it. Each input
// is the preferences file; the start-up (OpenPrefs, PrefsRead, PrefsWrite),
// an open-document read and the quit's write run on it. Checked beyond the
// sanitizers: every file left at the preferences' place is a property list
// (CheckList) or the input left as it was, a property list is read whole,
// an input that is not read whole is kept aside byte for byte and reported
// once (one read whole, a property list or a file of an older version, is
// reported never), and at most ten recent entries are read.
//
//     fuzz/bin/fuzz_prefs -max_total_time=600 corpus/
#include "FuzzCorpus.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "framework/FolderItem.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
#include "settings/Preferences.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class SilentPort : public RizadiInterface::WindowPort {
public:
    int askUser(const QString&, const QString&, const QString&, const QString&, const QString&, QObject*,
                bool) override {
        ++reports;
        return 1;
    }
    int reports = 0;
};

void Fail(const char* what, const QByteArray& detail = {}) {
    std::fprintf(stderr, "PREFS FUZZ: %s\n%s\n", what, detail.left(2000).constData());
    std::abort();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QTemporaryDir* dir = nullptr;
SilentPort* port = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::MakeCorpusFolders(*argc, *argv);
    static QCoreApplication app(*argc, *argv);
    dir = new QTemporaryDir(QStringLiteral("/dev/shm/prefs-fuzz-run-XXXXXX"));
    port = new SilentPort;
    RizadiInterface::SetWindowPort(port);
    PrefsHooks::AvailableScreenArea = [] { return QRect(0, 22, 1280, 778); };
    PrefsHooks::MajorVersion = [] { return 5; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir folder(dir->path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
    const QString path = folder.filePath(QStringLiteral("com.tervane.quillary.plist"));
    const QString kept = folder.filePath(QStringLiteral("com.tervane.quillary (damaged).plist"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail("cannot write the input");
    }
    const bool sound = plistFiles::CheckList(bytes).isEmpty();
    RizadiFichiers::LastFile = {framework::FolderItem()};
    RizadiFichiers::LastFolder = {framework::FolderItem()};
    RizadiInterface::Favorites = {framework::FolderItem()};
    port->reports = 0;

    RizadiFichiers::OpenPrefs(framework::FolderItem(path));
    const bool readWhole = RizadiFichiers::prefs && RizadiFichiers::prefs->State() == plist::LoadState::Read;
    if (sound && !readWhole) Fail("a property list was not read whole", bytes);
    RizadiFichiers::PrefsRead();
    RizadiFichiers::PrefsWrite();
    if (RizadiFichiers::LastFile.size() > 10 || RizadiFichiers::LastFolder.size() > 10)
        Fail("more than ten recent entries read");
    RizadiFichiers::PrefsRead();
    RizadiFichiers::PrefsWrite();

    const QByteArray after = ReadAll(path);
    if (QFile::exists(path) && !plistFiles::CheckList(after).isEmpty() && after != bytes)
        Fail("the program wrote a file that is no property list", after);
    if (!readWhole) {
        if (ReadAll(kept) != bytes) Fail("a damaged list was not kept byte for byte", bytes);
        if (port->reports != 1) Fail("a damaged list was not reported once", bytes);
    } else if (port->reports != 0) {
        Fail("a list read whole was reported", bytes);
    }
    RizadiFichiers::prefs.reset();
    return 0;
}
