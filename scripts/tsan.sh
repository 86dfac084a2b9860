#!/usr/bin/env bash
# Builds the tests of threaded code (the API client, its HTTP sessions, the
# sync service, the task runner) with ThreadSanitizer in a folder of their
# own and runs them. Fails when a test fails or when a race is reported with
# one of its accesses in our code.
#
# Qt and the GLib loop under its event dispatcher are not instrumented: their
# locks and atomics are invisible, so memory they allocate, copy and free on
# several threads looks racy. A report whose every access is Qt's (see below)
# is counted, not failed. TSan's own suppressions cannot say "the first
# frame": they match any frame, and every thread here starts in Qt.
# tests/support/tsan.supp holds the few named ones.
#
# Built with GCC whatever the test build uses: its TSan runtime is a shared
# library, so a frame of the runtime's interceptors is told apart from ours.
#   scripts/tsan.sh BUILD_DIR [compiler launcher, e.g. ccache]
set -euo pipefail
BUILD_DIR=$(realpath -m "${1:?build dir}")
LAUNCHER=${2:-}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# At most four: the rest of the suite runs beside it.
JOBS=$(($(nproc) < 4 ? $(nproc) : 4))

# Optimised (-O1), so warnings stay warnings as in the other optimised
# builds: GCC reports false ones there.
CXX=g++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARZANO_WERROR=OFF \
  -DVARZANO_SANITIZE=thread -DVARZANO_THREAD_TESTS_ONLY=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$LAUNCHER" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" >"$BUILD_DIR/build.log" 2>&1 || {
  cat "$BUILD_DIR/build.log"
  echo "FAILED to build the ThreadSanitizer tests"
  exit 1
}

reports="$BUILD_DIR/reports"
rm -rf "$reports"
mkdir -p "$reports"
# The scripted server forks openssl for its certificate while threads run.
# A longer history than the default keeps the stack of the earlier access
# a report names: without it, memory a Qt thread frees long after the main
# thread last wrote it is reported with that write's stack lost, and such a
# report cannot be told to be Qt's.
export TSAN_OPTIONS="suppressions=$ROOT/tests/support/tsan.supp log_path=$reports/tsan exitcode=0 \
die_after_fork=0 second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" || status=1

# Splits the logs into reports and decides each access by its first frame
# past TSan's runtime: inside Qt or GLib, or an atomic of Qt's inline
# reference counts (the other end of an implicitly shared value that Qt's
# own threads release); anything else is ours. An access whose stack TSan
# could not restore (older than its history) decides nothing; a report with
# no restored access at all stays ours. Prints the reports of ours.
shopt -s nullglob
logs=("$reports"/tsan.*)
read -r foreign ours < <(awk -v out="$reports/ours.txt" '
  function flush() {
    if (!open) return
    if (accesses > 0 && accesses == inside) foreign++
    else { ours++; printf "%s", report > out }
    open = 0
  }
  /^==================$/ { flush(); next }
  /^WARNING: ThreadSanitizer:/ { open = 1; report = ""; accesses = 0; inside = 0; deciding = 0 }
  !open { next }
  { report = report $0 "\n" }
  /^  (Read|Write|Atomic|Previous) / { accesses++; deciding = 1; atomic = /[Aa]tomic/; next }
  deciding && /^    \[failed to restore the stack\]/ { accesses--; deciding = 0; next }
  !/^    #[0-9]+ / { deciding = 0; next }
  !deciding || /\(libtsan\.so/ { next }
  atomic && /\/bits\/atomic(_base)?\.h:/ { next }
  atomic && /\/QtCore\/q(basic)?atomic[a-z0-9_]*\.h:/ { inside++; deciding = 0; next }
  /\((.*\/)?(libQt6[A-Za-z]*|libglib-2\.0)\.so[.0-9]*\+0x[0-9a-f]+\)( \(BuildId: [0-9a-f]+\))?$/ { inside++ }
  { deciding = 0 }
  END { flush(); print foreign + 0, ours + 0 }' ${logs[@]+"${logs[@]}"} /dev/null)

echo "ThreadSanitizer: $foreign reports inside Qt (not instrumented), $ours in our code"
if [ "$ours" -gt 0 ]; then
  cat "$reports/ours.txt"
  echo "FAILED: ThreadSanitizer reports in our code (above; all logs in $reports)"
  status=1
fi
exit $status
