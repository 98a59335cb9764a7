# Whole-process timing for the bench scripts (sourced): each run is one
# process start to exit, start-up and loading included.

now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Median milliseconds of `runs` runs after one warm-up run; fails (and prints
# nothing) when the warm-up run fails.
median_ms() {
    local runs="$1"; shift
    "$@" >/dev/null 2>&1 || return 1
    local start end times=()
    for ((i = 0; i < runs; i++)); do
        start=$(now_us)
        "$@" >/dev/null 2>&1
        end=$(now_us)
        times+=($((end - start)))
    done
    printf "%s\n" "${times[@]}" | sort -n |
        awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

# The number of shared objects the dynamic loader maps for one run of the
# command (dependencies and dlopen'ed modules, not the executable itself).
mapped_objects() {
    LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c "generating link map" || true
}

# The one-minute load average, to print beside the figures.
machine_load() { cut -d' ' -f1 /proc/loadavg; }
