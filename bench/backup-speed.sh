#!/bin/sh
# Time of a backup and a restore of the stress school beside `zip` and `unzip` on the same file,
# run by hand:
#   bench/backup-speed.sh build/tavelo build/bench/tavelo_stressschool [RUNS]
# Needs zip, unzip and /usr/bin/time. Makes the school in a temporary folder it removes.
set -eu
program=$(realpath "$1")
maker=$(realpath "$2")
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$maker" "$work/school" >/dev/null
database="Base de données/Compte réel/BDTavelo.mdb"
echo "database: $(stat -c %s "$work/school/$database") bytes"
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    rm -f "$work/zip.zip" "$work/tavelo.zip"
    (cd "$work/school" && /usr/bin/time -f "zip -q:              %e s" zip -q "$work/zip.zip" "$database")
    /usr/bin/time -f "tavelo backup --to:  %e s" \
        "$program" --home "$work/school" backup --to "$work/tavelo.zip" 2>&1 | grep -v "^Sauvegarde"
    rm -rf "$work/unzipped" "$work/restored"
    /usr/bin/time -f "unzip -q:            %e s" unzip -q "$work/zip.zip" -d "$work/unzipped"
    /usr/bin/time -f "tavelo restore:      %e s (checks included)" \
        "$program" --home "$work/restored" restore "$work/tavelo.zip" 2>&1 | grep -v "^Restauration"
done
echo "archives: zip $(stat -c %s "$work/zip.zip") bytes, tavelo $(stat -c %s "$work/tavelo.zip") bytes"
