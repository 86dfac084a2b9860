# Sourced by the Windows-layer test scripts: finds the MinGW compiler (CXX,
# the POSIX-threads one when there is one) and Wine (WINE, empty when none).
CXX=x86_64-w64-mingw32-g++-posix
command -v "$CXX" >/dev/null || CXX=x86_64-w64-mingw32-g++
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine || true)
