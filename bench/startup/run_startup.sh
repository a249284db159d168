#!/bin/bash
# Cold start of the program to its painted, idle main window, on generated
# budget files, beside HomeBank on the same data when it is installed:
#
#   bash bench/startup/run_startup.sh <release-build-folder> [transactions ...]
#
# (default sizes: 20000 200000 2000000). Needs Xvfb, xdotool and python3; the
# build folder needs app/quillpurse and bench/month/qp_generate_budget (-DQP_BUILD_BENCH=ON).
# Each program starts 5 times on a virtual display with a fresh settings
# folder; a start counts from the launch to the moment its process last used
# the processor before staying idle for IDLE_MS with its window shown. Peak
# memory is the process's high-water mark of resident memory (VmHWM). Prints
# the median of each, in a table.
set -euo pipefail

build=$(realpath "${1:?usage: run_startup.sh <release-build-folder> [transactions ...]}")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20000 200000 2000000)
runs=${RUNS:-5}
idle_ms=${IDLE_MS:-400}
here=$(dirname "$(realpath "$0")")
work=${WORK:-/tmp/qp-startup}
mkdir -p "$work"

display=:97
Xvfb $display -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }

# Starts "$@" and prints "<ms to idle> <peak KiB>".
measure() {
    local start pid window_seen=0 last_ticks=-1 last_change ticks
    start=$(now_ms)
    "$@" >/dev/null 2>&1 &
    pid=$!
    last_change=$start
    while :; do
        ticks=$(cpu_ticks $pid)
        [ "$ticks" = -1 ] && { echo "the program ended before its window showed" >&2; return 1; }
        if [ "$ticks" != "$last_ticks" ]; then
            last_ticks=$ticks
            last_change=$(now_ms)
        fi
        if [ $window_seen = 0 ] && xdotool search --onlyvisible --pid $pid >/dev/null 2>&1; then
            window_seen=1
        fi
        if [ $window_seen = 1 ] && [ $(( $(now_ms) - last_change )) -ge "$idle_ms" ]; then
            break
        fi
        sleep 0.005
    done
    local peak
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill $pid
    wait $pid 2>/dev/null || true
    echo "$(( last_change - start )) $peak"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

printf '%-12s %-10s %10s %10s %10s %10s\n' transactions program "start ms" "peak MiB" "ratio" "runs"
for size in "${sizes[@]}"; do
    file="$work/budget-$size.qpdt"
    [ -f "$file" ] || "$build/bench/month/qp_generate_budget" "$file" --transactions "$size" --month 2026-11 >/dev/null
    results=()
    config="$work/config"
    for run in $(seq "$runs"); do
        rm -rf "$config"
        mkdir -p "$config/quillpurse"
        printf '[BudgetFile\\0]\nFileName=%s\nAlias=Benchmark\n\n[DBFiles]\nCount=1\n\n[DM]\nDB=%s\n' \
            "$file" "$file" >"$config/quillpurse/quillpurse.ini"
        sync
        results+=("$(XDG_CONFIG_HOME=$config measure "$build/app/quillpurse")")
    done
    qp_ms=$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)
    qp_kib=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
    printf '%-12s %-10s %10s %10.1f %10s %10s\n' "$size" quillpurse "$qp_ms" "$(awk "BEGIN {print $qp_kib / 1024}")" "" \
        "$(printf '%s ' "${results[@]}" | awk '{for (i = 1; i <= NF; i += 2) printf "%s ", $i}')"
    if command -v homebank >/dev/null; then
        xhb="$work/budget-$size.xhb"
        [ -f "$xhb" ] || python3 "$here/budget_to_xhb.py" "$file" "$xhb"
        results=()
        for run in $(seq "$runs"); do
            rm -rf "$config"
            mkdir -p "$config"
            results+=("$(XDG_CONFIG_HOME=$config HOME=$config measure homebank "$xhb")")
        done
        hb_ms=$(printf '%s\n' "${results[@]}" | awk '{print $1}' | median)
        hb_kib=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
        printf '%-12s %-10s %10s %10.1f %10.2f %10s\n' "$size" homebank "$hb_ms" "$(awk "BEGIN {print $hb_kib / 1024}")" \
            "$(awk "BEGIN {print $qp_ms / $hb_ms}")" \
            "$(printf '%s ' "${results[@]}" | awk '{for (i = 1; i <= NF; i += 2) printf "%s ", $i}')"
    fi
done
