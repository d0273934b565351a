#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on loopback, its socket and data in one folder.
#   pg-test-cluster.sh start DIR   initdb, start on a free port, write DIR/conninfo ("host port user password")
#   pg-test-cluster.sh restart DIR the server goes away and comes back on the same port (clients lose their connection)
#   pg-test-cluster.sh stop DIR    stop it (whatever state it is in) and remove DIR
#   pg-test-cluster.sh standby DIR SDIR  a streaming-replication standby of the cluster in DIR
#                                  (pg_basebackup -R over loopback) in SDIR, on a port of its own,
#                                  SDIR/conninfo as above; stopped and removed with stop SDIR
#   pg-test-cluster.sh halt DIR    stop it and keep it; resume DIR starts it again on its port
# initdb refuses to run as root: as root the cluster belongs to the postgres account Debian's package made.
set -euo pipefail
cmd="${1:?start or stop}"
dir="${2:?folder}"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL's server programs are not installed (Debian: postgresql)" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The server outlives this script: it must not keep what the caller has open (a lock the caller
# holds, the pipe a test reads), or the caller waits for a server that nobody stops.
detached() {
  (
    for fd in /proc/self/fd/*; do
      n=${fd##*/}
      if [ "$n" -gt 2 ] 2>/dev/null; then eval "exec $n>&-" 2>/dev/null || true; fi
    done
    "$@"
  )
}
case "$cmd" in
start)
  "$0" stop "$dir" >/dev/null 2>&1 || true
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  password="scorebook-test-$RANDOM$RANDOM"
  as_owner bash -c "umask 077; printf '%s\n' '$password' > '$dir/pwfile'"
  as_owner "$bin/initdb" -D "$dir/data" -U scorebook -E UTF8 --locale=C -A scram-sha-256 \
    --pwfile="$dir/pwfile" >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if detached as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null; then
      printf '127.0.0.1 %s scorebook %s\n' "$port" "$password" >"$dir/conninfo"
      chmod 644 "$dir/conninfo"
      echo "PostgreSQL on 127.0.0.1:$port ($dir)"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
standby)
  primary="$dir"
  dir="${3:?standby folder}"
  "$0" stop "$dir" >/dev/null 2>&1 || true
  read -r host primary_port user password <"$primary/conninfo"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  # -R writes the connection (the password with it) into the copy, so that it follows the primary.
  as_owner env PGPASSWORD="$password" "$bin/pg_basebackup" -h "$host" -p "$primary_port" -U "$user" \
    -D "$dir/data" -R -X stream -c fast >"$dir/basebackup.log" 2>&1 || { cat "$dir/basebackup.log" >&2; exit 1; }
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if detached as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c hot_standby=on" start >/dev/null; then
      printf '127.0.0.1 %s %s %s\n' "$port" "$user" "$password" >"$dir/conninfo"
      chmod 644 "$dir/conninfo"
      echo "PostgreSQL standby on 127.0.0.1:$port of $host:$primary_port ($dir)"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null
  ;;
resume)
  read -r _ port _ _ <"$dir/conninfo"
  detached as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c hot_standby=on" start >/dev/null
  ;;
restart)
  # Only a running cluster: one stopped meanwhile (the tests' end) stays stopped.
  as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null || { echo "no cluster running in $dir" >&2; exit 1; }
  detached as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 restart >/dev/null
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|restart|stop|halt|resume DIR, or standby DIR SDIR" >&2
  exit 2
  ;;
esac
