#!/usr/bin/env bash
# Times `tavelo print` of the long lists on the stress school (made on the first run).
# Usage: bench/print-speed.sh build/tavelo build/bench/tavelo_stressschool [FOLDER]
set -euo pipefail
tavelo=$1
maker=$2
folder=${3:-${TMPDIR:-/tmp}/tavelo-stress}
"$maker" "$folder"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  local name=$1
  shift
  /usr/bin/time -f "$name: %e s wall, %U s user, %S s system, %M KB peak" \
    "$tavelo" --home "$folder" print "$name" "$@" --pdf "$out/$name.pdf" 2>&1 | tail -1
  pdfinfo "$out/$name.pdf" | grep Pages
}
run ListeEtudiants
run ListePaiement --filter "DatePaiement >= '01/01/2025' and DatePaiement <= '31/03/2025'"
