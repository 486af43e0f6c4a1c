# Sourced by the tests written as shell scripts: what each would otherwise spell out again.
#   require_tools TOOL...        ends the test as skipped (exit 77, which CTest is told) unless
#                                every tool is installed
#   wait_for WHAT COMMAND...     runs COMMAND until it succeeds, for at most 30 seconds; then
#                                calls the script's own fail() with "timed out waiting for WHAT"

require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
            exit 77
        fi
    done
}

wait_for() {
    local what=$1 deadline=$((SECONDS + 30))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}
