# Sourced by the tests written as shell scripts: what each would otherwise spell out again.
#   require_tools COMMAND...     fails the test unless every command is installed, naming the
#                                package of each one that is not (scripts/install-deps.sh
#                                knows them)
#   require_packages PACKAGE...  fails the test unless every Debian package is installed
#   wait_for WHAT COMMAND...     runs COMMAND until it succeeds, for at most 30 seconds; then
#                                calls the script's own fail() with "timed out waiting for WHAT"

require_tools() {
    local tool missing=0
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "error: $tool is not installed:" \
                "$("$(dirname "${BASH_SOURCE[0]}")/../scripts/install-deps.sh" --package-of "$tool")" >&2
            missing=1
        fi
    done
    [ "$missing" -eq 0 ] || exit 1
}

require_packages() {
    local package missing=()
    for package in "$@"; do
        dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "error: not installed: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
        exit 1
    fi
}

wait_for() {
    local what=$1 deadline=$((SECONDS + 30))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}
