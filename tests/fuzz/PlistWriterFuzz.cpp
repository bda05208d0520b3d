// libFuzzer harness: whatever the line reader takes from a file, the writer
// puts out a property list (under the head of a new file).
//
//     fuzz/bin/fuzz_plist_writer -max_total_time=600 corpus/
#include "FuzzCorpus.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static QString path;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::MakeCorpusFolders(*argc, *argv);
    static QCoreApplication app(*argc, *argv);
    path = QStringLiteral("/dev/shm/prefs-fuzz-writer-%1.plist").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    plist list(path);
    plistTextOutput out(u'\n');
    for (const QString& line : plist::DefaultHeaders()) out.WriteLine(line);
    list.root->Write(out, 1);
    out.WriteLine(QStringLiteral("</dict>"));
    out.WriteLine(QStringLiteral("</plist>"));
    const QString why = plistFiles::CheckList(out.text.toUtf8());
    if (!why.isEmpty()) {
        std::fprintf(stderr, "WRITER FUZZ: %s\n%s\n", qPrintable(why), qPrintable(out.text.left(3000)));
        std::abort();
    }
    return 0;
}
