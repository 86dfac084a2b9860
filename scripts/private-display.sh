# Sourced by the test scripts. start_private_display SIZE FILE starts an Xvfb
# of the script's own (screen SIZE, e.g. 1920x1200; its display number goes
# to FILE) and makes it the DISPLAY; PRIVATE_XVFB_PID is its process, for the
# script's EXIT trap. Fails when there is no Xvfb or it does not come up.
PRIVATE_XVFB_PID=
start_private_display() {
  local size=$1 file=$2
  command -v Xvfb >/dev/null || return 1
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  PRIVATE_XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || return 1
  export DISPLAY=":$(tr -d '\n' <"$file")"
}
