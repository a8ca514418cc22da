#!/usr/bin/env bash
# Heap allocations per steady frame of the real program, in each way it is run: the
# counter (libboulevard_alloc_counter.so) is preloaded into `boulevard`, which runs the
# same seeded run for N and then 2N frames; the difference over N is what a steady frame
# allocated. Only the main thread's allocations inside a frame (FrameLoop::runFrame and the
# window's event pump on the stack) and the other threads' count, so loading, the summary
# and the teardown stay out; the GL driver's and the sound library's are shown apart.
#   bench/alloc_in_game.sh [BUILD_DIR] [N]
# BOULEVARD_ALLOC_STACKS=K also prints, for each mode, the K commonest call stacks of the
# steady frames' allocations (in a window the driver's too, by the game's call into it);
# BOULEVARD_ALLOC_NO_WINDOW=1 leaves the window out; BOULEVARD_ALLOC_MODES="name ..." runs
# only the modes named (autopilot tour busy autopilot4 tour4 window).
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

# The functions a frame runs in, as "offset:size,...".
ranges=$(nm -C -S --defined-only "$game" |
  awk '/ (FrameLoop::runFrame|EventPump::pump)\(/ { printf "%s%s:%s", sep, $1, $2; sep = "," }')
[ -n "$ranges" ] || { echo "no frame functions found in $game (built without symbols?)" >&2; exit 2; }
export BOULEVARD_ALLOC_FRAME_RANGES=$ranges BOULEVARD_ALLOC_SPLIT_DRIVER=1

# counts FRAMES ARGS...: prints "frame other driver sound" for one run.
counts() {
  local frames=$1; shift
  BOULEVARD_ALLOC_COUNT_FILE=$work/count LD_PRELOAD=$counter \
    "$game" --config-dir "$work/config" --seed 1 --frames "$frames" "$@" > "$work/out" 2> "$work/err" || {
    echo "run failed: $*" >&2; tail -n 5 "$work/out" "$work/err" >&2; return 1; }
  awk '{v[$1]=$2} END {print v["frame"], v["other"], v["driver"], v["otherLib"]}' "$work/count"
}

# stacks FRAMES-OF-FIRST-RUN ARGS...: the commonest call stacks of what the frames after the
# first run's allocated, each shown by its frames inside the program, innermost first.
stacks() {
  local skip=$1; shift
  BOULEVARD_ALLOC_TRACE_AFTER=$skip BOULEVARD_ALLOC_TRACE_DRIVER=1 BOULEVARD_ALLOC_COUNT_FILE=$work/count \
    LD_PRELOAD=$counter "$game" --config-dir "$work/config" --seed 1 --frames $((2 * n)) "$@" > "$work/out" 2> "$work/trace" || true
  # The program's frames come as "path(+0xOFFSET)": one addr2line call names them all.
  grep -o "^$game(+0x[0-9a-f]*)" "$work/trace" | sed 's/.*(+\(0x[0-9a-f]*\))/\1/' | sort -u > "$work/offsets" || true
  # A return address follows its call: the call's own line is one byte before it.
  while read -r off; do printf '0x%x\n' $((off - 1)); done < "$work/offsets" | addr2line -f -C -e "$game" |
    paste - - | paste "$work/offsets" - > "$work/names"
  awk -v game="$game" -v top="$BOULEVARD_ALLOC_STACKS" -F'\t' '
    FNR == NR { sub(/\(.*/, "", $2); names[$1] = $2; next }
    # The frames inside the driver are left out: its stacks show by the call into it.
    /^--- / { if (key != "") count[key]++; split($0, w, " "); whose = w[4]; key = whose ":"; depth = 0; next }
    {
      line = $0
      if (depth >= 5 || line !~ /\[0x/) next  # a frame, not a message of the program
      if (index(line, game "(+0x") == 1) {
        off = line; sub(/.*\(\+/, "", off); sub(/\).*/, "", off)
        name = names[off]
        if (name ~ /^(operator new|std::|nlohmann::|__gnu_cxx::|void std::)/) next
      } else {
        if (whose == "driver" && line !~ /libGL|libEGL|libSDL/) next
        name = line; sub(/\[.*/, "", name); sub(/.*\//, "", name)
        if (name ~ /^libstdc\+\+|^libc\.so/) next
      }
      key = key " < " name; depth++
    }
    END {
      if (key != "") count[key]++
      for (k in count) printf "%8d  %s\n", count[k], k > "/dev/stderr"
    }' "$work/names" "$work/trace" 2>&1 >/dev/null | sort -rn | awk -v top="$BOULEVARD_ALLOC_STACKS" '
    { kind = $2; if (++shown[kind] <= top) print }'
}

# The total over all threads is the same from run to run; which thread a job's
# allocations land on is not.
measure() {
  local name=$1; shift
  local f1 o1 d1 s1 f2 o2 d2 s2
  read -r f1 o1 d1 s1 < <(counts "$n" "$@")
  read -r f2 o2 d2 s2 < <(counts $((2 * n)) "$@")
  awk -v name="$name" -v n="$n" -v f=$((f2 - f1)) -v o=$((o2 - o1)) -v d=$((d2 - d1)) -v s=$((s2 - s1)) 'BEGIN {
    printf "%-28s per steady frame: the game %.3f (main thread in frames %.3f, other threads %.3f); the GL driver %.2f, the sound library %.2f\n",
           name, (f + o) / n, f / n, o / n, d / n, s / n }'
  if [ -n "${BOULEVARD_ALLOC_STACKS:-}" ]; then stacks "$f1" "$@"; fi
}

modes=${BOULEVARD_ALLOC_MODES:-autopilot tour busy autopilot4 tour4 window}
[ -z "${BOULEVARD_ALLOC_NO_WINDOW:-}" ] || modes=${modes//window/}
for mode in $modes; do
  case $mode in
    autopilot) measure "headless autopilot" --headless --scene 2 --autopilot ;;
    tour) measure "headless tour" --headless --scene 2 --tour ;;
    busy) measure "headless busy" --headless --scene 2 --script "$work/busy.json" ;;
    autopilot4) measure "headless autopilot dens. 4" --headless --scene 2 --autopilot --density 4 ;;
    tour4) measure "headless tour dens. 4" --headless --scene 2 --tour --density 4 ;;
    window)
      SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
        measure "window tour" --scene 2 --tour --width 640 --height 360 ;;
    *) echo "unknown mode $mode" >&2; exit 2 ;;
  esac
done
