#!/usr/bin/env bash
# Builds the statement reader's fuzzer in build-fuzz/ with clang and runs it for the given number of
# seconds (default 600). It starts from the seed corpus in tests/fixtures/ofx-corpus/ plus a
# generated statement whose lines run over 100,000 characters; new inputs go to
# build-fuzz/ofx-corpus/, inputs that fail to build-fuzz/ofx-crashes/, the log to
# build-fuzz/fuzz-0.log. Extra arguments go to libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQP_FUZZ=ON -DQP_BUILD_TESTS=OFF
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
bench/fuzz/ofx_fuzz -max_total_time="$seconds" -jobs=1 -artifact_prefix=ofx-crashes/ "$@" \
    ofx-corpus ../tests/fixtures/ofx-corpus
tail -n 3 fuzz-0.log
