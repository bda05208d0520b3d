// The real program on a virtual X screen of 1366 x 768 (or a netbook's 1024 x
// 600), with and without a window manager (openbox, which frames windows with
// a title bar and reserves a panel's room when told): where the main window
// opens at first start, whether its smallest size fits beside a desktop
// panel, whether it comes back where it was left, launch after launch, and
// where a report naming hundreds of pictures, a long name or a deep path
// stands and what it shows, as the screen shows it and as a screen reader
// reads it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString ProgramPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/quillary"); }

// Where a window stands, as a test's record gives it: "x,y widthxheight".
std::string Placed(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// How often a wait looks at the screen's windows again: each look runs X
// tools, which a loaded machine need not start fifty times a second.
constexpr std::chrono::milliseconds kLookEvery{250};

// A virtual X screen, with openbox on it when asked for; `panel` pixels at
// the screen's top are kept free as a desktop panel keeps them.
class XScreen {
public:
    ~XScreen() {
        for (QProcess* process : {&wm_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) process->kill();
            process->waitForFinished(5000);
        }
    }

    // An empty text when all went well, else what failed.
    QString Start(const QString& folder, bool windowManager, int panel, QSize size = {1366, 768}) {
        server_.setProgram(QStandardPaths::findExecutable("Xvfb"));
        // The server picks a free display and writes its number on fd 1.
        server_.setArguments({"-displayfd", "1", "-screen", "0",
                              QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
        server_.start();
        if (!server_.waitForStarted(testsupport::kPatienceMs)) return "Xvfb does not start";
        QByteArray number;
        testsupport::waitUntil([&] {
            number += server_.readAllStandardOutput();
            return number.contains('\n') || server_.state() == QProcess::NotRunning;
        });
        if (!number.contains('\n')) return "Xvfb gave no display";
        display_ = ":" + QString::fromLatin1(number.trimmed());
        if (!windowManager) return {};

        const QString config = folder + "/openbox.xml";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return "no openbox configuration";
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                  "<margins><top>%1</top><bottom>0</bottom><left>0</left><right>0</right></margins>\n"
                                  "</openbox_config>\n")
                       .arg(panel)
                       .toUtf8());
        file.close();
        QProcessEnvironment env = ToolEnvironment();
        env.insert("HOME", folder);
        wm_.setProcessEnvironment(env);
        // Ready once it announces the room it leaves to windows: a watch on
        // the root window's properties, started first, tells each change as
        // the screen makes it.
        QProcess watch;
        watch.setProcessEnvironment(env);
        watch.start(QStandardPaths::findExecutable("xprop"), {"-root", "-spy"});
        if (!watch.waitForStarted(testsupport::kPatienceMs)) return "xprop does not start";
        wm_.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer waited;
        waited.start();
        wm_.start(QStandardPaths::findExecutable("openbox"), {"--config-file", config});
        if (!wm_.waitForStarted(testsupport::kPatienceMs)) return "openbox does not start";
        const QString area = QStringLiteral("_NET_WORKAREA(CARDINAL) = 0, %1, %2, %3")
                                 .arg(panel)
                                 .arg(size.width())
                                 .arg(size.height() - panel);
        QString seen;
        testsupport::waitUntil([&] {
            seen += QString::fromUtf8(watch.readAllStandardOutput());
            return seen.contains(area) || wm_.state() == QProcess::NotRunning || watch.state() == QProcess::NotRunning;
        });
        const bool watchEnded = watch.state() == QProcess::NotRunning;
        watch.kill();
        watch.waitForFinished(testsupport::kPatienceMs);
        if (seen.contains(area)) return {};
        QString lines;
        for (const QString& line : seen.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("_NET_WORKAREA")) || line.startsWith(QLatin1String("_OPENBOX_PID")))
                lines += QLatin1Char('\n') + line;
        return "openbox never gave the work area " + area.section(" = ", 1) + " (waited " +
               QString::number(waited.elapsed() / 1000.0, 'f', 1) + " s); the screen told" +
               (lines.isEmpty() ? QStringLiteral(" no work area") : lines) + "\nopenbox " +
               (wm_.state() == QProcess::NotRunning ? QStringLiteral("ended with code %1").arg(wm_.exitCode())
                                                    : QStringLiteral("is running")) +
               ", saying: " + QString::fromUtf8(wm_.readAllStandardOutput()) +
               (watchEnded ? "\nxprop ended: " + QString::fromUtf8(watch.readAllStandardError()) : QString());
    }

    QString Display() const { return display_; }

    // The output of an X tool run on this screen.
    QString Tool(const QString& tool, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(ToolEnvironment());
        process.start(QStandardPaths::findExecutable(tool), arguments);
        process.waitForFinished(testsupport::kPatienceMs);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The program's windows as the screen shows them (their titles as the X
    // tools read them, their sizes and places), for a test that does not
    // find the one it waits for.
    QString Described() const {
        QStringList windows;
        for (const QString& line : Tool("xwininfo", {"-root", "-tree"}).split('\n'))
            if (line.contains(QLatin1String("(\"quillary\" "))) windows << line.trimmed();
        return windows.isEmpty() ? QStringLiteral("no window of the program")
                                 : QStringLiteral("these windows of the program: ") + windows.join(QLatin1String("; "));
    }

    struct Window {
        QString id;
        QRect client;    // the window's own area, screen coordinates
        QMargins frame;  // the window manager's frame around it
        QSize minimum;   // the smallest size the program allows
        QRect Outer() const { return client.marginsAdded(frame); }
    };
    // The program's shown windows whose title starts with `title` (framed,
    // with a window manager), largest first.
    std::vector<Window> Windows(const QString& title, bool framed) const {
        const QRegularExpression line(
            QStringLiteral(R"((0x[0-9a-f]+) "%1[^"]*":.*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+))")
                .arg(QRegularExpression::escape(title)));
        std::vector<Window> found;
        for (const QString& text : Tool("xwininfo", {"-root", "-tree"}).split('\n')) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch()) continue;
            Window window{
                m.captured(1),
                QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                {},
                {}};
            if (!Tool("xwininfo", {"-id", window.id}).contains("IsViewable")) continue;
            const QString properties = Tool("xprop", {"-id", window.id, "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS"});
            const QRegularExpressionMatch extents =
                QRegularExpression(R"(_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+))").match(properties);
            if (framed && !extents.hasMatch()) continue;
            if (extents.hasMatch())
                window.frame = QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
                                        extents.captured(2).toInt(), extents.captured(4).toInt());
            const QRegularExpressionMatch minimum =
                QRegularExpression(R"(minimum size: (\d+) by (\d+))").match(properties);
            if (minimum.hasMatch()) window.minimum = QSize(minimum.captured(1).toInt(), minimum.captured(2).toInt());
            found.push_back(window);
        }
        std::sort(found.begin(), found.end(), [](const Window& a, const Window& b) {
            return a.client.width() * a.client.height() > b.client.width() * b.client.height();
        });
        return found;
    }
    // The program's main window once it is shown (framed, with a window
    // manager): the largest window titled "Untitled".
    std::optional<Window> MainWindow(bool framed) const {
        const std::vector<Window> windows = Windows(QStringLiteral("Untitled"), framed);
        if (windows.empty()) return {};
        return windows.front();
    }

private:
    // The X tools print the windows' titles (UTF-8, "Untitled — Quillary
    // Pro") in the character set of their locale: in the POSIX one, which a
    // shell without LANG has, xwininfo prints a conversion failure in place
    // of every title that is not ASCII. They speak UTF-8 here, in the locale
    // every Debian system has, whatever the user's.
    QProcessEnvironment ToolEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("LC_ALL", "C.UTF-8");
        return env;
    }

    QProcess server_;
    QProcess wm_;
    QString display_;
};

// The program as a screen reader meets it on the session's accessibility bus
// (AT-SPI): the bus is started on demand for the screen given, and told that
// a screen reader is on, as a screen reader tells it, before the program
// starts; the program then shows its windows on that bus.
class ScreenReader {
public:
    // A thing the program shows, as the bus names it.
    struct Object {
        QString service;
        QString path;
    };
    static constexpr uint kAlert = 2;  // the roles and the state the bus tells by number
    static constexpr uint kPushButton = 43;
    static constexpr uint kText = 61;
    static constexpr uint kModal = 16;

    ~ScreenReader() {
        if (!bus_.isConnected()) return;
        SetReaderOn(false);
        QDBusConnection::disconnectFromBus(kName);
    }

    // An empty text when the bus answers, else why it does not.
    QString Start(const QString& display) {
        QDBusConnection session = QDBusConnection::sessionBus();
        QDBusMessage environment = QDBusMessage::createMethodCall(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment");
        environment << QVariant::fromValue(QMap<QString, QString>{{"DISPLAY", display}});
        session.call(environment, QDBus::Block, testsupport::kPatienceMs);
        const QDBusMessage address =
            session.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"),
                         QDBus::Block, testsupport::kPatienceMs);
        if (address.type() != QDBusMessage::ReplyMessage) return "no accessibility bus: " + address.errorMessage();
        bus_ = QDBusConnection::connectToBus(address.arguments().value(0).toString(), kName);
        if (!bus_.isConnected()) return "the accessibility bus does not answer: " + bus_.lastError().message();
        return SetReaderOn(true) ? QString() : QStringLiteral("the accessibility bus takes no screen reader");
    }

    // The program's first window in the role `role`, once it shows one.
    std::optional<Object> Window(qint64 pid, uint role) const {
        const QDBusReply<QStringList> names = bus_.interface()->registeredServiceNames();
        for (const QString& name : names.value()) {
            if (!name.startsWith(QLatin1Char(':')) || bus_.interface()->servicePid(name).value() != pid) continue;
            for (const Object& window : Children({name, "/org/a11y/atspi/accessible/root"}))
                if (Role(window) == role) return window;
        }
        return {};
    }
    // The first of its descendants in the role `role`.
    std::optional<Object> Find(const Object& top, uint role) const {
        QList<Object> left = Children(top);
        while (!left.isEmpty()) {
            const Object next = left.takeFirst();
            if (Role(next) == role) return next;
            left += Children(next);
        }
        return {};
    }

    QList<Object> Children(const Object& object) const {
        QList<Object> children;
        const QDBusArgument list = Call(object, "Accessible", "GetChildren").value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            children << Object{service, path.path()};
        }
        list.endArray();
        return children;
    }
    uint Role(const Object& object) const { return Call(object, "Accessible", "GetRole").value(0).toUInt(); }
    QString Name(const Object& object) const { return Property(object, "Name"); }
    QString Description(const Object& object) const { return Property(object, "Description"); }
    bool Has(const Object& object, uint state) const {
        const QList<uint> words = qdbus_cast<QList<uint>>(Call(object, "Accessible", "GetState").value(0));
        return state / 32 < uint(words.size()) && (words[int(state / 32)] >> (state % 32)) & 1u;
    }
    // Where it stands on the screen.
    QRect Extents(const Object& object) const {
        const QDBusArgument box = Call(object, "Component", "GetExtents", {uint(0)}).value(0).value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return {x, y, width, height};
    }
    QString Text(const Object& object) const { return Call(object, "Text", "GetText", {0, -1}).value(0).toString(); }
    // Where the screen draws the character at `offset` of its text.
    QRect CharacterExtents(const Object& object, int offset) const {
        const QVariantList box = Call(object, "Text", "GetCharacterExtents", {offset, uint(0)});
        return {box.value(0).toInt(), box.value(1).toInt(), box.value(2).toInt(), box.value(3).toInt()};
    }
    // Its first action, as a screen reader presses a button.
    bool Press(const Object& object) const { return Call(object, "Action", "DoAction", {0}).value(0).toBool(); }

private:
    static constexpr const char* kName = "screen reader";

    QVariantList Call(const Object& object, const char* interface, const char* method,
                      const QVariantList& arguments = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                           QStringLiteral("org.a11y.atspi.") + interface, method);
        call.setArguments(arguments);
        return bus_.call(call, QDBus::Block, testsupport::kPatienceMs).arguments();
    }
    QString Property(const Object& object, const char* name) const {
        QDBusMessage call =
            QDBusMessage::createMethodCall(object.service, object.path, "org.freedesktop.DBus.Properties", "Get");
        call << QStringLiteral("org.a11y.atspi.Accessible") << QString::fromLatin1(name);
        return bus_.call(call, QDBus::Block, testsupport::kPatienceMs)
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .toString();
    }
    bool SetReaderOn(bool on) const {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
        call << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
             << QVariant::fromValue(QDBusVariant(on));
        return QDBusConnection::sessionBus().call(call, QDBus::Block, testsupport::kPatienceMs).type() ==
               QDBusMessage::ReplyMessage;
    }

    QDBusConnection bus_{QString()};
};

class WindowPlaceOnX : public ::testing::Test {
protected:
    void SetUp() override {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        if (!QFileInfo(ProgramPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus in this run";
        ASSERT_TRUE(root.isValid());
        home = root.path() + "/home";
        ASSERT_TRUE(QDir().mkpath(home + "/.local/share/Tervane"));
    }
    void TearDown() override { Stop(); }

    // The preferences of a user who has seen the assistant, with the main
    // window's place when given.
    void WritePreferences(std::optional<QPoint> place = {}) {
        QByteArray entries = "\t<key>DoNotShowAssistantAtStartup</key>\n\t<true/>\n";
        if (place)
            entries += QStringLiteral(
                           "\t<key>DialogPrevTop</key>\n\t<integer>%1</integer>\n"
                           "\t<key>DialogPrevLeft</key>\n\t<integer>%2</integer>\n")
                           .arg(place->y())
                           .arg(place->x())
                           .toUtf8();
        ASSERT_TRUE(testsupport::writeFile(PreferencesPath(),
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<plist version=\"1.0\">\n<dict>\n" +
                                               entries + "</dict>\n</plist>\n"));
    }
    QString PreferencesPath() const { return home + "/.local/share/Tervane/com.tervane.quillary.plist"; }
    // A number the preferences file holds.
    int Stored(const char* key) const {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<key>%1</key>\\s*<integer>(-?\\d+)</integer>").arg(key))
                .match(QString::fromUtf8(testsupport::readFile(PreferencesPath())));
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    }

    void Start(const XScreen& screen) {
        QProcessEnvironment env = testsupport::ProgramEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("DISPLAY", screen.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.start(ProgramPath(), {});
        ASSERT_TRUE(program.waitForStarted(testsupport::kPatienceMs));
    }
    // Ends the program as a session's end does; it keeps its preferences.
    void Stop() {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (!program.waitForFinished(20000)) program.kill();
        program.waitForFinished(5000);
    }
    // Answered once the program has handled what was queued before (a
    // request it refuses, which changes nothing).
    void Barrier() {
        QDBusMessage call = QDBusMessage::createMethodCall("com.tervane.quillary", "/AppleEvents",
                                                           "com.tervane.quillary.AppleEvents", "Send");
        call << QString("QuLa") << QString("MKPG")
             << QVariant::fromValue(QMap<QString, QString>{{"----", root.path() + "/no such folder"}});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, testsupport::kPatienceMs);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        ASSERT_TRUE(reply.errorMessage().contains("refused")) << reply.errorMessage().toStdString();
    }
    // Why what a test waited for did not come: what the screen shows of the
    // program and what the program said.
    std::string NotShown(const XScreen& screen, const char* what) {
        return QStringLiteral("%1: the screen shows %2; the program %3, saying: %4")
            .arg(QLatin1String(what), screen.Described(),
                 program.state() == QProcess::NotRunning ? QStringLiteral("ended with code %1").arg(program.exitCode())
                                                         : QStringLiteral("runs"),
                 QString::fromUtf8(program.readAllStandardError()))
            .toStdString();
    }
    // Waits for the program's report, until the screen shows it framed where
    // the reader finds it.
    void WaitForReport(const XScreen& screen, const ScreenReader& reader, std::optional<ScreenReader::Object>& alert,
                       std::optional<XScreen::Window>& shown) {
        testsupport::waitUntil(
            [&] {
                if (program.state() == QProcess::NotRunning) return true;
                alert = reader.Window(program.processId(), ScreenReader::kAlert);
                if (!alert) return false;
                const QRect read = reader.Extents(*alert);
                shown.reset();
                for (const XScreen::Window& window : screen.Windows(QStringLiteral("Untitled"), true))
                    if (window.client == read) shown = window;
                return shown.has_value();
            },
            testsupport::kPatience, kLookEvery);
    }
    // Starts the program on `screen` of `size` (a window manager on it, no
    // panel, a screen reader listening), asks it over the bus for the job
    // `event` on `folder`, and waits for its report, as the reader and the
    // screen have it.
    void AskForAReport(XScreen& screen, ScreenReader& reader, const char* event, const QString& folder,
                       std::optional<ScreenReader::Object>& alert, std::optional<XScreen::Window>& shown,
                       QSize size = {1366, 768}) {
        const QString started = screen.Start(root.path(), /*windowManager=*/true, /*panel=*/0, size);
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        const QString listening = reader.Start(screen.Display());
        ASSERT_TRUE(listening.isEmpty()) << listening.toStdString();
        WritePreferences();
        Start(screen);
        ASSERT_TRUE(WaitForWindow(screen, true, [](const auto&) { return true; }))
            << NotShown(screen, "no main window");
        Barrier();
        ASSERT_NO_FATAL_FAILURE(Ask(event, folder));
        WaitForReport(screen, reader, alert, shown);
        ASSERT_TRUE(alert) << NotShown(screen, "no report");
        ASSERT_TRUE(shown) << "the report is not on the screen where it says it is";
    }
    // Asks the program over the bus for the job `event` on `folder`.
    void Ask(const char* event, const QString& folder) {
        QDBusMessage call = QDBusMessage::createMethodCall("com.tervane.quillary", "/AppleEvents",
                                                           "com.tervane.quillary.AppleEvents", "Send");
        call << QString("QuLa") << QString(event) << QVariant::fromValue(QMap<QString, QString>{{"----", folder}});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, testsupport::kPatienceMs);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // Waits until the program's main window is shown and `placed` holds for it.
    std::optional<XScreen::Window> WaitForWindow(const XScreen& screen, bool framed,
                                                 const std::function<bool(const XScreen::Window&)>& placed) {
        std::optional<XScreen::Window> window;
        testsupport::waitUntil(
            [&] {
                if (program.state() == QProcess::NotRunning) return true;
                window = screen.MainWindow(framed);
                return window && placed(*window);
            },
            testsupport::kPatience, kLookEvery);
        return window;
    }

    QTemporaryDir root;
    QString home;
    QProcess program;
};

TEST_F(WindowPlaceOnX, OnALaptopBesideAPanelTheWindowOpensOnTheScreenAndItsSmallestSizeFits) {
    XScreen screen;
    const QString started = screen.Start(root.path(), /*windowManager=*/true, /*panel=*/32);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const QRect area(0, 32, 1366, 736);
    WritePreferences();  // first start: the window's place is the program's own
    Start(screen);
    const auto window = WaitForWindow(screen, true, [&](const auto& w) { return area.contains(w.Outer()); });
    ASSERT_TRUE(window) << NotShown(screen, "no main window");
    const QRect outer = window->Outer();
    EXPECT_TRUE(area.contains(outer)) << "frame at " << Placed(outer);
    RecordProperty("first start, frame", Placed(outer));
    // Its smallest size with its frame fits beside the panel.
    ASSERT_FALSE(window->minimum.isEmpty());
    const QSize smallest = window->minimum.grownBy(window->frame);
    EXPECT_LE(smallest.width(), 1366);
    EXPECT_LE(smallest.height(), 736);
    RecordProperty("smallest size with frame",
                   QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height()).toStdString());
}

// Moved by the user, the window comes back where it was left at every
// launch, with a window manager's frame around it and without one.
TEST_F(WindowPlaceOnX, TheWindowComesBackWhereItWasLeft) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    for (const bool windowManager : {true, false}) {
        SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
        XScreen screen;
        const QString started = screen.Start(root.path(), windowManager, /*panel=*/0);
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        WritePreferences();
        const QPoint left(150, 30);
        for (int launch = 1; launch <= 3; ++launch) {
            SCOPED_TRACE(launch);
            Start(screen);
            if (launch == 1) {
                // Once the window stands whole on the screen (at first start
                // the program brings it there), the user moves it.
                const auto shown = WaitForWindow(
                    screen, windowManager, [](const auto& w) { return QRect(0, 0, 1366, 768).contains(w.Outer()); });
                ASSERT_TRUE(shown) << NotShown(screen, "no main window");
                Barrier();  // its opening steps are done
                screen.Tool("xdotool",
                            {"windowmove", "--sync", shown->id, QString::number(left.x()), QString::number(left.y())});
                // The screen shows the move at once; the program learns of it
                // from the news the screen sent it, which it reads before the
                // request that follows.
                Barrier();
            }
            const auto window =
                WaitForWindow(screen, windowManager, [&](const auto& w) { return w.client.topLeft() == left; });
            ASSERT_TRUE(window) << NotShown(screen, "no main window");
            EXPECT_EQ(window->client.topLeft(), left) << "at " << window->client.x() << "," << window->client.y();
            EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(window->Outer()));
            Stop();
            EXPECT_EQ(Stored("DialogPrevLeft"), left.x());
            EXPECT_EQ(Stored("DialogPrevTop"), left.y());
        }
    }
}

// A photographer's folder of 400 pictures cut short, whose thumbnails are
// asked for over the bus on a laptop's screen: the report stands whole on
// the screen with its frame, its OK button on it, in the modal state, and a
// screen reader reads every one of the 400 names in it; OK pressed as a
// screen reader presses it answers it.
TEST_F(WindowPlaceOnX, AReportOfFourHundredPicturesCutShortStandsWholeOnTheScreenAndIsReadWhole) {
    if (QStandardPaths::findExecutable("at-spi-bus-launcher", {"/usr/libexec", "/usr/lib/at-spi2-core"}).isEmpty())
        GTEST_SKIP() << "at-spi2-core is not installed (scripts/install-deps installs it)";
    const QString pictures = root.path() + "/Holiday";
    ASSERT_TRUE(testsupport::makePhotograph(root.path() + "/whole.jpg", 400, 300, 4242));
    const QByteArray photograph = testsupport::readFile(root.path() + "/whole.jpg");
    QStringList names;
    for (int i = 1; i <= 400; ++i) {
        names << QStringLiteral("Holiday photo %1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(testsupport::writeFile(pictures + "/" + names.last(), photograph.left(photograph.size() / 2)));
    }
    XScreen screen;
    ScreenReader reader;
    std::optional<ScreenReader::Object> alert;
    std::optional<XScreen::Window> shown;
    ASSERT_NO_FATAL_FAILURE(AskForAReport(screen, reader, "MKTS", pictures, alert, shown));
    const QRect whole(0, 0, 1366, 768);
    const QRect outer = shown->Outer();
    EXPECT_TRUE(whole.contains(outer)) << "the report with its frame: " << outer.width() << "x" << outer.height()
                                       << " at " << outer.x() << "," << outer.y();
    EXPECT_TRUE(reader.Has(*alert, ScreenReader::kModal));
    const std::optional<ScreenReader::Object> ok = reader.Find(*alert, ScreenReader::kPushButton);
    ASSERT_TRUE(ok);
    EXPECT_EQ(reader.Name(*ok), "Ok");
    const QRect button = reader.Extents(*ok);
    EXPECT_TRUE(shown->client.contains(button) && whole.contains(button))
        << "OK at " << button.x() << "," << button.y();
    RecordProperty("report with frame", Placed(outer));

    // Every name, in what the reader reads of the alert and in its text.
    const std::optional<ScreenReader::Object> text = reader.Find(*alert, ScreenReader::kText);
    ASSERT_TRUE(text) << "no text in the report";
    const QString description = reader.Description(*alert);
    const QString read = reader.Text(*text);
    QStringList missing;
    for (const QString& name : names)
        if (!description.contains(name) || !read.contains(name)) missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " names are not read, the first "
                                   << missing.value(0).toStdString();

    ASSERT_TRUE(reader.Press(*ok));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !reader.Window(program.processId(), ScreenReader::kAlert); },
                                       testsupport::kPatience, kLookEvery))
        << "the report is still shown";
}

// A report naming a picture of 246 letters, or the originals folder at the
// end of a path of 3,785 characters (folders of 250 letters), shows the name
// or the path whole: the screen draws its first and its last character
// inside the report's text, which stands inside the report, whole on the
// screen with its frame; on a laptop's screen and on a netbook's. OK
// pressed as a screen reader presses it answers it.
TEST_F(WindowPlaceOnX, AReportShowsALongNameOrADeepPathWholeOnTheScreen) {
    if (QStandardPaths::findExecutable("at-spi-bus-launcher", {"/usr/libexec", "/usr/lib/at-spi2-core"}).isEmpty())
        GTEST_SKIP() << "at-spi2-core is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(testsupport::makePhotograph(root.path() + "/whole.jpg", 400, 300, 4242));
    const QByteArray photograph = testsupport::readFile(root.path() + "/whole.jpg");
    // A picture cut short, which the resize names as damaged.
    const QString pictures = root.path() + "/Holiday";
    const QString name = QString(246, QLatin1Char('L')) + ".jpg";
    ASSERT_TRUE(testsupport::writeFile(pictures + "/" + name, photograph.left(photograph.size() / 2)));
    // A file in the originals folder that the program did not keep, which
    // the restore leaves there and names with the folder's path.
    QString deep = root.path();
    for (char letter = 'a'; deep.size() + 251 + 12 <= 3785; ++letter)
        deep += "/" + QString(250, QLatin1Char(letter));
    deep += "/" + QString(3785 - 10 - deep.size() - 1, QLatin1Char('z'));
    const QString originals = deep + "/originals";
    ASSERT_EQ(originals.size(), 3785);
    ASSERT_TRUE(testsupport::writeFile(originals + "/note.jpg", photograph));

    const struct {
        const char* what;
        QSize size;
        const char* event;
        QString folder;
        QString whole;  // what the report shows whole
    } cases[] = {
        {"a picture of 246 letters cut short, resized", {1366, 768}, "RSZI", pictures, name},
        {"the same on a netbook's screen", {1024, 600}, "RSZI", pictures, name},
        {"a deep folder's originals, restored", {1366, 768}, "RORG", deep, originals},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XScreen screen;
        ScreenReader reader;
        std::optional<ScreenReader::Object> alert;
        std::optional<XScreen::Window> shown;
        ASSERT_NO_FATAL_FAILURE(AskForAReport(screen, reader, c.event, c.folder, alert, shown, c.size));
        const QRect outer = shown->Outer();
        EXPECT_TRUE(QRect(QPoint(0, 0), c.size).contains(outer))
            << "the report with its frame: " << outer.width() << "x" << outer.height() << " at " << outer.x() << ","
            << outer.y();
        RecordProperty(std::string("report with frame, ") + c.what, Placed(outer));
        const std::optional<ScreenReader::Object> text = reader.Find(*alert, ScreenReader::kText);
        ASSERT_TRUE(text) << "no text in the report";
        const QString read = reader.Text(*text);
        const int first = int(read.indexOf(c.whole));
        ASSERT_GE(first, 0) << "the report reads: " << read.left(300).toStdString();
        const QRect area = reader.Extents(*text);
        EXPECT_TRUE(shown->client.contains(area))
            << "the text at " << Placed(area) << ", the report at " << Placed(shown->client);
        for (const int at : {first, first + int(c.whole.size()) - 1}) {
            const QRect drawn = reader.CharacterExtents(*text, at);
            EXPECT_TRUE(!drawn.isEmpty() && area.contains(drawn))
                << "the character " << at - first + 1 << " of " << c.whole.size() << " is drawn at "
                << Placed(drawn) << ", the text stands at " << Placed(area);
        }
        // OK, pressed as a screen reader presses it, answers it.
        const std::optional<ScreenReader::Object> ok = reader.Find(*alert, ScreenReader::kPushButton);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(reader.Press(*ok));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !reader.Window(program.processId(), ScreenReader::kAlert); },
                                           testsupport::kPatience, kLookEvery))
            << "the report is still shown";
        Stop();
    }
}

// Three reports that come together (resizes of three folders, each with a
// picture cut short) stand each a step lower and to the right of the one
// before, whole on the screen with their frames, so that each can be seen.
TEST_F(WindowPlaceOnX, ReportsThatComeTogetherStandEachAStepAside) {
    ASSERT_TRUE(testsupport::makePhotograph(root.path() + "/whole.jpg", 400, 300, 4242));
    const QByteArray photograph = testsupport::readFile(root.path() + "/whole.jpg");
    XScreen screen;
    const QString started = screen.Start(root.path(), /*windowManager=*/true, /*panel=*/0);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    WritePreferences();
    Start(screen);
    ASSERT_TRUE(WaitForWindow(screen, true, [](const auto&) { return true; })) << NotShown(screen, "no main window");
    Barrier();
    for (int i = 1; i <= 3; ++i) {
        const QString folder = root.path() + QStringLiteral("/Trip %1").arg(i);
        ASSERT_TRUE(testsupport::writeFile(folder + "/cut.jpg", photograph.left(photograph.size() / 2)));
        Ask("RSZI", folder);
    }
    // The three reports (the program's dialogs), once the screen shows them
    // framed where they stay.
    std::vector<XScreen::Window> reports;
    testsupport::waitUntil(
        [&] {
            if (program.state() == QProcess::NotRunning) return true;
            reports = screen.Windows(QStringLiteral("Untitled"), true);
            std::erase_if(reports, [&](const XScreen::Window& w) {
                return !screen.Tool("xprop", {"-id", w.id, "_NET_WM_WINDOW_TYPE"})
                            .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG"));
            });
            std::sort(reports.begin(), reports.end(),
                      [](const auto& a, const auto& b) { return a.client.y() < b.client.y(); });
            return reports.size() == 3 && reports[2].client.topLeft() - reports[1].client.topLeft() ==
                                              reports[1].client.topLeft() - reports[0].client.topLeft();
        },
        testsupport::kPatience, kLookEvery);
    ASSERT_EQ(reports.size(), 3u) << NotShown(screen, "not three reports");
    const QPoint step = reports[1].client.topLeft() - reports[0].client.topLeft();
    EXPECT_GT(step.x(), 0);
    EXPECT_GE(step.y(), reports[0].frame.top()) << "the title bar of each shows";
    EXPECT_EQ(reports[2].client.topLeft() - reports[1].client.topLeft(), step);
    for (const XScreen::Window& report : reports)
        EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(report.Outer()))
            << report.Outer().x() << "," << report.Outer().y() << " " << report.Outer().width() << "x"
            << report.Outer().height();
}

// At the first start on a laptop's screen (no preferences yet), with a window
// manager: the wizard greets the user above the main window and stays above
// it when the main window comes to the front (as after File > Open), yet it
// is not kept above other programs; View > HTML preview opens the preview at
// its first place, whole on the screen with its frame and resize grip.
class FirstStartOnX : public WindowPlaceOnX {
protected:
    void SetUp() override {
        WindowPlaceOnX::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        const QString started = screen.Start(root.path(), /*windowManager=*/true, /*panel=*/0);
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        Start(screen);
        main = WaitForWindow(screen, true, [](const auto&) { return true; });
        ASSERT_TRUE(main) << NotShown(screen, "no main window");
        Barrier();  // its opening steps are done
    }
    // The window titled `title` once it is shown and `placed` holds for it.
    std::optional<XScreen::Window> WaitFor(const QString& title,
                                           const std::function<bool(const XScreen::Window&)>& placed) {
        std::optional<XScreen::Window> found;
        testsupport::waitUntil(
            [&] {
                if (program.state() == QProcess::NotRunning) return true;
                const std::vector<XScreen::Window> windows = screen.Windows(title, true);
                // The smallest of that title.
                found = windows.empty() ? std::nullopt : std::optional(windows.back());
                return found && placed(*found);
            },
            testsupport::kPatience, kLookEvery);
        return found;
    }

    // The windows from the bottom of the stack to its top.
    QStringList Stacking() const {
        const QString list = screen.Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QStringList ids;
        for (const QRegularExpressionMatch& m : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
            ids << m.captured();
        return ids;
    }

    XScreen screen;
    std::optional<XScreen::Window> main;
};

TEST_F(FirstStartOnX, TheWizardStaysAboveTheMainWindowOnly) {
    const auto wizard = WaitFor(QStringLiteral("Quillary Pro Assistant"), [](const auto&) { return true; });
    ASSERT_TRUE(wizard) << NotShown(screen, "no wizard");
    // Transient for the main window (ids as the window manager's list
    // writes them: without leading zeros).
    const auto number = [](const QString& id) { return id.mid(2).toULongLong(nullptr, 16); };
    const QRegularExpressionMatch transient =
        QRegularExpression(R"(WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+))")
            .match(screen.Tool("xprop", {"-id", wizard->id, "WM_TRANSIENT_FOR"}));
    ASSERT_TRUE(transient.hasMatch());
    EXPECT_EQ(number(transient.captured(1)), number(main->id));
    EXPECT_FALSE(screen.Tool("xprop", {"-id", wizard->id, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));
    // The main window comes to the front: the wizard stays above it.
    screen.Tool("xdotool", {"windowactivate", "--sync", main->id});
    Barrier();
    const auto above = [&] {
        QList<unsigned long long> order;
        for (const QString& id : Stacking()) order << number(id);
        return order.indexOf(number(wizard->id)) > order.indexOf(number(main->id)) &&
               order.indexOf(number(main->id)) >= 0;
    };
    EXPECT_TRUE(testsupport::waitUntil(above, testsupport::kPatience, kLookEvery))
        << screen.Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).toStdString();
}

TEST_F(FirstStartOnX, TheHtmlPreviewOpensWholeOnTheScreen) {
    const QRect area(0, 0, 1366, 768);
    screen.Tool("xdotool", {"windowactivate", "--sync", main->id});
    screen.Tool("xdotool", {"key", "ctrl+p"});
    Barrier();
    const auto preview = WaitFor(QStringLiteral("Untitled"),
                                 [&](const auto& w) { return w.id != main->id && area.contains(w.Outer()); });
    ASSERT_TRUE(preview) << NotShown(screen, "no preview");
    ASSERT_NE(preview->id, main->id) << "no preview window";
    const QRect outer = preview->Outer();
    EXPECT_TRUE(area.contains(outer)) << "frame at " << Placed(outer);
    EXPECT_EQ(preview->client.size(), QSize(300, 300));
}

}  // namespace
