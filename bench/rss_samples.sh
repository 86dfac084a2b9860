# Sourced by the memory soaks: samples VmRSS of PID once a minute for MINUTES
# and prints the figure after the run and the growth over its second half,
# which it also leaves in RSS_GROWTH_KB.
sample_rss() {
  local pid=$1 minutes=$2 m kb
  local -a samples=()
  for m in $(seq 0 "$minutes"); do
    [ "$m" -gt 0 ] && sleep 60
    if ! kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null) || [ -z "$kb" ]; then
      echo "the client ended before minute $m"
      return 1
    fi
    samples+=("$kb")
    echo "minute $m: $(( kb / 1024 )) MB ($kb kB)"
  done
  local half=$(( minutes / 2 ))
  RSS_GROWTH_KB=$(( samples[-1] - samples[half] ))
  echo "rss after ${minutes} min: $(( samples[-1] / 1024 )) MB; growth over the last ${half} min: $(( samples[-1] - samples[half] )) kB"
}
