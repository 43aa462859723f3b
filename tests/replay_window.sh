#!/usr/bin/env bash
# Replays of the window: replay_window.sh PROGRAM DATA_DIR, under a display.
# The bot plays in the window at real frame times while the run is recorded;
# the replay comes to the same end headless and again in the window.
set -uo pipefail
program=$1
data=$2
rm -rf "$data"
mkdir -p "$data"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

printf 'prefs set SelectMode int 1\nprefs set SelectLevel int 4\n' >"$data/select.zsc"
"$program" --headless --data-dir "$data" --script "$data/select.zsc" 2>/dev/null || fail "the level was not selected"

recording="$data/window.zsr"
"$program" --seed 1 --data-dir "$data" --scene game_play --autoplay --frames 300 --record "$recording" \
  >"$data/recorded" 2>"$data/recorded.err" || fail "the recorded run failed"
grep -q "^window " "$data/recorded.err" || fail "no window opened: $(grep -v '^ads:' "$data/recorded.err" | tail -3)"
# Real frame times: the step changes as the frames come.
[ "$(grep -c '^t ' "$recording")" -gt 1 ] || fail "the recording holds one frame time only"

for how in "" "--window"; do
  # shellcheck disable=SC2086  # $how is one flag or none
  "$program" --replay "$recording" $how --data-dir "$data" >"$data/out" 2>"$data/err"
  code=$?
  [ "$code" = 0 ] || fail "--replay $how exited $code: $(grep zshooter: "$data/err")"
  cmp -s "$data/recorded" "$data/out" || fail "--replay $how ended otherwise: $(cat "$data/out") (recorded: $(cat "$data/recorded"))"
done
exit $failed
