// WaylandDisplayLost: the toolkits keep their Wayland connections to themselves, but each is a
// socket of this process connected to the compositor's socket; once the compositor has closed
// its end, the socket reports a hang-up.
#include "WaylandDisplayLost.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace components::qt {

namespace {

// The compositor's socket as libwayland-client finds it.
std::string CompositorSocket() {
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (!QDir::isAbsolutePath(name)) {
        name = qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    }
    return QFile::encodeName(name).toStdString();
}

bool ConnectedTo(int descriptor, const std::string& path) {
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) {
        return false;
    }
    const std::size_t pathLength = length - offsetof(sockaddr_un, sun_path);
    return std::string(address.sun_path, strnlen(address.sun_path, pathLength)) == path;
}

bool HungUp(int descriptor) {
    pollfd polled{descriptor, POLLRDHUP, 0};
    return poll(&polled, 1, 0) == 1 && (polled.revents & (POLLHUP | POLLRDHUP)) != 0;
}

} // namespace

bool WaylandConnectionLost() {
    const std::string compositor = CompositorSocket();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        int descriptor = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec == std::errc() &&
            ConnectedTo(descriptor, compositor) && HungUp(descriptor)) {
            return true;
        }
    }
    return false;
}

} // namespace components::qt
