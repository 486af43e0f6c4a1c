// The Qt 6 Widgets back end: the toolkit's lifetime, the message loop and the peer factories.
//
//  [x] One QApplication, made from the program's command line; a test's own is reused.
//  [x] Forms: top-level QWidget, caption, client size, colour, font (pixel size; Qt scales
//      it to the screen), measured text height, program icon, tab order, show and close.
//  [x] Buttons: QPushButton; mouse, Space and Return click it.
//  [x] Memos: QPlainTextEdit, word wrap, scroll bar policy, lines read back from the widget.
//  [x] Open and save dialogs: QFileDialog (Qt's own, or the desktop's when allowed).
//  [x] Error box: QMessageBox, critical icon, one OK button.
//  [x] The message loop ends when the main form's window is closed, even with another
//      window open.
//  [x] Every call from Qt into the components goes through Application->Dispatch.
//  [x] The program carries its desktop entry's name; screen readers see forms as frames.
//  [ ] Menus, other controls, forms other than the main one running a loop of their own.
#include "QtButtonPeer.h"
#include "QtDesktopIntegration.h"
#include "QtFormPeer.h"
#include "QtMemoPeer.h"
#include "components/FormResource.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"

#include <QApplication>
#include <QEventLoop>

#include <filesystem>
#include <string>
#include <system_error>

namespace components::backend {

namespace {

struct Platform {
    // QApplication keeps references to the argument count and vector: they live here.
    int argc = 0;
    char** argv = nullptr;
    std::string defaultProgramName;
    char* defaultArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application; // null when someone else made it
};

Platform& ThePlatform() {
    static Platform platform;
    return platform;
}

qt::QtFormPeer& QtPeerOf(const TForm& form) {
    return dynamic_cast<qt::QtFormPeer&>(form.Peer());
}

} // namespace

void SetCommandLine(int argc, char** argv) {
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        ThePlatform().argc = argc;
        ThePlatform().argv = argv;
    }
}

void InitializePlatform() {
    qt::SetDesktopFileName();
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    Platform& platform = ThePlatform();
    if (platform.argv == nullptr) {
        platform.defaultProgramName = ExecutablePath().ToUtf8();
        platform.defaultArgv[0] = platform.defaultProgramName.data();
        platform.argc = 1;
        platform.argv = platform.defaultArgv;
    }
    platform.application = std::make_unique<QApplication>(platform.argc, platform.argv);
}

void RunMessageLoop(TForm& mainForm) {
    qt::FormWindow& window = QtPeerOf(mainForm).Window();
    if (!window.isVisible()) {
        return;
    }
    // A loop of our own rather than QApplication::exec, which would end with the last
    // window, not with the main form.
    QEventLoop loop;
    window.SetOnHidden([&loop] { loop.quit(); });
    loop.exec();
    window.SetOnHidden({});
}

void ShutdownPlatform() {
    ThePlatform().application.reset();
}

UnicodeString ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return UnicodeString(path.string());
    }
    const Platform& platform = ThePlatform();
    return platform.argv != nullptr ? UnicodeString(platform.argv[0]) : UnicodeString();
}

std::optional<std::span<const std::byte>> FindFormResource(std::string_view name) {
    return FindRegisteredFormResource(name);
}

std::unique_ptr<FormPeer> CreateFormPeer(TForm& /*form*/) {
    InitializePlatform();
    return std::make_unique<qt::QtFormPeer>();
}

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, FormPeer& parent) {
    return std::make_unique<qt::QtButtonPeer>(button,
                                              dynamic_cast<qt::QtFormPeer&>(parent).Window());
}

std::unique_ptr<MemoPeer> CreateMemoPeer(TMemo& memo, FormPeer& parent) {
    return std::make_unique<qt::QtMemoPeer>(memo, dynamic_cast<qt::QtFormPeer&>(parent).Window());
}

} // namespace components::backend
