#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack from BUILD_DIR (or
# the one given), installed into a scratch root (through dpkg, with the
# dependencies checked against this machine's packages, when run as root;
# unpacked otherwise), its desktop entry and AppStream metadata validated,
# and the installed client started in demo mode from the entry's command on
# an X display: it must show its window with the packaged font and find
# FFmpeg. Exit 77 (skipped) with the reason when a tool is missing.
set -uo pipefail
BUILD_DIR=$(cd "${1:?build dir}" && pwd)
DEB=${2:-}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DESKTOP_ID=example.varzano.Varzano
START_TIMEOUT_S=60

fail() { echo "FAILED: $*"; exit 1; }
for tool in dpkg-deb desktop-file-validate appstreamcli xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

# Outside the source tree: a client that misses its files there would find
# the tree's own by walking up.
scratch=$(mktemp -d /tmp/varzano-package.XXXXXX)
client=
PRIVATE_XVFB_PID=
cleanup() {
  [ -n "$client" ] && kill -KILL "$client" 2>/dev/null
  [ -n "$PRIVATE_XVFB_PID" ] && kill "$PRIVATE_XVFB_PID" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ -z "$DEB" ]; then
  command -v cpack >/dev/null || { echo "SKIPPED: cpack is not installed"; exit 77; }
  # gzip and unstripped: quicker to make, and sanitizer reports keep their lines.
  cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$scratch/out" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -D CPACK_STRIP_FILES=OFF >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
  DEB=$(ls "$scratch"/out/*.deb)
fi
echo "package: $DEB ($(stat -c %s "$DEB") bytes)"

depends=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $depends"
for need in libqt6widgets6 libqt6multimedia6 libcurl4 libsecret-1-0 libhunspell-1.7-0 ffmpeg \
  fonts-noto-color-emoji myspell-fa hunspell-en-us; do
  [[ ",$depends," =~ [,\ ]$need[\ ,] ]] || fail "the package does not depend on $need"
done

root="$scratch/root"
if [ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null; then
  # dpkg's own install into the scratch root, its dependencies checked
  # against what this machine has installed.
  admin="$root/var/lib/dpkg"
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  cp /var/lib/dpkg/status "$admin/status"
  : >"$admin/available"
  # dpkg wants ldconfig and start-stop-daemon on the PATH.
  PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" -i "$DEB" >"$scratch/dpkg.log" 2>&1 ||
    { grep -v 'files list file for package' "$scratch/dpkg.log"; fail "dpkg -i"; }
  dpkg --root="$root" -s varzano | grep -q '^Status: install ok installed' || fail "dpkg status"
  echo "installed with dpkg into $root"
else
  dpkg-deb -x "$DEB" "$root" || fail "dpkg-deb -x"
  echo "unpacked into $root"
fi

prefix="$root/usr"
entry="$prefix/share/applications/$DESKTOP_ID.desktop"
metainfo="$prefix/share/metainfo/$DESKTOP_ID.metainfo.xml"
for f in "$entry" "$metainfo" "$prefix/lib/varzano/fonts/Vazirmatn-Regular.ttf" \
    "$prefix/lib/varzano/assets/kestrova.ico" "$prefix/lib/varzano/translations/qtbase_fa.qm"; do
  [ -f "$f" ] || fail "not installed: ${f#"$root"}"
done
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not ${size}px"
done

echo "desktop-file-validate:"
desktop-file-validate "$entry" || fail "desktop-file-validate"
echo "appstreamcli validate:"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The metadata with the entry and icons it refers to, as installed.
appstreamcli validate-tree --no-net "$prefix" >"$scratch/tree.log" 2>&1 ||
  { cat "$scratch/tree.log"; fail "appstreamcli validate-tree"; }

# The entry's command with its field codes dropped; a bare name is looked
# up on the PATH, here the scratch root's bin first.
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUik]//g')"
program=${command[0]}
if [[ $program == /* ]]; then
  program="$root$program"
else
  program=$(PATH="$prefix/bin" command -v "$program") || fail "Exec ${command[0]} not in bin"
fi
echo "Exec: ${command[*]} -> $program"

# A display of its own, large enough for the main window, where Xvfb is.
. "$ROOT/scripts/private-display.sh"
if ! start_private_display 1920x1200 "$scratch/display"; then
  [ -n "$PRIVATE_XVFB_PID" ] && fail "Xvfb did not start"
  [ -n "${DISPLAY:-}" ] || { echo "SKIPPED: no X display and no Xvfb"; exit 77; }
fi

# A user of its own (no instance lock, settings or keyring shared), a working
# folder without .env, and the X display rather than the tests' offscreen.
mkdir -p "$scratch/home" "$scratch/work"
mkdir -m 700 "$scratch/run"
(cd "$scratch/work" && exec env -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
  XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" KESTROVA_DEMO_MODE=1 \
  "$program" "${command[@]:1}" >"$scratch/client.log" 2>&1) &
client=$!

window=
for _ in $(seq $((START_TIMEOUT_S * 5))); do
  kill -0 "$client" 2>/dev/null || break
  # The main window: titled "ورزانو" like the others (Qt adds " — Varzano";
  # xdotool's own name search misses a non-Latin title), at its start size.
  for candidate in $(xdotool search --all --onlyvisible --pid "$client" --name '.' 2>/dev/null); do
    [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" = "ورزانو — Varzano" ] &&
      xdotool getwindowgeometry "$candidate" 2>/dev/null | grep -q 'Geometry: 1600x1000' &&
      window=$candidate
  done
  [ -n "$window" ] && grep -q '^\[Audio\] FFmpeg' "$scratch/client.log" && break
  sleep 0.2
done
report() { echo "--- the client printed:"; cat "$scratch/client.log"; }
[ -n "$window" ] || { report; fail "no main window within ${START_TIMEOUT_S}s"; }
echo "window $window: $(xprop -id "$window" WM_CLASS)"

grep -qx 'Application font loaded: Vazirmatn' "$scratch/client.log" || { report; fail "font"; }
! grep -E 'font file was not found|Font weight file was not found|could not load' \
  "$scratch/client.log" || { report; fail "a font of the package is missing"; }
ffmpeg_line=$(grep -m1 '^\[Audio\] FFmpeg' "$scratch/client.log")
[[ $ffmpeg_line == '[Audio] FFmpeg: '* ]] || { report; fail "FFmpeg: $ffmpeg_line"; }
echo "$ffmpeg_line"
# The desktop matches the window to its entry by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$" || fail "WM_CLASS is not $wm_class"

# A picture of the inbox once the demo rows are in, for people to look at.
if command -v import >/dev/null; then
  for _ in $(seq 50); do grep -q '^FIRST CONVERSATION FROM API:' "$scratch/client.log" && break; sleep 0.2; done
  mkdir -p "$ROOT/build/screenshots/e2e"
  import -window "$window" "$ROOT/build/screenshots/e2e/package_demo_main.png" 2>/dev/null || true
fi

kill -TERM "$client"
for _ in $(seq 50); do kill -0 "$client" 2>/dev/null || break; sleep 0.2; done
kill -0 "$client" 2>/dev/null && fail "the client did not end after SIGTERM"
client=
echo "PASSED: the package installs and its client starts from the desktop entry"
