// Test entry point shared by every test executable: each run gets its own
// HOME and XDG folders, the offscreen Qt platform and an application object.
#include "support/TestSupport.h"

#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Weak: a test program that defines its own replaces it.
__attribute__((weak)) QSize testsupport::testScreenSize() { return {}; }

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build: the test programs record the top ten frames of every
// allocation's stack through the libraries' code too (it keeps no frame
// pointers, where the quick unwinding stops), so that a leak is told by who
// made it and the suppressions of tests/sanitizers drop only the libraries'
// own. Ten frames reach the library under the allocator and keep the tests'
// timing; the programs a test starts keep the quick unwinding, which their
// start-up needs to stay within the tests' waits. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
#endif

namespace {
std::string makeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillary-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// Each test executable gets a session bus of its own, so tests that own bus
// names (notification service, the program's name) never meet another
// executable's. The daemon dies with the test process, even when that one
// crashes, and holds none of its output streams. Returns the daemon's pid, or
// 0 when none could be started.
pid_t startPrivateSessionBus() {
    int out[2];
    if (pipe(out) != 0) return 0;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return 0;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        close(devnull);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string address;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address.push_back(c);
    close(out[0]);
    if (address.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return pid;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string root = makeTempRoot();
    const std::pair<const char*, const char*> dirs[] = {
        {"HOME", "home"}, {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"}, {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [var, sub] : dirs) {
        const auto path = std::filesystem::path(root) / sub;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        setenv(var, path.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A screen of the test program's own size, when it asks for one.
    const QSize screen = testsupport::testScreenSize();
    if (!screen.isEmpty() && std::string(getenv("QT_QPA_PLATFORM")) == "offscreen") {
        const std::string config = (std::filesystem::path(root) / "screen.json").string();
        if (std::FILE* file = std::fopen(config.c_str(), "w")) {
            std::fprintf(file,
                         "{\"screens\": [{\"name\": \"OffscreenScreen\", \"x\": 0, \"y\": 0, \"width\": %d, "
                         "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                         screen.width(), screen.height());
            std::fclose(file);
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        }
    }
    const pid_t busPid = startPrivateSessionBus();
    setenv("USER", getenv("USER") ? getenv("USER") : "tester", 1);
    // The tests that cut a job short by kill -9 run it in a fork of the test
    // program. With GLib's event loops, another thread (the bus connection's)
    // may hold the lock of GLib's own allocator at that instant, and the
    // fork's first new thread then waits for it for ever; Qt's own event
    // loop, which takes nothing of GLib, forks whole. The program itself,
    // started by a test, keeps GLib's loop as users run it
    // (testsupport::ProgramEnvironment).
    testsupport::KeepGLibForPrograms(getenv("QT_NO_GLIB") == nullptr);
    setenv("QT_NO_GLIB", "1", 0);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillary");
    QApplication::setOrganizationName("Tervane");
    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (busPid > 0) {
        kill(busPid, SIGTERM);
        waitpid(busPid, nullptr, 0);
    }
    std::error_code ec;
    if (!getenv("QUILLARY_KEEP_TEST_FILES")) std::filesystem::remove_all(root, ec);
    return rc;
}
