#!/bin/sh
# Stands in for the game program where a test needs replays it can hold: tells its build, and replays
# a run by printing the value its tape holds (the tape is that number). With HOLD_REPLAYS set, a replay
# never finishes while the server that started it lives.
if [ "$1" = "--build-identity" ]; then
  echo "stand-in 1"
  exit 0
fi
challenge=""
replay=""
while [ $# -gt 0 ]; do
  case "$1" in
    --challenge) challenge="$2"; shift ;;
    --replay) replay="$2"; shift ;;
  esac
  shift
done
if [ -n "$HOLD_REPLAYS" ]; then
  while kill -0 "$PPID" 2>/dev/null; do sleep 0.05; done
  exit 1
fi
value=$(sed -n 's/.*"tape":"\([0-9]*\)".*/\1/p' "$replay")
echo "LEADERBOARD challenge=$challenge value=$value"
