#!/usr/bin/env bash
# `make live`: the development server with simulated visitors, and the client
# pointed at it over plain HTTP on loopback. The server stops with the client.
set -euo pipefail

BUILD_DIR="${1:-build/release}"
SERVER="$BUILD_DIR/mock-service"
CLIENT="$BUILD_DIR/varzano"
for exe in "$SERVER" "$CLIENT"; do
  [ -x "$exe" ] || { echo "live: $exe is missing; run make build first" >&2; exit 1; }
done

LOG="$BUILD_DIR/mock-service.log"
"$SERVER" --port "${MOCK_SERVICE_PORT:-0}" \
  --simulate-visitors "${MOCK_SERVICE_SIMULATE_SECONDS:-8}" \
  --long-conversation "${MOCK_SERVICE_LONG_CONVERSATION:-3000}" \
  --state "$BUILD_DIR/mock-service-state.json" >"$LOG" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true' EXIT

# The server prints its addresses once it listens.
for _ in $(seq 200); do
  grep -q '^Site base: ' "$LOG" && break
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    cat "$LOG" >&2
    exit 1
  fi
  sleep 0.05
done
API="$(sed -n 's/^API base: //p' "$LOG")"
SITE="$(sed -n 's/^Site base: //p' "$LOG")"
[ -n "$API" ] || { echo "live: the server did not start" >&2; cat "$LOG" >&2; exit 1; }

echo "Development server at $API (log: $LOG)"
echo "Sign in as sara@varzano.test (in place of the pre-filled address) with the password varzano-dev"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] ||
  echo "No D-Bus session here: without a Secret Service the sign-in lasts for this run only"
KESTROVA_API_BASE_URL="$API" KESTROVA_SITE_BASE_URL="$SITE" KESTROVA_DEMO_MODE=0 \
  KESTROVA_SYNC_ENABLED="${KESTROVA_SYNC_ENABLED:-1}" "$CLIENT"
