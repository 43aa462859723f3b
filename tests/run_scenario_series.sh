#!/usr/bin/env bash
# Runs the console scripts of a folder in name order, each as its own run of
# the program, all on one fresh data folder:
#   run_scenario_series.sh PROGRAM FOLDER DATA_DIR
# A script named *.killed.zsc runs through the console and the program is
# then killed, as the system kills an app: its quit callbacks never run.
set -euo pipefail
program=$1 folder=$2 data=$3
rm -rf "$data"
mkdir -p "$data"
# The user's settings file (the player's options) lives beside the data, not in the tester's own config folder.
export XDG_CONFIG_HOME="$data/config"

run_killed() {
  local script=$1 number=0 line reply
  coproc GAME { exec "$program" --headless --seed 1 --data-dir "$data" --console 2>>"$data/stderr.log"; }
  local pid=$GAME_PID
  while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    printf '%s\n' "$line" >&"${GAME[1]}"
    IFS= read -r reply <&"${GAME[0]}"
    if [[ $reply != '{"ok":true'* ]]; then
      printf 'line %d: %s\n  %s\n' "$number" "$line" "$reply"
      kill -9 "$pid"
      return 1
    fi
  done <"$script"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

for script in "$folder"/*.zsc; do
  echo "== $(basename "$script")"
  if [[ $script == *.killed.zsc ]]; then
    run_killed "$script"
  else
    "$program" --headless --seed 1 --data-dir "$data" --script "$script"
  fi
done
