# Sourced by the live benchmarks: a private user session (home, runtime
# folder, D-Bus with an unlocked keyring), a private X display, the
# development server, a session token in the keyring, the client with its
# probe on, and the operator's first steps (the inbox, then a conversation).
# Everything started here is stopped by stop_session.

# Re-runs the calling script inside a fresh D-Bus session with a keyring,
# a fresh HOME and XDG_RUNTIME_DIR. Call first: enter_private_session "$0" "$@".
enter_private_session() {
  local script=$1
  shift
  [ -n "${VARZANO_BENCH_INNER:-}" ] && return 0
  local scratch
  scratch=$(mktemp -d)
  export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" VARZANO_BENCH_INNER=1
  export XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- bash -c \
    'printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec bash "$0" "$@"' \
    "$script" "$@"
}

# The EXIT trap: stops what was started; the scratch home with the logs is
# removed after a clean run unless BENCH_KEEP_LOGS is set.
SESSION_PIDS=()
stop_session() {
  local rc=$? pid
  for pid in "${SESSION_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  if [ "$rc" = 0 ] && [ -z "${BENCH_KEEP_LOGS:-}" ]; then
    rm -rf "$HOME"
  else
    echo "logs: $HOME"
  fi
}

# A private Xvfb large enough for the main window; exports DISPLAY.
start_display() {
  local fifo="$HOME/display.fd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -noreset -nolisten tcp 3>"$fifo" 2>"$HOME/xvfb.log" &
  SESSION_PIDS+=($!)
  local number
  read -r number <"$fifo"
  export DISPLAY=":$number"
  unset QT_QPA_PLATFORM
}

# Starts the development server with the given flags; sets SERVER_LOG,
# SERVER_PID, API and SITE.
start_dev_server() {
  local binary=$1
  shift
  SERVER_LOG="$HOME/server.log"
  "$binary" --port 0 "$@" >"$SERVER_LOG" 2>&1 &
  SERVER_PID=$!
  SESSION_PIDS+=("$SERVER_PID")
  local _
  for _ in $(seq 1200); do
    grep -q '^Site base: ' "$SERVER_LOG" && break
    sleep 0.05
  done
  API=$(sed -n 's/^API base: //p' "$SERVER_LOG")
  SITE=$(sed -n 's/^Site base: //p' "$SERVER_LOG")
  [ -n "$SITE" ] || { echo "the development server did not start:"; cat "$SERVER_LOG"; return 1; }
}

# Signs in to the development server and puts the token where the client
# looks for it, so the client restores the session without the login window.
store_dev_token() {
  local token
  token=$(curl -s -X POST --data-urlencode email=sara@varzano.test \
    --data-urlencode password=varzano-dev "$API?action=login" |
    sed -n 's/.*"token": *"\([^"]*\)".*/\1/p')
  [ -n "$token" ] || { echo "could not sign in to the development server"; return 1; }
  TOKEN=$token
  printf '%s' "$token" | secret-tool store --label=bench xdg:schema app.varzano.CredentialToken \
    service Varzano.Windows username mobile-api-token
}

# Starts the client against the server with sync and the probe on; sets
# CLIENT_LOG and CLIENT_PID. Extra environment assignments may follow.
# CLIENT_NICE (default 0) runs it at another priority, to tell on a busy
# machine what the client does from what the machine does to it.
start_client() {
  local binary=$1
  shift
  CLIENT_LOG="$HOME/client.log"
  (cd "$HOME" && exec nice -n "${CLIENT_NICE:-0}" env KESTROVA_API_BASE_URL="$API" \
    KESTROVA_SITE_BASE_URL="$SITE" KESTROVA_SYNC_ENABLED=1 VARZANO_PROBE=1 "$@" "$binary") \
    >"$CLIENT_LOG" 2>&1 &
  CLIENT_PID=$!
  SESSION_PIDS+=("$CLIENT_PID")
}

# The id of the client's visible main window, after waiting for it.
main_window() {
  local _ id
  for _ in $(seq 600); do
    id=$(xdotool search --all --onlyvisible --pid "$CLIENT_PID" --name '^Varzano' 2>/dev/null | head -1)
    if [ -n "$id" ] && [ "$(xwininfo -id "$id" | sed -n 's/^ *Width: //p')" = 1600 ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Lines the server logged after byte OFFSET of its log.
server_log_after() {
  tail -c +"$(($1 + 1))" "$SERVER_LOG"
}

# The operator's first steps: the main window opens on the inbox; once the
# inbox has loaded, the first conversation row is clicked and the chat's
# first load is awaited. Prints what it did.
open_inbox_then_conversation() {
  local window offset _
  window=$(main_window) || { echo "the main window did not appear"; return 1; }
  for _ in $(seq 600); do
    grep -q 'GET conversations 200' "$SERVER_LOG" && break
    sleep 0.1
  done
  echo "inbox shown in window $window"
  sleep 2
  offset=$(stat -c %s "$SERVER_LOG")
  # The first row of the inbox, left of the sidebar and below the tabs.
  xdotool mousemove --window "$window" 700 230 click 1
  for _ in $(seq 300); do
    server_log_after "$offset" | grep -q 'GET messages 200' && {
      echo "conversation opened"
      return 0
    }
    sleep 0.1
  done
  echo "no conversation opened after the click"
  return 1
}

# CPU seconds (user + system) the process has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$1/stat"
}

# The server's newest message id against the sync cursor the client keeps
# in its settings.
sync_lag() {
  local newest cursor
  # The header comes on stdin, so the token is on no command line.
  newest=$(printf 'Authorization: Bearer %s\n' "$TOKEN" | curl -s -H @- "$API?action=badge" |
    sed -n 's/.*"last_message_id":\([0-9]*\).*/\1/p')
  cursor=$(sed -n 's|^cursor\\[0-9]*\\[0-9]*=||p' "$XDG_CONFIG_HOME/Varzano/Varzano.conf" 2>/dev/null | head -1)
  echo "server's newest message: ${newest:-?}; client's sync cursor: ${cursor:-?}"
}
