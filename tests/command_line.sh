#!/usr/bin/env bash
# The program's usage errors: command_line.sh PROGRAM DATA_DIR. Every bad
# command line exits 2 and says what is wrong, once, on standard error,
# before anything runs; --help exits 0.
set -uo pipefail
program=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
failed=0

# expect CODE TEXT ARGS...: the exit code, and a text standard error holds exactly once.
expect() {
  local code=$1 text=$2
  shift 2
  local err="$data/stderr" out="$data/stdout" got
  "$program" "$@" >"$out" 2>"$err"
  got=$?
  local seen
  seen=$(grep -cF -- "$text" "$err" "$out" | awk -F: '{ n += $NF } END { print n }')
  if [ "$got" != "$code" ] || [ "$seen" != 1 ]; then
    echo "FAIL: $* -> exit $got (want $code), '$text' seen $seen times (want 1)"
    sed 's/^/  | /' "$err" | head -8
    failed=1
  fi
}

run=(--headless --data-dir "$data/run" --frames 1)
expect 0 "--data-dir" --help
expect 2 "--no-such-flag" "${run[@]}" --no-such-flag
expect 2 "--seed" "${run[@]}" --seed many
expect 2 "--frames" "${run[@]}" --frames
expect 2 "--frame-dt" "${run[@]}" --frame-dt 5
expect 2 "stray" "${run[@]}" stray
expect 2 "--screen wants WxH" "${run[@]}" --screen big
expect 2 "unknown time zone 'Mars/Olympus'" "${run[@]}" --tz Mars/Olympus
expect 2 "--data-dir needs a folder" --headless --frames 1 --data-dir ""
expect 2 "--record needs a file" "${run[@]}" --record ""
expect 2 "--record: start in one of the game's scenes" "${run[@]}" --record "$data/r.zsr" --scene assets/scenes/arena.json
expect 2 "cannot record: cannot write $data" "${run[@]}" --record "$data"
expect 2 "--replay cannot be combined with --autoplay" --data-dir "$data/run" --replay "$data/any.zsr" --autoplay
expect 2 "--replay cannot be combined with --seed" --data-dir "$data/run" --replay "$data/any.zsr" --seed 3
expect 2 "--window goes with --replay" "${run[@]}" --window
expect 0 "zshooter starting" "${run[@]}" --tz Europe/Berlin
exit $failed
