#!/usr/bin/env bash
# Cross-compiles app/platform/win and its tests with MinGW and runs each test
# under Wine. Exit 77 (skipped) with the reason when the tools are missing.
set -uo pipefail
OUT=${1:?output dir}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CXX=x86_64-w64-mingw32-g++-posix
command -v "$CXX" >/dev/null || CXX=x86_64-w64-mingw32-g++
WINE=/usr/lib/wine/wine64
command -v "$CXX" >/dev/null || { echo "SKIPPED: MinGW (g++-mingw-w64-x86-64) is not installed"; exit 77; }
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine || true)
[ -n "$WINE" ] && [ -x "$WINE" ] || { echo "SKIPPED: Wine (wine64) is not installed"; exit 77; }

mkdir -p "$OUT"
export WINEPREFIX="$OUT/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
status=0
for test in "$ROOT"/tests/platform/win/test_*.cpp; do
  name=$(basename "$test" .cpp)
  exe="$OUT/$name.exe"
  if ! "$CXX" -std=c++20 -O1 -municode -static -I"$ROOT" -I"$ROOT/tests/platform/win" \
      "$test" "$ROOT"/app/platform/win/*.cpp -o "$exe" -ladvapi32 -luser32 -lshell32 -lole32; then
    echo "FAILED to build $name"; status=1; continue
  fi
  out=$(timeout 300 "$WINE" "$exe" 2>&1); rc=$?
  printf '%s\n' "$out" | tr -d '\r'
  if [ $rc -ne 0 ]; then
    if printf '%s' "$out" | grep -qiE 'could not load|wine: cannot|failed to (start|create)'; then
      echo "SKIPPED: Wine could not run $name (exit $rc)"; [ $status -eq 0 ] && status=77
    else
      echo "FAILED: $name (exit $rc)"; status=1
    fi
  fi
done
exit $status
