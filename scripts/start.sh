#!/usr/bin/env bash
# Installs what is missing, builds Quillpurse and starts it, as the user who
# runs this script. Run through sudo, only the package step runs as root: the
# build and the program run as the user who called sudo ($SUDO_USER), so the
# build folder and the settings stay theirs. Run as another user, the package
# step asks sudo for apt-get when something is missing (see scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QP_BUILD_DIR:-build}"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "start.sh: Quillpurse needs a graphical session, but neither DISPLAY nor" \
        "WAYLAND_DISPLAY is set." >&2
    echo "start.sh: run this from a terminal inside your desktop session" \
        "(or set QT_QPA_PLATFORM to choose a Qt platform yourself)." >&2
    exit 1
fi

# build/ is shared with scripts/test.sh. A new build folder is configured
# without the tests, so that the first start compiles only what the program
# needs; a folder that exists keeps its configuration as it is (with the tests
# once scripts/test.sh has run there). Passing no arguments then makes
# scripts/setup.sh skip the configure step, so alternating starts and test runs
# never reconfigures back and forth, and never drops the built tests.
cmake_args=()
[[ -f "$build_dir/CMakeCache.txt" ]] || cmake_args=(-DQP_BUILD_TESTS=OFF)

if ((EUID == 0)) && [[ -n "${SUDO_USER:-}" && "$SUDO_USER" != root ]]; then
    bash scripts/setup.sh --packages-only "${cmake_args[@]}"
    user_home="$(getent passwd "$SUDO_USER" | cut -d: -f6)"
    runtime_dir="/run/user/$(id -u "$SUDO_USER")"
    user_env=(HOME="$user_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER")
    [[ -d "$runtime_dir" ]] && user_env+=(XDG_RUNTIME_DIR="$runtime_dir")
    echo "Building and starting Quillpurse as $SUDO_USER."
    exec runuser -u "$SUDO_USER" -- \
        env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND "${user_env[@]}" \
        bash scripts/start.sh
fi

if [[ -e "$build_dir" && ! -w "$build_dir" ]]; then
    echo "start.sh: the build folder $build_dir is not writable by $(id -un) (built as root" \
        "before?). Give it back with: sudo chown -R $(id -un): $build_dir" >&2
    exit 1
fi

if [[ ! -x "$build_dir/app/quillpurse" ]]; then
    echo "First start: compiling Quillpurse takes several minutes; later starts only" \
        "rebuild what changed."
fi
bash scripts/setup.sh "${cmake_args[@]}"
exec "$build_dir/app/quillpurse"
