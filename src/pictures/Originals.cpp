#include "pictures/Originals.h"

#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "pictures/Banner.h"
#include "pictures/Decorations.h"
#include "texts/Localized.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <optional>

namespace pictures {

QString specialFolderPath(const QString& setting, const QString& pictureFolder) {
    if (setting.isEmpty() || pictureFolder.isEmpty()) return {};
    if (setting == QStringLiteral(":")) return QDir::cleanPath(pictureFolder);
    if (setting.startsWith(QLatin1Char('/'))) return QDir::cleanPath(setting);
    if (!isSinglePathComponent(setting) || setting.contains(QLatin1Char(':'))) return {};
    return QDir(pictureFolder).filePath(setting);
}

namespace {

constexpr const char* kRecordName = ".quillary-rewrites";

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray digestOfFile(const QString& path) {
    const std::unique_ptr<QFile> file = framework::OpenRegularQFile(path, framework::kMaxPictureBytes);
    if (!file) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(file.get())) return {};
    return hash.result().toHex();
}

// Whether two files hold the same bytes.
bool sameBytes(const QString& a, const QString& b) { return framework::SameContents(a, b); }

QByteArray recordKey(const QString& name) {
    return QUrl::toPercentEncoding(QString::fromUtf8(QFile::encodeName(name)));
}

QString nameOfKey(const QByteArray& key) { return QFile::decodeName(QByteArray::fromPercentEncoding(key)); }

// A backup as we made it: its size and modification time (nanoseconds).
// Both are the picture's, and survive the folder being copied elsewhere;
// another file would have to match them both.
using BackupStamp = FileStamp;

std::optional<BackupStamp> stampOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return pictures::stampOf(st);
}

bool isRegularFile(const QString& path) { return stampOf(path).has_value(); }

bool isThere(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Why the regular file at `path` cannot be opened for reading (the system's
// reason); empty when it can.
QString whyNotReadable(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return framework::SystemErrorText(errno);
    ::close(fd);
    return {};
}

}  // namespace

// What the record says of one picture name. One line an entry, names
// percent-encoded (so any name fits on one line, without spaces):
//   <digest> <name>                   we wrote <digest> over the picture
//   <digest> <name> <written name>    we wrote <digest> from it as another file
//   backup <size> <mtime ns> <name>   the backup we made of it
struct RewriteRecord::Entry {
    QSet<QByteArray> inPlace;
    QHash<QByteArray, QSet<QByteArray>> writtenAs;
    std::optional<BackupStamp> made;
};

namespace {

using Entries = QHash<QByteArray, RewriteRecord::Entry>;

// Whether the record's entry knows the backup of `stamp` for the one it
// made: by its note; in a record of an earlier version, which noted no
// backups, when the picture (of digest `pictureDigest`) is what was written
// over it.
bool notedBackup(const RewriteRecord::Entry& entry, const BackupStamp& stamp, const QByteArray& pictureDigest) {
    return entry.made ? *entry.made == stamp : !pictureDigest.isEmpty() && entry.inPlace.contains(pictureDigest);
}

// Why the record cannot be used, from the system's error number: it is
// read and written only as a regular file of the originals folder itself.
QString recordRefusal(int err) {
    switch (err) {
    case ELOOP:
        return texts::Localized("Originals.RecordIsLink",
                                "it is a symbolic link, and the record is never read or written through a link");
    case EISDIR:
        return texts::Localized("Originals.RecordIsFolder", "it is a folder");
    case ENOTSUP:
        return texts::Localized("Originals.RecordNotAFile", "it is not a regular file");
    case EMLINK:
        return texts::Localized("Originals.RecordHasOtherName",
                                "it has another name too (a hard link), and the record is never read or written "
                                "through a second name, which may be another file's");
    case EFBIG:
        return texts::Localized("Originals.RecordTooLarge", "it is larger than the %1 MB the program reads of it")
            .arg(framework::kMaxListBytes >> 20);
    default:
        return framework::SystemErrorText(err);
    }
}

// The record as read. Lines that do not read as entries (a note added by
// hand, damaged bytes, a last line cut short) are kept as they are: they may
// have described a backup, so they are written back with the entries and
// the decisions that rest on the record are left undecided where they
// might count.
struct RecordText {
    Entries entries;
    int entryLines = 0;         // the lines read as entries
    QList<QByteArray> foreign;  // the lines that do not, as they are (without their line ends)
    QList<int> foreignAt;       // their line numbers, from 1
    bool cutShort = false;      // the last of them has no line end
    QString unreadable;         // why the record cannot be read at all (empty: read, or not there)

    // Why the record cannot be read in full; empty when it can.
    QString why() const {
        if (!unreadable.isEmpty()) return unreadable;
        if (foreign.isEmpty()) return {};
        if (cutShort && foreign.size() == 1)
            return texts::Localized("Originals.RecordCutShort", "its last line is cut short");
        QStringList numbers;
        for (qsizetype i = 0; i < foreignAt.size() && i < 5; ++i) numbers << QString::number(foreignAt[i]);
        if (foreignAt.size() > 5) numbers << QStringLiteral("…");
        return (foreign.size() == 1
                    ? texts::Localized("Originals.RecordLineForeign",
                                       "its line %1 is damaged, or was not written by the program")
                    : texts::Localized("Originals.RecordLinesForeign",
                                       "its lines %1 are damaged, or were not written by the program"))
            .arg(numbers.join(QStringLiteral(", ")));
    }
    // The foreign lines as they were read, each ended, for a record written again.
    QByteArray foreignLines() const {
        QByteArray bytes;
        for (const QByteArray& line : foreign) bytes += line + '\n';
        return bytes;
    }
};

// Whether `key` names a plain name, as the program writes them: one item of
// the originals folder or of the picture folder, never a path that leads
// elsewhere ("../x", "/etc/x", "."), which is never looked up.
bool isPlainName(const QByteArray& key) { return !key.isEmpty() && isSinglePathComponent(nameOfKey(key)); }

// Whether a line that is no entry is of the form of the program's own lines
// (the start of one cut short by a crash, and ended since): "backup", its
// numbers and a plain name, or a digest and plain names, in the characters
// of a percent-encoded name. Anything else (a note of the user's, damaged
// bytes, a line that names a path) was not written by the program.
bool ofOwnForm(const QByteArray& line) {
    const auto inName = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == '%';
    };
    const auto all = [](const QByteArray& field, auto accept) {
        return std::all_of(field.cbegin(), field.cend(), accept);
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const QList<QByteArray> fields = line.split(' ');
    if (line.isEmpty() || !all(line, [&](char c) { return c == ' ' || inName(c); })) return false;
    // A name, or the empty end of a line cut right before one.
    const auto name = [&](qsizetype i) {
        return i >= fields.size() || isPlainName(fields[i]) || (i == fields.size() - 1 && fields[i].isEmpty());
    };
    if (QByteArrayLiteral("backup").startsWith(fields[0]) && fields[0] != "backup") return fields.size() == 1;
    if (fields[0] == "backup")
        return fields.size() <= 4 && all(fields.value(1), digit) && all(fields.value(2), digit) && name(3);
    const bool hex = fields[0].size() <= 64 && all(fields[0], [&](char c) { return digit(c) || (c >= 'a' && c <= 'f'); });
    return hex && fields.size() <= 3 && name(1) && name(2);
}

// Reads one line of the record into `entries`; false when it is no entry.
bool readEntry(const QByteArray& line, Entries& entries) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() == 4 && fields[0] == "backup") {
        bool sized = false, timed = false;
        const BackupStamp stamp{fields[1].toLongLong(&sized), fields[2].toLongLong(&timed)};
        if (!sized || !timed || !isPlainName(fields[3])) return false;
        entries[fields[3]].made = stamp;
        return true;
    }
    if (fields.size() < 2 || fields.size() > 3 || fields[0].size() != 64 || !isPlainName(fields[1])) return false;
    if (fields.size() == 3 && !isPlainName(fields[2])) return false;
    RewriteRecord::Entry& entry = entries[fields[1]];
    if (fields.size() == 2)
        entry.inPlace.insert(fields[0]);
    else
        entry.writtenAs[fields[2]].insert(fields[0]);
    return true;
}

// With `mentioning`, a record whose text does not hold it is taken for an
// empty one, unread: none of its lines could be one that holds it.
RecordText readRecord(const QString& originalsFolder, const QByteArray& mentioning = {}) {
    RecordText record;
    QByteArray bytes;
    if (!framework::ReadRegularFile(rewriteRecordPath(originalsFolder), framework::kMaxListBytes, &bytes, nullptr,
                                    framework::Links::RefuseAny)) {
        // None yet is an empty record.
        if (errno != ENOENT) record.unreadable = recordRefusal(errno);
        return record;
    }
    if (!mentioning.isEmpty() && !bytes.contains(mentioning)) return record;
    QList<QByteArray> lines = bytes.split('\n');
    const QByteArray last = lines.takeLast();  // after the last line end: empty, or a line cut short
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (lines[n].isEmpty()) continue;
        if (readEntry(lines[n], record.entries)) {
            ++record.entryLines;
        } else {
            record.foreign << lines[n];
            record.foreignAt << int(n + 1);
        }
    }
    if (!last.isEmpty()) {
        record.foreign << last;
        record.foreignAt << int(lines.size() + 1);
        record.cutShort = true;
    }
    return record;
}

QByteArray recordLines(const QByteArray& key, const RewriteRecord::Entry& entry) {
    QByteArray lines;
    if (entry.made)
        lines += "backup " + QByteArray::number(entry.made->bytes) + ' ' + QByteArray::number(entry.made->modified) +
                 ' ' + key + '\n';
    for (const QByteArray& digest : entry.inPlace) lines += digest + ' ' + key + '\n';
    for (auto it = entry.writtenAs.cbegin(); it != entry.writtenAs.cend(); ++it)
        for (const QByteArray& digest : it.value()) lines += digest + ' ' + key + ' ' + it.key() + '\n';
    return lines;
}

// Opens the record for adding lines (made when `create` and it is not
// there yet): only a regular file of the originals folder, never through a
// link, never a pipe, never a file that has another name too (a hard link
// to a file elsewhere would take the lines), and only one the program can
// read back whole. -1 with *error set (the reason), or with *error empty
// when there is none and `create` is false.
int openRecordForAdding(const QString& originalsFolder, bool create, QString* error) {
    error->clear();
    const QString record = rewriteRecordPath(originalsFolder);
    // (A disk too full for a line does not keep the record from opening.)
    if (create && framework::WriteFaultInjected(record)) {
        *error = framework::SystemErrorText(ENOSPC);
        return -1;
    }
    const int fd = ::open(QFile::encodeName(record).constData(),
                          O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0),
                          0644);
    if (fd < 0) {
        if (create || errno != ENOENT) *error = recordRefusal(errno);
        return -1;
    }
    struct stat st {};
    const int refused = ::fstat(fd, &st) != 0
                            ? errno
                            : framework::RefusedAs(st, framework::kMaxListBytes, framework::Links::RefuseAny);
    if (refused != 0) {
        *error = recordRefusal(refused);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Adds `line` to the record in one write to a file opened for appending, so
// that lines of pictures written at the same time never mix. A last line cut
// short by a crash is ended first, so that it cannot swallow this one.
bool appendRecordLine(const QString& originalsFolder, QByteArray line, QString* error) {
    QString why;
    const int fd = openRecordForAdding(originalsFolder, true, &why);
    if (fd < 0) {
        if (error) *error = why;
        return false;
    }
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.prepend('\n');
    // A line that would take the record past what is read of it is not
    // added: the record would no longer be read at all.
    if (st.st_size + line.size() > framework::kMaxListBytes) {
        ::close(fd);
        if (error)
            *error = texts::Localized("Originals.RecordWouldPassBound",
                                      "it holds %1 bytes, and the line to add would take it past the %2 MB "
                                      "the program reads of it")
                         .arg(qint64(st.st_size))
                         .arg(framework::kMaxListBytes >> 20);
        return false;
    }
    const ssize_t n = ::write(fd, line.constData(), size_t(line.size()));
    const int err = errno;
    ::close(fd);
    if (n != line.size()) {
        if (error) *error = framework::SystemErrorText(n < 0 ? err : ENOSPC);
        return false;
    }
    return true;
}

// Notes the backup just made at `backup` as ours.
bool recordBackupMade(const QString& backup, QString* error) {
    const std::optional<BackupStamp> stamp = stampOf(backup);
    if (!stamp) {
        if (error) *error = QStringLiteral("the backup %1 is not there").arg(backup);
        return false;
    }
    const QFileInfo info(backup);
    return appendRecordLine(info.absolutePath(),
                            "backup " + QByteArray::number(stamp->bytes) + ' ' + QByteArray::number(stamp->modified) +
                                ' ' + recordKey(info.fileName()) + '\n',
                            error);
}

// When the backup `backup`, kept already, is a copy of the picture as it is
// (its bytes, size and date) that the record does not note (what a run
// stopped between a backup taking its name and its note leaves, or a copy
// made by hand), notes it as the picture's backup, so that a restore puts it
// back and takes away what is written from the picture, as after any
// backup. *noted says whether it did; false with *error set when the note
// cannot be written.
bool noteUnnotedCopy(const QString& picture, const QString& backup, bool* noted, QString* error) {
    *noted = false;
    const std::optional<BackupStamp> stamp = stampOf(backup);
    if (!stamp || stampOf(picture) != stamp || !sameBytes(picture, backup)) return true;
    const QFileInfo info(backup);
    const RecordText record = readRecord(info.absolutePath());
    if (!record.unreadable.isEmpty()) {
        if (error) *error = record.unreadable;
        return false;
    }
    if (notedBackup(record.entries.value(recordKey(info.fileName())), *stamp, digestOfFile(picture))) return true;
    if (!recordBackupMade(backup, error)) return false;
    *noted = true;
    return true;
}

// The original (by its name in `originalsFolder`) that the program wrote the
// file at `picture` from under another name (the stamp's a.jpg from a.png,
// or what it wrote over that file since): an entry of the record that knows
// the file's bytes under the file's name, whose backup is there and is the
// one it made. Empty when there is none, or the record cannot be read.
QString writtenFromOriginal(const QString& picture, const QString& originalsFolder) {
    if (originalsFolder.isEmpty()) return {};
    const QByteArray key = recordKey(QFileInfo(picture).fileName());
    // (A written name ends the line that notes it.)
    const RecordText record = readRecord(originalsFolder, ' ' + key + '\n');
    if (!record.unreadable.isEmpty()) return {};
    QByteArray digest;
    QList<QByteArray> sources;
    for (auto it = record.entries.cbegin(); it != record.entries.cend(); ++it) {
        const auto written = it->writtenAs.constFind(key);
        if (it.key() == key || written == it->writtenAs.cend()) continue;
        if (digest.isEmpty()) digest = digestOfFile(picture);
        if (digest.isEmpty() || !written->contains(digest)) continue;
        const std::optional<BackupStamp> stamp = stampOf(QDir(originalsFolder).filePath(nameOfKey(it.key())));
        // (Records of earlier versions noted no backups.)
        if (!stamp || (it->made && *it->made != *stamp)) continue;
        sources << it.key();
    }
    if (sources.isEmpty()) return {};
    std::sort(sources.begin(), sources.end());
    return nameOfKey(sources.front());
}

// The name the record keeps what is written over `picture` under: its own,
// or that of the original it was written from.
QString originalName(const BackupOutcome& backup, const QString& picture) {
    return backup.writtenFrom.isEmpty() ? QFileInfo(picture).fileName() : backup.writtenFrom;
}

}  // namespace

bool recordUsable(const QString& originalsFolder, QString* error) {
    QString why;
    const int fd = openRecordForAdding(originalsFolder, false, &why);
    if (fd >= 0) ::close(fd);
    if (error) *error = why;
    return why.isEmpty();
}

QString RecordRefusedText(const QString& originalsFolder, const QString& why) {
    return texts::Localized("Originals.RecordUnusable", "the originals folder's record %1 cannot be used (%2)")
        .arg(rewriteRecordPath(originalsFolder), why);
}

QString RecordUnreadText(const QString& originalsFolder, const QString& why) {
    return texts::Localized("Originals.RecordUnread", "the originals folder's record %1 cannot be read (%2)")
        .arg(rewriteRecordPath(originalsFolder), why);
}

namespace {
// Everything the originals folder holds but its record.
QStringList entriesBesideRecord(const QString& originalsFolder) {
    QStringList names =
        QDir(originalsFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QString::fromLatin1(kRecordName));
    return names;
}
}  // namespace

bool holdsMoreThanRecord(const QString& originalsFolder) { return !entriesBesideRecord(originalsFolder).isEmpty(); }

void tidyRewriteRecord(const QString& originalsFolder) {
    const RecordText record = readRecord(originalsFolder);
    // A record that cannot be read is left as it is.
    if (!record.unreadable.isEmpty()) return;
    const QStringList besideRecord = entriesBesideRecord(originalsFolder);
    const bool holdsMore = !besideRecord.isEmpty();
    if (record.entryLines == 0 && record.foreign.isEmpty()) {
        // An empty record (its first line found no room on a full disk)
        // goes with the last backup too.
        if (!holdsMore && isRegularFile(rewriteRecordPath(originalsFolder)))
            QFile::remove(rewriteRecordPath(originalsFolder));
        return;
    }
    // The backups the folder holds, by their stamps: a backup whose name
    // changed without its entry (a rename that could not carry the record)
    // is still known by it, and its entry stays.
    QSet<QPair<qint64, qint64>> stamps;
    for (const QString& name : besideRecord) {
        if (const std::optional<BackupStamp> stamp = stampOf(QDir(originalsFolder).filePath(name)))
            stamps.insert({stamp->bytes, stamp->modified});
    }
    QByteArray kept;
    int keptLines = 0;
    for (auto it = record.entries.cbegin(); it != record.entries.cend(); ++it) {
        const QString backup = QDir(originalsFolder).filePath(nameOfKey(it.key()));
        const bool stillThere = it->made && stamps.contains({it->made->bytes, it->made->modified});
        if (!isRegularFile(backup) && !stillThere) continue;
        const QByteArray entryLines = recordLines(it.key(), it.value());
        kept += entryLines;
        keptLines += int(entryLines.count('\n'));
    }
    if (keptLines == record.entryLines) return;
    const QString path = rewriteRecordPath(originalsFolder);
    // The lines it cannot read that the program did not write (a note of the
    // user's, damaged bytes) are never dropped: the record goes with the last
    // backup only when it holds none.
    if (keptLines == 0 && !holdsMore && std::all_of(record.foreign.cbegin(), record.foreign.cend(), ofOwnForm))
        QFile::remove(path);
    else
        framework::WriteFileAtomically(path, record.foreignLines() + kept);
}

bool carryRecord(const QString& originalsFolder, const QString& pictureFolder, const NameChanges& backups,
                 const NameChanges& pictures, QString* error) {
    RecordText record = readRecord(originalsFolder);
    if (!record.unreadable.isEmpty()) {
        if (error) *error = RecordRefusedText(originalsFolder, record.unreadable);
        return false;
    }
    if (record.entryLines == 0) return true;
    Entries& entries = record.entries;
    bool changed = false;
    // The backups trade names all at once (two pictures may have traded
    // theirs): every entry that goes is taken out before any is put back.
    QHash<QByteArray, RewriteRecord::Entry> moved;
    for (const auto& [before, after] : backups) {
        const QByteArray from = recordKey(before), to = recordKey(after);
        if (from == to) continue;
        const std::optional<BackupStamp> stamp = stampOf(QDir(originalsFolder).filePath(after));
        if (!stamp) continue;
        const auto under = [&](const QByteArray& key) {
            const auto it = entries.constFind(key);
            return it != entries.cend() && it->made == stamp;
        };
        if (under(to)) continue;  // carried before
        const auto it = entries.constFind(from);
        if (it == entries.cend()) continue;
        // The entry is this backup's when its stamp is the backup's; an entry
        // of an earlier version, without one, when the picture (which went
        // along) is what we wrote over it.
        if (it->made ? it->made != stamp : !it->inPlace.contains(digestOfFile(QDir(pictureFolder).filePath(after))))
            continue;
        RewriteRecord::Entry entry = *it;
        entry.made = stamp;
        moved.insert(to, entry);
        entries.remove(from);
        changed = true;
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) entries.insert(it.key(), it.value());
    // A file written from a picture under another name is known by its name
    // and its bytes: the name follows when the file of the new name holds
    // bytes we wrote under the old one, and with it all that was written
    // under that name. (The files too may have traded names: every name
    // that goes is taken out before any is put back.)
    struct Carried {
        RewriteRecord::Entry* entry;
        QByteArray from, to;
        QSet<QByteArray> digests;
    };
    std::vector<Carried> carried;
    for (const auto& [before, after] : pictures) {
        const QByteArray from = recordKey(before), to = recordKey(after);
        if (from == to) continue;
        QByteArray digest;
        for (RewriteRecord::Entry& entry : entries) {
            const auto written = entry.writtenAs.constFind(from);
            if (written == entry.writtenAs.cend()) continue;
            if (digest.isEmpty()) digest = digestOfFile(QDir(pictureFolder).filePath(after));
            if (digest.isEmpty() || !written->contains(digest)) continue;
            carried.push_back({&entry, from, to, *written});
        }
    }
    for (const Carried& c : carried) c.entry->writtenAs.remove(c.from);
    for (const Carried& c : carried) {
        c.entry->writtenAs[c.to].unite(c.digests);
        changed = true;
    }
    if (!changed) return true;
    // The lines it cannot read stay with it.
    QByteArray kept = record.foreignLines();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) kept += recordLines(it.key(), it.value());
    return framework::WriteFileAtomically(rewriteRecordPath(originalsFolder), kept, error);
}

QString rewriteRecordPath(const QString& originalsFolder) {
    return QDir(originalsFolder).filePath(QString::fromLatin1(kRecordName));
}

bool recordRewrite(const QString& originalsFolder, const QString& name, const QByteArray& bytes, QString* error,
                   const QString& writtenAs) {
    QByteArray line = digestOf(bytes) + ' ' + recordKey(name);
    if (!writtenAs.isEmpty() && writtenAs != name) line += ' ' + recordKey(writtenAs);
    return appendRecordLine(originalsFolder, line + '\n', error);
}

bool isOurCopyOf(const QString& picture, const QString& backup, QString* undecided) {
    if (undecided) undecided->clear();
    if (sameBytes(picture, backup)) return true;
    const QFileInfo info(backup);
    const RecordText record = readRecord(info.absolutePath());
    const QSet<QByteArray> ours = record.entries.value(recordKey(info.fileName())).inPlace;
    if (!ours.isEmpty() && ours.contains(digestOfFile(picture))) return true;
    // What the record cannot tell may be the line that knows this picture.
    if (undecided && !record.why().isEmpty()) *undecided = record.why();
    return false;
}

// ---- Putting originals back

struct RewriteRecord::Data {
    Entries entries;
    QHash<QByteArray, QList<QByteArray>> sources;  // written name -> the pictures written as it
    QString unread;                                // why the record cannot be read in full
};

RewriteRecord::RewriteRecord(const QString& originalsFolder) : folder_(originalsFolder) {
    auto data = std::make_shared<Data>();
    if (!originalsFolder.isEmpty()) {
        RecordText record = readRecord(originalsFolder);
        data->entries = std::move(record.entries);
        data->unread = record.why();
    }
    for (auto it = data->entries.cbegin(); it != data->entries.cend(); ++it)
        for (auto written = it->writtenAs.cbegin(); written != it->writtenAs.cend(); ++written)
            if (written.key() != it.key()) data->sources[written.key()].append(it.key());
    data_ = std::move(data);
}

QString RewriteRecord::path() const { return rewriteRecordPath(folder_); }

QString RewriteRecord::unread() const { return data_->unread; }

QStringList RewriteRecord::backupsFor(const QString& name) const {
    QStringList names;
    if (isThere(QDir(folder_).filePath(name))) names << name;
    for (const QByteArray& source : data_->sources.value(recordKey(name))) {
        const QString sourceName = nameOfKey(source);
        if (isThere(QDir(folder_).filePath(sourceName))) names << sourceName;
    }
    return names;
}

QStringList RewriteRecord::missingBackupsFor(const QString& pictureFolder, const QString& name) const {
    QStringList names;
    const QString picture = QDir(pictureFolder).filePath(name);
    if (!isRegularFile(picture)) return names;
    const auto entry = data_->entries.constFind(recordKey(name));
    if (entry != data_->entries.cend() && !entry->inPlace.isEmpty() && !isThere(QDir(folder_).filePath(name)) &&
        entry->inPlace.contains(digestOfFile(picture)))
        names << name;
    for (const QByteArray& source : data_->sources.value(recordKey(name))) {
        const QString sourceName = nameOfKey(source);
        if (!isThere(QDir(folder_).filePath(sourceName)) && !isThere(QDir(pictureFolder).filePath(sourceName)))
            names << sourceName;
    }
    return names;
}

RewriteRecord::Match RewriteRecord::match(const QString& pictureFolder, const QString& name) const {
    Match m;
    const QString backup = QDir(folder_).filePath(name);
    const QString picture = QDir(pictureFolder).filePath(name);
    const Entry entry = data_->entries.value(recordKey(name));
    const std::optional<BackupStamp> stamp = stampOf(backup);
    m.pictureThere = isThere(picture);
    if (!stamp) {
        struct stat st {};
        if (::lstat(QFile::encodeName(backup).constData(), &st) != 0 && errno != ENOENT)
            m.unreadable = framework::SystemErrorText(errno);
        return m;
    }
    const bool pictureIsFile = isRegularFile(picture);
    const QByteArray pictureDigest = pictureIsFile ? digestOfFile(picture) : QByteArray();
    const bool rewrittenByUs = !pictureDigest.isEmpty() && entry.inPlace.contains(pictureDigest);
    // Only a backup we made is ours. (Records of earlier versions kept no
    // backups, only what was written over them: a picture that is our
    // rewrite vouches for the backup it was made from.)
    m.ourBackup = notedBackup(entry, *stamp, pictureDigest);
    const auto sameAsBackup = [&] { return pictureIsFile && sameBytes(picture, backup); };
    m.pictureIsOurs = m.ourBackup && (rewrittenByUs || sameAsBackup());
    // A copy of the picture as it is, with its size and date, that the
    // record does not know: a backup made by a run stopped before it could
    // note it (the picture is never rewritten before its backup is noted).
    m.unnotedCopy = !m.ourBackup && stampOf(picture) == stamp && sameAsBackup();
    if (m.pictureIsOurs || m.unnotedCopy) return m;
    // A picture (or backup) that cannot be read cannot be told from another.
    if (pictureIsFile) {
        const QString pictureWhy = whyNotReadable(picture);
        m.unreadable = !pictureWhy.isEmpty() ? pictureWhy : whyNotReadable(backup);
        m.unreadablePath = !pictureWhy.isEmpty() ? picture : backup;
    }
    // Nor can a backup, or a picture, that a record read only in part may
    // have known.
    m.recordUndecided = !data_->unread.isEmpty();
    return m;
}

bool RewriteRecord::isBackupOf(const QString& pictureFolder, const QString& name, QString* undecided) const {
    const Match m = match(pictureFolder, name);
    if (undecided) {
        undecided->clear();
        // A backup of ours beside a file that cannot be read, or a folder
        // that cannot be looked into.
        if (!m.pictureIsOurs && !m.unreadable.isEmpty() && (m.ourBackup || m.unreadablePath.isEmpty())) {
            if (m.unreadablePath.isEmpty())
                *undecided =
                    texts::Localized("Originals.FolderUnreadable", "the originals folder cannot be looked into (%1)")
                        .arg(m.unreadable);
            else if (QFileInfo(m.unreadablePath).absolutePath() == QDir(folder_).absolutePath())
                *undecided = texts::Localized("Originals.BackupUnreadable", "the original cannot be read (%1)")
                                 .arg(m.unreadable);
            else
                *undecided = texts::Localized("Originals.PictureUnreadable", "the picture cannot be read (%1)")
                                 .arg(m.unreadable);
        } else if (m.recordUndecided) {
            *undecided = RecordUnreadText(folder_, data_->unread);
        }
    }
    return (m.ourBackup && m.pictureIsOurs) || m.unnotedCopy;
}

RestorePlan RewriteRecord::planRestore(const QString& pictureFolder, const QString& name) const {
    RestorePlan plan;
    plan.name = name;
    const Match m = match(pictureFolder, name);
    if (m.unnotedCopy) {
        plan.check = RestoreCheck::UnnotedCopy;
        return plan;
    }
    if (!m.ourBackup) {
        plan.check = RestoreCheck::NotOurBackup;
        // The record may know it under the name it had before a rename that
        // could not carry the record.
        if (const std::optional<BackupStamp> stamp = stampOf(QDir(folder_).filePath(name))) {
            for (auto it = data_->entries.cbegin(); it != data_->entries.cend(); ++it) {
                if (it.key() == recordKey(name) || !it->made || *it->made != *stamp) continue;
                plan.check = RestoreCheck::RecordedUnderAnotherName;
                plan.changedFile = nameOfKey(it.key());
                break;
            }
        }
        if (plan.check == RestoreCheck::NotOurBackup && m.recordUndecided) plan.check = RestoreCheck::RecordUnreadable;
        return plan;
    }
    if (m.pictureThere && !m.pictureIsOurs) {
        plan.check = !m.unreadable.isEmpty() ? RestoreCheck::Unreadable
                     : m.recordUndecided     ? RestoreCheck::RecordUnreadable
                                             : RestoreCheck::PictureChanged;
        plan.changedFile = m.unreadablePath;
        plan.error = m.unreadable;
        return plan;
    }
    const Entry entry = data_->entries.value(recordKey(name));
    for (auto it = entry.writtenAs.cbegin(); it != entry.writtenAs.cend(); ++it) {
        const QString made = QDir(pictureFolder).filePath(nameOfKey(it.key()));
        if (it.key() == recordKey(name) || !isThere(made)) continue;
        if (!isRegularFile(made) || !it.value().contains(digestOfFile(made))) {
            plan.check = data_->unread.isEmpty() ? RestoreCheck::MadeFileChanged : RestoreCheck::RecordUnreadable;
            plan.changedFile = nameOfKey(it.key());
            plan.madeFiles.clear();
            return plan;
        }
        plan.madeFiles << made;
    }
    plan.check = RestoreCheck::Restore;
    return plan;
}

QString NoOriginalsFolderText(const QString& originalsFolder, const QString& error) {
    return texts::Localized(QStringLiteral("Resize.NoOriginalsFolder"),
                            QStringLiteral("The originals folder %1 could not be made (%2), so no picture was "
                                           "resized."))
        .arg(originalsFolder, error);
}

bool prepareOriginalsFolder(const QString& originalsFolder, bool noBackups, QString* error) {
    if (noBackups) return true;
    if (originalsFolder.isEmpty()) {
        if (error) *error = QStringLiteral("The originals folder setting names no folder");
        return false;
    }
    if (!ensureFolder(originalsFolder, error)) return false;
    tidyRewriteRecord(originalsFolder);
    return true;
}

namespace {
// A whole copy of `source` under a temporary name beside `target`, with the
// source's permissions and times, still to be committed; none (with *error
// set) when it cannot be made.
std::shared_ptr<framework::AtomicFileWriter> copyWhole(const QString& source, const QString& target, QString* error) {
    QString unreadable;
    const int in = framework::OpenRegularFile(source, framework::kMaxPictureBytes, &unreadable);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        *error =
            QStringLiteral("it could not be read: %1").arg(in < 0 ? unreadable : framework::SystemErrorText(errno));
        if (in >= 0) ::close(in);
        return {};
    }
    auto copy = std::make_shared<framework::AtomicFileWriter>(target);
    const bool copied = copy->Open() && copy->CopyFrom(in, st.st_size);
    ::close(in);
    if (!copied) {
        *error = copy->ErrorString();
        return {};
    }
    copy->SetPermissions(st.st_mode);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(copy->Handle(), times);
    return copy;
}
}  // namespace

BackupOutcome copyOriginal(const QString& picture, const QString& originalsFolder, bool noBackups,
                           PendingBackup* pending) {
    BackupOutcome out;
    if (noBackups) {
        out.result = BackupResult::Off;
        return out;
    }
    const QFileInfo source(picture);
    if (originalsFolder.isEmpty() || !QFileInfo(originalsFolder).isDir()) {
        out.error = QStringLiteral("there is no originals folder");
        return out;
    }
    out.backupPath = QDir(originalsFolder).filePath(source.fileName());
    // A backup that the record cannot note would never be put back, nor a
    // backup there be told for this picture's: none is made, none used.
    if (QString why; !recordUsable(originalsFolder, &why)) {
        out.recordError = why;
        out.error = RecordRefusedText(originalsFolder, why);
        return out;
    }
    const QFileInfo existing(out.backupPath);
    if (existing.exists() || existing.isSymLink()) {
        out.result = BackupResult::AlreadyKept;
        return out;
    }
    // A file the program wrote from another original is no original: that
    // one's backup stands for it.
    if (QString source = writtenFromOriginal(picture, originalsFolder); !source.isEmpty()) {
        out.result = BackupResult::WrittenFrom;
        out.backupPath = QDir(originalsFolder).filePath(source);
        out.writtenFrom = std::move(source);
        return out;
    }
    std::shared_ptr<framework::AtomicFileWriter> copy = copyWhole(picture, out.backupPath, &out.error);
    if (!copy) return out;
    // On its way to the disk while the run goes on; named only when whole there.
    copy->StartFlush();
    copy->Park();
    if (pending) *pending = {picture, out.backupPath, std::move(copy)};
    out.result = BackupResult::Made;
    return out;
}

std::vector<BackupOutcome> commitBackups(const std::vector<PendingBackup>& pending) {
    std::vector<framework::AtomicFileWriter*> copies;
    for (const PendingBackup& p : pending)
        if (p.copy) copies.push_back(p.copy.get());
    // Never replaces: if a backup of that name appeared meanwhile, it stays.
    framework::AtomicFileWriter::CommitTogether(copies, framework::AtomicFileWriter::Replace::Never);
    std::vector<BackupOutcome> outcomes(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingBackup& p = pending[i];
        BackupOutcome& out = outcomes[i];
        out.backupPath = p.backupPath;
        if (!p.copy) {
            out.error = QStringLiteral("no copy was made");
        } else if (p.copy->ErrorString().isEmpty()) {
            out.result = BackupResult::Made;
            // The backup keeps the picture's type and creator too.
            const QByteArray info = framework::FolderItem(p.picture).FinderInfo();
            if (!info.isEmpty()) framework::FolderItem(p.backupPath).SetFinderInfo(info);
            // A backup the record does not know would never be put back:
            // without its line it goes again, and the picture is not rewritten.
            if (QString why; !recordBackupMade(p.backupPath, &why)) {
                QFile::remove(p.backupPath);
                out.result = BackupResult::Failed;
                out.recordError = why;
                out.error = RecordRefusedText(QFileInfo(p.backupPath).absolutePath(), why);
            }
        } else if (p.copy->TargetExists()) {
            out.result = BackupResult::AlreadyKept;
        } else {
            out.error = p.copy->ErrorString();
        }
    }
    return outcomes;
}

BackupOutcome backupOriginal(const QString& picture, const QString& originalsFolder, bool noBackups) {
    PendingBackup pending;
    const BackupOutcome out = copyOriginal(picture, originalsFolder, noBackups, &pending);
    if (out.result != BackupResult::Made) return out;
    return commitBackups({pending}).front();
}

bool putBackupInPlace(const QString& backup, const QString& picture, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!isRegularFile(backup)) return fail(QStringLiteral("%1 is not a file").arg(backup));
    const QByteArray from = QFile::encodeName(backup), to = QFile::encodeName(picture);
    const bool replace = isThere(picture);
    // One rename: the picture is the backup at once, under its own name.
    int rc = replace ? ::rename(from.constData(), to.constData())
                     : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && !replace && errno == EINVAL) {
        // A file system that cannot be asked not to replace: a second name,
        // which never replaces anything, then the first one goes.
        rc = ::link(from.constData(), to.constData());
        if (rc == 0) ::unlink(from.constData());
    }
    if (rc == 0) return true;
    if (errno != EXDEV) return fail(framework::SystemErrorText(errno));
    // The originals folder lies on another disk: a whole copy takes the
    // picture's name, then the backup goes.
    QString why;
    const std::shared_ptr<framework::AtomicFileWriter> copy = copyWhole(backup, picture, &why);
    if (!copy) return fail(why);
    if (!copy->Commit(replace ? framework::AtomicFileWriter::Replace::Allowed
                              : framework::AtomicFileWriter::Replace::Never))
        return fail(copy->ErrorString());
    const QByteArray info = framework::FolderItem(backup).FinderInfo();
    if (!info.isEmpty()) framework::FolderItem(picture).SetFinderInfo(info);
    ::unlink(from.constData());
    return true;
}

ThumbnailRequest rewriteRequest(const QString& picture, const ResizeSettings& settings) {
    ThumbnailRequest r;
    r.source = picture;
    r.destination = picture;
    r.quality = settings.quality;
    r.size = settings.size;
    r.mode = settings.mode;
    r.creator = settings.creator;
    r.rewriteInPlace = true;
    r.useKeptDecode = true;
    return r;
}

namespace {
// With the picture folder as its own originals folder (":", or a path that
// leads there) the picture is its own "backup": there is none.
bool hasOwnBackup(const BackupOutcome& backup, const QString& picture) {
    return backup.result != BackupResult::Off &&
           QFileInfo(backup.backupPath).canonicalFilePath() != QFileInfo(picture).canonicalFilePath();
}
}  // namespace

JpegSave saveJpegWithBackup(const QString& picture, const QString& originalsFolder, bool noBackups,
                            const QByteArray& jpeg, const QString& creator) {
    JpegSave save;
    const auto fail = [&save](JpegSaveFailure failure, const QString& error) {
        save.failure = failure;
        save.error = error;
        return save;
    };
    const ExportResult target = checkJpegTarget(picture);
    save.path = target.path;
    // A file of the JPEG's name that the program wrote from this picture's
    // original (a.jpg from a.png, beside a.png resized) is its own to
    // replace; any other is never replaced.
    const bool replaceOwn = !target.error.isEmpty() && !noBackups && isRegularFile(target.path) &&
                            [&] {
                                const QString source = writtenFromOriginal(target.path, originalsFolder);
                                return !source.isEmpty() && (source == QFileInfo(picture).fileName() ||
                                                             source == writtenFromOriginal(picture, originalsFolder));
                            }();
    if (!target.error.isEmpty() && !replaceOwn) return fail(JpegSaveFailure::NameTaken, target.error);
    if (jpeg.isEmpty()) return fail(JpegSaveFailure::NotWritten, QStringLiteral("No JPEG data to write"));
    // The record cannot be used: one reason for every picture, its own.
    const auto recordFails = [&](const QString& why, bool removeBackup) {
        if (removeBackup) QFile::remove(save.backup.backupPath);
        save.backup.recordError = why;
        return fail(JpegSaveFailure::RecordRefused, RecordRefusedText(originalsFolder, why));
    };
    save.backup = backupOriginal(picture, originalsFolder, noBackups);
    if (save.backup.result == BackupResult::Failed)
        return save.backup.recordError.isEmpty() ? fail(JpegSaveFailure::BackupFailed, save.backup.error)
                                                 : fail(JpegSaveFailure::RecordRefused, save.backup.error);
    const bool samePlace = QFileInfo(target.path) == QFileInfo(picture);
    const bool hasBackup = hasOwnBackup(save.backup, picture);
    QString undecided;
    if (hasBackup && save.backup.result == BackupResult::AlreadyKept &&
        !isOurCopyOf(picture, save.backup.backupPath, &undecided))
        return !undecided.isEmpty()
                   ? recordFails(undecided, false)
                   : fail(JpegSaveFailure::AnotherPicture,
                          QStringLiteral("%1 holds another picture of that name").arg(save.backup.backupPath));
    const bool madeNow = hasBackup && save.backup.result == BackupResult::Made;
    QString error;
    // A copy of the picture kept before and never noted is its backup now.
    bool noted = false;
    if (hasBackup && save.backup.result == BackupResult::AlreadyKept &&
        !noteUnnotedCopy(picture, save.backup.backupPath, &noted, &error))
        return recordFails(error, false);
    if (hasBackup && !recordRewrite(originalsFolder, originalName(save.backup, picture), jpeg, &error,
                                    QFileInfo(target.path).fileName()))
        return recordFails(error, madeNow);
    const ExportResult written =
        replaceOwn ? writeJpegBytes(target.path, jpeg, creator, true, true) : writeJpegBytes(picture, jpeg, creator);
    if (!written.written) {
        if (madeNow) QFile::remove(save.backup.backupPath);
        return fail(JpegSaveFailure::NotWritten, written.error);
    }
    save.written = true;
    save.path = written.path;
    if (!samePlace && (madeNow || noted) && QFileInfo(save.backup.backupPath).isFile()) QFile::remove(picture);
    return save;
}

namespace {
bool hasOwnBackup(const ResizeStep& step) { return hasOwnBackup(step.backup, step.picture); }

void markAnotherPicture(ResizePlan& plan) {
    plan.rewrite = false;
    plan.pending = {};
    plan.step.outcome = ResizeOutcome::AnotherPicture;
    plan.step.backup.error = QStringLiteral("%1 holds another picture of that name: %2 is left as it is")
                                 .arg(plan.step.backup.backupPath, plan.step.picture);
    plan.step.rewrite.jpeg.clear();
}

// The originals folder's record cannot be read or written (`why`): the
// picture is left as it is.
void markRecordRefused(ResizePlan& plan, const QString& why) {
    plan.rewrite = false;
    plan.pending = {};
    plan.step.outcome = ResizeOutcome::RecordRefused;
    plan.step.backup.recordError = why;
    plan.step.backup.error = RecordRefusedText(QFileInfo(plan.step.backup.backupPath).absolutePath(), why);
    plan.step.rewrite.jpeg.clear();
}

// Whether the backup of that name, kept already, is the picture's (our copy
// of it); when the record cannot tell, the plan is marked so.
bool keptBackupIsOurs(ResizePlan& plan) {
    QString undecided;
    if (isOurCopyOf(plan.step.picture, plan.step.backup.backupPath, &undecided)) return true;
    if (undecided.isEmpty())
        markAnotherPicture(plan);
    else
        markRecordRefused(plan, undecided);
    return false;
}
}  // namespace

ResizePlan planResize(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings) {
    ResizePlan plan;
    ResizeStep& step = plan.step;
    step.picture = picture;
    // An unreadable picture is left alone before anything is copied.
    const QByteArray format = pictureFormat(picture, &step.rewrite.readError);
    const PictureSize size = format.isEmpty() ? PictureSize() : measurePicture(picture, &step.rewrite.readError);
    if (format.isEmpty() || size.isEmpty()) {
        step.outcome = ResizeOutcome::Unreadable;
        step.rewrite.unreadable = true;
        step.rewrite.error = step.rewrite.readError.isEmpty()
                                 ? QStringLiteral("Not a readable picture, left as it is: %1").arg(picture)
                                 : step.rewrite.readError;
        return plan;
    }
    plan.size = size;
    // A picture already at the size the resize makes (our own earlier
    // output) is left as it is: every rewrite would lose a little more of it.
    const PictureSize target = targetSize(size.width, size.height, settings.size, settings.mode);
    const bool rewrite = rewritableFormat(format) && !target.isEmpty() && target != size;
    // The pages link to the originals, so every picture is backed up first.
    step.backup = copyOriginal(picture, originalsFolder, settings.noBackups, &plan.pending);
    if (step.backup.result == BackupResult::Failed) {
        step.outcome = step.backup.recordError.isEmpty() ? ResizeOutcome::BackupFailed : ResizeOutcome::RecordRefused;
        return plan;
    }
    if (!rewrite) {
        step.unchanged = true;
        step.outcome = rewritableFormat(format) ? ResizeOutcome::Unchanged : ResizeOutcome::OtherFormat;
        plan.readThrough = rewritableFormat(format);
        return plan;
    }
    if (hasOwnBackup(step) && step.backup.result == BackupResult::AlreadyKept && !keptBackupIsOurs(plan))
        return plan;
    plan.rewrite = true;
    return plan;
}

void renderResize(ResizePlan& plan, const ResizeSettings& settings) {
    ResizeStep& step = plan.step;
    if (plan.readThrough) {
        // Nothing is written, but a picture is done only when it reads whole.
        plan.readThrough = false;
        const QImage read =
            decodePicture(step.picture, QSize(1, 1), &step.rewrite.error, &step.rewrite.readError, &step.rewrite.damaged);
        step.rewrite.unreadable = read.isNull();
        if (step.rewrite.unreadable || step.rewrite.damaged) {
            step.outcome = step.rewrite.unreadable ? ResizeOutcome::Unreadable : ResizeOutcome::Damaged;
            if (step.rewrite.damaged) step.rewrite.error = damagedError(step.picture);
            plan.pending = {};  // the copy goes, never named
        }
        return;
    }
    if (!plan.rewrite) return;
    // The new version is made before the backup takes its name, so a picture
    // that does not decode is neither backed up nor touched.
    const FileStamp before = fileStamp(step.picture);
    step.rewrite = renderThumbnail(rewriteRequest(step.picture, settings));
    if (fileStamp(step.picture) == before) step.read = before;
    if (step.rewrite.jpeg.isEmpty()) {
        step.outcome = step.rewrite.unreadable ? ResizeOutcome::Unreadable
                       : step.rewrite.damaged  ? ResizeOutcome::Damaged
                                               : ResizeOutcome::WriteFailed;
        plan.rewrite = false;
        plan.pending = {};  // the copy goes, never named
    }
}

void settleBackups(const std::vector<ResizePlan*>& plans) {
    std::vector<PendingBackup> copies;
    std::vector<ResizePlan*> owners;
    for (ResizePlan* plan : plans) {
        if (plan->pending.isEmpty()) continue;
        copies.push_back(plan->pending);
        owners.push_back(plan);
    }
    const std::vector<BackupOutcome> outcomes = commitBackups(copies);
    for (size_t i = 0; i < owners.size(); ++i) {
        ResizePlan& plan = *owners[i];
        plan.pending = {};
        plan.step.backup = outcomes[i];
        if (outcomes[i].result == BackupResult::Failed) {
            plan.rewrite = false;
            plan.step.outcome =
                outcomes[i].recordError.isEmpty() ? ResizeOutcome::BackupFailed : ResizeOutcome::RecordRefused;
            plan.step.rewrite.jpeg.clear();
        } else if (outcomes[i].result == BackupResult::AlreadyKept && plan.rewrite) {
            // Another run made a backup of that name meanwhile.
            keptBackupIsOurs(plan);
        }
    }
}

void writeResizes(const std::vector<ResizePlan*>& plans, const QString& originalsFolder,
                  const ResizeSettings& settings) {
    std::vector<InPlaceWrite> writes;
    std::vector<ResizePlan*> writing;
    for (ResizePlan* plan : plans) {
        if (!plan->rewrite) continue;
        plan->rewrite = false;
        ResizeStep& step = plan->step;
        QString error;
        // A copy of the picture kept before and never noted is its backup now.
        bool noted = false;
        if (hasOwnBackup(step) &&
            ((step.backup.result == BackupResult::AlreadyKept &&
              !noteUnnotedCopy(step.picture, step.backup.backupPath, &noted, &error)) ||
             !recordRewrite(originalsFolder, originalName(step.backup, step.picture), step.rewrite.jpeg, &error,
                            QFileInfo(step.picture).fileName()))) {
            markRecordRefused(*plan, error);
            continue;
        }
        writes.push_back({step.picture, step.rewrite.jpeg, step.rewrite.format, settings.creator});
        writing.push_back(plan);
    }
    const std::vector<ExportResult> written = writePicturesInPlace(writes);
    for (size_t i = 0; i < writing.size(); ++i) {
        ResizeStep& step = writing[i]->step;
        step.rewrite.written = written[i].written;
        step.rewrite.writtenPath = written[i].path;
        step.rewrite.error = written[i].error;
        step.written = written[i].stamp;
        step.rewrite.jpeg.clear();
        step.outcome = written[i].written ? ResizeOutcome::Rewritten : ResizeOutcome::WriteFailed;
    }
}

ResizeStep resizePicture(const QString& picture, const QString& originalsFolder, const ResizeSettings& settings) {
    ResizePlan plan = planResize(picture, originalsFolder, settings);
    renderResize(plan, settings);
    settleBackups({&plan});
    writeResizes({&plan}, originalsFolder, settings);
    return plan.step;
}

void LeftAlone::add(const ResizeStep& step) {
    const QString name = QFileInfo(step.picture).fileName();
    const auto line = [&](const char* key, const char* text) { return texts::Localized(key, text).arg(name); };
    switch (step.outcome) {
    case ResizeOutcome::Unreadable:
        ++unreadable_;
        if (withUnreadable_) lines_ << unreadableLine(name, step.rewrite.readError);
        break;
    case ResizeOutcome::Damaged:
        lines_ << damagedLine(name);
        break;
    case ResizeOutcome::BackupFailed:
        lines_ << line("Resize.BackupFailed", "%1: its original could not be kept (%2).").arg(step.backup.error);
        break;
    case ResizeOutcome::AnotherPicture:
        lines_ << line("Resize.AnotherPicture",
                       "%1: the originals folder already holds another picture of that name. Rename one of "
                       "them and resize again.");
        break;
    case ResizeOutcome::WriteFailed:
        lines_ << line("Resize.WriteFailed", "%1 could not be written again (%2).").arg(step.rewrite.error);
        break;
    case ResizeOutcome::RecordRefused:
        recordFaults_.add(name, step.backup);
        break;
    default:
        break;
    }
}

QString LeftAlone::report() const {
    return texts::Localized(QStringLiteral("Resize.LeftAlone"),
                            QStringLiteral("These pictures were not resized and are as they were:")) +
           QLatin1Char('\n') + (recordFaults_.lines() + lines_).join(QLatin1Char('\n'));
}

bool RecordFaults::add(const QString& picture, const BackupOutcome& backup) {
    if (backup.recordError.isEmpty()) return false;
    const QString record = rewriteRecordPath(QFileInfo(backup.backupPath).absolutePath());
    for (Fault& fault : faults_) {
        if (fault.record != record || fault.why != backup.recordError) continue;
        fault.pictures << picture;
        return true;
    }
    faults_.append({record, backup.recordError, {picture}});
    return true;
}

QStringList RecordFaults::lines() const {
    QStringList lines;
    for (const Fault& fault : faults_)
        lines << texts::Localized("Originals.RecordRefused",
                                  "The originals folder's record %1 cannot be used (%2): no picture is rewritten, "
                                  "nor its original kept, where the record cannot note it or tell its original from "
                                  "another's; so these are as they were: %3.")
                     .arg(fault.record, fault.why, fault.pictures.join(QStringLiteral(", ")));
    return lines;
}

}  // namespace pictures
