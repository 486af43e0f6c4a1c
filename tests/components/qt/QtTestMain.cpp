// The Qt tests' main: one QApplication for the run, on the offscreen platform unless the
// environment names another, with Qt's own look and dialogs, a private home, config and runtime
// folder, and the locale that TESTS_LOCALE names (C.UTF-8 when it is empty).
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Fresh folders for the run, so that nothing a test does reaches the user's own.
class PrivateFolders {
public:
    PrivateFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qt-tests-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "mkdtemp", pattern, std::error_code(errno, std::generic_category()));
        }
        root_ = pattern;
        const auto home = root_ / "home";
        const auto config = root_ / "config";
        const auto runtime = root_ / "runtime";
        std::filesystem::create_directory(home);
        std::filesystem::create_directory(config);
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            unsetenv(name); // so that they default to folders inside the home
        }
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;
    PrivateFolders(PrivateFolders&&) = delete;
    PrivateFolders& operator=(PrivateFolders&&) = delete;
    ~PrivateFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

} // namespace

int main(int argc, char** argv) {
    try {
        ::testing::InitGoogleTest(&argc, argv);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        }
        const PrivateFolders folders;
        // Qt's own texts in English, whatever the developer's language, unless the test names
        // the locale it runs in.
        const QByteArray locale = qgetenv("TESTS_LOCALE");
        qputenv("LC_ALL", locale.isEmpty() ? QByteArrayLiteral("C.UTF-8") : locale);
        qunsetenv("LANGUAGE");
        // Qt's own look and file dialogs, whatever desktop the developer runs the tests on: a
        // desktop's own file dialog could not be driven from here.
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
              "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "QT_QPA_PLATFORMTHEME"}) {
            qunsetenv(name);
        }
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        const QApplication application(argc, argv);
        return RUN_ALL_TESTS();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
