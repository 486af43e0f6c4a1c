// WaylandDisplayLost: whether the Wayland compositor has gone away under the running program.
#pragma once

namespace components::qt {

// Whether a connection of this process to the Wayland compositor that WAYLAND_DISPLAY names
// has been closed by the compositor: Qt's, or the one that GTK opens for itself when Qt's GTK
// theme is in use. Both then end the process with a line of their own.
[[nodiscard]] bool WaylandConnectionLost();

} // namespace components::qt
