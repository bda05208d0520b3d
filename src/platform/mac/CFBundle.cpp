/*
 * Keeps bundles as registered cf objects and lets CFBundle read them: folders, resources,
 * localized strings, identity and exported data. The main and framework bundles are made once and
 * held in static slots, while any other folder gets a new object on each creation, filled from its
 * Info.plist. Wrapper methods resolve their reference through asBundle and call the free functions
 * here. Functions named copy... hand back a reference the receiver must release, so their results
 * are wrapped with retain false; mainBundle, frameworkBundle and bundleWithIdentifier lend theirs,
 * and whoever keeps one must retain it.
 */
#include "platform/mac/CFBundle.h"

#include "app/base/AppIdentity.h"
#include "framework/ProgramResources.h"
#include "framework/RegularFiles.h"
#include "platform/mac/CFArray.h"
#include "platform/mac/CFString.h"
#include "platform/mac/CFURL.h"
#include "platform/mac/FSRef.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <map>

namespace mac {

namespace {

const char* const kBundle = "CFBundle";
constexpr qint64 kMaxTableBytes = 4 << 20;  // strings tables and Info.plist files larger than this are not read

// ---- The bundle objects

struct Bundle : cf::Object {
    Bundle() : cf::Object(cf::kBundleTypeID) {}
    ~Bundle() override {
        // Either reference is still 0 when its text was never asked for.
        cf::Release(identifierString);
        cf::Release(regionString);
    }
    // The cast takes for granted that other is a Bundle too. Hash works on the same string, so
    // bundles that compare equal also hash alike; keep the two in step.
    bool Equal(const cf::Object& other) const override { return location == static_cast<const Bundle&>(other).location; }
    std::uintptr_t Hash() const override { return qHash(location); }
    QString Describe() const override { return QStringLiteral("bundle at %1").arg(location); }

    bool isMain = false;
    QString location;        // the bundle folder
    // The same as location for the main and framework bundles; a folder bundle uses its Contents
    // subfolder when there is one.
    QString contents;        // where Resources, MacOS, Frameworks ... are
    // Read through resourcesOf and not directly, since the main bundle leaves this empty and has
    // its folder worked out on each call.
    QString resources;       // ("" when the bundle has none)
    QString executable;
    QString identifier;
    QString region;
    // Four characters packed by codeOf, the first in the highest byte.
    std::uint32_t packageType = 0;
    std::uint32_t packageCreator = 0;
    // In the packed form that Bundles::VersionNumberOf produces, 0 when the text could not be
    // read.
    std::uint32_t version = 0;
    // Address and byte size of each variable by name. The framework bundle is the one that fills
    // this.
    std::map<QString, std::pair<void*, qsizetype>> symbols;  // exported data
    CFReference identifierString = 0;  // owned; made on first request
    CFReference regionString = 0;
};

Bundle* asBundle(CFReference ref) { return cf::As<Bundle>(ref, cf::kBundleTypeID); }

std::uint32_t codeOf(const QString& code) {
    // Short codes are padded with spaces and long ones cut, so there are exactly four bytes to
    // index. "APPL" becomes 0x4150504C, and an empty text becomes four spaces, 0x20202020.
    const QByteArray bytes = code.toLatin1().leftJustified(4, ' ', true);
    // The step through uint8_t keeps a character above 0x7F from being sign-extended and setting
    // the bits of its neighbours.
    return (std::uint32_t(std::uint8_t(bytes[0])) << 24) | (std::uint32_t(std::uint8_t(bytes[1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[2])) << 8) | std::uint32_t(std::uint8_t(bytes[3]));
}

QString currentResourcesFolder(const QString& location) {
    // The program's resources folder, as every layer finds it.
    const QString found = framework::ProgramResourcesFolder();
    // An empty answer means no folder was found, and the path next to the program is then given
    // without checking that it exists.
    if (!found.isEmpty()) return QDir::cleanPath(found);
    return location + QStringLiteral("/Resources");
}

QString resourcesOf(const Bundle& b) { return b.isMain ? currentResourcesFolder(b.location) : b.resources; }

CFReference makeMainBundle() {
    auto b = std::make_unique<Bundle>();
    b->isMain = true;
    // Without an application object the current directory stands in for the program's folder, and
    // the executable and version stay empty. That state is kept in the bundle, which is why
    // GetVersionNumber asks the application again.
    const bool app = QCoreApplication::instance() != nullptr;
    b->location = QDir::cleanPath(app ? QCoreApplication::applicationDirPath() : QDir::currentPath());
    b->contents = b->location;
    b->executable = app ? QCoreApplication::applicationFilePath() : QString();
    b->identifier = AppIdentity::ApplicationIdentifier();
    b->region = QStringLiteral("en");
    b->packageType = codeOf(QStringLiteral("APPL"));
    b->packageCreator = codeOf(AppIdentity::Creator());
    b->version = Bundles::VersionNumberOf(app ? QCoreApplication::applicationVersion() : QString());
    return cf::Register(std::move(b));
}

CFReference makeFrameworkBundle() {
    auto b = std::make_unique<Bundle>();
    // No resources folder is set, so resource lookups on this bundle find nothing.
    b->location = Bundles::FrameworkPath();
    b->contents = b->location;
    b->packageType = codeOf(QStringLiteral("FMWK"));
    b->packageCreator = codeOf(QStringLiteral("????"));
    // The address is that of the variable holding the constant's reference, not of the constant,
    // hence the size of one CFReference.
    b->symbols[QStringLiteral("kCFBooleanTrue")] = {cf::BooleanConstantVariable(true), qsizetype(sizeof(CFReference))};
    b->symbols[QStringLiteral("kCFBooleanFalse")] = {cf::BooleanConstantVariable(false), qsizetype(sizeof(CFReference))};
    return cf::Register(std::move(b));
}

// The bundles the system holds for the whole run: made on first request.
CFReference systemBundle(CFReference& slot, CFReference (*make)()) {
    // The slot keeps the reference from cf::Register. Should that object have been released away,
    // the stored word would be stale, so a new bundle is made in its place.
    if (slot == 0 || !cf::IsLive(slot)) slot = make();
    return slot;
}
CFReference mainBundle() {
    static CFReference slot = 0;
    return systemBundle(slot, makeMainBundle);
}
CFReference frameworkBundle() {
    static CFReference slot = 0;
    return systemBundle(slot, makeFrameworkBundle);
}

QByteArray readSmallFile(const QString& path) {
    QByteArray bytes;
    // A failed read is not reported to the caller, which goes on with the bytes it gets.
    framework::ReadRegularFile(path, kMaxTableBytes, &bytes);
    return bytes;
}

QString infoString(CFReference dictionary, const char* key) {
    const cf::Dictionary* d = cf::AsDictionary(dictionary);
    // A value that is not a dictionary, a missing key and an entry that is not a string all give
    // the same empty text, so makeFolderBundle needs no checks of its own for a folder with no
    // readable Info.plist.
    if (!d) return {};
    const CFString k(QString::fromLatin1(key));
    const qsizetype at = d->Find(k.Handle());
    const cf::String* s = at < 0 ? nullptr : cf::AsString(d->entries[size_t(at)].second);
    return s ? s->text : QString();
}

CFReference makeFolderBundle(const QString& folder) {
    auto b = std::make_unique<Bundle>();
    b->location = folder;
    // For a folder /A/Foo.app that has a Contents folder, everything below is looked up in
    // /A/Foo.app/Contents; a flat folder serves as its own contents.
    b->contents = QFileInfo(folder + QStringLiteral("/Contents")).isDir() ? folder + QStringLiteral("/Contents") : folder;
    b->resources = b->contents + QStringLiteral("/Resources");
    QString error;
    const CFReference info = cf::PropertyListCreate(readSmallFile(b->contents + QStringLiteral("/Info.plist")), error);
    b->identifier = infoString(info, "CFBundleIdentifier");
    b->region = infoString(info, "CFBundleDevelopmentRegion");
    b->packageType = codeOf(infoString(info, "CFBundlePackageType"));
    b->packageCreator = codeOf(infoString(info, "CFBundleSignature"));
    b->version = Bundles::VersionNumberOf(infoString(info, "CFBundleVersion"));
    QString name = infoString(info, "CFBundleExecutable");
    // Without an executable entry the folder's name less its last extension is used, so Foo.app
    // gives Foo.
    if (name.isEmpty()) name = QFileInfo(folder).completeBaseName();
    const QString macOS = b->contents + QStringLiteral("/MacOS/") + name;
    // The second path is stored unchecked; copyExecutableURL tests whether the file exists when it
    // is asked for.
    b->executable = QFileInfo(macOS).isFile() ? macOS : b->contents + QLatin1Char('/') + name;
    // The fields above hold their own QStrings, so the dictionary is no longer needed.
    cf::Release(info);
    return cf::Register(std::move(b));
}

// ---- The calls on bundles

CFReference bundleCreate(CFReference url) {
    const cf::URL* u = cf::AsURL(url);
    if (!u) return 0;
    // Compared by path before the folder test, so the framework bundle is found even where no such
    // folder exists on disk. The retain gives the caller a reference of its own, as
    // makeFolderBundle does with a fresh object.
    if (u->path == Bundles::FrameworkPath()) return cf::Retain(frameworkBundle());
    const Bundle* main = asBundle(mainBundle());
    // Opening the program's own folder yields the shared main bundle instead of a second object
    // for the same place.
    if (main && u->path == main->location) return cf::Retain(mainBundle());
    if (!QFileInfo(u->path).isDir()) return 0;
    return makeFolderBundle(u->path);
}

CFReference bundleWithIdentifier(const QString& identifier) {
    const Bundle* main = asBundle(mainBundle());
    // Only the main bundle can be found by identifier. An empty identifier must not match a main
    // bundle that has none, and the reference is returned without a retain.
    if (main && !identifier.isEmpty() && identifier == main->identifier) return mainBundle();
    return 0;
}

CFReference urlOf(const QString& path, bool isDirectory) {
    // An empty path stands for a folder the bundle does not have, and becomes 0 here so that the
    // copy functions need no test for it.
    return path.isEmpty() ? 0 : cf::URLCreateWithFileSystemPath(path, 0, isDirectory);
}

CFReference copyBundleURL(CFReference b) { return asBundle(b) ? urlOf(asBundle(b)->location, true) : 0; }
CFReference copyResourcesURL(CFReference b) { return asBundle(b) ? urlOf(resourcesOf(*asBundle(b)), true) : 0; }
CFReference copyExecutableURL(CFReference b) {
    // The stored path may name a file that does not exist, so it is tested on every call.
    return asBundle(b) && QFileInfo(asBundle(b)->executable).isFile() ? urlOf(asBundle(b)->executable, false) : 0;
}
CFReference copyFolderURL(CFReference b, const char* name) {
    // The path is put together without looking at the disk, so a URL comes back even for a folder
    // that is not there.
    return asBundle(b) ? urlOf(asBundle(b)->contents + QLatin1Char('/') + QLatin1String(name), true) : 0;
}
CFReference copyPrivateFrameworksURL(CFReference b) { return copyFolderURL(b, "Frameworks"); }
CFReference copySharedFrameworksURL(CFReference b) { return copyFolderURL(b, "SharedFrameworks"); }
CFReference copyBuiltInPlugInsURL(CFReference b) { return copyFolderURL(b, "PlugIns"); }
CFReference copySharedSupportURL(CFReference b) { return copyFolderURL(b, "SharedSupport"); }
CFReference copySupportFilesURL(CFReference b) { return asBundle(b) ? urlOf(asBundle(b)->contents, true) : 0; }

// A folder below the resources folder, one name at a time (without regard
// to case, never above it); nil when any step is missing.
framework::FolderItem resourceFolder(const Bundle& b, const QString& subFolder) {
    const QString resources = resourcesOf(b);
    if (resources.isEmpty()) return {};
    framework::FolderItem folder(resources);
    // Skipping empty parts lets "", "a//b" and "en.lproj/" through: the first stays at the
    // resources folder itself, the last goes one step down.
    for (const QString& name : subFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = folder.Child(name);
        // Each step must be a directory before the next Child call is made on it.
        if (folder.IsNil() || !folder.Directory()) return {};
    }
    // With no names to follow, the loop has checked nothing, so the resources folder itself is
    // tested here.
    return folder.Directory() ? folder : framework::FolderItem();
}

CFReference copyResourceURL(CFReference ref, const QString& name, const QString& type, const QString& subFolder) {
    const Bundle* b = asBundle(ref);
    if (!b) return 0;
    // The name "icon" with type "png" looks for "icon.png"; with an empty type the name is taken
    // to carry its own extension.
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // A name with several path parts is refused, so subfolders can be given through subFolder
    // only.
    if (!framework::IsSingleComponent(file)) return 0;
    // The plain folder comes before the region's. With region "en" and subfolder "img" the order
    // is img, then en.lproj/img, and the first existing item wins.
    QStringList places{subFolder};
    if (!b->region.isEmpty()) places << b->region + QStringLiteral(".lproj/") + subFolder;
    for (const QString& place : places) {
        const framework::FolderItem folder = resourceFolder(*b, place);
        if (folder.IsNil()) continue;
        const framework::FolderItem item = folder.Child(file);
        if (!item.IsNil() && item.Exists()) return urlOf(item.AbsolutePath(), item.Directory());
    }
    return 0;
}

CFReference copyResourceURLsOfType(CFReference ref, const QString& type, const QString& subFolder) {
    const Bundle* b = asBundle(ref);
    if (!b) return 0;
    std::vector<CFReference> urls;
    const framework::FolderItem folder = resourceFolder(*b, subFolder);
    if (!folder.IsNil()) {
        // The dot belongs to the suffix, so type "png" takes a.PNG but not a file named apng. An
        // empty type takes every child.
        const QString suffix = QLatin1Char('.') + type;
        for (const framework::FolderItem& item : folder.Children())
            if (type.isEmpty() || item.Name().endsWith(suffix, Qt::CaseInsensitive))
                if (const CFReference url = urlOf(item.AbsolutePath(), item.Directory())) urls.push_back(url);
    }
    // A missing or empty folder still leads to an array, one without entries; 0 for a reference
    // that is not a bundle is a different answer.
    const CFReference array = cf::ArrayCreate(urls.data(), qsizetype(urls.size()), &cf::kTypeArrayCallBacks);
    // The array retains its entries through the callbacks, so the references made by urlOf are
    // given back here; without this each URL would stay alive for good.
    for (CFReference url : urls) cf::Release(url);
    return array;
}

// An old-style strings table: "key" = "value"; pairs with C escapes and comments.
std::map<QString, QString> parseStringsTable(const QByteArray& bytes) {
    std::map<QString, QString> table;
    QString text;
    // A byte order mark of either kind selects UTF-16, and the decoder takes the byte order from
    // it. Other files are read as UTF-8.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        text = QStringDecoder(QStringDecoder::Utf16)(bytes);
    else
        text = QString::fromUtf8(bytes);
    qsizetype i = 0;
    auto skip = [&] {
        // Blanks and comments can follow each other in any number, so the search starts again
        // after each comment until something else is met.
        for (;;) {
            while (i < text.size() && text[i].isSpace()) ++i;
            if (text.mid(i, 2) == QLatin1String("//")) {
                while (i < text.size() && text[i] != QLatin1Char('\n')) ++i;
            } else if (text.mid(i, 2) == QLatin1String("/*")) {
                const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
                // A block comment without an end swallows the rest of the text.
                i = end < 0 ? text.size() : end + 2;
            } else {
                return;
            }
        }
    };
    // Reads one quoted or bare word into out and leaves i just after it. False means the end of
    // the text, a character that cannot start a word, or a string without its closing quote; a
    // quoted empty string counts as a word.
    auto token = [&](QString& out) {
        skip();
        out.clear();
        if (i >= text.size()) return false;
        if (text[i] != QLatin1Char('"')) {
            // Bare words end at the first character outside this set, such as a blank, "=" or ";".
            while (i < text.size() && (text[i].isLetterOrNumber() || QStringLiteral("_.$:/-").contains(text[i])))
                out += text[i++];
            return !out.isEmpty();
        }
        for (++i; i < text.size() && text[i] != QLatin1Char('"'); ++i) {
            // A backslash that is the very last character has nothing to escape and is kept as
            // text.
            if (text[i] != QLatin1Char('\\') || i + 1 >= text.size()) {
                out += text[i];
                continue;
            }
            const QChar e = text[++i];
            if (e == QLatin1Char('n')) out += QLatin1Char('\n');
            else if (e == QLatin1Char('t')) out += QLatin1Char('\t');
            else if (e == QLatin1Char('r')) out += QLatin1Char('\r');
            else if ((e == QLatin1Char('U') || e == QLatin1Char('u')) && i + 4 < text.size()) {
                bool ok = false;
                // In \U00e9, i stands on the U and the four characters after it are read as hex
                // 0xE9. Then i moves to the last digit, and the loop's own step goes past it.
                const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
                if (ok) out += QChar(code), i += 4;
            } else out += e;
        }
        if (i >= text.size()) return false;  // an unterminated string ends the table
        ++i;
        return true;
    };
    QString key, value;
    // Reading stops at the first entry that does not fit the form, and the pairs stored up to
    // there are still returned.
    while (token(key)) {
        skip();
        if (i < text.size() && text[i] == QLatin1Char('=')) {
            ++i;
            if (!token(value)) break;
            skip();
        } else {
            // A key without "=" stands for itself: "OK"; maps OK to OK.
            value = key;
        }
        // The semicolon is tested before the pair is stored, so an entry lacking it is dropped
        // along with all that follows.
        if (i < text.size() && text[i] == QLatin1Char(';')) ++i;
        else break;
        // emplace leaves an existing key alone, so the first of several equal keys counts.
        table.emplace(key, value);
    }
    return table;
}

CFReference copyLocalizedString(CFReference ref, const QString& key, const CFString* value, const QString& table) {
    const Bundle* b = asBundle(ref);
    if (!b) return 0;
    // A table name with path parts skips the search and goes straight to the fallback text.
    if (framework::IsSingleComponent(table + QStringLiteral(".strings"))) {
        QStringList places;
        // Here the region's folder comes before the plain one, the reverse of copyResourceURL.
        if (!b->region.isEmpty()) places << b->region + QStringLiteral(".lproj");
        places << QString();
        for (const QString& place : places) {
            const framework::FolderItem folder = resourceFolder(*b, place);
            if (folder.IsNil()) continue;
            const framework::FolderItem file = folder.Child(table + QStringLiteral(".strings"));
            if (file.IsNil() || !file.Exists()) continue;
            // The table is read and parsed again on each call; nothing is kept between calls.
            const auto entries = parseStringsTable(readSmallFile(file.AbsolutePath()));
            // A table lacking the key does not end the search, so the plain folder's table can
            // supply what the region's leaves out.
            if (const auto it = entries.find(key); it != entries.end()) return cf::StringCreate(it->second);
        }
    }
    // A missing value and an empty one are treated alike, and the key itself is then shown.
    const QString fallback = value ? value->Value() : QString();
    return cf::StringCreate(fallback.isEmpty() ? key : fallback);
}

}  // namespace

namespace Bundles {

QString FrameworkPath() { return QStringLiteral("/System/Library/Frameworks/CoreFoundation.framework"); }

std::uint32_t VersionNumberOf(const QString& version) {
    // major[.minor[.bugfix]][stage[number]], stage one of d, a, b, fc.
    qsizetype i = 0;
    // Takes at most maxDigits digits from i on and reports whether there was at least one. Digits
    // beyond the limit stay unread and fail the checks further on: "1.12" reads minor 1, then
    // meets "2", which is no stage, and gives 0.
    auto number = [&](int maxDigits, int& out) {
        const qsizetype start = i;
        out = 0;
        while (i < version.size() && version[i].isDigit() && i - start < maxDigits)
            out = out * 10 + version[i++].digitValue();
        return i > start;
    };
    int major = 0, minor = 0, bugfix = 0, pre = 0;
    if (!number(2, major)) return 0;
    if (i < version.size() && version[i] == QLatin1Char('.')) {
        ++i;
        if (!number(1, minor)) return 0;
        if (i < version.size() && version[i] == QLatin1Char('.')) {
            ++i;
            if (!number(1, bugfix)) return 0;
        }
    }
    // A version without a stage counts as final: "1.0" gives 0x01008000.
    std::uint32_t stage = 0x80;
    if (i < version.size()) {
        const QString rest = version.mid(i);
        qsizetype letters = 1;
        // A final candidate shares the stage byte of a finished version and differs in the last
        // byte alone: "1.0fc2" gives 0x01008002.
        if (rest.startsWith(QLatin1String("fc"))) stage = 0x80, letters = 2;
        else if (rest.startsWith(QLatin1Char('d'))) stage = 0x20;
        else if (rest.startsWith(QLatin1Char('a'))) stage = 0x40;
        else if (rest.startsWith(QLatin1Char('b'))) stage = 0x60;
        else return 0;
        i += letters;
        // The number after the stage has to fit one byte and end the text, so "1.0b256" gives 0.
        if (!number(3, pre) || pre > 255 || i != version.size()) return 0;
    }
    // The major version is stored as two decimal digits, one per four bits, then minor, bugfix,
    // stage and number. "10.2.1b3" becomes 0x10, 2, 1, 0x60, 3, together 0x10216003.
    return (std::uint32_t((major / 10) << 4 | (major % 10)) << 24) | (std::uint32_t(minor) << 20) |
           (std::uint32_t(bugfix) << 16) | (stage << 8) | std::uint32_t(pre);
}

}  // namespace Bundles

// ---- Construction

CFBundle::CFBundle() {
    adopt(mainBundle(), "Constructor", kBundle);
    // mainBundle only lends its reference and the slot goes on using it, so the wrapper needs one
    // of its own to release later.
    cf::Retain(pCFObjectRef);
}

CFBundle::CFBundle(const CFURL* url) {
    if (!url) throw framework::NilObjectException(QStringLiteral("CFBundle: nil URL"));
    // No retain here: bundleCreate already returns a reference that belongs to the caller.
    adopt(bundleCreate(url->GetReference()), "Constructor", kBundle);
}

CFBundle::CFBundle(const CFString* identifier) {
    if (!identifier) throw CFNilObjectException(QStringLiteral("Constructor"), QString::fromLatin1(kBundle));
    identifier->AssertValidObject("Constructor", kBundle);
    adopt(bundleWithIdentifier(identifier->Value()), "Constructor", kBundle);
    // bundleWithIdentifier lends the main bundle's reference, unlike bundleCreate, so it is
    // retained as in the default constructor.
    cf::Retain(pCFObjectRef);
}

namespace {
std::unique_ptr<CFURL> urlOfItem(const framework::FolderItem& item) {
    const FSRef ref(item);
    return std::make_unique<CFURL>(&ref);
}
}  // namespace

// The temporary URL lives until the delegated constructor has returned, which covers the whole use
// of the raw pointer.
CFBundle::CFBundle(const framework::FolderItem& item) : CFBundle(urlOfItem(item).get()) {}

CFBundle::CFBundle(CFReference reference, bool retain) : CFObject(reference, retain) {}

// ---- Folders

framework::FolderItem CFBundle::folderLookup(const char* methodName, CFReference (*copy)(CFReference)) const {
    // Shared by the folder getters, which differ only in the copy function they pass. Every
    // exception ends as a nil item, the one for an invalid wrapper included, so callers test for
    // nil and need no handler.
    try {
        AssertValidObject(methodName, kBundle);
        const CFReference url = copy(pCFObjectRef);
        if (url == 0) return {};
        // With retain false the temporary URL takes over the copied reference and releases it at
        // the end of the statement.
        return CFURL(url, false).GetFolderItem();
    } catch (...) {
        return {};
    }
}

framework::FolderItem CFBundle::GetLocation() const {
    // Not routed through folderLookup: exceptions from this check or from building the item reach
    // the caller.
    AssertValidObject("GetLocation", kBundle);
    const CFReference url = copyBundleURL(pCFObjectRef);
    if (url == 0) return {};
    return framework::FolderItem(CFURL(url, false));
}

framework::FolderItem CFBundle::GetResourceFolder() const { return folderLookup("GetResourceFolder", copyResourcesURL); }
framework::FolderItem CFBundle::GetExecutable() const { return folderLookup("GetExecutable", copyExecutableURL); }
framework::FolderItem CFBundle::GetPrivateFrameworksFolder() const {
    return folderLookup("GetPrivateFrameworksFolder", copyPrivateFrameworksURL);
}
framework::FolderItem CFBundle::GetSharedFrameworksFolder() const {
    return folderLookup("GetSharedFrameworksFolder", copySharedFrameworksURL);
}
framework::FolderItem CFBundle::GetBuiltInPlugIns() const { return folderLookup("GetBuiltInPlugIns", copyBuiltInPlugInsURL); }
framework::FolderItem CFBundle::GetSharedSupportFolder() const {
    return folderLookup("GetSharedSupportFolder", copySharedSupportURL);
}
framework::FolderItem CFBundle::GetSupportFolder() const { return folderLookup("GetSupportFolder", copySupportFilesURL); }

framework::FolderItem CFBundle::GetAuxiliaryExecutable(const CFString* name) const {
    try {
        AssertValidObject("GetAuxiliaryExecutable", kBundle);
        if (!name) return {};
        name->AssertValidObject("GetAuxiliaryExecutable", kBundle);
        const Bundle* b = asBundle(pCFObjectRef);
        const QString file = name->Value();
        // A name with path parts gives nil, as does a reference that is not a bundle.
        if (!b || !framework::IsSingleComponent(file)) return {};
        QString path = b->contents + QStringLiteral("/MacOS/") + file;
        // MacOS is tried first, then the contents folder itself, the same order makeFolderBundle
        // uses for the main executable.
        if (!QFileInfo(path).isFile()) path = b->contents + QLatin1Char('/') + file;
        if (!QFileInfo(path).isFile()) return {};
        return CFURL(urlOf(path, false), false).GetFolderItem();
    } catch (...) {
        return {};
    }
}

// ---- Resources

std::shared_ptr<CFURL> CFBundle::GetNamedResource(const CFString* name, const CFString* type,
                                                  const CFString* subFolder) const {
    // The two-argument form ends up here as well, so its exceptions also carry the name
    // GetNamedResourceInDirectory.
    AssertValidObject("GetNamedResourceInDirectory", kBundle);
    if (!name || !type)
        throw CFNilObjectException(QStringLiteral("GetNamedResourceInDirectory"), QString::fromLatin1(kBundle));
    name->AssertValidObject("GetNamedResourceInDirectory", kBundle);
    type->AssertValidObject("GetNamedResourceInDirectory", kBundle);
    QString sub;
    // The subfolder may be null, unlike name and type, and the search then starts in the resources
    // folder itself.
    if (subFolder) {
        subFolder->AssertValidObject("GetNamedResourceInDirectory", kBundle);
        sub = subFolder->Value();
    }
    // There is no null answer as in GetResourcesOfType: for a resource that is not found, the
    // CFURL constructor is handed reference 0.
    return std::make_shared<CFURL>(copyResourceURL(pCFObjectRef, name->Value(), type->Value(), sub), false);
}

std::shared_ptr<CFURL> CFBundle::GetNamedResource(const CFString* name, const CFString* type) const {
    return GetNamedResource(name, type, nullptr);
}

framework::FolderItem CFBundle::GetNamedResource(const QString& name, const QString& type,
                                                 const QString& subFolder) const {
    const CFString n(name), t(type), s(subFolder);
    const std::shared_ptr<FSRef> ref = GetNamedResource(&n, &t, &s)->GetFSRef();
    // A resource without a file reference is reported by an exception here, not by a nil item.
    if (!ref) throw framework::NilObjectException(QStringLiteral("GetNamedResource: no reference for the resource"));
    return framework::FolderItem(*ref);
}

framework::FolderItem CFBundle::GetNamedResource(const QString& name, const QString& type) const {
    const CFString n(name), t(type);
    // This form gets its item straight from the URL, while the one with a subfolder goes through
    // an FSRef.
    return GetNamedResource(&n, &t)->GetFolderItem();
}

framework::FolderItem CFBundle::GetNamedResourceInDirectory(const QString& name, const QString& type,
                                                            const QString& subFolder) const {
    return GetNamedResource(name, type, subFolder);
}

std::shared_ptr<CFArray> CFBundle::GetResourcesOfType(const CFString* type, const CFString* subFolder) const {
    try {
        AssertValidObject("GetResourcesOfType", kBundle);
        // Thrown inside the try block, so the caller sees a null pointer for a nil type, as for
        // every other failure here.
        if (!type) throw CFNilObjectException(QStringLiteral("GetResourcesOfType"), QString::fromLatin1(kBundle));
        type->AssertValidObject("GetResourcesOfType", kBundle);
        QString sub;
        if (subFolder) {
            subFolder->AssertValidObject("GetResourcesOfType", kBundle);
            sub = subFolder->Value();
        }
        const CFReference answer = copyResourceURLsOfType(pCFObjectRef, type->Value(), sub);
        if (answer == 0) return nullptr;
        // The array from copyResourceURLsOfType is already owned, so the wrapper takes it over
        // without a retain.
        return std::make_shared<CFArray>(answer, false);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<CFArray> CFBundle::GetResourcesOfType(const CFString* type) const {
    return GetResourcesOfType(type, nullptr);
}

QList<framework::FolderItem> CFBundle::GetResourcesOfType(const QString& type, const QString& subFolder) const {
    QList<framework::FolderItem> items;
    const CFString t(type);
    std::unique_ptr<CFString> sub;
    // An empty subfolder is passed on as a null pointer, which the other overload reads as the
    // resources folder itself.
    if (!subFolder.isEmpty()) sub = std::make_unique<CFString>(subFolder);
    const std::shared_ptr<CFArray> urls = GetResourcesOfType(&t, sub.get());
    // The overload above hides its exceptions behind a null pointer; here that turns into an
    // exception again, so an empty list means that nothing matched and not that the lookup failed.
    if (!urls) throw CFNilObjectException(QStringLiteral("GetResourcesOfType"), QString::fromLatin1(kBundle));
    const std::int32_t count = urls->Count();
    for (std::int32_t i = 0; i < count; ++i) {
        // Value makes a new wrapper of the fitting class on each read. Entries that are no URL,
        // and URLs without an item, are left out, so the list can be shorter than the array.
        const auto url = std::dynamic_pointer_cast<CFURL>(urls->Value(i));
        if (!url) continue;
        const framework::FolderItem item = url->GetFolderItem();
        if (!item.IsNil()) items.append(item);
    }
    return items;
}

QList<framework::FolderItem> CFBundle::GetResourcesOfType(const QString& type) const {
    return GetResourcesOfType(type, QString());
}

QList<framework::FolderItem> CFBundle::GetResourcesOfTypeInDirectory(const QString& type,
                                                                     const QString& subFolder) const {
    return GetResourcesOfType(type, subFolder);
}

QList<framework::FolderItem> CFBundle::GetPlugins(const QString& extension) const {
    QList<framework::FolderItem> items;
    const framework::FolderItem folder = GetBuiltInPlugIns();
    if (folder.IsNil()) return items;
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    const int count = folder.Count();
    // Item counts from 1, so the last index is count itself.
    for (int i = 1; i <= count; ++i) {
        const framework::FolderItem item = folder.Item(i);
        if (item.IsNil()) continue;
        // Both conditions must hold: an invisible item whose name has no leading dot is still
        // listed.
        if (!item.Visible() && item.Name().startsWith(QLatin1Char('.'))) continue;
        if (!suffix.isEmpty() && !item.Name().endsWith(suffix, Qt::CaseInsensitive)) continue;
        items.append(item);
    }
    return items;
}

QList<framework::FolderItem> CFBundle::GetPlugins() const { return GetPlugins(QString()); }

// ---- Strings, identity, data symbols

std::shared_ptr<CFString> CFBundle::GetLocalizedString(const CFString* key, const CFString* value,
                                                       const CFString* tableName) const {
    // Failures of any kind give a null pointer. A key missing from the tables is no failure, since
    // copyLocalizedString then falls back to the value or the key.
    try {
        AssertValidObject("GetLocalizedString", kBundle);
        if (!key || !tableName) return nullptr;
        key->AssertValidObject("GetLocalizedString", kBundle);
        tableName->AssertValidObject("GetLocalizedString", kBundle);
        // The value is optional, so it is checked only when given; a null key or table name has
        // already returned.
        if (value) value->AssertValidObject("GetLocalizedString", kBundle);
        const CFReference answer = copyLocalizedString(pCFObjectRef, key->Value(), value, tableName->Value());
        if (answer == 0) return nullptr;
        return std::make_shared<CFString>(answer, false);
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<CFString> CFBundle::GetLocalizedString(const CFString* key, const CFString* tableName) const {
    return GetLocalizedString(key, nullptr, tableName);
}

namespace {
// One of the texts a bundle keeps as a string of its own (made on first
// request, owned by the bundle); "" when it has none.
QString bundleText(CFReference ref, QString Bundle::*text, CFReference Bundle::*string) {
    // The two member pointers choose which text and which cached string to use, so region and
    // identifier share this code. They must name a matching pair, or one text would be cached
    // under the other.
    Bundle* b = asBundle(ref);
    if (!b || (b->*text).isEmpty()) return {};
    if (!(b->*string)) b->*string = cf::StringCreate(b->*text);
    if (!(b->*string)) return {};
    // The wrapper retains the string because it releases it again right away, while the bundle
    // keeps its own reference until its destructor runs.
    return CFString(b->*string, true).Value();
}
}  // namespace

QString CFBundle::GetDevelopmentRegion() const {
    AssertValidObject("GetDevelopmentRegion", kBundle);
    return bundleText(pCFObjectRef, &Bundle::region, &Bundle::regionString);
}

QString CFBundle::GetIdentifier() const {
    AssertValidObject("GetIdentifier", kBundle);
    return bundleText(pCFObjectRef, &Bundle::identifier, &Bundle::identifierString);
}

void CFBundle::GetPackageInfo(QString& packageType, QString& packageCreator) const {
    AssertValidObject("GetPackageInfo", kBundle);
    MemoryBlock type(4), creator(4);
    if (const Bundle* b = asBundle(pCFObjectRef)) {
        // Codes are written and read back as whole 32-bit values, so the block's byte order has no
        // effect on the result.
        type.Set<std::uint32_t>(0, b->packageType);
        creator.Set<std::uint32_t>(0, b->packageCreator);
    }
    auto text = [](const MemoryBlock& block) {
        const std::uint32_t code = block.Get<std::uint32_t>(0);
        QString out;
        // Goes from the highest byte down, undoing codeOf: 0x4150504C comes out as "APPL".
        for (int shift = 24; shift >= 0; shift -= 8) out += QChar(char16_t((code >> shift) & 0xFF));
        return out;
    };
    packageType = text(type);
    packageCreator = text(creator);
}

std::int32_t CFBundle::GetVersionNumber() const {
    AssertValidObject("GetVersionNumber", kBundle);
    const Bundle* b = asBundle(pCFObjectRef);
    if (!b) return 0;
    // The main bundle may have been made before the application object existed or its version was
    // set, so the current version is used in place of the stored one.
    if (b->isMain && QCoreApplication::instance())
        return std::int32_t(Bundles::VersionNumberOf(QCoreApplication::applicationVersion()));
    // The packed value uses the top bit from major version 80 on, which makes the signed result
    // negative.
    return std::int32_t(b->version);
}

MemoryBlock CFBundle::GetDataPointerForName(const CFString* symbol) const {
    AssertValidObject("GetDataPointerForName", kBundle);
    if (!symbol) throw framework::NilObjectException(QStringLiteral("GetDataPointerForName: nil name"));
    const Bundle* b = asBundle(pCFObjectRef);
    if (!b) return {};
    const auto it = b->symbols.find(symbol->Value());
    // An unknown name is no error and gives an empty block; CFBoolean::construct tests for that
    // with IsNil before reading.
    if (it == b->symbols.end()) return {};
    // The block is laid over the variable itself, with the size stored beside its address, so
    // reads reach the live variable.
    return MemoryBlock::View(it->second.first, it->second.second);
}

CFReference CFBundle::GetDataPointerForNameAsInteger(const CFString* symbol) const {
    return GetDataPointerForName(symbol).Address();
}

}  // namespace mac
