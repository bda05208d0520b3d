#pragma once
// Small helpers shared by the tests: temporary folders, files, pictures and
// waiting on the event loop.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace testsupport {

// The environment of this test program for the real program a test starts:
// without what the test program set for itself alone (Qt's own event loop in
// place of GLib's, which its forks need), so that the program runs as it
// runs for users.
QProcessEnvironment ProgramEnvironment();
// Called once by the tests' main: whether ProgramEnvironment takes away the
// event loop's setting (it does unless the tests were started with it).
void KeepGLibForPrograms(bool keep);

// Root of the source tree (for resources/ and hand-written golden files).
QString sourceDir();
// tests/<sub>/... inside the source tree.
QString testDataPath(const QString& relative);

QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

// `count` bytes of nearly every value but never a line end, the same for the
// same `seed`: damage in the middle of a text file of lines.
QByteArray damagedBytes(int count, int seed = 0);

// A picture of the given size with a simple pattern, saved in the format the
// path's extension names (jpg, png, bmp...; Qt writes no GIF). Returns false
// when it cannot be written.
bool makePicture(const QString& path, int width, int height, QColor base = QColor(200, 80, 40), int quality = 90);
// The bytes of a GIF of w x h pixels in stripes of a 128-colour palette,
// every pixel written as a literal 8-bit code (a clear code before the table
// grows).
QByteArray stripedGif(int w, int h);

// A JPEG picture with photograph-like content of its own: gradients, shapes
// and grain drawn from `seed`, so pictures of different seeds have different
// pixels (and different bytes). Returns false when it cannot be written.
bool makePhotograph(const QString& path, int width, int height, quint32 seed, int quality = 88);
// The picture makePhotograph encodes.
QImage photographPicture(int width, int height, quint32 seed);

// How far the picture in the file `thumbnail` is from the picture in the
// file `picture` brought down to its size: the mean difference of their
// colour channels, 0 to 255 (a thumbnail of its own picture stays within a
// few units; two different photographs are tens apart). 255 when either
// cannot be read.
double pictureDistance(const QString& thumbnail, const QString& picture);
// Whether the file at `path` is a JPEG file that is there whole: it reads as
// a picture and its data ends with the end-of-image marker.
bool wholeJpeg(const QString& path);

// Which file each file of `folder` is (its inode and modification time): a
// file written again through a temporary file and a rename is another file,
// written at another moment. And the names of `after` that are not the
// files of `before`.
using FileIdentities = QMap<QString, QPair<quint64, qint64>>;
FileIdentities fileIdentities(const QString& folder);
QStringList filesChanged(const FileIdentities& before, const FileIdentities& after);

// The size of the virtual screen the test program's windows are shown on.
// The default (an empty size) keeps the offscreen platform's own, 800 x 800;
// a test program whose windows need a larger screen defines this function
// itself, once.
QSize testScreenSize();

// How long a test waits for what is sure to come (a job's end, a window on
// the screen, a program's answer, a child process's end): long enough for a
// machine loaded many times over, as a developer's is beside a build. A
// wait ends as soon as its event comes, so the bound costs a passing test
// nothing; a test that runs out of it says what it saw. Waits for what must
// NOT come (a notice that would follow a refusal) keep short windows of
// their own: a loaded machine can only make them pass more easily.
inline constexpr int kPatienceMs = 180000;
inline constexpr std::chrono::milliseconds kPatience{kPatienceMs};

// Runs the Qt event loop until pred() is true or the timeout passes;
// returns pred()'s last value. `every` spaces the checks (one that starts a
// program, as asking an X server does, need not run fifty times a second);
// the event loop runs meanwhile.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = kPatience,
               std::chrono::milliseconds every = std::chrono::milliseconds(0));

// The id of a process that has ended (a child that ended at once): what a
// program killed earlier leaves in the names of its temporary files.
qint64 endedProcessId();
// fork() for a child that goes on running this program's code: it comes
// once every thread of Qt's pools that was let go (QThreadPool::waitForDone)
// has ended in full. Such a thread lives on for a moment after its pool lets
// it go, handing its allocator's caches back under the allocator's locks;
// a fork in that moment leaves the child's first allocation of that size
// waiting for ever on a lock no thread of the child holds.
pid_t forkOnceThePoolsThreadsAreGone();

// Runs `work` in a child process whose address space is limited to half a
// gigabyte beyond what it holds already, so that a reader that asks for far
// more than its input ends the child, not the test run. What the child
// ended with: work's result (0..253), or -1 when the work threw (an
// allocation refused) or the child ended by a signal or could not be
// limited.
int inBoundedMemory(const std::function<int()>& work);

// The most address space this process has held so far (its VmPeak), in
// bytes; 0 when it cannot be read. What a reader reserved shows in it even
// when it never touched the memory.
qint64 peakAddressSpace();

// A temporary name of the program's form, as a program of process `pid`
// would have made it for an item called `name`.
QString temporaryNameOf(qint64 pid, const QString& name);

// ---- Refusals of the file system, also as root
// Root passes over file permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH):
// a picture without read permission still reads, a folder without write
// permission still takes new files. A test of such a refusal runs where
// permissions bind:
//
//     TEST_F(Jobs, ...) {
//         if (testsupport::ranWherePermissionsBind()) return;
//         ... chmod, run, check ...
//     }

// Whether file permissions bind this process.
bool filePermissionsBind();

// Takes the power to pass over file permissions away from this process and
// every program it starts from now on (nothing when it has none). Only
// system calls: safe between fork and exec (QProcess::setChildProcessModifier).
void dropPermissionOverride();

// When permissions do not bind here, runs the current test again in a new
// process of this test program that cannot pass over them, adds a failure
// unless it passed there, and answers true: the test has been run. Answers
// false where they bind: the test runs here.
bool ranWherePermissionsBind();

}  // namespace testsupport
