#include "jobs/RenameJournal.h"

#include "document/DocumentFiles.h"
#include "framework/AtomicFile.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "framework/TemporaryFiles.h"
#include "pictures/Originals.h"
#include "plist/plistFile.h"
#include "settings/RizadiFichiersSettings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

namespace renaming {

namespace {

constexpr const char* kJournalName = ".quillary-renaming";
constexpr const char* kJournalHead = "Quillary renaming 1";
constexpr const char* kUnderWayName = "Renames under way";
// A journal set aside: beside the files, under a name no rename uses.
constexpr const char* kSetAsideName = ".quillary-renaming-refused";

QByteArray Encoded(const QString& text) { return QUrl::toPercentEncoding(text); }
QString Decoded(const QByteArray& text) { return QUrl::fromPercentEncoding(text); }

QString PathIn(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// Whether two paths name one folder: spelt alike, or leading to one place.
bool SameFolder(const QString& a, const QString& b) {
    if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
    const QString realA = QFileInfo(a).canonicalFilePath();
    return !realA.isEmpty() && realA == QFileInfo(b).canonicalFilePath();
}

bool IsFileAt(const QString& path, quint64 device, quint64 inode) {
    quint64 d = 0, i = 0;
    return Identity(path, &d, &i) && d == device && i == inode;
}

// Renames without ever replacing: fails when `to` exists.
bool RenameNoReplace(const QString& from, const QString& to, QString* error = nullptr) {
    framework::FolderItem item(from);
    if (item.SetName(QFileInfo(to).fileName())) return true;
    if (error) *error = item.LastErrorMessage();
    return false;
}

// The names file `i` and its backup may bear during the rename.
QStringList NamesOf(const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    QStringList names{f.oldName, f.newName};
    for (const Move& m : journal.moves)
        if (static_cast<size_t>(m.file) == i) names << m.from << m.to;
    names.removeDuplicates();
    return names;
}

// The name file `i`'s backup bears in the originals folder now; empty when
// it has none there (or none that goes along).
QString BackupName(const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    if (journal.originalsFolder.isEmpty() || !f.backup) return {};
    for (const QString& name : NamesOf(journal, i))
        if (IsFileAt(PathIn(journal.originalsFolder, name), f.backupDevice, f.backupInode)) return name;
    return {};
}

// The name file `i` bears in the picture folder now; empty when it is in
// none of its places.
QString PictureName(const QString& folder, const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    for (const QString& name : NamesOf(journal, i))
        if (IsFileAt(PathIn(folder, name), f.device, f.inode)) return name;
    return {};
}

// File `i`'s backup takes the name `name` in the originals folder; true when
// it bears it afterwards, or has nothing to follow (no backup, or its backup
// is no longer in the originals folder).
bool BackupFollows(const Journal& journal, size_t i, const QString& name) {
    const QString now = BackupName(journal, i);
    if (now.isEmpty() || now == name) return true;
    return RenameNoReplace(PathIn(journal.originalsFolder, now), PathIn(journal.originalsFolder, name));
}

// File `i` goes from `fromName` to `toName`, and its backup after it; when
// the backup cannot follow, the file goes back. True when the file bears
// `toName` afterwards (now or before) with its backup.
bool MoveFile(const QString& folder, const Journal& journal, size_t i, const QString& fromName, const QString& toName) {
    const Journal::File& f = journal.files[i];
    const QString from = PathIn(folder, fromName), to = PathIn(folder, toName);
    if (!IsFileAt(to, f.device, f.inode)) {
        // The file is not where the plan left it: never chased.
        if (!IsFileAt(from, f.device, f.inode) || !RenameNoReplace(from, to)) return false;
    }
    if (BackupFollows(journal, i, toName)) return true;
    RenameNoReplace(to, from);  // the picture stays with its backup
    return false;
}

QString UnderWayList() {
    const framework::FolderItem list = RizadiFichiers::GetResourceInside(QString::fromLatin1(kUnderWayName));
    return list.IsNil() ? QString() : list.AbsolutePath();
}

void WriteUnderWay(const QStringList& folders) {
    const QString list = UnderWayList();
    if (list.isEmpty()) return;
    if (folders.isEmpty()) {
        QFile::remove(list);
        return;
    }
    QByteArray bytes;
    for (const QString& folder : folders) bytes += Encoded(folder) + '\n';
    QDir().mkpath(QFileInfo(list).absolutePath());
    framework::WriteFileAtomically(list, bytes);
}

}  // namespace

Plan PlanMoves(const std::vector<Wanted>& files, const std::function<bool(const QString&)>& exists,
               const QString& privatePrefix, const std::function<bool(const QString&)>& existsInOriginals) {
    Plan plan;
    const int count = static_cast<int>(files.size());
    plan.refusals.assign(files.size(), Refusal::None);
    // Who holds each name now.
    QHash<QString, int> holder;
    for (int i = 0; i < count; ++i) holder.insert(files[i].oldName, i);
    std::vector<bool> moving(files.size(), false);
    QHash<QString, int> targetOf;
    for (int i = 0; i < count; ++i) {
        const Wanted& f = files[i];
        if (f.newName == f.oldName) continue;
        // The file system counts a name's bytes, at most 255 of them.
        if (!framework::IsSingleComponent(f.newName) || QFile::encodeName(f.newName).size() > 255) {
            plan.refusals[i] = Refusal::NotAName;
            continue;
        }
        if (targetOf.contains(f.newName)) {  // two files for one name: the first has it
            plan.refusals[i] = Refusal::NameTaken;
            continue;
        }
        targetOf.insert(f.newName, i);
        moving[i] = true;
    }
    // A file whose new name is held by a file that stays (not of the list,
    // or keeping its own name) keeps its name too; which may in turn hold
    // up the file that wanted its name. In the originals folder the name is
    // freed only by a backup that goes along with its file.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < count; ++i) {
            if (!moving[i]) continue;
            const bool inFolder = exists(files[i].newName);
            const bool inOriginals = existsInOriginals && existsInOriginals(files[i].newName);
            if (!inFolder && !inOriginals) continue;
            const int h = holder.value(files[i].newName, -1);
            const bool movesAway = h >= 0 && moving[h];
            if (movesAway && (!inOriginals || files[h].carriesBackup)) continue;
            moving[i] = false;
            plan.refusals[i] = inFolder && !movesAway ? Refusal::NameTaken : Refusal::BackupNameTaken;
            changed = true;
        }
    }
    // Chains are taken from their free end; a cycle has one file step aside.
    std::vector<bool> done(files.size(), false);
    int aside = 0;
    for (int i = 0; i < count; ++i) {
        if (!moving[i] || done[i]) continue;
        std::vector<int> chain{i};
        bool cycle = false;
        for (int cur = i;;) {
            const int h = holder.value(files[cur].newName, -1);
            if (h < 0 || !moving[h] || done[h] || !exists(files[cur].newName)) break;
            if (h == i) {
                cycle = true;
                break;
            }
            chain.push_back(h);
            cur = h;
        }
        QString privateName;
        if (cycle) {
            privateName = privatePrefix + QString::number(++aside);
            plan.moves.push_back({i, files[i].oldName, privateName});
        }
        for (size_t k = chain.size(); k-- > (cycle ? 1 : 0);) {
            const int m = chain[k];
            plan.moves.push_back({m, files[m].oldName, files[m].newName});
            done[m] = true;
        }
        if (cycle) {
            plan.moves.push_back({i, privateName, files[i].newName});
            done[i] = true;
        }
    }
    return plan;
}

QString JournalPath(const QString& folder) { return PathIn(folder, QString::fromLatin1(kJournalName)); }

bool WriteJournal(const QString& folder, const Journal& journal, QString* error) {
    QByteArray out = QByteArray(kJournalHead) + '\n';
    out += "descriptions " + Encoded(journal.descriptionsFolder) + '\n';
    for (const Journal::File& f : journal.files)
        out += "file " + QByteArray::number(f.device) + ' ' + QByteArray::number(f.inode) + ' ' + Encoded(f.oldName) +
               ' ' + Encoded(f.newName) + ' ' + Encoded(f.description) + '\n';
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        if (f.backup)
            out += "backup " + QByteArray::number(qulonglong(i)) + ' ' + QByteArray::number(f.backupDevice) + ' ' +
                   QByteArray::number(f.backupInode) + '\n';
    }
    for (const Move& m : journal.moves)
        out += "move " + QByteArray::number(m.file) + ' ' + Encoded(m.from) + ' ' + Encoded(m.to) + '\n';
    out += "end\n";
    return framework::WriteFileAtomically(JournalPath(folder), out, error);
}

bool ReadJournal(const QString& folder, Journal* journal, QString* error) {
    const QString path = JournalPath(folder);
    QByteArray bytes;
    QString unreadable;
    if (!framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, &unreadable)) {
        // No journal is no fault; one that cannot be read (a pipe, a device,
        // one too large) is said.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && error) *error = unreadable;
        return false;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    Journal read;
    bool ended = false;
    const auto bad = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    if (lines.isEmpty() || lines.first() != kJournalHead) return bad(QStringLiteral("not a journal of renames"));
    for (qsizetype n = 1; n < lines.size() && !ended; ++n) {
        const QList<QByteArray> parts = lines[n].split(' ');
        const QByteArray& kind = parts.first();
        bool ok = true;
        if (kind == "end" && parts.size() == 1) {
            ended = true;
        } else if (kind == "descriptions" && parts.size() == 2) {
            // The descriptions file is the one of the journal's own folder,
            // never another place.
            const QString named = Decoded(parts[1]);
            if (!named.isEmpty() && !SameFolder(named, folder))
                return bad(QStringLiteral("it names a place outside its folder"));
            read.descriptionsFolder = named.isEmpty() ? QString() : folder;
        } else if (kind == "file" && parts.size() == 6) {
            Journal::File f;
            bool okInode = false;
            f.device = parts[1].toULongLong(&ok);
            f.inode = parts[2].toULongLong(&okInode);
            ok = ok && okInode;
            f.oldName = Decoded(parts[3]);
            f.newName = Decoded(parts[4]);
            f.description = Decoded(parts[5]);
            if (!framework::IsSingleComponent(f.oldName) || !framework::IsSingleComponent(f.newName))
                return bad(QStringLiteral("it names a place outside its folder"));
            read.files.push_back(f);
        } else if (kind == "backup" && parts.size() == 4) {
            const qsizetype i = parts[1].toLongLong(&ok);
            ok = ok && i >= 0 && static_cast<size_t>(i) < read.files.size();
            bool okDevice = false, okInode = false;
            const quint64 device = parts[2].toULongLong(&okDevice), inode = parts[3].toULongLong(&okInode);
            ok = ok && okDevice && okInode;
            if (ok) {
                Journal::File& f = read.files[static_cast<size_t>(i)];
                f.backup = true;
                f.backupDevice = device;
                f.backupInode = inode;
            }
        } else if (kind == "move" && parts.size() == 4) {
            Move m;
            m.file = parts[1].toInt(&ok);
            m.from = Decoded(parts[2]);
            m.to = Decoded(parts[3]);
            ok = ok && m.file >= 0 && static_cast<size_t>(m.file) < read.files.size();
            if (ok && (!framework::IsSingleComponent(m.from) || !framework::IsSingleComponent(m.to)))
                return bad(QStringLiteral("it names a place outside its folder"));
            read.moves.push_back(m);
        } else {
            ok = false;
        }
        if (!ok) return bad(QStringLiteral("line %1 cannot be read").arg(n + 1));
    }
    if (!ended) return bad(QStringLiteral("it is cut short"));
    read.originalsFolder = OriginalsFolderFor(folder);
    *journal = std::move(read);
    return true;
}

QString OriginalsFolderFor(const QString& folder) {
    const framework::FolderItem pictureFolder(folder);
    const QStringList setting{RizadiFichiers::OriginalsFolderName};
    // Backups are never moved through a link.
    if (!RizadiFichiers::LinkedSpecialFolders(pictureFolder, setting).isEmpty()) return {};
    const framework::FolderItem originals =
        RizadiFichiers::CalculerDossierSpecial(RizadiFichiers::OriginalsFolderName, pictureFolder);
    if (originals.IsNil() || !originals.Directory() || SameFolder(originals.AbsolutePath(), folder)) return {};
    return originals.AbsolutePath();
}

bool SetJournalAside(const QString& folder, QString* keptAs, QString* error) {
    const QString journal = JournalPath(folder);
    for (int n = 1; n <= 100; ++n) {
        const QString name = QString::fromLatin1(kSetAsideName) + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const QString target = PathIn(folder, name);
        QString why;
        if (RenameNoReplace(journal, target, &why)) {
            *keptAs = target;
            return true;
        }
        // The name is taken by a journal set aside before: the next one.
        if (!IsThere(target) || !IsThere(journal)) {
            if (error) *error = why;
            return false;
        }
    }
    if (error) *error = QStringLiteral("%1 journals are set aside there already").arg(100);
    return false;
}

bool Identity(const QString& path, quint64* device, quint64* inode) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *device = static_cast<quint64>(st.st_dev);
    *inode = static_cast<quint64>(st.st_ino);
    return true;
}

bool IsThere(const QString& path) {
    quint64 device = 0, inode = 0;
    return Identity(path, &device, &inode);
}

bool MakeMove(const QString& folder, const Journal& journal, size_t k) {
    const Move& m = journal.moves[k];
    return MoveFile(folder, journal, static_cast<size_t>(m.file), m.from, m.to);
}

QStringList SettleAside(const QString& folder, const Journal& journal) {
    QStringList stranded;
    for (const Move& m : journal.moves) {
        const size_t i = static_cast<size_t>(m.file);
        const Journal::File& f = journal.files[i];
        // The moves out of a private name are the files of a cycle.
        if (m.from == f.oldName) continue;
        if (!IsFileAt(PathIn(folder, m.from), f.device, f.inode)) continue;
        if (MoveFile(folder, journal, i, m.from, f.newName) || MoveFile(folder, journal, i, m.from, f.oldName))
            continue;
        stranded << QStringLiteral("%1 (now %2)").arg(f.oldName, m.from);
    }
    return stranded;
}

QStringList BackupsLeftBehind(const QString& folder, const Journal& journal) {
    QStringList left;
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const QString backup = BackupName(journal, i), picture = PictureName(folder, journal, i);
        if (backup.isEmpty() || picture.isEmpty() || backup == picture) continue;
        left << QStringLiteral("%1 (its original keeps the name %2 in %3)")
                    .arg(picture, backup, journal.originalsFolder);
    }
    return left;
}

bool CarryRecord(const QString& folder, const Journal& journal, QString* error) {
    if (journal.originalsFolder.isEmpty()) return true;
    pictures::NameChanges backups, renamed;
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        const QString backup = BackupName(journal, i);
        if (!backup.isEmpty() && backup != f.oldName) backups.append({f.oldName, backup});
        const QString picture = PictureName(folder, journal, i);
        if (!picture.isEmpty() && picture != f.oldName) renamed.append({f.oldName, picture});
    }
    if (backups.isEmpty() && renamed.isEmpty()) return true;
    return pictures::carryRecord(journal.originalsFolder, folder, backups, renamed, error);
}

bool AtNewName(const QString& folder, const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    return IsFileAt(PathIn(folder, f.newName), f.device, f.inode);
}

bool CarryDescriptions(const QString& folder, const Journal& journal) {
    if (journal.descriptionsFolder.isEmpty()) return true;
    plist descriptions(PathIn(journal.descriptionsFolder, QStringLiteral("descriptions.plist")));
    // A file that cannot be read (or was cut short since) is never replaced.
    if (!descriptions.LoadReport().isEmpty()) return false;
    for (const Journal::File& f : journal.files)
        (void)descriptions.root->GetString(f.oldName, QString());  // adds an empty entry when missing
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        if (f.newName == f.oldName || AtNewName(folder, journal, i))
            descriptions.root->SetString(f.newName, f.description);
    }
    descriptions.Save();
    return !descriptions.error;
}

void NoteRenameUnderWay(const QString& folder) {
    QStringList folders = RenamesUnderWay();
    if (!folders.contains(folder)) {
        folders << folder;
        WriteUnderWay(folders);
    }
}

void NoteRenameDone(const QString& folder) {
    QStringList folders = RenamesUnderWay();
    if (folders.removeAll(folder) > 0) WriteUnderWay(folders);
}

QStringList RenamesUnderWay() {
    QStringList folders;
    QByteArray bytes;
    if (UnderWayList().isEmpty() || !framework::ReadRegularFile(UnderWayList(), framework::kMaxListBytes, &bytes))
        return folders;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty()) folders << Decoded(line);
    return folders;
}

QStringList FinishInterruptedRename(const QString& folder, QString* refused) {
    // The journal or the descriptions file being written when the program
    // stopped leaves its temporary copy (the file itself is whole or absent).
    framework::RemoveLeftoverTemporaryFiles({folder});
    Journal journal;
    QString error;
    if (!ReadJournal(folder, &journal, &error)) {
        if (!error.isEmpty()) {
            // kept for the user to look at; nothing is moved
            if (refused) {
                *refused = error;
                return {};
            }
            return {error};
        }
        NoteRenameDone(folder);
        return {};
    }
    for (size_t k = 0; k < journal.moves.size(); ++k) MakeMove(folder, journal, k);
    QStringList stranded = SettleAside(folder, journal);
    const QStringList left = BackupsLeftBehind(folder, journal);
    CarryDescriptions(folder, journal);
    QString recordError;
    if (!CarryRecord(folder, journal, &recordError))
        stranded << QStringLiteral("the record of the pictures rewritten, in %1, could not follow their new names (%2)")
                        .arg(journal.originalsFolder, recordError);
    if (stranded.isEmpty()) {
        QFile::remove(JournalPath(folder));
        NoteRenameDone(folder);
    }
    return stranded + left;
}

}  // namespace renaming
