// The program as the desktop knows it, registered for one user by the run
// command and installed system-wide by `cmake --install`: a valid desktop
// entry, the icons in the hicolor theme, gallery documents of the program's
// own type (by name and by content) with the program as their default.
// Each registration lands in a home of the test's own, and the desktop's
// own tools answer: desktop-file-validate, update-mime-database, xdg-mime.
#include "framework/FolderItem.h"
#include "framework/ResourceFork.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kEntry = QStringLiteral("com.tervane.quillary.desktop");
const QString kType = QStringLiteral("application/x-quillary");

struct Outcome {
    int code = -1;
    QString out;
};

class DesktopRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        data = home.path() + "/.local/share";
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", data);
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
        env.insert("XDG_CONFIG_DIRS", home.path() + "/etc-xdg");
        env.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        // No desktop session: xdg-mime asks the shared-mime-info database
        // and the mimeapps lists themselves, as on any desktop.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
    }

    // `program` with `args` in the test's home; its standard output.
    Outcome Start(const QString& program, const QStringList& args) const {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, args);
        Outcome run;
        if (!process.waitForStarted(testsupport::kPatienceMs) || !process.waitForFinished(testsupport::kPatienceMs))
            return run;
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        if (run.code != 0)
            ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
        return run;
    }

    // The tools a desktop brings; the test is skipped without them.
    static QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }
    static bool HaveTools() {
        for (const char* name :
             {"desktop-file-validate", "update-mime-database", "update-desktop-database", "xdg-mime", "mimetype"})
            if (Tool(name).isEmpty()) return false;
        return true;
    }

    // What the desktop says of a registration under the share folder
    // `share`, whose entry must start `program`; documents open with
    // `opener`.
    void ExpectRegistered(const QString& share, const QString& program, const QString& opener = kEntry) {
        const QString entry = share + "/applications/" + kEntry;
        ASSERT_TRUE(QFile::exists(entry));
        EXPECT_EQ(Start(Tool("desktop-file-validate"), {entry}).out.toStdString(), "")
            << "the desktop entry validates without a warning";
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains("\nExec=" + program + " %F\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("\nMimeType=" + kType + ";\n")) << text.toStdString();

        // Gallery documents as the program writes them, and a settings
        // template, which is no document.
        QDir folder(home.path());
        ASSERT_TRUE(folder.mkpath("files"));
        folder.cd("files");
        auto write = [&](const QString& name, const char* type) {
            auto store = framework::ResourceFork::Create(framework::GetFolderItem(folder.filePath(name)),
                                                         QString::fromLatin1(type), "QuLa");
            ASSERT_NE(store, nullptr);
            store->AddResource("12", "#STR", 1);
            ASSERT_TRUE(store->Save()) << store->LastError().toStdString();
        };
        write("Trip.quillary", "QuLd");
        write("Trip", "QuLd");
        write("Upper.QUILLARY", "QuLd");
        write("Template.dat", "QuLs");
        const struct {
            const char* file;
            const char* type;
        } files[] = {
            {"Trip.quillary", "application/x-quillary"},   // by its name
            {"Trip", "application/x-quillary"},            // by its content alone
            {"Upper.QUILLARY", "application/x-quillary"},  // names are matched without regard to case
            {"Template.dat", "application/octet-stream"},  // a settings template is no gallery document
        };
        for (const auto& f : files)
            EXPECT_EQ(Start(Tool("xdg-mime"), {"query", "filetype", folder.filePath(f.file)}).out.toStdString(), f.type)
                << f.file;
        EXPECT_EQ(Start(Tool("xdg-mime"), {"query", "default", kType}).out, opener);

        // The icons, looked up in the hicolor theme as icon loaders do.
        QStringList themes{data + "/icons", share + "/icons", "/usr/local/share/icons", "/usr/share/icons"};
        themes.removeDuplicates();
        QIcon::setThemeSearchPaths(themes);
        QIcon::setThemeName("hicolor");
        for (const char* name : {"com.tervane.quillary", "application-x-quillary"}) {
            const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
            EXPECT_FALSE(icon.isNull()) << name;
            QList<QSize> sizes = icon.availableSizes();
            std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
            EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}})) << name;
        }
    }

    // Every item of the build tree with its size and time of change, less
    // what CMake and CTest themselves keep there: the list of the files an
    // install wrote ("install_manifest.txt") and the test runs' logs.
    static QMap<QString, QString> BuildTree() {
        QMap<QString, QString> items;
        const QDir build(QUILLARY_BINARY_DIR);
        QDirIterator it(build.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = build.relativeFilePath(path);
            if (name == "install_manifest.txt" || name == "Testing" || name.startsWith("Testing/")) continue;
            const QFileInfo info = it.fileInfo();
            items.insert(name,
                         QString::number(info.size()) + " " + QString::number(info.lastModified().toMSecsSinceEpoch()));
        }
        return items;
    }

    // `cmake --install` of this build with `args`; the build tree is left
    // as it was.
    void Install(const QStringList& args) {
        const QMap<QString, QString> before = BuildTree();
        ASSERT_EQ(Start(QUILLARY_CMAKE_COMMAND, QStringList{"--install", QUILLARY_BINARY_DIR} + args).code, 0);
        const QMap<QString, QString> after = BuildTree();
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_EQ(before.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString() << " was written by the install";
        EXPECT_EQ(before.size(), after.size());
    }

    QTemporaryDir home;
    QString data;
    QProcessEnvironment env;
};

// The run command's registration, in the user's own data folder.
TEST_F(DesktopRegistration, ForTheUserWithoutRoot) {
    if (!HaveTools()) GTEST_SKIP() << "the desktop's tools are not installed";
    if (!QFile::exists("/usr/share/icons/hicolor/index.theme")) GTEST_SKIP() << "no hicolor icon theme";
    const QString program = home.path() + "/build/bin/quillary";
    const QStringList args{"-DQUILLARY_PROGRAM=" + program, "-P", QUILLARY_SOURCE_DIR "/desktop/Register.cmake"};
    ASSERT_EQ(Start(QUILLARY_CMAKE_COMMAND, args).code, 0);
    ExpectRegistered(data, program);
    // The default is the user's own, in the mimeapps list.
    QFile list(home.path() + "/.config/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("[Default Applications]\n" + kType.toUtf8() + "=" + kEntry.toUtf8() + "\n"));
    list.close();

    // The user then chose another program for the documents: each start of
    // the run command registers again and leaves that choice alone.
    const QByteArray chosen = "[Default Applications]\n" + kType.toUtf8() + "=other.desktop\n";
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(chosen);
    list.close();
    QFile other(data + "/applications/other.desktop");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\nMimeType=" + kType.toUtf8() + ";\n");
    other.close();
    ASSERT_EQ(Start(QUILLARY_CMAKE_COMMAND, args).code, 0);
    ExpectRegistered(data, program, "other.desktop");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), chosen);
}

// A path the desktop entry must quote: the entry still names that program.
TEST_F(DesktopRegistration, AProgramPathWithSpacesAndQuotesIsQuoted) {
    if (Tool("desktop-file-validate").isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    const struct {
        QString program;
        QString exec;
    } cases[] = {
        {"/opt/Quillary Pro/bin/quillary", R"("/opt/Quillary Pro/bin/quillary")"},
        {R"(/tmp/a"b$c%d/quillary)", R"("/tmp/a\\"b\\$c%%d/quillary")"},
        {R"(/tmp/back\slash/quillary)", R"("/tmp/back\\\\slash/quillary")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const QString share = home.path() + "/share-" + QString::number(&c - cases);
        ASSERT_EQ(Start(QUILLARY_CMAKE_COMMAND, {"-DQUILLARY_PROGRAM=" + c.program, "-DQUILLARY_DATA_HOME=" + share,
                                                 "-P", QUILLARY_SOURCE_DIR "/desktop/Register.cmake"})
                      .code,
                  0);
        const QString entry = share + "/applications/" + kEntry;
        EXPECT_EQ(Start(Tool("desktop-file-validate"), {entry}).out.toStdString(), "");
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("\nExec=" + c.exec + " %F\n"));
    }
}

// `cmake --install`: the program, its resources and the registration under
// the prefix, the desktop's databases made there.
TEST_F(DesktopRegistration, SystemWideByTheInstallStep) {
    if (!HaveTools()) GTEST_SKIP() << "the desktop's tools are not installed";
    if (!QFile::exists("/usr/share/icons/hicolor/index.theme")) GTEST_SKIP() << "no hicolor icon theme";
    const QString prefix = home.path() + "/prefix";
    Install({"--prefix", prefix});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(QFileInfo(prefix + "/bin/quillary").isExecutable());
    EXPECT_TRUE(QFileInfo(prefix + "/share/quillary/resources/TervanePlugins").isDir());
    EXPECT_TRUE(QFileInfo(prefix + "/share/quillary/resources/help/index.html").isFile());
    // Nothing of the user's: the system's folders answer.
    env.insert("XDG_DATA_DIRS", prefix + "/share:/usr/share");
    ExpectRegistered(prefix + "/share", prefix + "/bin/quillary");
    EXPECT_FALSE(QFile::exists(home.path() + "/.config/mimeapps.list"));
    EXPECT_FALSE(QFile::exists(data + "/applications/" + kEntry));
}

// Staged for a package (DESTDIR) under the prefix the build is configured
// with: the entry made with the build is installed as it is, names the
// program under that prefix, and the desktop's databases are left to the
// package's installation.
TEST_F(DesktopRegistration, StagedForAPackageTheEntryIsTheOneBuilt) {
    if (Tool("desktop-file-validate").isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    const QString stage = home.path() + "/stage";
    env.insert("DESTDIR", stage);
    Install({});
    if (HasFatalFailure()) return;
    const QString program = QStringLiteral(QUILLARY_INSTALLED_PROGRAM);
    const QString share = stage + QFileInfo(QFileInfo(program).path()).path() + "/share";
    const QString entry = share + "/applications/" + kEntry;
    EXPECT_TRUE(QFileInfo(stage + program).isExecutable());
    EXPECT_EQ(Start(Tool("desktop-file-validate"), {entry}).out.toStdString(), "");
    const QByteArray text = testsupport::readFile(entry);
    EXPECT_TRUE(text.contains("\nExec=" + program.toUtf8() + " %F\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nTryExec=" + program.toUtf8() + "\n")) << text.toStdString();
    EXPECT_EQ(text, testsupport::readFile(QUILLARY_BINARY_DIR "/desktop/" + kEntry));
    EXPECT_EQ(QDir(share + "/applications").entryList(QDir::Files | QDir::Hidden), QStringList{kEntry});
    EXPECT_FALSE(QFile::exists(share + "/mime/mime.cache")) << "the databases are the package's to make";
}

}  // namespace
