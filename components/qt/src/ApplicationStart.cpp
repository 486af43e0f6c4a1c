// ApplicationStart: Qt's messages held back while it starts, until it is known whether a
// window can be opened at all, and the program's own end for a display lost while it runs.
#include "ApplicationStart.h"
#include "DisplayLost.h"
#include "WaylandDisplayLost.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <glib.h>
#include <xcb/xcb.h>

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace components::qt {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Start-up runs once, on the one thread.
std::vector<HeldMessage>& HeldMessages() {
    static std::vector<HeldMessage> messages;
    return messages;
}

QString FirstLine(const QString& text) {
    return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// In the user's words: that no display is named at all, or else Qt's first complaint, such as
// "could not connect to display :5". Qt's fatal message itself only says that no platform
// plugin started and suggests reinstalling the program, which would not help.
QString WhyNoWindow(const QString& fatal) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    }
    for (const HeldMessage& message : HeldMessages()) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg &&
            !FirstLine(message.text).isEmpty()) {
            return FirstLine(message.text);
        }
    }
    return FirstLine(fatal);
}

// Holds Qt's messages back while it starts. Its fatal message, that no platform could be
// started, ends the process with one line where Qt would abort.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name,
                     WhyNoWindow(text).toLocal8Bit().constData());
        std::_Exit(EXIT_FAILURE); // nothing has been made yet that needs tearing down
    }
    HeldMessages().push_back({type, QByteArray(context.category), text});
}

// Passes the held messages on, as if they had never been held.
void ReleaseHeldMessages() {
    for (const HeldMessage& message : HeldMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    HeldMessages().clear();
}

// Where Qt's messages go once the program runs.
QtMessageHandler passOn = nullptr;

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

// Whether the connection to the X display has broken. Qt's X11 platform then reports what
// fails in its wake (the connection itself, shared memory for a window's picture) before it
// ends the process.
bool X11ConnectionBroken() {
    if (qApp == nullptr) {
        return false;
    }
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->connection() != nullptr &&
           xcb_connection_has_error(x11->connection()) != 0;
}

// Qt's accessibility warns, under its class names, when a screen reader asks for a row of a
// file list that has changed meanwhile (a folder being read): it answers with nothing, which
// the screen reader expects of a list that changes. That is no fault of the user's, and none
// for them to read.
bool IsAccessibilityNoise(QtMsgType type, const QString& text) {
    return type == QtWarningMsg && text.startsWith(QStringLiteral("QAccessibleTable::"));
}

// Once the display is gone, the program says so in its own words: that is the one line a user
// reads, not the toolkit's lines about it. Qt's X11 platform then ends the process with exit()
// (EndBeforeTheToolkitIsTornDown), its Wayland platform with _exit(1) right after its message.
void PassOnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (X11ConnectionBroken()) {
        return;
    }
    if (OnWayland() && WaylandConnectionLost()) {
        EndForTheLostDisplay();
    }
    if (IsAccessibilityNoise(type, text)) {
        return;
    }
    if (passOn != nullptr) {
        passOn(type, context, text);
    }
}

// exit() while the application exists destroys the static objects, the QApplication and the
// forms with their windows among them, and tearing those down from there crashes, with the
// display or without. Qt's X11 platform calls it from inside the event loop when the
// connection to the display breaks; a library may call it when it gives up. The process ends
// here, before any of them is destroyed: with the program's own line if the display was lost,
// else with the status given, and nothing said.
void EndBeforeTheToolkitIsTornDown(int status, void* /*unused*/) {
    if (QCoreApplication::instance() == nullptr) {
        return; // the toolkit was shut down in order: a normal end
    }
    if (X11ConnectionBroken()) {
        EndForTheLostDisplay();
    }
    std::fflush(nullptr);
    std::_Exit(status);
}

// GTK, which Qt's GTK theme starts in this process, has a Wayland connection of its own, and
// GDK ends the process with _exit(1) after its message when that breaks. Its messages, and
// GLib's other ones, are otherwise written as GLib would (debug messages, which GDK does not
// end with, and information are many, and mostly not written at all).
GLogWriterOutput WriteGLibMessage(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer data) {
    if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) == 0 && WaylandConnectionLost()) {
        EndForTheLostDisplay();
    }
    return g_log_writer_default(level, fields, count, data);
}

} // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
    g_log_set_writer_func(WriteGLibMessage, nullptr, nullptr); // once per process
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    ReleaseHeldMessages();
    passOn = qInstallMessageHandler(PassOnMessage);
    // Exit handlers run in the reverse order of their registration, interleaved with the
    // destructors of static objects: this one runs before those of every object that existed
    // before the application, the caller's included. (on_exit is atexit with the status.)
    static const bool registered = on_exit(EndBeforeTheToolkitIsTornDown, nullptr) == 0;
    static_cast<void>(registered);
    // Whichever notices the broken connection first, Qt or Xlib beneath it, ends the same way.
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->display() != nullptr) {
        EndForTheLostDisplayWhenXlibNoticesIt();
    }
    return application;
}

} // namespace components::qt
