#!/usr/bin/env bash
# The stress school on a throwaway PostgreSQL server, run by hand:
#   bench/server-speed.sh [BUILD_DIR [RUNS]]
# For the tidy school and the one whose payments are in no order (both made on the first run
# beside the other benches' in BUILD_DIR, default build-bench): tavelo_bench_server (the move to
# the server, opening, refreshes, search), then the command line's export of every payment timed
# beside psql's \copy of the same table, with the largest resident size of each, RUNS times
# (default 3). STRESS_TIDY and STRESS_UNORDERED name other working folders for the two schools
# (the unordered one must have been made with --unordered-payments); extra Google Benchmark
# options go in BENCH_ARGS.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build-bench}")
runs=${2:-3}

if [ -z "${TAVELO_BENCH_SERVER_ADMIN:-}" ]; then
    exec "$here/server.sh" -- "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty working folder: the export must not come from the stress school's file.
mkdir "$work/home"

# Elapsed seconds and largest resident size of a command, its output thrown away.
timed() {
    local label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
    read -r seconds kib <"$work/time"
    printf '%-34s %6.2f s  max RSS %4d MB\n' "$label" "$seconds" $((kib / 1024))
}

for order in tidy unordered; do
    if [ $order = tidy ]; then
        school=${STRESS_TIDY:-$build/stressschool}
        flags=()
        database=tavelo_bench
    else
        school=${STRESS_UNORDERED:-$build/stressschool-unordered}
        flags=(--unordered-payments)
        database=tavelo_bench_unordered
    fi
    echo "== $order school: $school"
    # Makes the school's database on the server and moves the school there, then measures.
    # shellcheck disable=SC2086
    "$build/bench/tavelo_bench_server" --school="$school" "${flags[@]}" ${BENCH_ARGS:-}
    server="$TAVELO_BENCH_SERVER_ADMIN dbname=$database user=tavelo_bench"
    for table in Paiement Etudiant Année; do
        for _ in $(seq "$runs"); do
            timed "tavelo export $table" \
                sh -c 'exec "$1" --home "$2" --server "$3" export "$4" >"$5"' \
                sh "$build/tavelo" "$work/home" "$server" "$table" "$work/tavelo.csv"
            timed "psql \\copy $table" \
                psql -X -q "$server" -c "\\copy \"$table\" to '$work/psql.csv' csv"
        done
        # The same rows on both sides; the export writes a line of field names first.
        exported=$(($(wc -l <"$work/tavelo.csv") - 1))
        copied=$(wc -l <"$work/psql.csv")
        echo "$table: $exported rows exported, $copied copied by psql," \
            "$(stat -c %s "$work/tavelo.csv") and $(stat -c %s "$work/psql.csv") bytes"
        [ "$exported" -eq "$copied" ] || { echo "Different row counts." >&2; exit 1; }
    done
done
