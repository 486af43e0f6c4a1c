// The Qt 6 Widgets back end: the toolkit's lifetime, the message loop and the peer factories.
//
//  [x] One QApplication, given the program's name and no options; a test's own is reused.
//  [x] No display at start-up: one line on stderr and exit code 1, not Qt's abort. A display
//      lost while running: the same, not a crash in Qt's teardown.
//  [x] Qt's own texts (dialogs, questions, standard buttons) in the user's language.
//  [x] No settings: Qt's file dialogs keep their history, last folder and view nowhere. A
//      desktop's own dialog keeps its own (GTK's: in dconf, and its recently used files); it
//      prints no warnings when there is no session bus to keep them.
//  [x] A failed write is an error, not a signal that ends the program.
//  [x] Forms: top-level QWidget, caption, client size, colour, font (pixel size; Qt scales
//      it to the screen), measured text height, program icon, tab order, show and close.
//  [x] Buttons: QPushButton; mouse, Space and Return click it.
//  [x] Memos: QPlainTextEdit, word wrap, scroll bar policy, lines read back from the widget.
//  [x] Open and save dialogs: QFileDialog, Qt's own or the desktop's (GTK's, the portal's),
//      with the same rules: patterns, the default extension, the replace question, the folder.
//  [x] Error box: QMessageBox, critical icon, one OK button.
//  [x] A close request while a dialog or box is up is ignored (Qt drops it for a window
//      that a modal dialog blocks).
//  [x] The message loop ends when the main form's window is closed, even with another
//      window open.
//  [x] Every call from Qt into the components goes through Application->Dispatch.
//  [x] The program carries its desktop entry's name; screen readers see forms as frames.
//  [ ] Menus, other controls, forms other than the main one running a loop of their own.
#include "ApplicationStart.h"
#include "DesktopDialogSettings.h"
#include "DesktopFileDialog.h"
#include "QtButtonPeer.h"
#include "QtDesktopIntegration.h"
#include "QtFormPeer.h"
#include "QtMemoPeer.h"
#include "ToolkitTranslations.h"
#include "components/FormResource.h"
#include "components/TButton.h"
#include "components/TForm.h"
#include "components/TMemo.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

namespace components::backend {

namespace {

struct Platform {
    // QApplication keeps references to the argument count and vector: they live here. They
    // hold the program's name alone, so that no option on the command line reaches Qt.
    std::string programName;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application; // null when someone else made it
};

Platform& ThePlatform() {
    static Platform platform;
    return platform;
}

// The program keeps no settings, but Qt's file dialog keeps its history, last folder and view
// in the user's configuration folder and reads them back at the next start. Its settings go
// to a folder that can never exist, one inside /dev/null, so nothing is written or read.
void KeepNoSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/settings"));
}

// A write that fails must end in an error box, never kill the program: past the file size
// limit the system raises SIGXFSZ, and on a pipe whose reader has gone SIGPIPE. Ignored, they
// make the write fail with EFBIG or EPIPE instead, which the program reports.
void SurviveFailedWrites() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

qt::QtFormPeer& QtPeerOf(const TForm& form) {
    return dynamic_cast<qt::QtFormPeer&>(form.Peer());
}

} // namespace

void SetProgramName(const char* name) {
    if (name != nullptr) {
        ThePlatform().programName = name;
    }
}

void InitializePlatform() {
    KeepNoSettings();
    SurviveFailedWrites();
    qt::SetDesktopFileName();
    if (QCoreApplication::instance() == nullptr) {
        qt::KeepDesktopDialogSettingsQuiet();
        Platform& platform = ThePlatform();
        if (platform.programName.empty()) {
            platform.programName = ExecutablePath().ToUtf8();
        }
        platform.argv[0] = platform.programName.data();
        platform.application = qt::StartApplication(platform.argc, platform.argv);
    }
    qt::InstallToolkitTranslations();
    qt::KeepFileDialogsWithTheirWindow();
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
    return !error ? UnicodeString(path.string()) : UnicodeString(ThePlatform().programName);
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
