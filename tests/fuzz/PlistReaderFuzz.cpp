// libFuzzer harness: the file object's reading of a list on any bytes, XML
// or binary, as a descriptions file is read. Checked beyond the sanitizers:
//   - every property list that plistFiles::CheckList accepts is read whole,
//     and the mending of bare "&" leaves its text as it is (when it has no
//     document type, which may leave a reference to an entity undeclared);
//   - what is read of an XML list, its keys and texts, comes to no more
//     characters than its entities may expand it to (MostExpansion);
//   - what is not read whole says why, with the file and, for XML, the line
//     (or that it is cut short);
//   - a property list read whole is saved as one (what is read whole though
//     it is none, such as a file of an older version, one byte a character
//     or with a bare "&", is saved under its own head and need not be), and
//     whatever was read whole and saved reads back whole; saved again, it comes to rest: what was read of its
//     text (line breaks as the program takes them) saves to the same bytes
//     from the second save on.
//
//     fuzz/bin/fuzz_plist_reader -max_total_time=600 corpus/
#include "FuzzCorpus.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
#include "plist/plistXmlReader.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

QString input, saved;

void Fail(const char* what, const QByteArray& detail) {
    std::fprintf(stderr, "READER FUZZ: %s\n%s\n", what, detail.left(3000).constData());
    std::abort();
}

// The characters of the keys and texts of a tree.
qint64 HeldText(const plistDict& root) {
    qint64 held = 0;
    std::vector<const plistDict*> pending{&root};
    while (!pending.empty()) {
        const plistDict* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->count(); ++i) {
            const QString key = node->types.Key(i);
            held += key.size() + node->values.Value(key).size();
            if (const plistDictPtr below = node->FindChild(key)) pending.push_back(below.get());
        }
    }
    return held;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::MakeCorpusFolders(*argc, *argv);
    static QCoreApplication app(*argc, *argv);
    input = QStringLiteral("/dev/shm/plist-fuzz-reader-%1.plist").arg(::getpid());
    saved = QStringLiteral("/dev/shm/plist-fuzz-reader-%1-saved.plist").arg(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool binary = bytes.startsWith("bplist");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail("cannot write the input", {});
    }
    const bool valid = plistFiles::CheckList(bytes).isEmpty();
    plist list(input);
    if (valid && list.State() != plist::LoadState::Read) Fail("a property list was not read", bytes);
    const QString text = binary ? QString() : plistFiles::DecodeText(bytes).text;
    if (valid && !text.contains(QStringLiteral("<!DOCTYPE")) && plistFiles::EscapeBareAmpersands(text) != text)
        Fail("a property list was mended", bytes);
    if (list.State() != plist::LoadState::Read) {
        const QString report = list.LoadReport();
        const bool cutShort = list.State() == plist::LoadState::CutShort;
        const QString where = cutShort ? QStringLiteral("cut short") : binary ? QString() : QStringLiteral("line ");
        if (!report.contains(input) || !report.contains(where)) Fail("a refusal does not say where", report.toUtf8());
        return 0;
    }
    // (The bound is the reader's: of the text with its bare "&" mended.)
    if (!binary && HeldText(*list.root) > plistFiles::MostExpansion(plistFiles::EscapeBareAmpersands(text).size()))
        Fail("what was read is longer than the list may expand to", bytes);
    QFile::remove(saved);
    list.savePath = saved;
    list.Save();
    const QByteArray first = ReadAll(saved);
    if (list.error || (valid && !plistFiles::CheckList(first).isEmpty()))
        Fail("what was saved is no property list", first);
    QByteArray previous = first;
    for (int round = 0; round < 2; ++round) {
        plist again(saved);
        if (again.State() != plist::LoadState::Read) Fail("what was saved does not read back whole", previous);
        again.Save();
        const QByteArray now = ReadAll(saved);
        if (round == 1 && now != previous) Fail("what was read back saves to other bytes", previous);
        previous = now;
    }
    return 0;
}
