#!/usr/bin/env bash
# Runs every benchmark of a Release build and prints their figures.
set -uo pipefail
BUILD_DIR=${1:?build dir}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in "$BUILD_DIR"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
# The timeline once more with its dates in the Solar Hijri calendar.
if [ -x "$BUILD_DIR/bench_chat_timeline" ]; then
  echo "== bench_chat_timeline (jalali)"
  "$BUILD_DIR/bench_chat_timeline" 40 all jalali
fi
