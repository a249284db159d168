#!/usr/bin/env bash
# Builds the Debian package of Quillpurse: sets up and builds as
# scripts/setup.sh does (in build/, or $QP_BUILD_DIR; extra arguments go to
# CMake's configure step), then runs `cpack -G DEB` there. The package is
# written to the build folder's package/ folder as
# quillpurse_<version>_<architecture>.deb; its dependencies are computed from
# the program with dpkg-shlibdeps. Install it with
#   sudo apt install ./build/package/quillpurse_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QP_BUILD_DIR:-build}"
bash scripts/setup.sh "$@"
rm -f "$build_dir"/package/quillpurse_*.deb
(cd "$build_dir" && cpack -G DEB -B "$PWD/package")
ls "$build_dir"/package/quillpurse_*.deb
