#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a bounded
# time (or number of executions) from the committed seeds and regression
# cases. Exits non-zero when a target finds a crash; the input is left in the
# run folder and named, with its full report beside it.
#   scripts/fuzz.sh [--seconds N] [--runs N] [--build-dir DIR] [--jobs N] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET=60
RUNS=-1
BUILD_DIR=build/fuzz
JOBS=$(nproc)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_PER_TARGET=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "SKIPPED: clang++ is not installed"
  exit 77
fi

cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" >/dev/null

if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

runs="$BUILD_DIR/runs"
mkdir -p "$runs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# Qt is built without frame pointers, so the fast unwinder's stack of an
# allocation made inside Qt ends in stack garbage that differs nearly every
# time: ASan's stack store then grows by the minute (1 GB in 10 minutes) and
# slows every allocation (a third of the speed by then). The search records no
# allocation stacks; single inputs (regression cases, a crash's replay) get
# full stacks from the exact unwinder.
search_asan="malloc_context_size=0:$ASAN_OPTIONS"
replay_asan="$ASAN_OPTIONS:malloc_context_size=30:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
printf '%-24s %12s %8s %6s %8s %s\n' target executions "exec/s" cov features result
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work="$runs/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  for seeds in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [ -d "$seeds" ] && cp -r "$seeds/." "$work/corpus/"
  done
  # The regression cases first, each on its own: a fix must keep holding.
  if [ -d "fuzz/regressions/$name" ] && [ -n "$(ls -A "fuzz/regressions/$name")" ]; then
    if ! ASAN_OPTIONS=$replay_asan "$BUILD_DIR/fuzz_$name" "fuzz/regressions/$name"/* \
        >"$work/regressions.log" 2>&1; then
      echo "fuzz_$name: a regression case fails again; see $work/regressions.log"
      failed=1
      continue
    fi
  fi
  dict=()
  [ -f "fuzz/dictionaries/$name.dict" ] && dict=(-dict="fuzz/dictionaries/$name.dict")
  status=ok
  if ! ASAN_OPTIONS=$search_asan "$BUILD_DIR/fuzz_$name" "$work/corpus" "${dict[@]}" \
      -max_total_time="$SECONDS_PER_TARGET" -runs="$RUNS" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      >"$work/fuzz.log" 2>&1; then
    artifact=$(ls "$work/artifacts" | head -1)
    status="CRASH: $artifact (log $work/fuzz.log)"
    if [ -n "$artifact" ]; then
      ASAN_OPTIONS=$replay_asan "$BUILD_DIR/fuzz_$name" -timeout=10 -rss_limit_mb=2048 \
        "$work/artifacts/$artifact" >"$work/report.log" 2>&1 || true
      status="CRASH: $artifact (report $work/report.log)"
    fi
    failed=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log" | tail -1)
  cov='' features=''
  read -r cov features < <(sed -n 's/.*DONE *cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' \
    "$work/fuzz.log" | tail -1) || true
  printf '%-24s %12s %8s %6s %8s %s\n' "fuzz_$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" \
    "${features:-?}" "$status"
done
exit $failed
