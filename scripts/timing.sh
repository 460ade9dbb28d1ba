# Seconds each step of a build script takes. Sourced by test.sh and .ci/run.
#
# tarvelle_step NAME ends the step before it, printing "== <step>: <seconds> s", and starts NAME; tarvelle_step
# alone ends the last one. tarvelle_step_exit, run from the script's EXIT trap, prints a step that a failure cut
# short. When TARVELLE_TIMES names a file, every line is added to it as well, so that .ci/run can print the
# steps of all its stages together at its end.
tarvelle_step_name=""
tarvelle_step_start=$SECONDS

tarvelle_step_line() {
    echo "== $1 $2"
    if [ -n "${TARVELLE_TIMES:-}" ]; then
        printf '  %-24s %s\n' "$1" "$2" >>"$TARVELLE_TIMES"
    fi
}

tarvelle_step() {
    if [ -n "$tarvelle_step_name" ]; then
        tarvelle_step_line "$tarvelle_step_name:" "$((SECONDS - tarvelle_step_start)) s"
    fi
    tarvelle_step_name=${1:-}
    tarvelle_step_start=$SECONDS
}

tarvelle_step_exit() {
    if [ -n "$tarvelle_step_name" ]; then
        tarvelle_step_line "$tarvelle_step_name:" "failed after $((SECONDS - tarvelle_step_start)) s"
        tarvelle_step_name=""
    fi
}
