#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and the benchmarks:
#   tests/support/pgcluster.sh start DIR   a fresh cluster; DIR/conninfo holds the superuser's
#                                          libpq keywords
#   tests/support/pgcluster.sh stop DIR    stops it and removes it; quiet when it is already gone
# The data and the Unix socket live in a private folder under $TMPDIR that DIR/run names: a
# socket path must stay under 108 bytes, and as root the server runs as the "postgres" user, who
# may not reach a build folder under /root. The server listens on no TCP address at all and
# skips writing to disk; TAVELO_PG_OPTIONS adds or overrides server settings ("-c fsync=on").
set -euo pipefail

die() { echo "$*" >&2; exit 1; }

[ $# -eq 2 ] && { [ "$1" = start ] || [ "$1" = stop ]; } \
  || die "Usage : $0 start|stop DOSSIER"
dir=$(realpath -m "$2")

# initdb refuses to run as root: the cluster then belongs to the user the server package made.
as=()
[ "$(id -u)" -ne 0 ] || as=(runuser -u postgres --)

bindir() {
  if command -v initdb >/dev/null; then
    dirname "$(command -v initdb)"
    return
  fi
  local found
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -x "$found/initdb" ] || found=$(pg_config --bindir 2>/dev/null || true)
  [ -x "$found/initdb" ] \
    || die "Le serveur PostgreSQL (initdb) est introuvable : lancez scripts/install-deps.sh."
  echo "$found"
}

stop() {
  local run
  run=$(cat "$dir/run" 2>/dev/null || true)
  if [ -n "$run" ] && [ -f "$run/data/postmaster.pid" ]; then
    (cd / && "${as[@]}" "$(bindir)/pg_ctl" -D "$run/data" -m fast -w -t 60 stop >/dev/null 2>&1) \
      || true
  fi
  [ -z "$run" ] || rm -rf "$run"
  rm -rf "$dir"
}

free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    # Taken when something answers on the loopback or another cluster holds its lock in /tmp.
    if ! (: <>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && [ ! -e "/tmp/.s.PGSQL.$port.lock" ]; then
      echo "$port"
      return
    fi
  done
  die "Aucun port libre trouvé pour le serveur de test."
}

stop
[ "$1" = stop ] && exit 0

bin=$(bindir)
[ ${#as[@]} -eq 0 ] || id postgres >/dev/null 2>&1 \
  || die "L'utilisateur « postgres » n'existe pas : lancez scripts/install-deps.sh."
mkdir -p "$dir"
run=$(mktemp -d "${TMPDIR:-/tmp}/tavelo-pg.XXXXXX")
echo "$run" >"$dir/run"
[ ${#as[@]} -eq 0 ] || chown postgres: "$run"
port=$(free_port)

cd "$run"
# C.UTF-8 sorts texts by code point, as the school file does.
"${as[@]}" "$bin/initdb" -D "$run/data" -U postgres --auth=trust --encoding=UTF8 \
  --locale=C.UTF-8 --no-sync >"$run/initdb.log" 2>&1 \
  || die "La création du serveur de test a échoué ($run/initdb.log) : $(tail -n 3 "$run/initdb.log")"
settings="-p $port -c listen_addresses='' -c unix_socket_directories='$run'"
settings+=" -c unix_socket_permissions=0700 -c fsync=off -c full_page_writes=off"
settings+=" -c synchronous_commit=off ${TAVELO_PG_OPTIONS:-}"
"${as[@]}" "$bin/pg_ctl" -D "$run/data" -l "$run/server.log" -w -t 60 -o "$settings" start >/dev/null \
  || die "Le serveur de test n'a pas démarré ($run/server.log) : $(tail -n 3 "$run/server.log")"
echo "host=$run port=$port user=postgres dbname=postgres" >"$dir/conninfo"
