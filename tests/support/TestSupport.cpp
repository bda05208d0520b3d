/*
 * Makes the files the tests work on, judges what came of them, and holds the waits, forks and
 * privilege changes the tests share. Pictures and bytes are computed from sizes and seeds alone,
 * so a rerun meets the same input. Failures come back as plain values (empty, false, 255, -1) for
 * the test to assert on; only the rerun under binding permissions reports to GoogleTest itself.
 * That rerun starts this executable again for one test, with an environment variable marking the
 * second process. One setting is shared: main stores whether started programs get GLib's event
 * loop back, and must do so before a test asks for their environment.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>

#include <QProcess>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

QString sourceDir() { return QStringLiteral(QUILLARY_SOURCE_DIR); }

QString testDataPath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/") + relative; }

// An unreadable file and an empty one both give an empty array. The thread check before a fork
// relies on this: a thread that ends while it is being listed reads as empty and matches no name.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

bool makePicture(const QString& path, int width, int height, QColor base, int quality) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(base);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    // The ellipse takes the inverse of the base: 200, 80, 40 gives 55, 175, 215.
    p.setBrush(QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    p.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter w(path);
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jpg" || ext == "jpeg") {
        w.setFormat("jpeg");
        w.setQuality(quality);
    } else if (!ext.isEmpty()) {
        w.setFormat(ext.toLatin1());
    }
    return w.write(img);
}

// With a minimum code size of 7 the first LZW codes are 8 bits wide, so each code is exactly one
// byte and no bit packing is needed. Clear is 128, end is 129, and pixels use 0 to 127.
QByteArray stripedGif(int w, int h) {
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) { gif.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    le16(w);
    le16(h);
    gif.append(char(0xF6)).append(char(0)).append(char(0));  // 128-colour table
    for (int i = 0; i < 128; ++i) gif.append(char(i * 2)).append(char(255 - i * 2)).append(char((i * 37) & 0xFF));
    gif.append(char(0x2C));
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    gif.append(char(0)).append(char(7));  // no local table; LZW minimum code size 7
    QByteArray codes;
    codes.append(char(0x80));  // clear
    for (int i = 0; i < w * h; ++i) {
        // A decoder adds a table entry for each code after the first, from 130 on. 120 pixels
        // bring it to 248 at most; at 256 entries the codes would widen to 9 bits and the bytes
        // would no longer line up.
        if (i > 0 && i % 120 == 0) codes.append(char(0x80));
        // Stripes are four rows high and step 9 colours: rows 0 to 3 use colour 0, rows 4 to 7
        // colour 9, rows 60 to 63 colour 7 (135 % 128).
        codes.append(char((i / w / 4 * 9) % 128));
    }
    codes.append(char(0x81));  // end
    // A sub-block's length is a single byte, hence at most 255 codes in each; the zero length
    // written after the loop ends the picture data.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append(char(0)).append(char(0x3B));
    return gif;
}

// All draws come from one generator in sequence, so adding, removing or moving one changes
// everything drawn after it for the same seed.
QImage photographPicture(int width, int height, quint32 seed) {
    QRandomGenerator random(seed);
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, width * (0.2 + random.bounded(0.8)), height);
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 80 + random.bounded(150), 120 + random.bounded(130)));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 60 + random.bounded(180), 40 + random.bounded(150)));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int shape = 0; shape < 12; ++shape) {
        p.setBrush(
            QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256), 90 + random.bounded(160)));
        // The added ones keep each shape at least one pixel wide and high, even in a picture one
        // pixel across.
        const QRect r(random.bounded(width), random.bounded(height), 1 + random.bounded(width / 2 + 1),
                      1 + random.bounded(height / 2 + 1));
        if (shape % 2)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }
    p.end();
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Grain runs from -8 to 8 and is the same for the three channels, so it shifts
            // brightness. The bounds matter: qRgb keeps only the low eight bits, and 250 + 8 would
            // turn into 2.
            const int grain = int(random.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + grain, 255), qBound(0, qGreen(c) + grain, 255),
                           qBound(0, qBlue(c) + grain, 255));
        }
    }
    return img;
}

bool makePhotograph(const QString& path, int width, int height, quint32 seed, int quality) {
    const QImage img = photographPicture(width, height, seed);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter w(path, "jpeg");
    w.setQuality(quality);
    return w.write(img);
}

double pictureDistance(const QString& thumbnail, const QString& picture) {
    const QImage small = QImage(thumbnail).convertToFormat(QImage::Format_RGB32);
    const QImage big = QImage(picture);
    if (small.isNull() || big.isNull()) return 255;
    // The aspect ratio is ignored so that both pictures have exactly the same rows and columns for
    // the loop below.
    const QImage scaled =
        big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < small.width(); ++x)
            sum += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                   std::abs(qBlue(a[x]) - qBlue(b[x]));
    }
    return sum / (3.0 * small.width() * small.height());
}

bool wholeJpeg(const QString& path) {
    const QByteArray bytes = readFile(path);
    // Decoding alone does not prove a file whole, since libjpeg can fill in the rest of a
    // truncated picture; the end marker is therefore checked as well.
    return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9") && !QImage::fromData(bytes, "jpeg").isNull();
}

FileIdentities fileIdentities(const QString& folder) {
    FileIdentities files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        struct stat st {};
        // lstat describes a symbolic link itself, not its target. A file that vanishes after the
        // listing is left out, and hidden files, such as those with the program's temporary names,
        // are not listed.
        if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st) == 0)
            files.insert(name, {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return files;
}

QStringList filesChanged(const FileIdentities& before, const FileIdentities& after) {
    QStringList changed;
    // A new file counts as changed, because a missing key yields the pair 0, 0. Files that were
    // removed are not reported.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value()) changed << it.key();
    return changed;
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout, std::chrono::milliseconds every) {
    QDeadlineTimer deadline(timeout);
    while (!pred()) {
        // Events ran since the last check, so the condition gets a final look before the wait is
        // given up.
        if (deadline.hasExpired()) return pred();
        // The pause is cut to the time left. Even with `every` at 0 the loop body runs once, so
        // events are handled between any two checks.
        QDeadlineTimer next(std::min(every, std::chrono::milliseconds(deadline.remainingTime())));
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(1);
        } while (!next.hasExpired());
    }
    return true;
}

qint64 endedProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent. The wait
    // that follows reaps the child; as a zombie its id would still look alive.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

pid_t forkOnceThePoolsThreadsAreGone() {
    const auto poolThreadsLeft = [] {
        // Linux keeps 15 characters of a thread's name, which "Thread (pooled)" fills exactly.
        for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (readFile(QStringLiteral("/proc/self/task/%1/comm").arg(task)).trimmed() == "Thread (pooled)")
                return true;
        return false;
    };
    // If pool threads are still there when the time is up, the fork happens all the same.
    for (const QDeadlineTimer bound(kPatience); poolThreadsLeft() && !bound.hasExpired();) QThread::msleep(1);
    return ::fork();
}

int inBoundedMemory(const std::function<int()>& work) {
    const pid_t child = forkOnceThePoolsThreadsAreGone();
    if (child < 0) return -1;
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reserves terabytes of address space for itself, so no limit is set in
        // such a build.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        // The first number of statm is the whole address space in pages: 50000 pages of 4096 bytes
        // give a limit of 204800000 + 536870912 = 741670912 bytes.
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
        const rlimit bound{limit, limit};
        if (pages <= 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(255);
#endif
        // Nothing the work throws may go on into the test program's copy.
        try {
            ::_exit(work() & 0xFF);
        } catch (...) {
            ::_exit(254);
        }
    }
    int status = 0;
    // 254 (the work threw) and 255 (no limit could be set) are reserved. Work must return 0 to
    // 253, as only the low eight bits survive: 300 would arrive as 44.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 254) return -1;
    return WEXITSTATUS(status);
}

// The peak never falls, so what one step reserved shows only as a rise between two readings.
qint64 peakAddressSpace() {
    qint64 kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmPeak: %lld kB", &kilobytes) == 1) break;
        std::fclose(status);
    }
    return kilobytes * 1024;
}

QByteArray damagedBytes(int count, int seed) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        // For seeds from 0 up the result lies in 1 to 255, so no zero byte occurs. 37 shares no
        // factor with 255, so all values come up before any repeats. With seed 0, i = 14 gives 10,
        // the line end, which becomes '~'.
        const char c = char((i * 37 + seed * 11 + 1) % 255 + 1);
        bytes[i] = c == '\n' ? '~' : c;
    }
    return bytes;
}

QString temporaryNameOf(qint64 pid, const QString& name) {
    // The item's name is filled in last, so a "%1" inside it stays as it is.
    return QStringLiteral(".quillary-tmp-%1-%2-Ab12Cd").arg(pid).arg(name);
}

namespace {

// Both capability numbers are below 32, so their bits lie in the first of the two words that
// version 3 of the interface uses.
constexpr quint32 kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
const char kWithoutOverride[] = "QUILLARY_TEST_WITHOUT_PERMISSION_OVERRIDE";

bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

}  // namespace

bool filePermissionsBind() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // A failed query counts as "does not bind", which leads to a rerun rather than to a test that
    // proves nothing.
    return capabilities(data) && (data[0].effective & kOverrides) == 0;
}

void dropPermissionOverride() {
    // Out of the bounding set, so that no program started later gets them
    // back (root's programs start with every capability of that set)...
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    // ...and out of this thread's own sets.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!capabilities(data)) return;
    // The permitted set must lose the bits too, or the thread could raise them again; the other
    // capabilities are written back unchanged.
    data[0].effective &= ~kOverrides;
    data[0].permitted &= ~kOverrides;
    data[0].inheritable &= ~kOverrides;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    ::syscall(SYS_capset, &header, data);
}

bool ranWherePermissionsBind() {
    if (filePermissionsBind()) return false;
    // Without this check a process that failed to lose the power would start itself again without
    // end.
    if (qEnvironmentVariableIsSet(kWithoutOverride)) {
        ADD_FAILURE() << "this process was to run without the power to pass over file permissions, and has it";
        return true;
    }
    // Must be called from within a running test; outside one there is no current test to name.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kWithoutOverride), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec, so this process keeps its capabilities for the
    // tests that follow.
    run.setChildProcessModifier([] { dropPermissionOverride(); });
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = run.waitForStarted(kPatienceMs) && run.waitForFinished(2 * kPatienceMs);
    const QString output = QString::fromUtf8(run.readAll());
    // Exit code 0 is not enough: a filter that matches no test, or a skipped test, also ends with
    // 0.
    const bool passed = ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                        output.contains(QStringLiteral("[  PASSED  ] 1 test")) &&
                        !output.contains(QStringLiteral("[  SKIPPED ]"));
    EXPECT_TRUE(passed) << "the run of " << name.toStdString() << " where file permissions bind:\n"
                        << output.toStdString();
    return true;
}

namespace {
bool keepGLibForPrograms = false;
}  // namespace

void KeepGLibForPrograms(bool keep) { keepGLibForPrograms = keep; }

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the variable main added is removed; one set by whoever started the tests is passed on.
    if (keepGLibForPrograms) environment.remove(QStringLiteral("QT_NO_GLIB"));
    return environment;
}

}  // namespace testsupport
