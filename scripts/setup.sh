#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are
# missing (and those of scripts/debian-packages-bench.txt when the benchmarks or
# the fuzz target are turned on), then builds Quillpurse in build/ (or
# $QP_BUILD_DIR). Extra arguments are passed to CMake's configure step.
#
# Usage: bash scripts/setup.sh [--packages-only] [CMake arguments...]
#
# Only the package step needs root rights: run as another user, it asks sudo for
# apt-get alone (and only when something is missing). --packages-only stops after
# it; scripts/start.sh uses that to install as root and build as the user.
#
# CMake is configured only when the build folder has no CMakeCache.txt yet, or
# when arguments are given that differ from those of the last configure (kept in
# the build folder's .quillpurse-configure-args). Otherwise `cmake --build` alone
# runs, which still reconfigures by itself when a CMakeLists.txt changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages_only=0
if [[ "${1:-}" == --packages-only ]]; then
    packages_only=1
    shift
fi

build_dir="${QP_BUILD_DIR:-build}"
cache="$build_dir/CMakeCache.txt"

# is_on NAME ARGS...: whether the CMake arguments (-DNAME=V, -DNAME:TYPE=V or
# -D NAME=V; the last one counts) turn the option on. For an option they leave
# out, the build folder's cache decides, as it does for CMake.
is_on() {
    local name="$1" value="" definition="" take_next=0 arg
    shift
    for arg in "$@"; do
        if ((take_next)); then
            definition="$arg"
            take_next=0
        elif [[ "$arg" == -D ]]; then
            take_next=1
            continue
        elif [[ "$arg" == -D* ]]; then
            definition="${arg#-D}"
        else
            continue
        fi
        if [[ "$definition" == "$name"=* || "$definition" == "$name":*=* ]]; then
            value="${definition#*=}"
        fi
    done
    if [[ -z "$value" && -f "$cache" ]]; then
        value="$(sed -n "s/^$name:[A-Z]*=//p" "$cache" | head -n 1)"
    fi
    case "${value^^}" in
    1 | ON | YES | TRUE | Y) return 0 ;;
    *) return 1 ;;
    esac
}

lists=(scripts/debian-packages.txt)
if is_on QP_BUILD_BENCH "$@" || is_on QP_FUZZ "$@"; then
    lists+=(scripts/debian-packages-bench.txt)
fi

missing=()
for list in "${lists[@]}"; do
    while read -r package || [[ -n "$package" ]]; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done < "$list"
done

if ((${#missing[@]})); then
    as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo > /dev/null; then
            echo "setup.sh: these Debian packages are missing: ${missing[*]}" >&2
            echo "setup.sh: installing them needs root rights and sudo is not installed;" \
                "run this script once as root, or install them yourself." >&2
            exit 1
        fi
        echo "Installing packages needs root rights: asking sudo for apt-get."
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

((packages_only)) && exit 0

# One argument a line, quoted as the shell would need it, so that arguments
# containing spaces or newlines compare exactly.
wanted="$(for arg in "$@"; do printf '%q\n' "$arg"; done)"
stamp="$build_dir/.quillpurse-configure-args"
if [[ ! -f "$cache" ]] || { (($#)) && [[ "$wanted" != "$(cat "$stamp" 2> /dev/null)" ]]; }; then
    rm -f "$stamp"
    cmake -S . -B "$build_dir" "$@"
    printf '%s\n' "$wanted" > "$stamp"
else
    echo "Build folder $build_dir is configured already: building."
fi
cmake --build "$build_dir" -j "$(nproc)"
