#!/usr/bin/env bash
# Cross-compiles app/platform/win and its tests with MinGW, with the warnings
# of the test build, and runs each test under Wine on a private X display
# (for the windows a second start activates). Exit 77 (skipped) with the
# reason when the tools are missing.
set -uo pipefail
OUT=${1:?output dir}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/mingw-wine.sh"
command -v "$CXX" >/dev/null || { echo "SKIPPED: MinGW (g++-mingw-w64-x86-64) is not installed"; exit 77; }
[ -n "$WINE" ] && [ -x "$WINE" ] || { echo "SKIPPED: Wine (wine64) is not installed"; exit 77; }

mkdir -p "$OUT"
export WINEPREFIX="$OUT/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# Wine reports the machine's name without its domain.
WIN_LAYER_HOST=$(hostname | cut -d. -f1)
export WIN_LAYER_HOST

# Every file compiled once, four at a time, then each test linked and run.
mkdir -p "$OUT/obj"
export CXX OUT ROOT
layer=("$ROOT"/app/platform/win/*.cpp)
tests=("$ROOT"/tests/platform/win/test_*.cpp)
if ! printf '%s\0' "${layer[@]}" "${tests[@]}" | xargs -0 -n1 -P4 bash -c \
    '"$CXX" -std=c++20 -O1 -Wall -Wextra -Wshadow -Wold-style-cast \
       -Wnon-virtual-dtor -Woverloaded-virtual -Werror -municode -I"$ROOT" -I"$ROOT/tests/platform/win" \
       -c "$1" -o "$OUT/obj/$(basename "$1" .cpp).o"' _; then
  echo "FAILED to build the Win32 layer or its tests"; exit 1
fi

. "$ROOT/scripts/private-display.sh"
trap '[ -n "$PRIVATE_XVFB_PID" ] && kill "$PRIVATE_XVFB_PID" 2>/dev/null' EXIT
start_private_display 1024x768 "$OUT/display" || true
if [ -z "${DISPLAY:-}" ]; then
  echo "note: no X display (Xvfb is not installed): window activation is not checked"
  export WIN_LAYER_NO_DISPLAY=1
fi

layer_objects=()
for src in "${layer[@]}"; do layer_objects+=("$OUT/obj/$(basename "$src" .cpp).o"); done

status=0
for test in "${tests[@]}"; do
  name=$(basename "$test" .cpp)
  exe="$OUT/$name.exe"
  if ! "$CXX" -municode -static "$OUT/obj/$name.o" "${layer_objects[@]}" -o "$exe" \
      -ladvapi32 -luser32 -lgdi32 -lshell32 -lole32 -luuid; then
    echo "FAILED to link $name"; status=1; continue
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
