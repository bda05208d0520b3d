// Property lists of many small parts: reading must grow with the number of
// parts, not with its square, and a list made to hurt its reader is refused
// at once. For two counts four times apart, the medians of the runs:
//   - dictionaries: a list of `count` entries that are each an empty
//     dictionary ("<key>picNNNNNNN.jpg</key><dict/>"), read as XML, read
//     from its binary form, and written back;
//   - keys given again: half the entries as above, then each key of the
//     first half given again with a dictionary;
//   - short references: one text of `count` references to an entity of one
//     character, read whole;
//   - long references: one text of `count` references to an entity of 4,000
//     characters (more for a small count, so that they pass the bound),
//     refused before anything is expanded;
//   - references through "&#38;": the same through an entity whose value
//     "&#38;e;" makes it a reference to that one, refused likewise;
//   - markup in an entity: `count` references to an entity standing for a
//     key of 440 attributes and its string, refused likewise;
//   - attributes: one <string> of `count` attributes, refused before the
//     XML reader takes them;
//   - ampersands, binary, written: a binary list of one text of 20 x `count`
//     "&", read and written back binary;
//   - in a job: the dictionaries read by a job, and the longest time the
//     event loop waited meanwhile (milliseconds);
// then each one's ratio between the two counts (goal: at most five).
//
//   bench_plist_many_parts [small=10000] [large=40000] [runs=3]
// (counts below 16 are taken as 16, above 500,000 as 500,000)
#include "framework/Thread.h"
#include "plist/plistFile.h"
#include "plist/plistFiles.h"
#include "plist/plistXmlReader.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const QByteArray kTail = "</dict>\n</plist>\n";

QByteArray PictureKey(int i) { return "<key>pic" + QByteArray::number(i).rightJustified(7, '0') + ".jpg</key>"; }

QByteArray Dictionaries(int count) {
    QByteArray out = kHead;
    for (int i = 0; i < count; ++i) out += "\t" + PictureKey(i) + "<dict/>\n";
    return out + kTail;
}

QByteArray KeysGivenAgain(int count) {
    QByteArray out = kHead;
    for (int i = 0; i < count / 2; ++i) out += "\t" + PictureKey(i) + "<dict/>\n";
    for (int i = 0; i < count / 2; ++i) out += "\t" + PictureKey(i) + "<dict><key>again</key><true/></dict>\n";
    return out + kTail;
}

// `count` references in one text to "e", an entity of `entityLength`
// characters, or to "a", whose value "&#38;e;" refers to "e".
QByteArray References(int count, int entityLength, bool throughCharacterReference = false) {
    const QByteArray declarations = "<!ENTITY e \"" + QByteArray(entityLength, 'a') + "\">" +
                                    (throughCharacterReference ? "<!ENTITY a \"&#38;e;\">" : "");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [" + declarations +
           "]>\n<plist version=\"1.0\">\n<dict>\n<key>a.jpg</key>\n<string>" +
           QByteArray(throughCharacterReference ? "&a;" : "&e;").repeated(count) + "</string>\n" + kTail;
}

// The length of an entity whose `count` references pass the bound of what
// they may expand to: 4,000 characters, or more for a small count.
int LongEntity(int count) {
    return int(std::max<qint64>(4000, plistFiles::kExpansionFloor / count + 1000));
}

QByteArray MarkupInAnEntity(int count) {
    QByteArray key = "<key";
    for (int i = 0; i < 440; ++i) key += " a" + QByteArray::number(i) + "='1'";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist [<!ENTITY e \"" + key +
           ">k</key><string>v</string>\">]>\n<plist version=\"1.0\">\n<dict>\n<key>d</key>\n<dict>" +
           QByteArray("&e;").repeated(count) + "</dict>\n" + kTail;
}

// A binary list of one text of `length` "&" (written "&amp;" in XML).
QByteArray BinaryAmpersands(int length) {
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "a.jpg", plist_new_string(QByteArray(length, '&').constData()));
    char* bytes = nullptr;
    uint32_t size = 0;
    plist_to_bin(top, &bytes, &size);
    plist_free(top);
    QByteArray out(bytes, qsizetype(size));
    plist_to_bin_free(bytes);
    return out;
}

QByteArray Attributes(int count) {
    QByteArray out = kHead + "<key>a.jpg</key>\n<string";
    for (int i = 0; i < count; ++i) out += " a" + QByteArray::number(i) + "=\"\"";
    return out + ">Sunset</string>\n" + kTail;
}

// The file object's load of `bytes`; false when it does not end as `read`
// says (read whole, or refused).
bool Load(const QString& path, const QByteArray& bytes, bool read, int entries, double& seconds) {
    QFile::remove(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    }
    bool as = false;
    seconds = bench::seconds([&] {
        plist list(path);
        as = read ? list.State() == plist::LoadState::Read && (entries < 0 || list.root->count() == entries)
                  : list.State() == plist::LoadState::Unreadable;
    });
    return as;
}

// A job that reads one list.
class ReadJob : public framework::Thread {
public:
    explicit ReadJob(QString path) : path_(std::move(path)) {}
    int entries = -1;

protected:
    void Event_Run() override {
        plist list(path_);
        entries = list.root->count();
    }

private:
    QString path_;
};

constexpr int kRows = 11;
const char* const kRowNames[kRows] = {"dictionaries, XML",           "dictionaries, binary",
                                      "dictionaries, written",       "keys given again",
                                      "short references",            "long references",
                                      "references through &#38;",    "markup in an entity",
                                      "attributes",                  "ampersands, binary, written",
                                      "dictionaries, in a job"};
constexpr int kInAJob = kRows - 1;

struct Run {
    double seconds[kRows] = {};
    double stallMs = 0;
};

bool Measure(int count, const QString& folder, Run& r) {
    const QString path = folder + QStringLiteral("/list.plist");
    const QByteArray dictionaries = Dictionaries(count);
    bool ok = Load(path, dictionaries, true, count, r.seconds[0]);
    QByteArray binary;
    ok = ok && plistFiles::XmlToBinary(dictionaries, binary) && Load(path, binary, true, count, r.seconds[1]);
    {
        QFile::remove(path);
        QFile f(path);
        ok = ok && f.open(QIODevice::WriteOnly) && f.write(dictionaries) == dictionaries.size();
    }
    if (ok) {
        plist list(path);
        r.seconds[2] = bench::seconds([&] { list.Save(); });
        ok = !list.error && QFile(path).size() >= dictionaries.size();
    }
    ok = ok && Load(path, KeysGivenAgain(count), true, count / 2, r.seconds[3]);
    ok = ok && Load(path, References(count, 1), true, 1, r.seconds[4]);
    ok = ok && Load(path, References(count, LongEntity(count)), false, -1, r.seconds[5]);
    ok = ok && Load(path, References(count, LongEntity(count), true), false, -1, r.seconds[6]);
    ok = ok && Load(path, MarkupInAnEntity(count), false, -1, r.seconds[7]);
    ok = ok && Load(path, Attributes(count), false, -1, r.seconds[8]);
    if (ok) {
        const QByteArray ampersands = BinaryAmpersands(20 * count);
        QFile::remove(path);
        QFile f(path);
        ok = f.open(QIODevice::WriteOnly) && f.write(ampersands) == ampersands.size();
        f.close();
        r.seconds[9] = bench::seconds([&] {
            plist list(path);
            ok = ok && list.State() == plist::LoadState::Read && list.root->GetString(QStringLiteral("a.jpg")).size() == 20 * count;
            list.Save();
            ok = ok && !list.error;
        });
        ok = ok && QFile(path).size() < 2 * ampersands.size() && QFile(path).size() >= 20 * count;
    }
    if (!ok) return false;

    {
        QFile::remove(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(dictionaries) != dictionaries.size()) return false;
    }
    auto job = std::make_shared<ReadJob>(path);
    bench::StallWatch stalls;
    stalls.start();
    r.seconds[kInAJob] = bench::seconds([&] {
        job->Run();
        bench::waitForJobs();
    });
    stalls.stop();
    r.stallMs = stalls.longestMs();
    return job->entries == count;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    // Within 500,000 parts every list stays within the 64 MB a list may be.
    constexpr int kMostParts = 500000;
    const int small = std::min(kMostParts, bench::countArgument(argc, argv, 1, 10000, 16));
    const int large = std::min(kMostParts, bench::countArgument(argc, argv, 2, 40000, 16));
    const int runs = bench::countArgument(argc, argv, 3, 3, 1);

    QTemporaryDir work;
    const double scale = double(large) / double(small);
    std::printf("lists of %d and %d parts (x%.1f), medians of %d runs, in seconds; cores %d, load %s\n", small, large,
                scale, runs, QThread::idealThreadCount(), qPrintable(bench::loadAverage()));
    std::printf("%-24s %10s %10s   ratio (goal <= %.2f)\n", "list", "small", "large", scale * 1.25);
    std::vector<Run> a, b;
    for (int r = 0; r < runs; ++r) {
        Run x, y;
        if (!Measure(small, work.path(), x) || !Measure(large, work.path(), y)) {
            std::fprintf(stderr, "a list was not read (or not refused) as it should be\n");
            return 1;
        }
        a.push_back(x);
        b.push_back(y);
    }
    auto medianOf = [](const std::vector<Run>& runs, const std::function<double(const Run&)>& take) {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(take(r));
        return bench::median(v);
    };
    for (int row = 0; row < kRows; ++row) {
        const double x = medianOf(a, [row](const Run& r) { return r.seconds[row]; });
        const double y = medianOf(b, [row](const Run& r) { return r.seconds[row]; });
        std::printf("%-24s %10.4f %10.4f   %.2f\n", kRowNames[row], x, y, x > 0 ? y / x : 0.0);
    }
    std::printf("%-24s %10.1f %10.1f   (longest wait of the event loop, ms)\n", "  event loop in a job",
                medianOf(a, [](const Run& r) { return r.stallMs; }), medianOf(b, [](const Run& r) { return r.stallMs; }));
    return 0;
}
