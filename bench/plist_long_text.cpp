// Property lists holding one long text: reading and writing must grow with
// the text, not with its square. For each kind of text (characters that
// are escaped, "&", "<" and ">", plain letters, one line a character) and
// two lengths four times apart, the medians of the runs:
//   - reading a list that holds the text (the file object's load);
//   - writing it back (a save that checks what it writes is a list);
//   - reading a damaged copy of it leniently, as the preferences read one
//     (the line reader, after the strict reader's refusal);
//   - the preferences as the program starts with them (the file opened,
//     read and written back), the text being the browser's;
// then each one's ratio between the two lengths (goal: at most five).
//
//   bench_plist_long_text [short=100000] [long=400000] [runs=3]
//
// Lengths are in characters of the text, before escaping. A preference
// holds at most kMaxPreferenceText characters: past it the preferences file
// is damaged, so the preferences line stops there.
#include "framework/FolderItem.h"
#include "plist/plistFile.h"
#include "settings/Preferences.h"
#include "settings/Settings.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Kind {
    const char* name;
    QString (*make)(qsizetype length);
};

const Kind kKinds[] = {
    {"\">\"", [](qsizetype n) { return QString(n, u'>'); }},
    {"\"&\"", [](qsizetype n) { return QString(n, u'&'); }},
    {"\"<\" and \">\"", [](qsizetype n) { return QStringLiteral("<>").repeated(n / 2); }},
    {"letters", [](qsizetype n) { return QString(n, u'x'); }},
    {"lines of one letter", [](qsizetype n) { return QStringLiteral("x\n").repeated(n / 2); }},
};

struct Times {
    double read = 0, write = 0, damaged = 0, preferences = 0;
};

// One run over a text: the file written by the program itself first, then
// read and written again; the same text as the preferences' browser.
bool Measure(const QString& text, const QString& folder, Times& t) {
    const QString path = folder + QStringLiteral("/list.plist");
    QFile::remove(path);
    {
        plist list(path);
        list.root->SetString(QStringLiteral("long"), text);
        list.Save();
        if (list.error) return false;
    }
    t.write = bench::seconds([&] {
        plist list(path);
        list.validOnly = true;
        list.root->SetString(QStringLiteral("other"), QStringLiteral("x"));
        list.Save();
    });
    bool same = false;
    t.read = bench::seconds([&] {
        plist list(path);
        same = list.State() == plist::LoadState::Read && list.root->GetString(QStringLiteral("long")).size() ==
                                                                  text.size();
    });
    if (!same) return false;

    const QString damagedPath = folder + QStringLiteral("/typo.plist");
    QFile::remove(damagedPath);
    QFile::copy(path, damagedPath);
    {
        QFile f(damagedPath);
        if (!f.open(QIODevice::Append) || f.write("<key>typo</key><strin>x</string>\n") < 0) return false;
    }
    t.damaged = bench::seconds([&] {
        plist::ReadOptions lenient;
        lenient.salvage = true;
        plist list(damagedPath, lenient);
        same = list.State() == plist::LoadState::Damaged &&
               list.root->GetString(QStringLiteral("long")).size() == text.size();
    });
    if (!same) return false;

    const QString prefsPath = folder + QStringLiteral("/com.tervane.quillary.plist");
    QFile::remove(prefsPath);
    RizadiFichiers::OpenPrefs(framework::FolderItem(prefsPath));
    RizadiFichiers::PrefsRead();
    RizadiStrings::Brows = text.left(RizadiFichiers::kMaxPreferenceText);
    RizadiFichiers::PrefsWrite();
    t.preferences = bench::seconds([&] {
        RizadiFichiers::OpenPrefs(framework::FolderItem(prefsPath));
        RizadiFichiers::PrefsRead();
        RizadiFichiers::PrefsWrite();
    });
    return RizadiStrings::Brows.size() == std::min(text.size(), RizadiFichiers::kMaxPreferenceText);
}

Times Medians(const QString& text, const QString& folder, int runs, bool& ok) {
    std::vector<double> read, write, damaged, preferences;
    for (int r = 0; r < runs && ok; ++r) {
        Times t;
        ok = Measure(text, folder, t);
        read.push_back(t.read);
        write.push_back(t.write);
        damaged.push_back(t.damaged);
        preferences.push_back(t.preferences);
    }
    return {bench::median(read), bench::median(write), bench::median(damaged), bench::median(preferences)};
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    const qsizetype shortLength = bench::countArgument(argc, argv, 1, 100000, 16);
    const qsizetype longLength = bench::countArgument(argc, argv, 2, 400000, 16);
    const int runs = bench::countArgument(argc, argv, 3, 3, 1);
    PrefsHooks::AvailableScreenArea = [] { return QRect(0, 22, 1280, 778); };
    PrefsHooks::MajorVersion = [] { return 5; };

    QTemporaryDir work;
    const double scale = double(longLength) / double(shortLength);
    std::printf("texts of %lld and %lld characters (x%.1f), medians of %d runs, in seconds; load %s\n",
                static_cast<long long>(shortLength), static_cast<long long>(longLength), scale, runs,
                qPrintable(bench::loadAverage()));
    std::printf("%-20s %8s %8s %8s %8s %8s %8s %8s %8s   ratios (goal <= %.2f): read, write, damaged, prefs\n",
                "text", "read", "", "write", "", "damaged", "", "prefs", "", scale * 1.25);
    bool ok = true;
    for (const Kind& kind : kKinds) {
        const Times a = Medians(kind.make(shortLength), work.path(), runs, ok);
        const Times b = Medians(kind.make(longLength), work.path(), runs, ok);
        if (!ok) {
            std::fprintf(stderr, "%s: the text did not come back whole\n", kind.name);
            return 1;
        }
        const auto ratio = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf("%-20s %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f   %.2f %.2f %.2f %.2f\n", kind.name,
                    a.read, b.read, a.write, b.write, a.damaged, b.damaged, a.preferences, b.preferences,
                    ratio(a.read, b.read), ratio(a.write, b.write), ratio(a.damaged, b.damaged),
                    ratio(a.preferences, b.preferences));
    }
    // A file the program wrote is never taken for a damaged one.
    const QStringList damaged = QDir(work.path()).entryList({QStringLiteral("*damaged*")}, QDir::Files);
    if (!damaged.isEmpty()) {
        std::fprintf(stderr, "taken for damaged: %s\n", qPrintable(damaged.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
