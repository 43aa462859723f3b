#!/usr/bin/env bash
# Runs one console script against a fresh data folder: run_scenario.sh PROGRAM SCRIPT DATA_DIR
set -euo pipefail
rm -rf "$3"
mkdir -p "$3"
# The user's settings file (the player's options) lives beside the data, not in the tester's own config folder.
export XDG_CONFIG_HOME="$3/config"
exec "$1" --headless --seed 1 --data-dir "$3" --script "$2"
