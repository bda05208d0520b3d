// Outside files are read only when they are regular files, within a bound
// given before reading, and nothing a folder holds makes a reader wait.
#include "framework/RegularFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// One row of the table predicts every way of reading an entry: with links refused, with second
// names refused too, with links followed, and through an opened QFile. The rows run against the
// same folder, so no read may change what it finds there.
TEST(RegularFiles, OnlyRegularFilesWithinTheBoundAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + '/';
    ASSERT_TRUE(testsupport::writeFile(path + "photo.jpg", "picture bytes"));
    ASSERT_TRUE(testsupport::writeFile(path + "empty.plist", ""));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // reader that opened it plainly would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + "fifo.jpg").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path + "fifo.jpg", path + "link to fifo.jpg"));
    // /dev/zero has no end, so a reader that trusted the name and read to the end would not
    // return.
    ASSERT_TRUE(QFile::link("/dev/zero", path + "descriptions.plist"));
    ASSERT_TRUE(QFile::link(path + "photo.jpg", path + "link to photo.jpg"));
    ASSERT_TRUE(QFile::link(path + "missing.jpg", path + "dangling.jpg"));
    ASSERT_TRUE(QDir().mkpath(path + "folder.jpg"));
    ASSERT_TRUE(testsupport::writeFile(path + "notes.txt", "notes"));
    // A hard link gives one file two equal names, with no original among them. That is why
    // notes.txt itself is also marked secondName in the table.
    ASSERT_EQ(::link(QFile::encodeName(path + "notes.txt").constData(),
                     QFile::encodeName(path + "second name of notes.txt").constData()),
              0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path + "socket.jpg");
    // Strictly less leaves at least one byte of the zeroed sun_path after the name, so the path
    // stays terminated.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // The error column holds the result when links are followed. A row marked link gives ELOOP in
    // the two stricter modes instead, whatever its own error is. The pair of bounds 13 and 12 on
    // photo.jpg shows that the bound is inclusive: its 13 bytes fit in 13 and give EFBIG in 12.
    const struct {
        const char* name;
        qint64 bound;
        const char* read;  // nullptr: refused
        int error;
        bool link;  // a link at the path itself: refused (ELOOP) by a reader that follows none
        bool secondName = false;  // a file of two names: refused (EMLINK) by a reader that takes none
    } cases[] = {
        {"photo.jpg", 1 << 20, "picture bytes", 0, false},
        {"link to photo.jpg", 1 << 20, "picture bytes", 0, true},
        {"second name of notes.txt", 1 << 20, "notes", 0, false, true},
        {"notes.txt", 1 << 20, "notes", 0, false, true},
        {"empty.plist", 1 << 20, "", 0, false},
        {"photo.jpg", 13, "picture bytes", 0, false},
        {"photo.jpg", 12, nullptr, EFBIG, false},
        {"fifo.jpg", 1 << 20, nullptr, ENOTSUP, false},
        {"link to fifo.jpg", 1 << 20, nullptr, ENOTSUP, true},
        {"descriptions.plist", 1 << 20, nullptr, ENOTSUP, true},
        {"folder.jpg", 1 << 20, nullptr, EISDIR, false},
        {"socket.jpg", 1 << 20, nullptr, ENOTSUP, false},
        {"missing.jpg", 1 << 20, nullptr, ENOENT, false},
        {"dangling.jpg", 1 << 20, nullptr, ENOENT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " within " << c.bound);
        {
            // Links not followed: a link is refused whatever it leads to;
            // anything else reads as it does when they are.
            QByteArray bytes("left over");
            QString error;
            // Cleared before each read so that a value left by an earlier row cannot pass for this
            // one's error.
            errno = 0;
            EXPECT_EQ(framework::ReadRegularFile(path + c.name, c.bound, &bytes, &error, framework::Links::Refuse),
                      c.read != nullptr && !c.link);
            // After a successful read errno means nothing, so that branch compares errno with
            // itself and passes whatever the value.
            EXPECT_EQ(errno, c.link ? ELOOP : c.read ? errno : c.error);
            // A refused read must leave the caller's buffer untouched, which the text put there
            // beforehand makes visible.
            EXPECT_EQ(bytes, c.read && !c.link ? QByteArray(c.read) : QByteArray("left over"));
            if (c.link) {
                EXPECT_TRUE(error.contains(c.name) && error.contains("link")) << error.toStdString();
            }
        }
        {
            // Nor a second name: a file that bears another name too is
            // refused, whichever of its names is read.
            QByteArray bytes("left over");
            QString error;
            errno = 0;
            // This mode refuses links as well as second names. No row has both marks, so the order
            // of the two errno choices below does not matter.
            const bool refused = c.link || c.secondName;
            EXPECT_EQ(framework::ReadRegularFile(path + c.name, c.bound, &bytes, &error, framework::Links::RefuseAny),
                      c.read != nullptr && !refused);
            EXPECT_EQ(errno, c.link ? ELOOP : c.secondName ? EMLINK : c.read ? errno : c.error);
            EXPECT_EQ(bytes, c.read && !refused ? QByteArray(c.read) : QByteArray("left over"));
            if (c.secondName) {
                EXPECT_TRUE(error.contains(c.name) && error.contains("another name")) << error.toStdString();
            }
        }
        QByteArray bytes("left over");
        QString error;
        errno = 0;
        EXPECT_EQ(framework::ReadRegularFile(path + c.name, c.bound, &bytes, &error), c.read != nullptr);
        if (c.read) {
            EXPECT_EQ(bytes, QByteArray(c.read));
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_TRUE(error.contains(c.name)) << error.toStdString();
            EXPECT_EQ(bytes, QByteArray("left over"));
        }
        // The opened file must obey the same bound and the same refusals, a null pointer standing
        // for each error.
        const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path + c.name, c.bound);
        EXPECT_EQ(file != nullptr, c.read != nullptr);
        if (file) {
            EXPECT_EQ(file->readAll(), QByteArray(c.read));
        }
        // No bound is given here, so photo.jpg counts as regular even in the row where reading it
        // fails with EFBIG. Links are followed: the one to photo.jpg is regular, the one to the
        // FIFO is not.
        EXPECT_EQ(framework::IsRegularFile(path + c.name),
                  c.error != ENOTSUP && c.error != EISDIR && c.error != ENOENT);
    }
    ::close(listener);
}

TEST(RegularFiles, TwoFilesCompareByTheirBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + '/';
    ASSERT_TRUE(testsupport::writeFile(path + "a", QByteArray(3 << 20, 'x')));
    ASSERT_TRUE(testsupport::writeFile(path + "b", QByteArray(3 << 20, 'x')));
    // The difference sits in the last of 3,145,728 bytes, so a comparison that stopped after a
    // first block would call the files equal.
    QByteArray other(3 << 20, 'x');
    other[(3 << 20) - 1] = 'y';
    ASSERT_TRUE(testsupport::writeFile(path + "c", other));
    ASSERT_TRUE(testsupport::writeFile(path + "short", "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + "fifo").constData(), 0600), 0);
    EXPECT_TRUE(framework::SameContents(path + "a", path + "b"));
    EXPECT_FALSE(framework::SameContents(path + "a", path + "c"));
    EXPECT_FALSE(framework::SameContents(path + "a", path + "short"));
    // The same path on both sides is still not equal when it is no regular file, and the answer
    // must come without waiting for a writer.
    EXPECT_FALSE(framework::SameContents(path + "fifo", path + "fifo"));
    EXPECT_FALSE(framework::SameContents(path + "a", path + "missing"));
}

}  // namespace
