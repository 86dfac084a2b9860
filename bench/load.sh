#!/usr/bin/env bash
# A busy workspace: the development server with 10 000 conversations and
# visitors writing 10 messages a second across them (one in ten into the
# conversation the operator has open), the real client under a private X
# display with sync on. First the inbox is open for MINUTES, then a
# conversation for MINUTES. Measured in each phase: GUI-thread stalls (the
# probe's timer lateness, largest and 99th percentile), the client's CPU use,
# and the requests of sync and polling; in the conversation, the time from a
# message's creation on the server to its first paint in the timeline.
# Fails when a stall exceeds 50 ms, the 95th percentile of message to screen
# exceeds 100 ms, or a message of the open conversation never reaches it.
# Usage: bench/load.sh BUILD_DIR [MINUTES]   (default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/live_session.sh"
enter_private_session "$0" "$@"
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
MINUTES=${2:-3}
CONVERSATIONS=${LOAD_CONVERSATIONS:-10000}
RATE=${LOAD_RATE:-10}
STALL_LIMIT_MS=50
LATENCY_LIMIT_MS=100
trap stop_session EXIT

start_display
start_dev_server "$BUILD_DIR/mock-service" --conversations "$CONVERSATIONS" --visitor-rate "$RATE"
store_dev_token
start_client "$BUILD_DIR/varzano" VARZANO_PROBE_WINDOW_MS=5000
status=0

# What happened in the logs between two byte offsets of each.
phase_report() {
  local name=$1 client_from=$2 client_to=$3 server_from=$4 server_to=$5 seconds=$6 cpu=$7
  local client server
  client=$(head -c "$client_to" "$CLIENT_LOG" | tail -c +"$((client_from + 1))")
  server=$(head -c "$server_to" "$SERVER_LOG" | tail -c +"$((server_from + 1))")
  echo "== $name ($seconds s)"
  printf '%s\n' "$client" | awk -v limit="$STALL_LIMIT_MS" '
    /^\[Probe\] stall/ {
      for (i = 3; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] + 0 }
      n++
      if (f["max_ms"] > max) max = f["max_ms"]
      if (f["p99_ms"] > p99) p99 = f["p99_ms"]
      if (f["busy_max_ms"] > busy) busy = f["busy_max_ms"]
      if (f["max_ms"] > limit) over++
      # The client owns a stall unless the system took its thread off the
      # CPU meanwhile; then it owns only the work it did.
      own = f["worst_preempted"] > 0 ? f["worst_busy_ms"] : f["max_ms"]
      if (f["busy_max_ms"] > own) own = f["busy_max_ms"]
      if (own > owned) owned = own
      if (f["worst_preempted"] > 0 && f["max_ms"] > limit) preempted++
    }
    END {
      printf "GUI stalls: largest %.1f ms, worst window p99 %.1f ms, windows over %d ms: %d of %d (%d of them with the thread preempted)\n", max, p99, limit, over, n, preempted
      printf "GUI thread: at most %.1f ms of work between two ticks; largest stall of its own %.1f ms\n", busy, owned
      if (n == 0 || owned > limit) exit 1
    }' || { echo "FAIL: a GUI stall of the client over ${STALL_LIMIT_MS} ms (or no probe lines)"; status=1; }
  echo "client CPU: $cpu s, $(awk -v c="$cpu" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * c / s }') % of one core"
  printf '%s\n' "$server" | awk -v s="$seconds" '
    /^\[mock\] posted/ { posted++ }
    /^\[mock\] GET sync/ { sync++ }
    /^\[mock\] GET conversations/ { conversations++ }
    /^\[mock\] GET messages/ { messages++ }
    /^\[mock\] GET badge/ { badge++ }
    END {
      printf "server: %d visitor messages (%.1f/s); client requests: sync %d, badge %d, conversations %d, messages %d\n",
        posted, posted / s, sync, badge, conversations, messages
    }'
}

measure() {
  local name=$1 client_from server_from cpu_from start
  client_from=$(stat -c %s "$CLIENT_LOG")
  server_from=$(stat -c %s "$SERVER_LOG")
  cpu_from=$(cpu_seconds "$CLIENT_PID")
  start=$(date +%s)
  sleep $((MINUTES * 60))
  kill -0 "$CLIENT_PID" 2>/dev/null || { echo "FAIL: the client ended"; cat "$CLIENT_LOG" | tail -20; exit 1; }
  phase_report "$name" "$client_from" "$(stat -c %s "$CLIENT_LOG")" "$server_from" \
    "$(stat -c %s "$SERVER_LOG")" "$(($(date +%s) - start))" \
    "$(awk -v a="$cpu_from" -v b="$(cpu_seconds "$CLIENT_PID")" 'BEGIN { printf "%.1f", b - a }')"
  PHASE_CLIENT_FROM=$client_from
  PHASE_SERVER_FROM=$server_from
}

window=$(main_window) || { echo "the main window did not appear"; exit 1; }
# The first run for this operator walks the sync cursor over the whole
# history before anything is announced; measuring starts after it.
started=$(date +%s)
for _ in $(seq 1800); do
  grep -q '^\[SyncService\] Initial cursor ready' "$CLIENT_LOG" && break
  sleep 0.5
done
grep -q '^\[SyncService\] Initial cursor ready' "$CLIENT_LOG" ||
  { echo "FAIL: the sync cursor never caught up"; exit 1; }
echo "sync bootstrap over the history: $(($(date +%s) - started)) s," \
  "$(grep -c 'silent bootstrap advanced' "$CLIENT_LOG") batches"
sleep 10 # start-up and the first loads are not what is measured
measure "inbox open"
open_inbox_then_conversation
sleep 5
measure "conversation open"

# Message to screen: each message the server announced and the probe saw
# painted in this phase, matched by id; the open conversation is the one the
# painted messages belong to. Prints "latency MS" lines and a "missing N" line.
latencies=$({
  tail -c +"$((PHASE_SERVER_FROM + 1))" "$SERVER_LOG" | grep '^\[mock\] posted' || true
  tail -c +"$((PHASE_CLIENT_FROM + 1))" "$CLIENT_LOG" | grep '^\[Probe\] shown' || true
} | awk '
  function field(text, key) { return substr(text, index(text, key "=") + length(key) + 1) + 0 }
  /^\[mock\] posted/ {
    id = field($3, "message"); conv[id] = field($4, "conversation"); at[id] = field($5, "at_ms")
    order[++posted] = id
  }
  /^\[Probe\] shown/ { id = field($3, "message"); if (!(id in shown)) shown[id] = field($4, "at_ms") }
  END {
    for (id in shown) if (id in at) { open = conv[id]; break }
    missing = 0
    for (i = 1; i <= posted; i++) {
      id = order[i]
      if (open == "" || conv[id] != open) continue
      if (id in shown) print "latency", shown[id] - at[id]
      else if (i < posted - 10) missing++ # the last few may still be on their way
    }
    print "conversation", open + 0
    print "missing", missing
  }')
open_conversation=$(printf '%s\n' "$latencies" | awk '$1 == "conversation" { print $2 }')
missing=$(printf '%s\n' "$latencies" | awk '$1 == "missing" { print $2 }')
printf '%s\n' "$latencies" | awk '$1 == "latency" { print $2 }' | sort -n | awk \
  -v limit="$LATENCY_LIMIT_MS" -v missing="$missing" -v open="$open_conversation" '
  { v[++n] = $1 }
  function at(q,  k) { k = int(n * q + 0.5); return v[k < 1 ? 1 : k] }
  END {
    if (n == 0) { print "message to screen: no message of the open conversation was seen"; exit 1 }
    printf "message to screen (conversation %d): %d messages, median %d ms, p95 %d ms, largest %d ms, never shown %d\n",
      open, n, at(0.5), at(0.95), v[n], missing
    if (at(0.95) > limit || missing > 0) exit 1
  }' || { echo "FAIL: message to screen over ${LATENCY_LIMIT_MS} ms at p95, or messages missing"; status=1; }
sync_lag
[ "$status" = 0 ] && echo "PASS"
exit "$status"
