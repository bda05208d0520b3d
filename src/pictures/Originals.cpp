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
struct BackupStamp {
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const BackupStamp&) const = default;
};

std::optional<BackupStamp> stampOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return BackupStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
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
// Lines that do not read so (a line cut short by a crash) are passed over.
struct RewriteRecord::Entry {
    QSet<QByteArray> inPlace;
    QHash<QByteArray, QSet<QByteArray>> writtenAs;
    std::optional<BackupStamp> made;
};

namespace {

using Entries = QHash<QByteArray, RewriteRecord::Entry>;

Entries readRecord(const QString& originalsFolder, int* lines = nullptr) {
    Entries entries;
    const std::unique_ptr<QFile> file =
        framework::OpenRegularQFile(rewriteRecordPath(originalsFolder), framework::kMaxListBytes);
    if (lines) *lines = 0;
    if (!file) return entries;
    while (!file->atEnd()) {
        QByteArray line = file->readLine(64 * 1024);
        if (!line.endsWith('\n')) break;
        line.chop(1);
        if (lines) ++*lines;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields[0] == "backup") {
            bool sized = false, timed = false;
            const BackupStamp stamp{fields[1].toLongLong(&sized), fields[2].toLongLong(&timed)};
            if (sized && timed && !fields[3].isEmpty()) entries[fields[3]].made = stamp;
            continue;
        }
        if (fields.size() < 2 || fields.size() > 3 || fields[0].size() != 64 || fields[1].isEmpty()) continue;
        RewriteRecord::Entry& entry = entries[fields[1]];
        if (fields.size() == 2)
            entry.inPlace.insert(fields[0]);
        else if (!fields[2].isEmpty())
            entry.writtenAs[fields[2]].insert(fields[0]);
    }
    return entries;
}

QByteArray recordLines(const QByteArray& key, const RewriteRecord::Entry& entry) {
    QByteArray lines;
    if (entry.made)
        lines += "backup " + QByteArray::number(entry.made->size) + ' ' + QByteArray::number(entry.made->modified) +
                 ' ' + key + '\n';
    for (const QByteArray& digest : entry.inPlace) lines += digest + ' ' + key + '\n';
    for (auto it = entry.writtenAs.cbegin(); it != entry.writtenAs.cend(); ++it)
        for (const QByteArray& digest : it.value()) lines += digest + ' ' + key + ' ' + it.key() + '\n';
    return lines;
}

// Adds `line` to the record in one write to a file opened for appending, so
// that lines of pictures written at the same time never mix. A last line cut
// short by a crash is ended first, so that it cannot swallow this one.
bool appendRecordLine(const QString& originalsFolder, QByteArray line, QString* error) {
    const QString record = rewriteRecordPath(originalsFolder);
    if (framework::WriteFaultInjected(record)) {
        if (error) *error = framework::SystemErrorText(ENOSPC);
        return false;
    }
    const int fd = ::open(QFile::encodeName(record).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = framework::SystemErrorText(errno);
        return false;
    }
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.prepend('\n');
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
                            "backup " + QByteArray::number(stamp->size) + ' ' + QByteArray::number(stamp->modified) +
                                ' ' + recordKey(info.fileName()) + '\n',
                            error);
}

}  // namespace

void tidyRewriteRecord(const QString& originalsFolder) {
    int lines = 0;
    const Entries entries = readRecord(originalsFolder, &lines);
    if (lines == 0) return;
    // The backups the folder holds, by their stamps: a backup whose name
    // changed without its entry (a rename that could not carry the record)
    // is still known by it, and its entry stays.
    QSet<QPair<qint64, qint64>> stamps;
    for (const QString& name : QDir(originalsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const std::optional<BackupStamp> stamp = stampOf(QDir(originalsFolder).filePath(name)))
            stamps.insert({stamp->size, stamp->modified});
    QByteArray kept;
    int keptLines = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString backup = QDir(originalsFolder).filePath(nameOfKey(it.key()));
        const bool stillThere = it->made && stamps.contains({it->made->size, it->made->modified});
        if (!QFileInfo(backup).isFile() && !stillThere) continue;
        const QByteArray entryLines = recordLines(it.key(), it.value());
        kept += entryLines;
        keptLines += int(entryLines.count('\n'));
    }
    if (keptLines == lines) return;
    const QString record = rewriteRecordPath(originalsFolder);
    if (keptLines == 0)
        QFile::remove(record);
    else
        framework::WriteFileAtomically(record, kept);
}

bool carryRecord(const QString& originalsFolder, const QString& pictureFolder, const NameChanges& backups,
                 const NameChanges& pictures, QString* error) {
    int lines = 0;
    Entries entries = readRecord(originalsFolder, &lines);
    if (lines == 0) return true;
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
    // bytes we wrote under the old one.
    for (const auto& [before, after] : pictures) {
        const QByteArray from = recordKey(before), to = recordKey(after);
        if (from == to) continue;
        QByteArray digest;
        for (RewriteRecord::Entry& entry : entries) {
            const auto written = entry.writtenAs.find(from);
            if (written == entry.writtenAs.end()) continue;
            if (digest.isEmpty()) digest = digestOfFile(QDir(pictureFolder).filePath(after));
            if (digest.isEmpty() || !written->contains(digest)) continue;
            written->remove(digest);
            if (written->isEmpty()) entry.writtenAs.erase(written);
            entry.writtenAs[to].insert(digest);
            changed = true;
        }
    }
    if (!changed) return true;
    QByteArray kept;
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

bool isOurCopyOf(const QString& picture, const QString& backup) {
    if (sameBytes(picture, backup)) return true;
    const QFileInfo info(backup);
    const QSet<QByteArray> ours = readRecord(info.absolutePath()).value(recordKey(info.fileName())).inPlace;
    return !ours.isEmpty() && ours.contains(digestOfFile(picture));
}

// ---- Putting originals back

struct RewriteRecord::Data {
    Entries entries;
    QHash<QByteArray, QList<QByteArray>> sources;  // written name -> the pictures written as it
};

RewriteRecord::RewriteRecord(const QString& originalsFolder) : folder_(originalsFolder) {
    auto data = std::make_shared<Data>();
    if (!originalsFolder.isEmpty()) data->entries = readRecord(originalsFolder);
    for (auto it = data->entries.cbegin(); it != data->entries.cend(); ++it)
        for (auto written = it->writtenAs.cbegin(); written != it->writtenAs.cend(); ++written)
            if (written.key() != it.key()) data->sources[written.key()].append(it.key());
    data_ = std::move(data);
}

QStringList RewriteRecord::backupsFor(const QString& name) const {
    QStringList names;
    if (isThere(QDir(folder_).filePath(name))) names << name;
    for (const QByteArray& source : data_->sources.value(recordKey(name))) {
        const QString sourceName = nameOfKey(source);
        if (isThere(QDir(folder_).filePath(sourceName))) names << sourceName;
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
    m.ourBackup = entry.made ? *entry.made == *stamp : rewrittenByUs;
    m.pictureIsOurs = m.ourBackup && (rewrittenByUs || (pictureIsFile && sameBytes(picture, backup)));
    // A picture (or backup) that cannot be read cannot be told from another.
    if (pictureIsFile && !m.pictureIsOurs) {
        const QString pictureWhy = whyNotReadable(picture);
        m.unreadable = !pictureWhy.isEmpty() ? pictureWhy : whyNotReadable(backup);
        m.unreadablePath = !pictureWhy.isEmpty() ? picture : backup;
    }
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
        }
    }
    return m.ourBackup && m.pictureIsOurs;
}

RestorePlan RewriteRecord::planRestore(const QString& pictureFolder, const QString& name) const {
    RestorePlan plan;
    plan.name = name;
    const Match m = match(pictureFolder, name);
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
        return plan;
    }
    if (m.pictureThere && !m.pictureIsOurs) {
        plan.check = m.unreadable.isEmpty() ? RestoreCheck::PictureChanged : RestoreCheck::Unreadable;
        plan.changedFile = m.unreadablePath;
        plan.error = m.unreadable;
        return plan;
    }
    const Entry entry = data_->entries.value(recordKey(name));
    for (auto it = entry.writtenAs.cbegin(); it != entry.writtenAs.cend(); ++it) {
        const QString made = QDir(pictureFolder).filePath(nameOfKey(it.key()));
        if (it.key() == recordKey(name) || !isThere(made)) continue;
        if (!isRegularFile(made) || !it.value().contains(digestOfFile(made))) {
            plan.check = RestoreCheck::MadeFileChanged;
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
    const QFileInfo existing(out.backupPath);
    if (existing.exists() || existing.isSymLink()) {
        out.result = BackupResult::AlreadyKept;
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
            if (!recordBackupMade(p.backupPath, &out.error)) {
                QFile::remove(p.backupPath);
                out.result = BackupResult::Failed;
                out.error = QStringLiteral("cannot note the backup %1: %2").arg(p.backupPath, out.error);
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
    if (!target.error.isEmpty()) return fail(JpegSaveFailure::NameTaken, target.error);
    if (jpeg.isEmpty()) return fail(JpegSaveFailure::NotWritten, QStringLiteral("No JPEG data to write"));
    save.backup = backupOriginal(picture, originalsFolder, noBackups);
    if (save.backup.result == BackupResult::Failed) return fail(JpegSaveFailure::BackupFailed, save.backup.error);
    const bool samePlace = QFileInfo(target.path) == QFileInfo(picture);
    const bool hasBackup = hasOwnBackup(save.backup, picture);
    if (hasBackup && save.backup.result == BackupResult::AlreadyKept && !isOurCopyOf(picture, save.backup.backupPath))
        return fail(JpegSaveFailure::AnotherPicture,
                    QStringLiteral("%1 holds another picture of that name").arg(save.backup.backupPath));
    const bool madeNow = hasBackup && save.backup.result == BackupResult::Made;
    QString error;
    if (hasBackup && !recordRewrite(originalsFolder, QFileInfo(picture).fileName(), jpeg, &error,
                                    QFileInfo(target.path).fileName())) {
        if (madeNow) QFile::remove(save.backup.backupPath);
        return fail(JpegSaveFailure::NotWritten, error);
    }
    const ExportResult written = writeJpegBytes(picture, jpeg, creator);
    if (!written.written) {
        if (madeNow) QFile::remove(save.backup.backupPath);
        return fail(JpegSaveFailure::NotWritten, written.error);
    }
    save.written = true;
    save.path = written.path;
    if (!samePlace && madeNow && QFileInfo(save.backup.backupPath).isFile()) QFile::remove(picture);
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
        step.outcome = ResizeOutcome::BackupFailed;
        return plan;
    }
    if (!rewrite) {
        step.unchanged = true;
        step.outcome = rewritableFormat(format) ? ResizeOutcome::Unchanged : ResizeOutcome::OtherFormat;
        plan.readThrough = rewritableFormat(format);
        return plan;
    }
    if (hasOwnBackup(step) && step.backup.result == BackupResult::AlreadyKept &&
        !isOurCopyOf(picture, step.backup.backupPath)) {
        markAnotherPicture(plan);
        return plan;
    }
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
            if (step.rewrite.damaged)
                step.rewrite.error =
                    QStringLiteral("%1 is damaged: only part of the picture could be read").arg(step.picture);
            plan.pending = {};  // the copy goes, never named
        }
        return;
    }
    if (!plan.rewrite) return;
    // The new version is made before the backup takes its name, so a picture
    // that does not decode is neither backed up nor touched.
    step.rewrite = renderThumbnail(rewriteRequest(step.picture, settings));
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
            plan.step.outcome = ResizeOutcome::BackupFailed;
            plan.step.rewrite.jpeg.clear();
        } else if (outcomes[i].result == BackupResult::AlreadyKept && plan.rewrite &&
                   !isOurCopyOf(plan.step.picture, outcomes[i].backupPath)) {
            // Another run made a backup of that name meanwhile.
            markAnotherPicture(plan);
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
        if (hasOwnBackup(step) &&
            !recordRewrite(originalsFolder, QFileInfo(step.picture).fileName(), step.rewrite.jpeg, &error)) {
            step.outcome = ResizeOutcome::WriteFailed;
            step.rewrite.error =
                QStringLiteral("Cannot note the new version of %1 in %2: %3").arg(step.picture, originalsFolder, error);
            step.rewrite.jpeg.clear();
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
    default:
        break;
    }
}

QString LeftAlone::report() const {
    return texts::Localized(QStringLiteral("Resize.LeftAlone"),
                            QStringLiteral("These pictures were not resized and are as they were:")) +
           QLatin1Char('\n') + lines_.join(QLatin1Char('\n'));
}

}  // namespace pictures
