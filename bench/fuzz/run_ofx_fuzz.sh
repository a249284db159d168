#!/usr/bin/env bash
# Builds the statement reader's fuzzer in build-fuzz/ with clang and runs it for the given number of
# seconds (default 600). CI runs it for 60 seconds (.ci/run).
#
# The seed corpus is every sample statement the tests use (tests/fixtures/ofx*/ and
# tests/fixtures/import/) plus a generated statement whose lines run over 100,000 characters. The
# inputs the fuzzer finds go to build-fuzz/ofx-corpus/, which is not committed and grows from run
# to run; an input that fails goes to build-fuzz/ofx-crashes/ and the run fails. The log is
# build-fuzz/ofx-fuzz.log. Extra arguments go to libFuzzer.
#
# Without clang and its libFuzzer runtime (Debian: clang and libclang-rt-14-dev) the run is
# skipped with a line that says so, and the script succeeds.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
shift || true

if ! command -v clang++ > /dev/null; then
    echo "ofx fuzz: skipped: clang is not installed"
    exit 0
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
    echo "ofx fuzz: skipped: clang has no libFuzzer runtime (libclang-rt-14-dev)"
    exit 0
fi

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p build-fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQP_FUZZ=ON -DQP_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build build-fuzz --target ofx_fuzz -j "$(nproc)"

mkdir -p build-fuzz/ofx-corpus build-fuzz/ofx-crashes
{
    printf 'OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n\n<OFX><STMTRS><ACCTID>1\n'
    head -c 150000 /dev/zero | tr '\0' 'x'
    printf '\n<STMTTRN><DTPOSTED>20240101<NAME>'
    head -c 120000 /dev/zero | tr '\0' 'N'
    printf '\n<TRNAMT>-1</STMTTRN></STMTRS></OFX>\n'
} > build-fuzz/ofx-corpus/long_lines.ofx

cd build-fuzz
seeds=(../tests/fixtures/ofx-corpus ../tests/fixtures/ofx ../tests/fixtures/import)
# One process: a crash, a sanitizer report, a broken promise (abort) or an input that takes
# longer than -timeout ends it with a non-zero code.
if ! bench/fuzz/ofx_fuzz -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix=ofx-crashes/ "$@" ofx-corpus "${seeds[@]}" > ofx-fuzz.log 2>&1; then
    tail -n 60 ofx-fuzz.log
    echo "ofx fuzz: FAILED: the failing input is in build-fuzz/ofx-crashes/"
    ls -l ofx-crashes/
    exit 1
fi
runs="$(sed -n 's/^stat::number_of_executed_units: *//p' ofx-fuzz.log)"
echo "ofx fuzz: ${runs:-?} inputs in ${seconds} s, no failure; corpus $(ls ofx-corpus | wc -l) files" \
    "(build-fuzz/ofx-corpus/)"
