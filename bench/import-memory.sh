#!/bin/sh
# Peak resident memory and time of one `tavelo import` of many payment rows, run by hand:
#   bench/import-memory.sh build/tavelo [ROWS]
# Needs /usr/bin/time (Debian package "time"). Works in a temporary folder it removes.
set -eu
program=$(realpath "$1")
rows=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TAVELO_ADMIN_NAME=ADMIN TAVELO_ADMIN_PASSWORD=bench "$program" --home "$work" init >/dev/null 2>&1
awk -v rows="$rows" 'BEGIN {
    print "CodeEtudiant,Badge,NomPrénom,Nom,Prénom,CodeCours,CodeBadge,Cours,CodeMatiere," \
          "Matiere,DateDebut,DateFin,NSession,Montant,Versé,Reste,Etat,DatePaiement," \
          "MoisPaiement,AnnéePaiement"
    for (i = 1; i <= rows; i++) {
        d = 1 + i % 28; m = 1 + int(i / 28) % 12; y = 2023 + int(i / 336) % 3
        date = sprintf("%02d/%02d/%d", d, m, y)
        printf "%d,%04d,BENALI Karim %d,BENALI,Karim,1,AP3.FR.A,SOUTIENS,%d,Français,%s,%s,8,%d,%d,%d,%s,%s,%02d,%d\r\n",
            i % 100000, i % 100000, i % 5000, 1 + i % 40, date, date, 4000, 4000 - (i % 5) * 500,
            (i % 5) * 500, (i % 5) ? "NON" : "OUI", date, m, y
    }
}' >"$work/payments.csv"
echo "CSV: $(wc -c <"$work/payments.csv") bytes, $rows rows"
/usr/bin/time -f "peak resident memory: %M KiB, elapsed: %e s" \
    "$program" --home "$work" import Paiement <"$work/payments.csv"
