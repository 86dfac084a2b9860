#!/usr/bin/env bash
# The operator quits right after a voice recording, RUNS times (default 300).
# Each run starts the real client, which restores its session against the
# development server; a conversation is opened and the microphone button
# starts a recording from a PulseAudio null source. Odd runs quit while it
# records, even runs stop it (conversion and upload start) and quit at once.
# Quitting is the client's own quit (its probe turns SIGTERM into one). Every
# run must end with status 0, without an abort and without a sanitizer report.
# Usage: bench/quit_after_recording.sh BUILD_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/live_session.sh"
enter_private_session "$0" "$@"
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
RUNS=${2:-300}
trap 'pulseaudio --kill 2>/dev/null || true; stop_session' EXIT

# The composer's microphone button in the main window.
MIC_X=1250
MIC_Y=936

pulseaudio -D --exit-idle-time=-1 -n --load=module-native-protocol-unix \
  --load="module-null-source source_name=nullsrc" >/dev/null 2>&1
pactl set-default-source nullsrc
start_display
start_dev_server "$BUILD_DIR/mock-service"
store_dev_token

# Waits up to 30 s for LINE in the client's log after byte OFFSET.
client_printed() {
  local offset=$1 line=$2 _
  for _ in $(seq 300); do
    tail -c +"$((offset + 1))" "$CLIENT_LOG" | grep -qF "$line" && return 0
    sleep 0.1
  done
  return 1
}

# Clicks X Y in WINDOW until LINE follows in the client's log (the page may
# not take clicks yet); up to 10 tries.
click_until() {
  local window=$1 x=$2 y=$3 line=$4 offset _
  for _ in $(seq 10); do
    offset=$(stat -c %s "$CLIENT_LOG")
    xdotool mousemove --window "$window" "$x" "$y" click 1
    for _ in $(seq 30); do
      tail -c +"$((offset + 1))" "$CLIENT_LOG" | grep -qF "$line" && return 0
      sleep 0.1
    done
  done
  return 1
}

# One run; prints why it failed, if it did.
run_once() {
  local stop_first=$1 offset window status _
  offset=$(stat -c %s "$SERVER_LOG")
  start_client "$BUILD_DIR/varzano"
  window=$(main_window) || { echo "the main window did not appear"; return 1; }
  for _ in $(seq 300); do
    server_log_after "$offset" | grep -q 'GET conversations 200' && break
    sleep 0.1
  done
  # The first row of the inbox, left of the sidebar and below the tabs.
  offset=$(stat -c %s "$SERVER_LOG")
  for _ in $(seq 10); do
    xdotool mousemove --window "$window" 700 230 click 1
    sleep 0.5
    server_log_after "$offset" | grep -q 'GET messages 200' && break
  done
  click_until "$window" "$MIC_X" "$MIC_Y" '[Audio] Recording started' ||
    { echo "no recording started"; return 1; }
  if [ "$stop_first" = 1 ]; then
    click_until "$window" "$MIC_X" "$MIC_Y" '[Audio] File created:' ||
      { echo "the recording did not stop"; return 1; }
  fi
  kill -TERM "$CLIENT_PID"
  status=0
  wait "$CLIENT_PID" || status=$?
  if [ "$status" != 0 ] || grep -qE 'Assertion|Aborting|Sanitizer|runtime error' "$CLIENT_LOG"; then
    echo "status $status"
    grep -E 'Assertion|Aborting|Sanitizer|runtime error' "$CLIENT_LOG" | head -5
    return 1
  fi
}

declare -A failed=([quit while recording]=0 [quit after stop]=0)
declare -A runs=([quit while recording]=0 [quit after stop]=0)
for run in $(seq "$RUNS"); do
  if [ $((run % 2)) = 1 ]; then kind='quit while recording'; stop_first=0; else kind='quit after stop'; stop_first=1; fi
  runs[$kind]=$((${runs[$kind]} + 1))
  if ! why=$(run_once "$stop_first"); then
    failed[$kind]=$((${failed[$kind]} + 1))
    echo "run $run ($kind) failed: $why"
    cp "$CLIENT_LOG" "$HOME/client-run-$run.log"
  fi
done
status=0
for kind in 'quit while recording' 'quit after stop'; do
  echo "$kind: ${runs[$kind]} runs, ${failed[$kind]} failed"
  [ "${failed[$kind]}" = 0 ] || status=1
done
[ "$status" = 0 ] && echo "PASS"
exit "$status"
