#!/usr/bin/env bash
# The engine knows nothing of the game: no engine file may include a game header.
set -euo pipefail
cd "$(dirname "$0")/.."
if hits=$(grep -rnE '#include[[:space:]]*[<"]game/' engine); then
  echo "engine files include game headers:"
  echo "$hits"
  exit 1
fi
echo "layers: 1 passed, 0 failed"
