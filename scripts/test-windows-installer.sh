#!/usr/bin/env bash
# The Windows installer as far as this machine can make and run one: the
# install rules and NSIS settings of packaging/ in a MinGW cross-build where
# a stand-in program takes the client's place (no Qt for Windows here, and
# windeployqt is not run), with tools/ffmpeg.exe and a dictionary; CPack
# makes the installer with Debian's makensis, and Wine installs it silently
# (files under the application root, the Start-menu entry and the uninstaller
# with its entry in the installed programs) and uninstalls it again.
# Exit 77 (skipped) with the reason when a tool is missing.
set -uo pipefail
OUT=${1:?output dir}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/mingw-wine.sh"
for tool in "$CXX" x86_64-w64-mingw32-windres makensis cmake cpack; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
[ -n "$WINE" ] && [ -x "$WINE" ] || { echo "SKIPPED: Wine (wine64) is not installed"; exit 77; }
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo true)
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
src="$OUT/src"
rm -rf "$src" "$OUT/build"
mkdir -p "$src/dictionaries"
cp -r "$ROOT/assets" "$ROOT/fonts" "$ROOT/tools" "$ROOT/packaging" "$src/"
printf 'int main() { return 0; }\n' >"$src/stand_in.cpp"
"$CXX" -static "$src/stand_in.cpp" -o "$src/tools/ffmpeg.exe" || fail "building the stand-in ffmpeg.exe"
printf 'SET UTF-8\n' >"$src/dictionaries/fa_IR.aff"
printf '1\nسلام\n' >"$src/dictionaries/fa_IR.dic"
printf "Licence of the dictionary\n" >"$src/dictionaries/fa_IR-LICENSE.txt"
cat >"$src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(varzano VERSION 1.0.0 LANGUAGES CXX RC)
add_executable(varzano WIN32 stand_in.cpp)
set(VARZANO_RUNTIME_DIR ${CMAKE_BINARY_DIR})
add_custom_target(runtime_files ALL)
include(packaging/packaging.cmake)
EOF
cat >"$src/mingw.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER $CXX)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
EOF

# windeployqt would copy Qt's files; there is no Qt for Windows to copy.
cmake -S "$src" -B "$OUT/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/mingw.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVARZANO_WINDEPLOYQT=/bin/true \
  -DVARZANO_DICTIONARIES_DIR="$src/dictionaries" >"$OUT/configure.log" 2>&1 ||
  { cat "$OUT/configure.log"; fail "configure"; }
cmake --build "$OUT/build" >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log"; fail "build"; }
# Wine here runs 64-bit programs only: the installer gets NSIS's 64-bit stub
# (the real one keeps the 32-bit stub that every NSIS has).
(cd "$OUT/build" && cpack -D "CPACK_NSIS_DEFINES=Target amd64-unicode") >"$OUT/cpack.log" 2>&1 ||
  { cat "$OUT/cpack.log"; fail "cpack"; }
installer=$(ls "$OUT"/build/varzano-*-win64.exe) || fail "no installer"
echo "installer: $installer ($(stat -c %s "$installer") bytes)"

export WINEPREFIX="$OUT/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
. "$ROOT/scripts/private-display.sh"
trap '"$WINESERVER" -k 2>/dev/null; [ -n "$PRIVATE_XVFB_PID" ] && kill "$PRIVATE_XVFB_PID" 2>/dev/null' EXIT
# The installer's windows want a display, though a silent one shows none.
start_private_display 1024x768 "$OUT/display" || true

drive="$WINEPREFIX/drive_c"
app="$drive/Program Files/Varzano"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Varzano"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varzano'
rm -rf "$app" "$menu"
timeout 300 "$WINE" "$installer" /S >"$OUT/install.log" 2>&1 || fail "the installer (exit $?)"
"$WINESERVER" -w
for f in varzano.exe Uninstall.exe tools/ffmpeg.exe dictionaries/fa_IR.aff dictionaries/fa_IR.dic \
    dictionaries/fa_IR-LICENSE.txt \
    fonts/Vazirmatn-Regular.ttf fonts/OFL.txt assets/kestrova.ico; do
  [ -f "$app/$f" ] || fail "not installed: $f"
done
[ -e "$app/tools/README.md" ] && fail "tools/README.md was installed"
# The icon and version details from packaging/windows/varzano.rc.in.
x86_64-w64-mingw32-objdump -h "$app/varzano.exe" | grep -q '\.rsrc' || fail "varzano.exe has no resources"
for link in Varzano.lnk Uninstall.lnk; do
  [ -f "$menu/$link" ] || fail "no Start-menu entry $link"
done
registered=$("$WINE" reg query "$key" 2>/dev/null | tr -d '\r')
grep -q 'UninstallString.*C:\\Program Files\\Varzano\\Uninstall.exe' <<<"$registered" ||
  { echo "$registered"; fail "the uninstaller is not registered"; }
echo "installed: $(cd "$app" && find . -type f | sort | tr '\n' ' ')"
echo "Start menu: $(ls "$menu" | tr '\n' ' ')"

# As from the installed programs: the uninstaller goes on from a copy of
# itself in the temporary folder, so wait for every Wine process.
timeout 300 "$WINE" "$app/Uninstall.exe" /S >"$OUT/uninstall.log" 2>&1 || fail "the uninstaller (exit $?)"
"$WINESERVER" -w
[ -e "$app" ] && fail "left after uninstalling: $(cd "$app" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ -e "$menu" ] && fail "the Start-menu folder is still there"
"$WINE" reg query "$key" >/dev/null 2>&1 && fail "the uninstaller is still registered"
echo "PASSED: the installer installs, registers and uninstalls"
