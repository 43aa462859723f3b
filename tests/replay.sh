#!/usr/bin/env bash
# Replays: replay.sh PROGRAM DATA_DIR [window]. The bot plays mode-1 level 4
# headless while the run is recorded; the replay comes to the same end (kills,
# head shots, result, game time) and leaves the player's store as it was. A
# replay that plays out differently, one whose recording was cut off, and
# files that are no replay are each told apart by their exit code and message.
# With "window" (under a display): the bot plays in the window at real frame
# times while recorded, and the replay ends alike headless and in the window.
set -uo pipefail
program=$1
data=$2
where=${3:-headless}
rm -rf "$data"
mkdir -p "$data"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# expect CODE TEXT FILE: replaying FILE exits CODE and says TEXT.
expect() {
  local code=$1 text=$2 file=$3 got
  "$program" --replay "$file" --data-dir "$data" >"$data/out" 2>"$data/err"
  got=$?
  if [ "$got" != "$code" ] || ! grep -qF -- "$text" "$data/out" "$data/err"; then
    fail "--replay $(basename "$file") -> exit $got (want $code), '$text' seen $(cat "$data/out" "$data/err" | grep -cF -- "$text") times"
    grep -v '^ads:' "$data/err" | tail -4 | sed 's/^/  | /'
  fi
}

store_cash() {
  printf 'print prefs["TotalCash"]\n' >"$data/cash.zsc"
  "$program" --headless --data-dir "$data" --script "$data/cash.zsc" 2>/dev/null
}

printf 'prefs set SelectMode int 1\nprefs set SelectLevel int 4\n' >"$data/select.zsc"
"$program" --headless --data-dir "$data" --script "$data/select.zsc" 2>/dev/null || fail "the level was not selected"

if [ "$where" = window ]; then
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
    cmp -s "$data/recorded" "$data/out" ||
      fail "--replay $how ended otherwise: $(cat "$data/out") (recorded: $(cat "$data/recorded"))"
  done
  exit $failed
fi

recording="$data/level4.zsr"
"$program" --headless --seed 1 --data-dir "$data" --scene game_play --autoplay --frames 2400 --record "$recording" \
  >"$data/recorded" 2>"$data/recorded.err" || fail "the recorded run failed"
grep -q '^level: result won, kills 11, ' "$data/recorded" || fail "the bot did not win level 4: $(cat "$data/recorded")"
cash=$(store_cash)

expect 0 "the replay came to the recording's end (2400 frames)" "$recording"
cmp -s "$data/recorded" "$data/out" || fail "the replay ended otherwise: $(cat "$data/out") (recorded: $(cat "$data/recorded"))"
[ "$(store_cash)" = "$cash" ] || fail "the replay changed the player's cash: $(store_cash), was $cash"

# Another seed: the zombies move otherwise, and the first digest tells.
sed 's/"seed":1,/"seed":2,/' "$recording" >"$data/other_seed.zsr"
expect 1 "the replay diverged at frame 30: the play differs from the recording" "$data/other_seed.zsr"
# The recording run died half way: every frame until then plays, and the replay says that the end is missing.
head -c $(($(stat -c %s "$recording") / 2)) "$recording" >"$data/cut.zsr"
expect 3 "without its end (its run did not finish); every frame until then played alike" "$data/cut.zsr"

# Files that are no replay.
head -c 300 /dev/urandom >"$data/garbage.zsr"
printf 'zshooter replay 9\n{}\n' >"$data/version.zsr"
head -n 1 "$recording" >"$data/header_cut.zsr"
sed 's/"screenWidth":1280/"screenWidth":1000000000/' "$recording" >"$data/huge_screen.zsr"
truncate -s 65M "$data/huge.zsr"
expect 2 "cannot replay $data/missing.zsr" "$data/missing.zsr"
expect 2 "not a regular file" "$data"
expect 2 "not a replay file" "$data/garbage.zsr"
expect 2 "replay format 9 (this program reads format 1)" "$data/version.zsr"
expect 2 "the file ends before its header" "$data/header_cut.zsr"
expect 2 "the header's \"screenWidth\" is not a whole number from 1 to 16384" "$data/huge_screen.zsr"
expect 2 "larger than" "$data/huge.zsr"
exit $failed
