#!/usr/bin/env bash
# Runs the whole test suite with what it needs: a private D-Bus session with an
# unlocked gnome-keyring (a real Secret Service), Xvfb, a PulseAudio server
# with a null input and a null output, isolated HOME and XDG folders.
set -euo pipefail
BUILD_DIR=${1:?build dir}
shift || true

scratch=$(mktemp -d /tmp/varzano-test.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; pulseaudio --kill 2>/dev/null || true; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display for the whole-program tests; widget tests use offscreen. Xvfb
# picks a free number itself, so runs started together never share one.
. "$(dirname "$0")/private-display.sh"
start_private_display 1440x900 "$scratch/display" || echo "no X display for this run" >&2

if command -v pulseaudio >/dev/null; then
  pulseaudio -D --exit-idle-time=-1 -n --load=module-native-protocol-unix \
    --load="module-null-source source_name=nullsrc" \
    --load="module-null-sink sink_name=nullsink" >/dev/null 2>&1 || true
  pactl set-default-source nullsrc >/dev/null 2>&1 || true
  pactl set-default-sink nullsink >/dev/null 2>&1 || true
fi

export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1
# The whole-program tests mostly wait on the client and the server, so two
# more run than there are cores.
ctest_args=(--test-dir "$BUILD_DIR" --output-on-failure -j"$(($(nproc) + 2))" "$@")
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
  # Not exec: the EXIT trap must still stop this run's Xvfb and PulseAudio.
  # The accessibility bus and registry are started before any client: a
  # client whose bridge is on would otherwise wait on their activation.
  dbus-run-session -- bash -c 'printf %s throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    if [ -x /usr/libexec/at-spi-bus-launcher ]; then
      /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
      for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
      done
    fi
    ctest "$@"' ctest "${ctest_args[@]}"
else
  ctest "${ctest_args[@]}"
fi
