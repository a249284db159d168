#!/usr/bin/env bash
# Checks that every C++ source file follows .clang-format; prints the files
# that do not and exits non-zero. Fix them with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}" 2>/dev/null; then
    echo "These files differ from .clang-format:" >&2
    for file in "${files[@]}"; do
        clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "  $file" >&2
    done
    exit 1
fi
echo "Formatting: all ${#files[@]} files follow .clang-format."
