// libFuzzer harness: the reader of rename journals on any bytes. A journal
// it accepts names files of its own folder only, by names a rename gives,
// and moves that stay within its files.
//
//     cmake -S . -B fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//           -DQUILLARY_SANITIZE=ON -DQUILLARY_FUZZ=ON
//     cmake --build fuzz --target fuzz_rename_journal
//     fuzz/bin/fuzz_rename_journal -max_total_time=600 corpus/
#include "FuzzCorpus.h"
#include "framework/FolderItem.h"
#include "jobs/RenameJournal.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::MakeCorpusFolders(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = QStringLiteral("/nonexistent/Pictures");
    renaming::Journal journal;
    QString error;
    if (!renaming::ParseJournal(bytes, folder, &journal, &error)) {
        if (error.isEmpty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const renaming::Journal::File& f : journal.files) {
        if (!framework::IsSingleComponent(f.oldName) || renaming::IsOwnName(f.oldName)) std::abort();
        if (f.newName != f.oldName && !renaming::IsNewNameFor(f.newName, f.oldName)) std::abort();
    }
    for (const renaming::Move& m : journal.moves) {
        if (m.file < 0 || static_cast<std::size_t>(m.file) >= journal.files.size()) std::abort();
        if (!framework::IsSingleComponent(m.from) || !framework::IsSingleComponent(m.to)) std::abort();
    }
    if (!journal.descriptionsFolder.isEmpty() && journal.descriptionsFolder != folder) std::abort();
    return 0;
}
