# Shared by the bench scripts that time whole processes; sourced after WORK and RUNS are
# set.
#   measure CMD  best wall time and highest peak RSS of RUNS runs of a shell command
#                (/usr/bin/time): "seconds KB", or "- -" after a failed run; PREPARE,
#                when set, is run before each run
#   row TEXT "SECONDS KB"  one line of results (the first column ROW_WIDTH wide, 52)
measure() {
    local best="" peak=0 x t m
    for ((i = 0; i < RUNS; i++)); do
        [ -n "${PREPARE:-}" ] && sh -c "$PREPARE"
        /usr/bin/time -o "$WORK/time.txt" -f "%x %e %M" sh -c "$1" >/dev/null 2>"$WORK/err.txt"
        read -r x t m < <(tail -1 "$WORK/time.txt")
        if [ "${x:-1}" != 0 ]; then
            echo "failed: $1" >&2
            tail -5 "$WORK/err.txt" >&2
            echo "- -"
            return
        fi
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    echo "$best $peak"
}
row() { printf "%-${ROW_WIDTH:-52}s %8s s %9s KB\n" "$1" $2; }
