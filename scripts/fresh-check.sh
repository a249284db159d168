#!/usr/bin/env bash
# Checks that the README's commands work on a fresh Debian 12 machine. Builds a
# minimal Debian 12 root in a temporary folder (mmdebstrap --variant=apt, or
# debootstrap --variant=minbase), clones this repository's committed HEAD into
# its /root/quillpurse (uncommitted changes are not part of the check, as in CI)
# and runs there, with chroot:
#
#   tests  `bash scripts/test.sh`: installs the packages, builds, runs the suite.
#   start  `bash scripts/start.sh` on a virtual X display (xvfb-run), until the
#          first-run window "Welcome to Quillpurse!" shows; presses Enter on it
#          (which creates the default budget file), waits for the main window
#          "Quillpurse - My Finances", then closes it through File > Exit (or
#          ends the program when that does not close it).
#   package `bash scripts/package.sh` (the Debian package, from the same build
#          folder); then in a second, new Debian 12 root `apt-get install
#          --no-install-recommends ./quillpurse_*.deb`, a check that the
#          installed program and the window system plugin find every library,
#          and the installed `quillpurse` started on a virtual display as the
#          start check starts it.
#
# All checks run by default, tests first; the start and package checks then
# reuse the build folder, as a user who follows the README would. Each check's result
# (PASS/FAIL) and time are printed at the end; the exit status is non-zero when
# one failed.
#
# Needs root (bootstrap, chroot, mounts) and network access to the Debian
# mirrors; takes about 8 minutes on 2 cores. Run it whenever
# scripts/debian-packages*.txt, a find_package or the set-up scripts change.
#
# Usage: sudo bash scripts/fresh-check.sh [--keep] [--no-tests] [--no-start] [--no-package]
#   --keep        leave the Debian roots in place (their paths are printed); KEEP=1 too
#   --no-tests    leave out the tests check (the next check then compiles from scratch)
#   --no-start    leave out the start check
#   --no-package  leave out the package check
# Environment: QP_FRESH_PARENT (folder for the temporary root, default /var/tmp),
# QP_MIRROR (default http://deb.debian.org/debian), QP_SECURITY_MIRROR (default
# http://deb.debian.org/debian-security), QP_START_TIMEOUT (seconds to wait for
# the windows, default 3600).
set -euo pipefail

# The whole script is one block, read before it runs: a checkout or an edit of
# this file during the long run cannot change what runs.
{
keep="${KEEP:-0}"
run_tests=1
run_start=1
run_package=1
for arg in "$@"; do
    case "$arg" in
    --keep) keep=1 ;;
    --no-tests) run_tests=0 ;;
    --no-start) run_start=0 ;;
    --no-package) run_package=0 ;;
    -h | --help)
        sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "fresh-check.sh: unknown option: $arg (see --help)" >&2
        exit 2
        ;;
    esac
done
if ((!run_tests && !run_start && !run_package)); then
    echo "fresh-check.sh: --no-tests, --no-start and --no-package leave nothing to check" >&2
    exit 2
fi
if ((EUID != 0)); then
    echo "fresh-check.sh: needs root (debootstrap, chroot, mounts): sudo bash $0 $*" >&2
    exit 1
fi

repo="$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)"
mirror="${QP_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${QP_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
start_timeout="${QP_START_TIMEOUT:-3600}"

log() { printf '\n=== %s  %s\n' "$(date +%H:%M:%S)" "$*"; }
duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

script_start=$SECONDS
results=()
failed=0
record() { # NAME PASS|FAIL SECONDS [NOTE]
    results+=("$(printf '%-10s %s  %8s  %s' "$1" "$2" "$(duration "$3")" "${4:-}")")
    [[ "$2" == PASS ]] || failed=1
}
summary() {
    echo
    echo "=== fresh Debian 12 check of $commit_line"
    local line
    for line in "${results[@]}"; do echo "  $line"; done
    echo "  total      $(duration $((SECONDS - script_start)))"
}

# --- the temporary root and its clean-up ----------------------------------------

workdir="$(mktemp -d "${QP_FRESH_PARENT:-/var/tmp}/quillpurse-fresh.XXXXXX")"
# apt's download user (_apt) must reach the root's package folders.
chmod 755 "$workdir"
root="$workdir/root"
# The second root, where the package is installed: nothing of the build is in it.
clean_root="$workdir/clean"
# The root in_root runs its command in.
active_root="$root"
mounts=()
commit_line="(nothing cloned yet)"

mount_in() { # TARGET MOUNT-ARGUMENTS...
    local target="$1"
    shift
    mount "$@" "$target"
    mounts+=("$target")
    # Mounts made later inside stay inside: nothing propagates back to the host.
    mount --make-rslave "$target"
}

# shellcheck disable=SC2317 # called from the exit trap
processes_in_root() {
    local proc proc_root
    for proc in /proc/[0-9]*; do
        proc_root="$(readlink "$proc/root" 2> /dev/null)"
        [[ "$proc_root" == "$root" || "$proc_root" == "$clean_root" ]] && echo "${proc#/proc/}"
    done
    return 0
}

# shellcheck disable=SC2317 # called from the exit trap
still_mounted() {
    awk -v prefix="$workdir/" '$5 == substr(prefix, 1, length(prefix) - 1) || index($5, prefix) == 1' \
        /proc/self/mountinfo | grep -q .
}

# shellcheck disable=SC2317 # called from the exit trap
cleanup() {
    local status=$? pids i
    set +e
    trap - EXIT INT TERM
    # Whatever the checks started inside the root (the program, Xvfb) ends first,
    # or its mounts stay busy.
    pids="$(processes_in_root)"
    if [[ -n "$pids" ]]; then
        # shellcheck disable=SC2086 # one process id a word
        kill -TERM $pids 2> /dev/null
        sleep 2
        pids="$(processes_in_root)"
        # shellcheck disable=SC2086
        [[ -n "$pids" ]] && kill -KILL $pids 2> /dev/null && sleep 1
    fi
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}"
    done
    if ((keep)); then
        echo "Kept the Debian roots under $workdir (chroot $root /bin/bash; remove with rm -rf $workdir)"
    elif still_mounted; then
        echo "fresh-check.sh: something is still mounted under $workdir; not removing it" >&2
        status=1
    else
        rm -rf --one-file-system "$workdir"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command inside the root with a clean environment (and the host's proxy
# settings, if any).
base_env=(HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM="${TERM:-dumb}"
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
    [[ -n "${!name:-}" ]] && base_env+=("$name=${!name}")
done
in_root() { chroot "$active_root" /usr/bin/env -i "${base_env[@]}" "$@"; }

# --- the Debian root -------------------------------------------------------------

# make_root DIR: a minimal Debian 12 root in DIR with the sources of an
# installation and /proc, /sys and /dev mounted.
make_root() {
    local target="$1"
    [[ -n "$target" ]] || return 1
    if ! command -v mmdebstrap > /dev/null && ! command -v debootstrap > /dev/null; then
        echo "Neither mmdebstrap nor debootstrap is installed: installing one with apt-get."
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap ||
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
    fi
    if command -v mmdebstrap > /dev/null; then
        mmdebstrap --variant=apt bookworm "$target" "$mirror" || return 1
    else
        debootstrap --variant=minbase bookworm "$target" "$mirror" || return 1
    fi
    # The sources of a Debian 12 installation: updates and security fixes too.
    printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s bookworm-security main\n' \
        "$mirror" "$mirror" "$security_mirror" > "$target/etc/apt/sources.list"
    rm -f "$target/etc/apt/sources.list.d/"*.list "$target/etc/apt/sources.list.d/"*.sources
    cp -L /etc/resolv.conf "$target/etc/resolv.conf"
    # Packages do not start their services inside the root.
    printf '#!/bin/sh\nexit 101\n' > "$target/usr/sbin/policy-rc.d"
    chmod 755 "$target/usr/sbin/policy-rc.d"

    mount_in "$target/proc" -t proc proc
    mount_in "$target/sys" -t sysfs sysfs
    mount_in "$target/dev" --bind /dev
    mount_in "$target/dev/pts" --bind /dev/pts
    if mountpoint -q /dev/shm; then
        mount_in "$target/dev/shm" --bind /dev/shm
    fi
}

log "Creating a minimal Debian 12 root in $root"
phase_start=$SECONDS
if ! make_root "$root"; then
    record bootstrap FAIL $((SECONDS - phase_start)) "could not create the Debian root"
    summary
    exit 1
fi

log "Cloning the committed HEAD of $repo"
if [[ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]]; then
    echo "Note: $repo has uncommitted changes; they are not part of this check."
fi
git -c safe.directory="$repo" -c safe.directory="$repo/.git" \
    clone --quiet --no-hardlinks "$repo" "$root/root/quillpurse"
commit_line="$(git -C "$root/root/quillpurse" log -1 --format='%h %s')"
echo "Checking $commit_line"
record bootstrap PASS $((SECONDS - phase_start)) "Debian root and clone"

# --- check 1: the test suite -----------------------------------------------------

if ((run_tests)); then
    log "tests: bash scripts/test.sh"
    phase_start=$SECONDS
    if in_root bash -c 'cd /root/quillpurse && bash scripts/test.sh'; then
        record tests PASS $((SECONDS - phase_start))
    else
        record tests FAIL $((SECONDS - phase_start)) "bash scripts/test.sh failed (output above)"
    fi
fi

# --- check 2: the program starts up to its main window ---------------------------

# The X display the program runs on, and the tools that look at it, exist inside
# the root only.
display_file=/tmp/quillpurse-fresh-display
auth_file=/tmp/quillpurse-fresh-xauth
display=""
x() { in_root DISPLAY="$display" XAUTHORITY="$auth_file" "$@"; }
# Prints the id of the first visible window whose name matches the expression.
find_window() { x xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1; }
list_windows() {
    local id
    [[ -n "$display" ]] || return 0
    echo "start: visible windows on $display:"
    for id in $(x xdotool search --onlyvisible --name '.' 2> /dev/null); do
        echo "  $id \"$(x xdotool getwindowname "$id" 2> /dev/null)\""
    done
}

# start_check [FOLDER COMMAND]: runs COMMAND (default: bash scripts/start.sh)
# in FOLDER (default: the clone) of the active root on a virtual display until
# the main window shows, then closes it.
start_check() {
    local folder="${1:-/root/quillpurse}" command="${2:-bash scripts/start.sh}"
    local starter app_pid id name welcome="" closed status
    display=""
    log "start: installing xvfb, xauth and xdotool inside the root"
    in_root apt-get update -qq || return 1
    in_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends xvfb xauth xdotool || return 1

    log "start: xvfb-run -a $command"
    rm -f "$active_root$display_file" "$active_root$auth_file"
    in_root bash -c "cd $folder && exec xvfb-run -a -s '-screen 0 1280x1024x24' \
        -f $auth_file bash -c 'echo \"\$DISPLAY\" > $display_file; exec $command'" \
        > >(sed -u "s|^|[$command] |") 2>&1 &
    starter=$!

    local deadline=$((SECONDS + start_timeout))
    while :; do
        if ! kill -0 "$starter" 2> /dev/null; then
            wait "$starter" && status=0 || status=$?
            echo "start: $command ended (status $status) before the main window showed"
            return 1
        fi
        if ((SECONDS > deadline)); then
            echo "start: no main window in time"
            list_windows
            return 1
        fi
        if [[ -z "$display" && -s "$active_root$display_file" ]]; then
            display="$(cat "$active_root$display_file")"
            echo "start: virtual display $display"
        fi
        if [[ -n "$display" ]]; then
            # "Quillpurse - My Finances" (Qt adds " — Quillpurse" to every title).
            id="$(find_window '^Quillpurse( |$)')"
            if [[ -n "$id" ]]; then
                break
            fi
            id="$(find_window '^Welcome to Quillpurse!')"
            if [[ -n "$id" && -z "$welcome" ]]; then
                welcome="$(date +%H:%M:%S)"
                echo "start: the first-run window \"Welcome to Quillpurse!\" shows; pressing Enter"
                x xdotool windowfocus --sync "$id" || true
                sleep 1
                x xdotool key --clearmodifiers Return || true
                # Past the first-run window the main window comes within seconds.
                deadline=$((SECONDS + 120 < deadline ? SECONDS + 120 : deadline))
            fi
        fi
        sleep 2
    done

    name="$(x xdotool getwindowname "$id")"
    app_pid="$(x xdotool getwindowpid "$id" 2> /dev/null || true)"
    echo "start: the main window \"$name\" shows${welcome:+ (after the first-run window)}"
    if [[ -z "$welcome" ]]; then
        echo "start: note: the first-run window was not seen"
    fi

    # No window manager runs on the virtual display, so the window is closed
    # the way a user would without one: File menu (top left), then E&xit.
    closed="through File > Exit"
    x xdotool windowfocus --sync "$id" || true
    x xdotool mousemove --window "$id" 20 12 click 1 || true
    sleep 1
    x xdotool key x || true
    for _ in $(seq 20); do
        kill -0 "$starter" 2> /dev/null || break
        sleep 1
    done
    if kill -0 "$starter" 2> /dev/null; then
        closed="by SIGTERM (File > Exit did not close it)"
        [[ -n "$app_pid" ]] && kill -TERM "$app_pid" 2> /dev/null
        for _ in $(seq 10); do
            kill -0 "$starter" 2> /dev/null || break
            sleep 1
        done
    fi
    if kill -0 "$starter" 2> /dev/null; then
        echo "start: the program did not end; the clean-up stops it"
        start_note="main window \"$name\"; the program did not end when closed"
        return 0
    fi
    wait "$starter" && status=0 || status=$?
    echo "start: the program was closed $closed; status $status"
    start_note="main window \"$name\", closed $closed, status $status"
    return 0
}

if ((run_start)); then
    phase_start=$SECONDS
    start_note=""
    if start_check; then
        record start PASS $((SECONDS - phase_start)) "$start_note"
    else
        record start FAIL $((SECONDS - phase_start)) "no main window (output above)"
    fi
fi

# --- check 3: the Debian package on a clean Debian 12 ----------------------------

# Builds the package in the first root, installs it in a second one that has
# nothing but the package's dependencies, and starts the installed program.
package_check() {
    local deb missing file debs
    log "package: bash scripts/package.sh"
    active_root="$root"
    in_root bash -c 'cd /root/quillpurse && bash scripts/package.sh' || return 1
    debs=("$root"/root/quillpurse/build/package/quillpurse_*.deb)
    [[ -f "${debs[0]}" ]] || return 1
    deb="$(basename "${debs[0]}")"
    echo "package: built $deb"
    package_note="$deb"

    log "package: a second, new Debian 12 root in $clean_root"
    make_root "$clean_root" || return 1
    cp "$root/root/quillpurse/build/package/$deb" "$clean_root/root/$deb"
    active_root="$clean_root"
    in_root apt-get update -qq || return 1
    log "package: apt-get install --no-install-recommends ./$deb"
    in_root bash -c "cd /root && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends ./$deb" || return 1
    # Before anything else is installed there: every library the program and
    # its window system plugin load must have come with the package's dependencies.
    missing="$(in_root bash -c 'ldd /usr/bin/quillpurse \
        /usr/lib/*/qt6/plugins/platforms/libqxcb.so 2>&1 | grep "not found"' || true)"
    if [[ -n "$missing" ]]; then
        echo "package: libraries missing after installing the package:"
        echo "$missing"
        return 1
    fi
    for file in /usr/share/applications/example.quillpurse.Quillpurse.desktop \
        /usr/share/metainfo/example.quillpurse.Quillpurse.metainfo.xml \
        /usr/share/mime/packages/example.quillpurse.Quillpurse.xml \
        /usr/share/icons/hicolor/scalable/apps/example.quillpurse.Quillpurse.svg; do
        [[ -f "$clean_root$file" ]] || {
            echo "package: $file is not installed"
            return 1
        }
    done
    start_check /root quillpurse
}

if ((run_package)); then
    phase_start=$SECONDS
    start_note=""
    package_note=""
    if package_check; then
        record package PASS $((SECONDS - phase_start)) "$package_note; $start_note"
    else
        record package FAIL $((SECONDS - phase_start)) "${package_note:-no package} (output above)"
    fi
    active_root="$root"
fi

summary
exit "$failed"
}
