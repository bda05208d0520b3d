// Test entry point shared by every test executable: each run gets its own
// HOME and XDG folders, the offscreen Qt platform and an application object.
#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string makeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillary-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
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
    setenv("USER", getenv("USER") ? getenv("USER") : "tester", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillary");
    QApplication::setOrganizationName("Tervane");
    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!getenv("QUILLARY_KEEP_TEST_FILES")) std::filesystem::remove_all(root, ec);
    return rc;
}
