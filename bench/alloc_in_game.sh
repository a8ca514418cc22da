#!/usr/bin/env bash
# Heap allocations per steady frame of the real program, in each way it is run: the
# counter (libboulevard_alloc_counter.so) is preloaded into `boulevard`, which runs the
# same seeded run for N and then 2N frames; the difference over N is what a steady frame
# allocated (loading and the exit count the same in both).
#   bench/alloc_in_game.sh [BUILD_DIR] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
n=${2:-3600}
game=$build/boulevard
counter=$(find "$build/bench" -name 'libboulevard_alloc_counter.so' | head -n 1)
[ -x "$game" ] && [ -n "$counter" ] || { echo "build $game and boulevard_alloc_counter first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/busy.json" <<'EOF'
{"actions": [
  {"do": "wait", "until": "player.position != null", "timeout": 60},
  {"at": 2, "do": "debug", "command": "placeStartTraffic"},
  {"at": 2, "do": "debug", "command": "seedPedestrians", "args": {"count": 30}}
]}
EOF

# counts MODE FRAMES ARGS...: prints "all main driver" for one run.
counts() {
  local frames=$1; shift
  BOULEVARD_ALLOC_COUNT_FILE=$work/count LD_PRELOAD=$counter \
    "$game" --config-dir "$work/config" --seed 1 --frames "$frames" "$@" > "$work/out" 2>&1 || {
    echo "run failed: $*" >&2; tail -n 5 "$work/out" >&2; return 1; }
  awk '{v[$1]=$2} END {print v["all"], v["main"], v["driver"]}' "$work/count"
}

# The total over all threads is the same from run to run; which thread a job's
# allocations land on is not, so the main thread's share is only a guide.
measure() {
  local name=$1; shift
  read -r a1 m1 d1 < <(counts "$n" "$@")
  read -r a2 m2 d2 < <(counts $((2 * n)) "$@")
  awk -v name="$name" -v n="$n" -v a=$((a2 - a1)) -v m=$((m2 - m1)) -v d=$((d2 - d1)) 'BEGIN {
    printf "%-28s per steady frame: %.2f (of those the GL driver %.2f, so the game %.2f; main thread about %.2f)\n",
           name, a / n, d / n, (a - d) / n, m / n }'
}

measure "headless autopilot" --headless --scene 2 --autopilot
measure "headless tour" --headless --scene 2 --tour
measure "headless busy" --headless --scene 2 --script "$work/busy.json"
measure "headless autopilot dens. 4" --headless --scene 2 --autopilot --density 4
measure "headless tour dens. 4" --headless --scene 2 --tour --density 4
if [ -z "${BOULEVARD_ALLOC_NO_WINDOW:-}" ]; then
  BOULEVARD_ALLOC_SPLIT_DRIVER=1 SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy \
    measure "window tour" --scene 2 --tour --width 640 --height 360
fi
