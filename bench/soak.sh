#!/usr/bin/env bash
# An operator's hour: the real client under a private X display against the
# development server with simulated visitors and sync on; the inbox opens,
# then a conversation. Resident memory is sampled each minute; the run fails
# when it grew by more than 2 MB over the last 30 minutes (the second half).
# With a sanitizer build (build/test) the client is ended by SIGTERM, which
# its probe turns into a normal quit, and LeakSanitizer's report must name no
# leak outside Qt and the system libraries (bench/lsan.supp).
# Usage: bench/soak.sh BUILD_DIR [MINUTES]   (default 60)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/live_session.sh"
source "$here/rss_samples.sh"
enter_private_session "$0" "$@"
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
MINUTES=${2:-60}
LIMIT_KB=${SOAK_GROWTH_LIMIT_KB:-2048}
trap stop_session EXIT

asan=0
if ldd "$BUILD_DIR/varzano" | grep -q libasan; then
  asan=1
  export ASAN_OPTIONS="detect_leaks=1:log_path=$HOME/asan"
  export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=1"
fi

start_display
start_dev_server "$BUILD_DIR/mock-service" --simulate-visitors 5
store_dev_token
start_client "$BUILD_DIR/varzano"
open_inbox_then_conversation
cpu_start=$(cpu_seconds "$CLIENT_PID")
status=0
sample_rss "$CLIENT_PID" "$MINUTES" || status=1
echo "client cpu over the run: $(awk -v a="$cpu_start" -v b="$(cpu_seconds "$CLIENT_PID")" \
  'BEGIN { printf "%.1f s", b - a }')"
awk '/^\[Probe\] stall/ { sub("max_ms=", "", $3); sub("busy_max_ms=", "", $5)
    if ($3 + 0 > m) m = $3 + 0; if ($5 + 0 > b) b = $5 + 0 }
  END { printf "largest GUI stall: %.1f ms (GUI thread work between two ticks: at most %.1f ms)\n", m, b }' "$CLIENT_LOG"
echo "requests served: $(grep -c '^\[mock\] ' "$SERVER_LOG")"
sync_lag
if [ "$status" = 0 ] && [ "$RSS_GROWTH_KB" -gt "$LIMIT_KB" ]; then
  echo "FAIL: grew by $RSS_GROWTH_KB kB over the last half (limit $LIMIT_KB kB)"
  status=1
fi

if [ "$asan" = 1 ]; then
  kill -TERM "$CLIENT_PID"
  for _ in $(seq 600); do kill -0 "$CLIENT_PID" 2>/dev/null || break; sleep 0.1; done
  wait "$CLIENT_PID" || true
  reports=$(ls "$HOME"/asan.* 2>/dev/null || true)
  if [ -z "$reports" ]; then
    echo "sanitizer: no report, no leak outside the suppressed libraries"
  else
    cat $reports
    if grep -q 'ERROR: LeakSanitizer' $reports; then
      echo "FAIL: LeakSanitizer found leaks"
    else
      echo "FAIL: the sanitizer reported an error"
    fi
    status=1
  fi
  grep -q '^\[Probe\] terminated' "$CLIENT_LOG" || { echo "FAIL: the client did not quit on SIGTERM"; status=1; }
fi
[ "$status" = 0 ] && echo "PASS"
exit "$status"
