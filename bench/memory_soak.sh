#!/usr/bin/env bash
# Resident memory of the signed-in main window in demo mode while it polls:
# starts the client, the demo session opens the main window by itself, samples VmRSS every
# minute for MINUTES (default 10), prints the figure and the growth over the
# second half. Usage: bench/memory_soak.sh BUILD_DIR [MINUTES]
set -euo pipefail
BUILD_DIR=${1:?build dir}
MINUTES=${2:-10}
scratch=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" KESTROVA_DEMO_MODE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$BUILD_DIR/varzano" >"$scratch/out.log" 2>&1 &
pid=$!
rss() { awk '/VmRSS/ {print $2}' "/proc/$pid/status"; }
samples=()
for m in $(seq 0 "$MINUTES"); do
  [ "$m" -gt 0 ] && sleep 60
  samples+=("$(rss)")
  echo "minute $m: $(( ${samples[-1]} / 1024 )) MB"
done
half=$(( MINUTES / 2 ))
echo "rss after ${MINUTES} min: $(( ${samples[-1]} / 1024 )) MB; growth over the last ${half} min: $(( (${samples[-1]} - ${samples[$half]}) )) kB"
