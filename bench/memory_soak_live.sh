#!/usr/bin/env bash
# Resident memory of the signed-in main window against the development server
# with sync on and simulated visitors: the session is restored from a token put
# into a private keyring, then VmRSS is sampled every minute for MINUTES.
# Usage: bench/memory_soak_live.sh BUILD_DIR [MINUTES]
set -euo pipefail
source "$(dirname "$0")/rss_samples.sh"
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
MINUTES=${2:-10}
if [ -z "${VARZANO_SOAK_INNER:-}" ]; then
  scratch=$(mktemp -d)
  export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" VARZANO_SOAK_INNER=1
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- bash -c 'printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec bash "$0" "$@"' "$0" "$BUILD_DIR" "$MINUTES"
fi
log=$(mktemp)
"$BUILD_DIR/mock-service" --port 0 --simulate-visitors 5 --quiet >"$log" 2>&1 &
server=$!
trap 'kill $server ${client:-} 2>/dev/null || true' EXIT
for _ in $(seq 200); do grep -q '^Site base: ' "$log" && break; sleep 0.05; done
api=$(sed -n 's/^API base: //p' "$log")
site=$(sed -n 's/^Site base: //p' "$log")
token=$(curl -s -X POST --data-urlencode email=sara@varzano.test --data-urlencode password=varzano-dev \
  "$api?action=login" | sed -n 's/.*"token": *"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "could not sign in to the development server"; exit 1; }
printf '%s' "$token" | secret-tool store --label=soak xdg:schema app.varzano.CredentialToken \
  service Varzano.Windows username mobile-api-token
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
KESTROVA_API_BASE_URL="$api" KESTROVA_SITE_BASE_URL="$site" KESTROVA_SYNC_ENABLED=1 \
  "$BUILD_DIR/varzano" >"$log.client" 2>&1 &
client=$!
sample_rss "$client" "$MINUTES"
grep -c 'MainWindow\|SyncService' "$log.client" | sed 's/^/client diagnostic lines: /'
