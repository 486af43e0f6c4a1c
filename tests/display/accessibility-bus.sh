# Sourced by scripts that read the program's windows as a screen reader does, inside a session
# bus of their own (dbus-run-session):
#   with_accessibility_bus COMMAND...   runs COMMAND with the accessibility bus running, then
#                                       stops the bus by its process id; COMMAND's exit status
# The bus is running once the launcher owns its name: a client that asked for it before would
# have the session bus start a launcher of its own.
with_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    local launcher=$! status=0
    gdbus wait --session --timeout 30 org.a11y.Bus && "$@" || status=$?
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    return "$status"
}
export -f with_accessibility_bus
