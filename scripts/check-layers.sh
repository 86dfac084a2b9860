#!/usr/bin/env bash
# Fails when code under app/ includes a header of a layer above its own:
# core < kit < ui (app/CMakeLists.txt says what each holds). The link catches
# calls that run back up only where the linker reads archives in order, and
# header-only code never; this check catches both.
set -euo pipefail
cd "$(dirname "$0")/.."

layer() {
    case "$1" in
    app/main.cpp) echo 3 ;;
    app/pages/* | app/main_window/* | app/application/* | app/notifications/*) echo 2 ;;
    app/styles/* | app/widgets/*) echo 1 ;;
    app/*) echo 0 ;;
    esac
}
names=(core kit ui exe)

found=0
while IFS= read -r file; do
    own=$(layer "$file")
    while IFS= read -r header; do
        target=$(layer "$header")
        if ((target > own)); then
            echo "$file (${names[own]}) includes $header (${names[target]})"
            found=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(app\/[^"]*\)".*/\1/p' "$file")
done < <(find app \( -name '*.cpp' -o -name '*.h' \) | sort)

if ((found)); then
    echo "A layer includes one above it; move the code down or the include up." >&2
    exit 1
fi
echo "layers: no include runs up a layer"
