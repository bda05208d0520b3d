/*
 * Finds freedesktop desktop entries, builds command lines from them and starts applications with a
 * file or an address. FindDesktopEntry turns an id into an entry's path, MainGroup reads its keys,
 * and SplitExec and CommandFor make an argument list that QProcess starts without a shell.
 * ApplicationsOpening and DefaultApplication search the same folders by MIME type instead. Folder
 * order carries the precedence, the user's before the system's. Nothing is cached, so a call sees
 * the environment and the files as they are at that moment.
 */
#include "platform/LaunchFile.h"
#include "framework/RegularFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// The user's folder of a kind (the variable `home`, else `homeDefault`
// under the home folder), then the system's (the list `dirs`, else
// `dirsDefault`), as the freedesktop base directories say.
QStringList BaseFolders(const char* home, const char* homeDefault, const char* dirs, const char* dirsDefault) {
    // Unset and empty variables are treated alike. With both data variables unset and the home
    // folder /home/me, the result is /home/me/.local/share, /usr/local/share, /usr/share.
    QString user = qEnvironmentVariable(home);
    if (user.isEmpty()) user = QDir::homePath() + QLatin1String(homeDefault);
    QString system = qEnvironmentVariable(dirs);
    if (system.isEmpty()) system = QLatin1String(dirsDefault);
    // Empty parts are skipped because a list such as "/a::/b" would otherwise yield an empty
    // folder, and "/applications" at the root of the file system would be searched.
    return QStringList{user} + system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// The data folders: $XDG_DATA_HOME, then each of $XDG_DATA_DIRS.
QStringList DataFolders() {
    return BaseFolders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

QStringList ApplicationFolders() {
    QStringList folders;
    for (const QString& dir : DataFolders()) folders << dir + QStringLiteral("/applications");
    return folders;
}

// General string escapes of a desktop-entry value: \s \n \t \r \\ ; other
// backslashes are left for the quoting rules.
QString UnescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has no partner and is copied as it is. Each "continue" in
        // the switch goes on with the loop, passing over the plain copy at its end.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            switch (next.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                ++i;
                continue;
            case 'n':
                out += QLatin1Char('\n');
                ++i;
                continue;
            case 't':
                out += QLatin1Char('\t');
                ++i;
                continue;
            case 'r':
                out += QLatin1Char('\r');
                ++i;
                continue;
            // Both backslashes are consumed together, so the text \\n gives a backslash and the
            // letter n, not a line break.
            case '\\':
                out += QLatin1Char('\\');
                ++i;
                continue;
            // For an unknown pair only the backslash is copied in this round and the next
            // character follows in its own. A \" thus reaches SplitExec intact.
            default:
                break;
            }
        }
        out += c;
    }
    return out;
}

// The keys of the [Desktop Entry] group, values unescaped; empty when the
// file cannot be read.
QHash<QString, QString> MainGroup(const QString& desktopEntryPath) {
    QHash<QString, QString> keys;
    QByteArray bytes;
    if (!framework::ReadRegularFile(desktopEntryPath, framework::kMaxListBytes, &bytes)) return keys;
    const QString text = QString::fromUtf8(bytes);
    bool inMainGroup = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off, so the Exec and Name of a "[Desktop
            // Action ...]" group do not replace the main ones.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        // The split is at the first "=", so a value like "view --size=3" stays whole. A repeated
        // key keeps its last value, and a translated "Name[de]" is a key of its own, leaving
        // "Name" untouched.
        keys.insert(line.left(eq).trimmed(), UnescapeValue(line.mid(eq + 1).trimmed()));
    }
    return keys;
}

// The Exec value of the [Desktop Entry] group; empty when none.
QString ExecValue(const QString& desktopEntryPath) {
    const QHash<QString, QString> keys = MainGroup(desktopEntryPath);
    // A hidden entry counts as deleted: with an empty Exec value CommandFor returns no command,
    // and the callers fall back to the desktop's own handler.
    return keys.value(QStringLiteral("Hidden")) == QLatin1String("true") ? QString()
                                                                         : keys.value(QStringLiteral("Exec"));
}

LaunchFile::DesktopApplication ApplicationOfEntry(const QString& path, const QHash<QString, QString>& keys) {
    // Only the last ending is removed, so "org.example.viewer.desktop" gives the id
    // "org.example.viewer".
    return {QFileInfo(path).completeBaseName(), keys.value(QStringLiteral("Name")), keys.value(QStringLiteral("Icon"))};
}

// Whether an entry's keys are those of an application a user can start.
bool ShownApplication(const QHash<QString, QString>& keys) {
    // A missing key reads as an empty string. An entry without NoDisplay or Hidden is therefore
    // shown, while one without Type or Exec is not.
    return keys.value(QStringLiteral("Type")) == QLatin1String("Application") &&
           keys.value(QStringLiteral("NoDisplay")) != QLatin1String("true") &&
           keys.value(QStringLiteral("Hidden")) != QLatin1String("true") &&
           !keys.value(QStringLiteral("Exec")).isEmpty();
}

// The configuration folders: $XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS.
QStringList ConfigFolders() { return BaseFolders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg"); }

// The lists of the applications chosen for kinds of files, the first the
// most important: in each folder the current desktop's own list before the
// common one.
QStringList MimeAppsLists() {
    QStringList desktops;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << desktop.toLower();
    QStringList lists;
    // With XDG_CURRENT_DESKTOP set to "Foo:Bar", each folder contributes foo-mimeapps.list,
    // bar-mimeapps.list and mimeapps.list, in that order. All configuration folders come before
    // the application folders.
    for (const QString& folder : ConfigFolders() + ApplicationFolders()) {
        for (const QString& desktop : desktops)
            lists << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

// The desktop ids that group `group` of a list file gives for `mimeType`, in
// their order.
QStringList ListedIds(const QString& path, const QString& group, const QString& mimeType) {
    QByteArray bytes;
    if (!framework::ReadRegularFile(path, framework::kMaxListBytes, &bytes)) return {};
    bool inGroup = false;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0 || line.left(eq).trimmed().compare(mimeType, Qt::CaseInsensitive) != 0) continue;
        QStringList ids;
        for (const QString& id : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) ids << id.trimmed();
        // The first matching line decides, even when its list is empty. This differs from
        // MainGroup, where a repeated key takes its last value.
        return ids;
    }
    return {};
}

}  // namespace

namespace LaunchFile {

QString FindDesktopEntry(const QString& id) {
    // A zero character would end the path early in the system calls, so another file than the one
    // named could be tested.
    if (id.isEmpty() || id.contains(QChar(u'\0'))) return QString();
    if (id.startsWith(QLatin1Char('/'))) {
        const QFileInfo info(id);
        return info.isFile() && id.endsWith(QLatin1String(".desktop")) ? info.absoluteFilePath() : QString();
    }
    // A relative id must be a bare file name; a slash or a dot name could lead out of the
    // application folders.
    if (id.contains(QLatin1Char('/')) || id == QLatin1String(".") || id == QLatin1String("..")) return QString();
    const QString fileName = id.endsWith(QLatin1String(".desktop")) ? id : id + QStringLiteral(".desktop");
    for (const QString& folder : ApplicationFolders()) {
        const QFileInfo info(folder + QLatin1Char('/') + fileName);
        if (info.isFile()) return info.absoluteFilePath();
    }
    return QString();
}

bool SplitExec(const QString& exec, QStringList* arguments) {
    QStringList args;
    QString current;
    // An argument's existence is tracked apart from its text, so that a pair of quotes with
    // nothing between them still yields an empty argument.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\')) {
                if (i + 1 >= exec.size()) return false;
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                // The closing quote ends the quoting but not the argument: "a b"c becomes the
                // single argument a bc.
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument) {
                args << current;
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= exec.size()) return false;
            current += exec.at(++i);
        } else {
            current += c;
        }
    }
    if (quoted) return false;
    if (inArgument) args << current;
    if (arguments) *arguments = args;
    return true;
}

namespace {

// The entry's Exec line with its field codes filled: %f/%F become
// `asFile`, %u/%U `asUrl`; with no such code `asFile` is appended.
QStringList CommandFor(const QString& desktopEntryPath, const QString& asFile, const QString& asUrl) {
    QStringList words;
    // Splitting comes before the codes are filled in, so blanks and quotes in a file name cannot
    // create more arguments. With "view --open=%f" and /tmp/a b.txt the command is view followed
    // by --open=/tmp/a b.txt.
    if (!SplitExec(ExecValue(desktopEntryPath), &words) || words.isEmpty()) return QStringList();

    QStringList command;
    bool fileGiven = false;
    for (const QString& word : words) {
        QString out;
        // A word that is nothing but an unfilled code is left out, since an empty argument could
        // be taken for a file name. Within a longer word just the code disappears: --title=%c
        // becomes --title=.
        bool dropWord = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            const QChar c = word.at(i);
            // A percent sign at the end of a word starts no code and is kept.
            if (c != QLatin1Char('%') || i + 1 >= word.size()) {
                out += c;
                continue;
            }
            const QChar code = word.at(++i);
            switch (code.unicode()) {
            case '%':
                out += QLatin1Char('%');
                break;
            case 'f':
            case 'F':
                out += asFile;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                out += asUrl;
                fileGiven = true;
                break;
            default:
                // %i %c %k and the deprecated codes: nothing to give.
                if (word.size() == 2) dropWord = true;
                break;
            }
        }
        if (!dropWord) command << out;
    }
    // Without a program name there is nothing to start, and appending the file first would put it
    // in the program's place.
    if (command.isEmpty() || command.first().isEmpty()) return QStringList();
    if (!fileGiven) command << asFile;
    return command;
}

}  // namespace

QStringList CommandForFile(const QString& desktopEntryPath, const QString& filePath) {
    return CommandFor(desktopEntryPath, filePath, QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded));
}

QStringList CommandForUrl(const QString& desktopEntryPath, const QUrl& url) {
    const QString text = url.toString(QUrl::FullyEncoded);
    // The address fills both roles, so an application that declares only %f still receives it, as
    // text.
    return CommandFor(desktopEntryPath, text, text);
}

bool OpenWith(const QString& appId, const QString& filePath) {
    const QString entry = FindDesktopEntry(appId);
    if (!entry.isEmpty()) {
        const QStringList command = CommandForFile(entry, filePath);
        // A true result says that the process was started, not that it could open the file. If
        // there is no usable command or the start fails, the desktop's default handler is tried.
        if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1))) return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

bool OpenUrlWith(const QString& appId, const QUrl& url) {
    // Local files go through OpenWith so that %f receives a plain path instead of a
    // percent-encoded address.
    if (url.isLocalFile()) return OpenWith(appId, url.toLocalFile());
    const QString entry = FindDesktopEntry(appId);
    if (!entry.isEmpty()) {
        const QStringList command = CommandForUrl(entry, url);
        if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1))) return true;
    }
    return QDesktopServices::openUrl(url);
}

QList<DesktopApplication> ApplicationsOpening(const QStringList& mimeTypes) {
    QList<DesktopApplication> apps;
    QSet<QString> seen;
    for (const QString& folder : ApplicationFolders()) {
        const QStringList entries = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& entry : entries) {
            // An entry of the user's hides the system's of the same name,
            // even a hidden one.
            if (seen.contains(entry)) continue;
            // The name is recorded before the entry is read, so even an entry rejected below keeps
            // later folders' entries of that name out.
            seen.insert(entry);
            const QString path = folder + QLatin1Char('/') + entry;
            const QHash<QString, QString> keys = MainGroup(path);
            if (!ShownApplication(keys)) continue;
            const QStringList opens =
                keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // Types are compared whole and without regard to case. An entry with no MimeType has
            // an empty list, for which none_of is true, so it is skipped.
            if (std::none_of(opens.begin(), opens.end(), [&](const QString& type) {
                    return mimeTypes.contains(type.trimmed(), Qt::CaseInsensitive);
                }))
                continue;
            apps << ApplicationOfEntry(path, keys);
        }
    }
    // Applications with equal names keep the order in which they were found, so one from the
    // user's folder stays ahead of the system's.
    std::stable_sort(apps.begin(), apps.end(), [](const DesktopApplication& a, const DesktopApplication& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return apps;
}

DesktopApplication ApplicationOf(const QString& id) {
    const QString path = FindDesktopEntry(id);
    if (path.isEmpty()) return {};
    // ShownApplication is not asked here, so an entry kept out of menus can still be described by
    // its id.
    return ApplicationOfEntry(path, MainGroup(path));
}

DesktopApplication DefaultApplication(const QStringList& mimeTypes) {
    const QStringList lists = MimeAppsLists();
    QStringList caches;
    for (const QString& folder : ApplicationFolders()) caches << folder + QStringLiteral("/mimeinfo.cache");
    // The rows are in order of weight: chosen defaults, then added associations, then the
    // generated cache. The first two read the same files under different groups.
    const struct {
        const QStringList& files;
        const char* group;
    } sources[] = {{lists, "Default Applications"}, {lists, "Added Associations"}, {caches, "MIME Cache"}};
    // The type is the outermost loop, so for "text/x-c" and "text/plain" a cached handler of the
    // first wins over a chosen default of the second. Ids whose entry is missing or not shown are
    // passed over.
    for (const QString& type : mimeTypes)
        for (const auto& source : sources)
            for (const QString& file : source.files)
                for (const QString& id : ListedIds(file, QLatin1String(source.group), type)) {
                    // An id names an entry of the applications folders, never a path.
                    const QString path = id.startsWith(QLatin1Char('/')) ? QString() : FindDesktopEntry(id);
                    if (path.isEmpty()) continue;
                    const QHash<QString, QString> keys = MainGroup(path);
                    if (ShownApplication(keys)) return ApplicationOfEntry(path, keys);
                }
    return {};
}

QString IconFile(const QString& icon) {
    if (icon.isEmpty() || icon.contains(QChar(u'\0'))) return {};
    if (icon.startsWith(QLatin1Char('/'))) return QFileInfo(icon).isFile() ? icon : QString();
    if (icon.contains(QLatin1Char('/')) || icon == QLatin1String(".") || icon == QLatin1String("..")) return {};
    // This is an order of preference, not of size: 32 pixels first, then larger pictures, then
    // scalable ones, and the smaller sizes last.
    static const char* const sizes[] = {"32x32",    "48x48", "64x64", "128x128", "256x256",
                                        "scalable", "24x24", "22x22", "16x16"};
    static const char* const endings[] = {".png", ".svg", ".xpm"};
    QStringList candidates;
    // The folder outranks the size, so a 16x16 icon in the user's data folder is taken before a
    // 32x32 one of the system. Each folder adds 9 x 3 = 27 candidates. One arg call fills all the
    // places, so a percent sign in a name is not read as a placeholder.
    for (const QString& dir : DataFolders())
        for (const char* size : sizes)
            for (const char* ending : endings)
                candidates << QStringLiteral("%1/icons/hicolor/%2/apps/%3%4")
                                  .arg(dir, QLatin1String(size), icon, QLatin1String(ending));
    // The pixmaps folders are tried only after the icon folders of every data folder.
    for (const QString& dir : DataFolders())
        for (const char* ending : endings)
            candidates << QStringLiteral("%1/pixmaps/%2%3").arg(dir, icon, QLatin1String(ending));
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile()) return candidate;
    return {};
}

QString DesktopEntryId(const QString& path) {
    const QFileInfo info(path);
    // The suffix is what follows the last dot, compared with case, so "a.desktop.bak" and
    // "a.DESKTOP" give no id.
    if (!info.isFile() || info.suffix() != QLatin1String("desktop")) return {};
    return info.completeBaseName();
}

}  // namespace LaunchFile
