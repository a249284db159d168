#!/bin/bash
# Cold start of the program to its painted, idle main window, on generated
# budget files, beside HomeBank on the same data when it is installed:
#
#   bash bench/startup/run_startup.sh <release-build-folder> [transactions ...]
#
# (default sizes: 20000 200000 2000000). Needs Xvfb and python3; the build
# folder needs app/quillpurse and bench/month/qp_generate_budget
# (-DQP_BUILD_BENCH=ON). Each program starts RUNS times (default 5) on a
# virtual display with a fresh settings folder; measure_start.py times each
# start: to the window shown and answering (its main thread idle 100 ms), to
# the window settled (its main thread idle IDLE_MS: what it reads in the
# background shown too) and to all work done (every thread idle), with the
# peak resident memory (VmHWM). Prints the medians and HomeBank's ratios.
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

# Starts "$@" and prints "<shown ms> <settled ms> <all ms> <peak KiB>" (see measure_start.py).
measure() {
    python3 "$here/measure_start.py" --idle-ms "$idle_ms" -- "$@"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Prints the table row of one program from its runs' lines "<shown ms> <settled ms> <all ms> <peak KiB>".
row() {
    local size=$1 program=$2 ratios=$3
    shift 3
    local shown settled all kib
    shown=$(printf '%s\n' "$@" | awk '{print $1}' | median)
    settled=$(printf '%s\n' "$@" | awk '{print $2}' | median)
    all=$(printf '%s\n' "$@" | awk '{print $3}' | median)
    kib=$(printf '%s\n' "$@" | awk '{print $4}' | median)
    printf '%-12s %-10s %9s %9s %9s %9.1f %13s   %s\n' "$size" "$program" "$shown" "$settled" "$all" \
        "$(awk "BEGIN {print $kib / 1024}")" "$ratios" "$(printf '%s ' "$@" | awk '{for (i = 1; i <= NF; i += 4) printf "%s ", $i}')"
}

printf '%-12s %-10s %9s %9s %9s %9s %13s   %s\n' transactions program "shown ms" "settled" "all ms" "peak MiB" \
    "ratio sh/set" "shown ms of each run"
for size in "${sizes[@]}"; do
    file="$work/budget-$size.qpdt"
    [ -f "$file" ] || "$build/bench/month/qp_generate_budget" "$file" --transactions "$size" --month 2026-11 >/dev/null
    config="$work/config"
    qp=()
    for run in $(seq "$runs"); do
        rm -rf "$config"
        mkdir -p "$config/quillpurse"
        printf '[BudgetFile\\0]\nFileName=%s\nAlias=Benchmark\n\n[DBFiles]\nCount=1\n\n[DM]\nDB=%s\n' \
            "$file" "$file" >"$config/quillpurse/quillpurse.ini"
        sync
        qp+=("$(XDG_CONFIG_HOME=$config measure "$build/app/quillpurse")")
    done
    # HomeBank takes minutes on the largest file; it is timed up to HOMEBANK_MAX transactions.
    if ! command -v homebank >/dev/null || [ "$size" -gt "${HOMEBANK_MAX:-200000}" ]; then
        row "$size" quillpurse "" "${qp[@]}"
        continue
    fi
    xhb="$work/budget-$size.xhb"
    [ -f "$xhb" ] || python3 "$here/budget_to_xhb.py" "$file" "$xhb"
    hb=()
    for run in $(seq "$runs"); do
        rm -rf "$config"
        mkdir -p "$config"
        hb+=("$(XDG_CONFIG_HOME=$config HOME=$config measure homebank "$xhb")")
    done
    ratio() {
        local qp_ms hb_ms
        qp_ms=$(printf '%s\n' "${qp[@]}" | awk -v f="$1" '{print $f}' | median)
        hb_ms=$(printf '%s\n' "${hb[@]}" | awk -v f="$1" '{print $f}' | median)
        awk "BEGIN {printf \"%.2f\", $qp_ms / $hb_ms}"
    }
    row "$size" quillpurse "$(ratio 1)/$(ratio 2)" "${qp[@]}"
    row "$size" homebank "" "${hb[@]}"
done
