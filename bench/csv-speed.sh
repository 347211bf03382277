#!/bin/sh
# `tavelo export` and `tavelo import` beside the sqlite3 shell doing the same work, run by hand:
#   bench/csv-speed.sh build-bench/tavelo build-bench/stressschool [RUNS]
# Exports: the whole of Etudiant and Paiement, and the six-field search of the students, each
# against `sqlite3 -csv` reading the same rows. Import: the exported payments into an empty
# school, against `.import` into a scratch table then one INSERT … SELECT into "Paiement"
# (dates turned to the stored form), both under the same change-log triggers. Prints the elapsed
# seconds of each run; needs /usr/bin/time (Debian package "time") and sqlite3.
set -eu
program=$(realpath "$1")
school=$(realpath "$2")
runs=${3:-3}
db="$school/Base de données/Compte réel/BDTavelo.mdb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timed() {
    label=$1
    shift
    for run in $(seq "$runs"); do
        /usr/bin/time -f "$label: %e s (user %U, system %S)" "$@" >"$work/out" 2>>"$work/times"
    done
    tail -n "$runs" "$work/times" | grep -v '^$' || true
}

search="NomPrénom like '*ali*' or NBadge like '*ali*' or Adresse like '*ali*' or Ville like '*ali*' or Téléphone like '*ali*' or E-mail like '*ali*'"
searchSql="SELECT * FROM \"Etudiant\" WHERE \"NomPrénom\" LIKE '%ali%' OR \"NBadge\" LIKE '%ali%' OR \"Adresse\" LIKE '%ali%' OR \"Ville\" LIKE '%ali%' OR \"Téléphone\" LIKE '%ali%' OR \"E-mail\" LIKE '%ali%' ORDER BY \"Code\""

for table in Etudiant Paiement; do
    timed "tavelo export $table" "$program" --home "$school" export "$table"
    timed "sqlite3 $table" sqlite3 -csv -header "$db" "SELECT * FROM \"$table\" ORDER BY \"Code\""
done
timed "tavelo export Etudiant --filter (six fields)" "$program" --home "$school" export Etudiant --filter "$search"
timed "sqlite3 six fields" sqlite3 -csv -header "$db" "$searchSql"

"$program" --home "$school" export Paiement >"$work/payments.csv"
TAVELO_ADMIN_NAME=ADMIN TAVELO_ADMIN_PASSWORD=bench "$program" --home "$work/empty" init >/dev/null 2>&1
fields=$(head -1 "$work/payments.csv" | tr -d '\r' | sed 's/^Code,//; s/,Code$//; s/,Code,/,/')
columns=$(echo "$fields" | sed 's/\([^,]*\)/"\1"/g')
# Empty cells are nulls, as the import reads them; dates go to their stored form.
values=$(echo "$fields" | sed 's/\([^,]*\)/NULLIF("\1", '"''"')/g; s/NULLIF("\(Date[A-Za-z]*\)", '"''"')/CASE WHEN "\1" = '"''"' THEN NULL ELSE substr("\1", 7, 4) || '"'-'"' || substr("\1", 4, 2) || '"'-'"' || substr("\1", 1, 2) END/g')
for run in $(seq "$runs"); do
    rm -rf "$work/a" "$work/b"
    cp -r "$work/empty" "$work/a"
    cp -r "$work/empty" "$work/b"
    /usr/bin/time -f "tavelo import Paiement: %e s (user %U, system %S, peak %M KiB)" \
        "$program" --home "$work/a" import Paiement <"$work/payments.csv" >/dev/null 2>>"$work/times"
    tail -n 1 "$work/times"
    /usr/bin/time -f "sqlite3 .import + INSERT: %e s (user %U, system %S, peak %M KiB)" \
        sqlite3 "$work/b/Base de données/Compte réel/BDTavelo.mdb" \
        ".import --csv $work/payments.csv scratch" \
        "INSERT INTO \"Paiement\" ($columns) SELECT $values FROM scratch; DROP TABLE scratch;" \
        2>>"$work/times"
    tail -n 1 "$work/times"
done
