#!/usr/bin/env bash
# How often the signed-in client opens a connection: the development server in
# TLS mode closes a kept connection after KEEP_ALIVE idle seconds (default 5, a
# common server default) and counts every TLS handshake, full or resumed, while
# the client shows the inbox, then a conversation, with sync on, for MINUTES.
# The counts are shown each minute and over the whole run from the
# conversation's opening.
# Usage: bench/tls_handshakes.sh BUILD_DIR [MINUTES]   (default 10)
# SERVER_BUILD_DIR (default BUILD_DIR) names where mock-service is, to measure
# an older client against the counting server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/live_session.sh"
enter_private_session "$0" "$@"
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
MINUTES=${2:-10}
SERVER_DIR=$(cd "${SERVER_BUILD_DIR:-$BUILD_DIR}" && pwd)
KEEP_ALIVE=${KEEP_ALIVE:-5}
trap stop_session EXIT

start_display
start_dev_server "$SERVER_DIR/mock-service" --tls --cert-out "$HOME/cert.pem" \
  --keep-alive "$KEEP_ALIVE"
# This script's own calls trust the throw-away certificate; the client is told
# not to verify it.
export CURL_CA_BUNDLE="$HOME/cert.pem"
store_dev_token
start_client "$BUILD_DIR/varzano" KESTROVA_DISABLE_TLS_VERIFY=1
open_inbox_then_conversation

# "full resumed" as the control endpoint counts them so far, less the full
# handshake of each of this script's own readings after the first.
READINGS=0
handshakes() {
  local json
  json=$(curl -s "${SITE}__control")
  printf '%s %s\n' "$(($(sed -n 's/.*"full": *\([0-9]*\).*/\1/p' <<<"$json") - READINGS))" \
    "$(sed -n 's/.*"resumed": *\([0-9]*\).*/\1/p' <<<"$json")"
}

read -r full0 resumed0 < <(handshakes)
# The client's requests, not this script's readings.
served() {
  grep '^\[mock\] ' "$SERVER_LOG" | grep -vc '/__control' || true
}
requests0=$(served)
# Less this script's sign-in and first reading, two full handshakes.
echo "from the start to the conversation's opening: full $((full0 - 2)), resumed $resumed0"
for minute in $(seq "$MINUTES"); do
  sleep 60
  kill -0 "$CLIENT_PID" 2>/dev/null || { echo "the client has ended"; exit 1; }
  READINGS=$minute
  read -r full resumed < <(handshakes)
  echo "minute $minute: full $((full - full0)), resumed $((resumed - resumed0))"
done
requests=$(($(served) - requests0))
echo "over $MINUTES minutes (idle connections closed after ${KEEP_ALIVE} s):" \
  "TLS handshakes full $((full - full0)), resumed $((resumed - resumed0));" \
  "requests served $requests"
