#include "jobs/RenameJournal.h"

#include "document/DocumentFiles.h"
#include "framework/AtomicFile.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "framework/RegularFiles.h"
#include "framework/TemporaryFiles.h"
#include "pictures/Originals.h"
#include "plist/plistFile.h"
#include "settings/RizadiFichiersSettings.h"
#include "texts/Localized.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>

#include <algorithm>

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
// The private names of a rename: this, 8 hexadecimal digits, "-", a number.
constexpr const char* kPrivateStart = ".quillary-renaming-";
// The originals' record of rewrites (pictures/Originals).
constexpr const char* kRecordName = ".quillary-rewrites";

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

// Renames without ever replacing; *error says why not.
bool RenameNoReplace(const QString& from, const QString& to, QString* error) {
    const int err = framework::RenameNoReplace(from, to);
    if (err && error) *error = framework::SystemErrorText(err);
    return err == 0;
}

// Whether `name` is a private name of a rename; *tag receives its tag.
bool IsPrivateName(const QString& name, QString* tag = nullptr) {
    const QLatin1String start(kPrivateStart);
    if (!name.startsWith(start) || name.size() < start.size() + 10) return false;
    const QString hex = name.mid(start.size(), 8);
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    if (name.at(start.size() + 8) != u'-') return false;
    const QString number = name.mid(start.size() + 9);
    if (number.isEmpty() || number.size() > 9 || number.front() == u'0') return false;
    for (const QChar c : number)
        if (c < u'0' || c > u'9') return false;
    if (tag) *tag = hex;
    return true;
}

// The names file `i` and its backup may bear during the rename.
QStringList NamesOf(const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    QStringList names{f.oldName};
    if (f.newName != f.oldName) names << f.newName;
    if (!f.aside.isEmpty()) names << f.aside;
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

// Whether a file of the journal still bears a private name.
bool StillAside(const QString& folder, const Journal& journal) {
    for (size_t i = 0; i < journal.files.size(); ++i)
        if (IsPrivateName(PictureName(folder, journal, i))) return true;
    return false;
}

// File `i`'s backup takes the name `name` in the originals folder; true when
// it bears it afterwards, or has nothing to follow (no backup, or its backup
// is no longer in the originals folder).
bool BackupFollows(const Journal& journal, size_t i, const QString& name, QString* why = nullptr) {
    const QString now = BackupName(journal, i);
    if (now.isEmpty() || now == name) return true;
    return RenameNoReplace(PathIn(journal.originalsFolder, now), PathIn(journal.originalsFolder, name), why);
}

// File `i` goes from `fromName` to `toName`, and its backup after it; when
// the backup cannot follow, the file goes back. True when the file bears
// `toName` afterwards (now or before) with its backup; else *why (when
// given) says what the file system refused, if it refused anything.
bool MoveFile(const QString& folder, const Journal& journal, size_t i, const QString& fromName, const QString& toName,
              QString* why = nullptr) {
    const Journal::File& f = journal.files[i];
    const QString from = PathIn(folder, fromName), to = PathIn(folder, toName);
    if (!IsFileAt(to, f.device, f.inode)) {
        // The file is not where the plan left it: never chased.
        if (!IsFileAt(from, f.device, f.inode)) return false;
        QString error;
        if (!RenameNoReplace(from, to, &error)) {
            if (why) *why = error;
            return false;
        }
        if (AfterPictureMovedForTesting) {
            const QString backup = BackupName(journal, i);
            AfterPictureMovedForTesting(toName, !backup.isEmpty() && backup != toName);
        }
    }
    QString error;
    if (BackupFollows(journal, i, toName, &error)) return true;
    RenameNoReplace(to, from, nullptr);  // the picture stays with its backup
    if (why)
        *why = texts::Localized("ChangeNameImages.BackupCannotFollow",
                                "its original in %1 could not take that name there: %2")
                   .arg(journal.originalsFolder, error);
    return false;
}

QString UnderWayList() {
    const framework::FolderItem list = RizadiFichiers::GetResourceInside(QString::fromLatin1(kUnderWayName));
    return list.IsNil() ? QString() : list.AbsolutePath();
}

// The list's entries: each folder with its originals folder. A line of
// earlier versions holds the folder alone.
using UnderWay = QList<QPair<QString, QString>>;

UnderWay ReadUnderWay() {
    UnderWay entries;
    QByteArray bytes;
    const QString list = UnderWayList();
    if (list.isEmpty() || !framework::ReadRegularFile(list, framework::kMaxListBytes, &bytes)) return entries;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty()) continue;
        const qsizetype space = line.indexOf(' ');
        entries.append(space < 0 ? qMakePair(Decoded(line), QString())
                                 : qMakePair(Decoded(line.left(space)), Decoded(line.mid(space + 1))));
    }
    return entries;
}

void WriteUnderWay(const UnderWay& entries) {
    const QString list = UnderWayList();
    if (list.isEmpty()) return;
    if (entries.isEmpty()) {
        QFile::remove(list);
        return;
    }
    QByteArray bytes;
    for (const auto& [folder, originals] : entries)
        bytes += Encoded(folder) + (originals.isEmpty() ? QByteArray() : ' ' + Encoded(originals)) + '\n';
    QDir().mkpath(QFileInfo(list).absolutePath());
    framework::WriteFileAtomically(list, bytes);
}

// Why the plan in `journal` is not one a rename of this program makes;
// empty when it is. A file keeps its name or takes one a rename gives; a
// move takes a file from its old name to its new one, or through a private
// name of its own, and only a file of a cycle of names goes aside.
QString PlanFault(const Journal& journal) {
    const size_t count = journal.files.size();
    QHash<QString, size_t> byOldName;
    for (size_t i = 0; i < count; ++i) {
        const Journal::File& f = journal.files[i];
        if (IsOwnName(f.oldName)) return QStringLiteral("it names %1, a name of the program's own").arg(f.oldName);
        if (f.newName != f.oldName && !IsNewNameFor(f.newName, f.oldName))
            return QStringLiteral("it names %1 as the new name of %2, a name no rename gives")
                .arg(f.newName, f.oldName);
        byOldName.insert(f.oldName, i);
    }
    QString tag;
    QHash<QString, size_t> ownerOf;         // private name -> its file
    std::vector<QString> privateOf(count);  // file -> its private name
    std::vector<bool> aside(count, false);  // it went to its private name
    for (const Move& m : journal.moves) {
        const size_t i = static_cast<size_t>(m.file);
        const Journal::File& f = journal.files[i];
        const bool renames = f.newName != f.oldName;
        if (renames && m.from == f.oldName && m.to == f.newName) continue;
        QString moveTag;
        const bool toPrivate = renames && m.from == f.oldName && IsPrivateName(m.to, &moveTag);
        const bool fromPrivate = renames && m.to == f.newName && IsPrivateName(m.from, &moveTag);
        if (!toPrivate && !fromPrivate)
            return QStringLiteral("it moves %1 from %2 to %3, which no rename does").arg(f.oldName, m.from, m.to);
        const QString& name = toPrivate ? m.to : m.from;
        if (tag.isEmpty()) tag = moveTag;
        if (moveTag != tag || ownerOf.value(name, i) != i || (!privateOf[i].isEmpty() && privateOf[i] != name) ||
            (fromPrivate && !aside[i]))
            return QStringLiteral("it names the private name %1 where no rename puts it").arg(name);
        ownerOf.insert(name, i);
        privateOf[i] = name;
        if (toPrivate) aside[i] = true;
    }
    // A file steps aside only when it is caught in a cycle of names: each
    // file leads to the file whose name it takes, and a walk along them
    // that comes back to a file of the walk has found a cycle.
    std::vector<qsizetype> next(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const auto holder = byOldName.constFind(journal.files[i].newName);
        if (holder != byOldName.cend() && *holder != i &&
            journal.files[*holder].newName != journal.files[*holder].oldName)
            next[i] = static_cast<qsizetype>(*holder);
    }
    enum : char { Unseen, OnWalk, Seen };
    std::vector<char> state(count, Unseen);
    std::vector<bool> inCycle(count, false);
    for (size_t start = 0; start < count; ++start) {
        std::vector<size_t> walk;
        qsizetype at = static_cast<qsizetype>(start);
        while (at >= 0 && state[static_cast<size_t>(at)] == Unseen) {
            state[static_cast<size_t>(at)] = OnWalk;
            walk.push_back(static_cast<size_t>(at));
            at = next[static_cast<size_t>(at)];
        }
        if (at >= 0 && state[static_cast<size_t>(at)] == OnWalk)
            for (auto it = std::find(walk.begin(), walk.end(), static_cast<size_t>(at)); it != walk.end(); ++it)
                inCycle[*it] = true;
        for (const size_t i : walk) state[i] = Seen;
    }
    for (size_t i = 0; i < count; ++i)
        if (!privateOf[i].isEmpty() && !inCycle[i])
            return QStringLiteral("it names the private name %1 where no rename puts it").arg(privateOf[i]);
    return {};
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
        if (!framework::IsSingleComponent(f.newName) || QFile::encodeName(f.newName).size() > 255 ||
            IsOwnName(f.newName)) {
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

void SetMoves(Journal* journal, std::vector<Move> moves) {
    for (Journal::File& f : journal->files) f.aside.clear();
    for (const Move& m : moves) {
        Journal::File& f = journal->files[static_cast<size_t>(m.file)];
        if (m.from == f.oldName && m.to != f.newName) f.aside = m.to;
    }
    journal->moves = std::move(moves);
}

QString JournalPath(const QString& folder) { return PathIn(folder, QString::fromLatin1(kJournalName)); }

bool WriteJournal(const QString& folder, const Journal& journal, QString* error) {
    QByteArray out = QByteArray(kJournalHead) + '\n';
    out += "descriptions " + Encoded(journal.descriptionsFolder) + '\n';
    out += "originals " + Encoded(journal.originalsFolder) + '\n';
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

bool ParseJournal(const QByteArray& bytes, const QString& folder, Journal* journal, QString* error) {
    const QString path = JournalPath(folder);
    const QList<QByteArray> lines = bytes.split('\n');
    Journal read;
    bool ended = false, descriptionsNamed = false;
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
        } else if (kind == "descriptions" && parts.size() == 2 && !descriptionsNamed) {
            // The descriptions file is the one of the journal's own folder,
            // never another place.
            const QString named = Decoded(parts[1]);
            if (!named.isEmpty() && !SameFolder(named, folder))
                return bad(QStringLiteral("it names a place outside its folder"));
            read.descriptionsFolder = named.isEmpty() ? QString() : folder;
            descriptionsNamed = true;
        } else if (kind == "originals" && parts.size() == 2 && !read.originalsNamed) {
            // Where the backups are; whether that is this folder's originals
            // folder is for the reader to check.
            const QString named = Decoded(parts[1]);
            if (!named.isEmpty() && (!named.startsWith(QLatin1Char('/')) || named.contains(QChar(0))))
                return bad(QStringLiteral("it names %1 as the originals folder, which is no folder's path").arg(named));
            read.originalsFolder = named.isEmpty() ? QString() : QDir::cleanPath(named);
            read.originalsNamed = true;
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
    if (const QString fault = PlanFault(read); !fault.isEmpty()) return bad(fault);
    std::vector<Move> moves = std::move(read.moves);
    SetMoves(&read, std::move(moves));
    *journal = std::move(read);
    return true;
}

bool ReadJournal(const QString& folder, Journal* journal, QString* error) {
    const QString path = JournalPath(folder);
    QByteArray bytes;
    QString unreadable;
    if (!framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes, &unreadable, framework::Links::Refuse)) {
        // No journal is no fault; one that cannot be read (a link, which is
        // never followed, a pipe, a device, one too large) is said.
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && error) *error = unreadable;
        return false;
    }
    Journal read;
    if (!ParseJournal(bytes, folder, &read, error)) return false;
    const auto bad = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    // Backups are moved only in the originals folder this program chose for
    // the folder: the one it noted in its own list when the rename began,
    // or the one the settings name for it now. A journal of an earlier
    // version names none: it is that one.
    const QString noted = NotedOriginalsFolder(folder), chosen = OriginalsFolderFor(folder);
    if (!read.originalsNamed) {
        read.originalsFolder = !noted.isEmpty() ? noted : chosen;
    } else if (!read.originalsFolder.isEmpty() && read.originalsFolder != QDir::cleanPath(noted) &&
               read.originalsFolder != QDir::cleanPath(chosen)) {
        return bad(QStringLiteral("it names %1 as the originals folder, which is not the originals folder of %2")
                       .arg(read.originalsFolder, folder));
    }
    if (!read.originalsFolder.isEmpty()) {
        // A folder of its own, as the rename's own choice is: never a link,
        // nor the picture folder itself. One gone since holds no backup.
        struct stat st {};
        const bool there = ::lstat(QFile::encodeName(read.originalsFolder).constData(), &st) == 0;
        if (there && (!S_ISDIR(st.st_mode) || SameFolder(read.originalsFolder, folder)))
            return bad(QStringLiteral("it names %1 as the originals folder, which is not a folder of its own")
                           .arg(read.originalsFolder));
    }
    *journal = std::move(read);
    return true;
}

QString OriginalsFolderFor(const QString& folder) {
    const framework::FolderItem pictureFolder(folder);
    // Before any settings are read (at the start) the default ones hold.
    const QString name = RizadiFichiers::OriginalsFolderName.isEmpty() ? QStringLiteral("originals")
                                                                       : RizadiFichiers::OriginalsFolderName;
    const QStringList setting{name};
    // Backups are never moved through a link.
    if (!RizadiFichiers::LinkedSpecialFolders(pictureFolder, setting).isEmpty()) return {};
    const framework::FolderItem originals = RizadiFichiers::CalculerDossierSpecial(name, pictureFolder);
    if (originals.IsNil() || !originals.Directory() || SameFolder(originals.AbsolutePath(), folder)) return {};
    return originals.AbsolutePath();
}

QString PrivatePrefix(const QString& tag) { return QLatin1String(kPrivateStart) + tag + QLatin1Char('-'); }

bool IsOwnName(const QString& name) {
    return framework::IsTemporaryName(name) || name.startsWith(QLatin1String(kJournalName)) ||
           name == QLatin1String(kRecordName);
}

bool IsNewNameFor(const QString& name, const QString& oldName) {
    // The extension is what follows the last dot of the old name (none: the
    // new name ends with the dot).
    const qsizetype dot = oldName.lastIndexOf(QLatin1Char('.'));
    const QString ending = QLatin1Char('.') + (dot < 0 ? QString() : oldName.mid(dot + 1));
    if (name.size() <= ending.size() || !name.endsWith(ending)) return false;
    const QChar digit = name.at(name.size() - ending.size() - 1);
    return digit >= u'0' && digit <= u'9' && framework::IsSingleComponent(name) && !IsOwnName(name) &&
           QFile::encodeName(name).size() <= 255;
}

bool SetJournalAside(const QString& folder, QString* keptAs, QString* error) {
    // Beside journals set aside before, under the next free name.
    constexpr int kTries = 100;
    QString why;
    *keptAs = framework::MoveAsideUnderFreeName(
        JournalPath(folder),
        [](int n) { return QString::fromLatin1(kSetAsideName) + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)); },
        kTries, &why);
    if (!keptAs->isEmpty()) return true;
    if (error) *error = why.isEmpty() ? QStringLiteral("%1 journals are set aside there already").arg(kTries) : why;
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

bool MakeMove(const QString& folder, const Journal& journal, size_t k, QString* why) {
    const Move& m = journal.moves[k];
    return MoveFile(folder, journal, static_cast<size_t>(m.file), m.from, m.to, why);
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
    if (journal.originalsFolder.isEmpty()) return left;
    for (size_t i = 0; i < journal.files.size(); ++i) {
        if (!journal.files[i].backup) continue;
        const QString backup = BackupName(journal, i), picture = PictureName(folder, journal, i);
        if (backup.isEmpty()) {
            left << texts::Localized("ChangeNameImages.OriginalGone", "%1 (its original is no longer in %2)")
                        .arg(picture.isEmpty() ? journal.files[i].oldName : picture, journal.originalsFolder);
        } else if (picture.isEmpty() ? IsPrivateName(backup) : backup != picture) {
            left << texts::Localized("ChangeNameImages.OriginalKeepsName", "%1 (its original keeps the name %2 in %3)")
                        .arg(picture.isEmpty() ? journal.files[i].oldName : picture, backup, journal.originalsFolder);
        }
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

QStringList TakeBack(const QString& folder, const Journal& journal) {
    for (size_t k = journal.moves.size(); k-- > 0;) {
        const Move& m = journal.moves[k];
        MoveFile(folder, journal, static_cast<size_t>(m.file), m.to, m.from);
    }
    QStringList stuck;
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        const QString now = PictureName(folder, journal, i);
        if (f.newName != f.oldName && !now.isEmpty() && now != f.oldName)
            stuck << QStringLiteral("%1 (now %2)").arg(f.oldName, now);
    }
    return stuck;
}

RecordCarried CarryRecordOrTakeBack(const QString& folder, const Journal& journal) {
    RecordCarried out;
    if (CarryRecord(folder, journal, &out.error)) return out;
    if (out.error.isEmpty()) out.error = QStringLiteral("?");
    // With no original in the originals folder the record had nothing to
    // take along.
    if (!pictures::holdsMoreThanRecord(journal.originalsFolder)) return out;
    out.notTakenBack = TakeBack(folder, journal);
    out.takenBack = true;
    return out;
}

bool AtNewName(const QString& folder, const Journal& journal, size_t i) {
    const Journal::File& f = journal.files[i];
    return IsFileAt(PathIn(folder, f.newName), f.device, f.inode);
}

bool CarryDescriptions(const QString& folder, const Journal& journal, QString* error) {
    if (journal.descriptionsFolder.isEmpty()) return true;
    plist descriptions(PathIn(journal.descriptionsFolder, QStringLiteral("descriptions.plist")));
    // A file that cannot be read (or was cut short since) is never replaced.
    if (const QString report = descriptions.LoadReport(); !report.isEmpty()) {
        if (error) *error = report;
        return false;
    }
    // Only the files of the journal that are in the folder (under one of
    // their names) count.
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        const QString now = PictureName(folder, journal, i);
        if (now.isEmpty()) continue;
        (void)descriptions.root->GetString(f.oldName, QString());  // adds an empty entry when missing
        if (now == f.newName) descriptions.root->SetString(f.newName, f.description);
    }
    descriptions.Save();
    if (descriptions.error && error) *error = descriptions.errorMessage;  // it names the file
    return !descriptions.error;
}

QStringList DescriptionsLeftBehind(const QString& folder, const Journal& journal) {
    QStringList left;
    if (journal.descriptionsFolder.isEmpty()) return left;
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        if (f.newName != f.oldName && !f.description.isEmpty() && AtNewName(folder, journal, i))
            left << QStringLiteral("%1 (now %2)").arg(f.oldName, f.newName);
    }
    return left;
}

void NoteRenameUnderWay(const QString& folder, const QString& originalsFolder) {
    UnderWay entries = ReadUnderWay();
    for (auto& [noted, originals] : entries) {
        if (noted != folder) continue;
        if (originals == originalsFolder) return;
        originals = originalsFolder;
        WriteUnderWay(entries);
        return;
    }
    entries.append({folder, originalsFolder});
    WriteUnderWay(entries);
}

void NoteRenameDone(const QString& folder) {
    UnderWay entries = ReadUnderWay();
    if (entries.removeIf([&folder](const auto& entry) { return entry.first == folder; }) > 0) WriteUnderWay(entries);
}

QStringList RenamesUnderWay() {
    QStringList folders;
    for (const auto& entry : ReadUnderWay()) folders << entry.first;
    return folders;
}

QString NotedOriginalsFolder(const QString& folder) {
    for (const auto& [noted, originals] : ReadUnderWay())
        if (noted == folder) return originals;
    return {};
}

Unfinished FinishInterruptedRename(const QString& folder) {
    Unfinished out;
    // The journal or the descriptions file being written when the program
    // stopped leaves its temporary copy (the file itself is whole or absent).
    framework::RemoveLeftoverTemporaryFiles({folder});
    Journal journal;
    QString error;
    if (!ReadJournal(folder, &journal, &error)) {
        if (!error.isEmpty()) {
            // Nothing of it is done; it is kept for the user to look at,
            // out of the way of the next rename.
            out.refused = error;
            if (!SetJournalAside(folder, &out.keptAs, &out.setAsideError)) return out;
        }
        NoteRenameDone(folder);
        return out;
    }
    std::vector<QString> why(journal.files.size());
    for (size_t k = 0; k < journal.moves.size(); ++k) {
        QString refusal;
        if (!MakeMove(folder, journal, k, &refusal) && !refusal.isEmpty())
            why[static_cast<size_t>(journal.moves[k].file)] = refusal;
    }
    const QStringList stranded = SettleAside(folder, journal);
    // Every file that keeps its old name is said, with why.
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const Journal::File& f = journal.files[i];
        if (f.newName == f.oldName || AtNewName(folder, journal, i) ||
            !IsFileAt(PathIn(folder, f.oldName), f.device, f.inode))
            continue;
        out.notRenamed << (why[i].isEmpty()
                               ? texts::Localized("ChangeNameImages.NotMoved", "%1 could not be renamed %2.")
                                     .arg(f.oldName, f.newName)
                               : texts::Localized("ChangeNameImages.NotMovedBecause", "%1 could not be renamed %2: %3.")
                                     .arg(f.oldName, f.newName, why[i]));
    }
    out.notRenamed << stranded;
    out.originalsFolder = journal.originalsFolder;
    // The record first: a rename it cannot follow is taken back, and the
    // descriptions stay as they are.
    const RecordCarried record = CarryRecordOrTakeBack(folder, journal);
    out.recordError = record.error;
    out.takenBack = record.takenBack;
    out.notTakenBack = record.notTakenBack;
    if (out.takenBack) out.notRenamed.clear();
    out.originalsLeft = BackupsLeftBehind(folder, journal);
    if (!out.takenBack && !CarryDescriptions(folder, journal, &out.descriptionsError)) {
        if (out.descriptionsError.isEmpty()) out.descriptionsError = QStringLiteral("?");
        out.descriptionsLeft = DescriptionsLeftBehind(folder, journal);
    }
    if (!StillAside(folder, journal)) {
        QFile::remove(JournalPath(folder));
        NoteRenameDone(folder);
    }
    return out;
}

}  // namespace renaming
