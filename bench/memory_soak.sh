#!/usr/bin/env bash
# Resident memory of the signed-in main window in demo mode while it polls:
# starts the client, the demo session opens the main window by itself, samples VmRSS every
# minute for MINUTES (default 10), prints the figure and the growth over the
# second half. Usage: bench/memory_soak.sh BUILD_DIR [MINUTES]
set -euo pipefail
source "$(dirname "$0")/rss_samples.sh"
BUILD_DIR=${1:?build dir}
MINUTES=${2:-10}
scratch=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" KESTROVA_DEMO_MODE=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$BUILD_DIR/varzano" >"$scratch/out.log" 2>&1 &
pid=$!
sample_rss "$pid" "$MINUTES"
