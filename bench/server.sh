#!/usr/bin/env bash
# Runs a server benchmark by hand against a throwaway PostgreSQL cluster, stopped and removed on
# exit whatever happens:
#   bench/server.sh -- build-bench/bench/tavelo_bench_server [ARGUMENTS...]
# The command finds the superuser's libpq keywords in TAVELO_BENCH_SERVER_ADMIN. Unlike the tests'
# cluster this one writes to disk as a school's server does, so that commits cost what they cost.
set -euo pipefail
[ "${1:-}" = -- ] && [ $# -ge 2 ] || { echo "Usage : $0 -- COMMANDE [ARGUMENTS...]" >&2; exit 2; }
shift
cluster="$(dirname "$(realpath "$0")")/../tests/support/pgcluster.sh"
work=$(mktemp -d)
trap '"$cluster" stop "$work/pgcluster" || true; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
TAVELO_PG_OPTIONS="-c fsync=on -c full_page_writes=on -c synchronous_commit=on" \
  "$cluster" start "$work/pgcluster"
TAVELO_BENCH_SERVER_ADMIN=$(cat "$work/pgcluster/conninfo")
export TAVELO_BENCH_SERVER_ADMIN
"$@"
