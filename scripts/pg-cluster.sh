#!/usr/bin/env bash
# Throw-away PostgreSQL cluster for the tests.
#   pg-cluster.sh start DIR [--durable]  -> prints the connection string (host=... port=... dbname=postgres user=...)
#   pg-cluster.sh stop DIR
# The tests' cluster does not sync to disk (fsync, synchronous_commit and full_page_writes off): nothing
# in it outlives the run. With --durable the server keeps its default durability (every commit synced), as a
# plant's server runs; the benchmarks use it, so that both backends pay for their commits.
# Runs the server as an unprivileged user when started as root.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
durable=0
[ "${3:-}" = "--durable" ] && durable=1
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL não instalado (initdb não encontrado)" >&2; exit 1; }
run_as=""
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  run_as="runuser -u $owner --"
fi
case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"
    $run_as "$bindir/initdb" -D "$dir/data" -U "$owner" --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    # The cluster's owner enters without a password; every other role proves its password.
    printf 'local all all trust\nhost all %s 127.0.0.1/32 trust\nhost all all 127.0.0.1/32 scram-sha-256\n' "$owner" \
      | $run_as tee "$dir/data/pg_hba.conf" >/dev/null
    fast="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    [ "$durable" -eq 1 ] && fast=""
    # A free loopback port, below the kernel's range of ephemeral ports (where an outgoing connection of the
    # moment may hold the port without listening on it); a port taken between the check and the start is
    # given up for another.
    low=20000
    high=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
    [ "$high" -gt $(( low + 1000 )) ] || high=60000
    port=""
    for _ in $(seq 1 20); do
      candidate=$(( low + RANDOM % (high - low) ))
      if (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then continue; fi
      if $run_as "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $candidate -k $dir $fast -c max_connections=200" start >/dev/null; then
        port=$candidate
        break
      fi
      grep -q "could not bind\|Address already in use" "$dir/server.log" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
      $run_as truncate -s 0 "$dir/server.log" 2>/dev/null || true
    done
    [ -n "$port" ] || { echo "Nenhuma porta livre encontrada" >&2; cat "$dir/server.log" >&2; exit 1; }
    echo "host=127.0.0.1 port=$port dbname=postgres user=$owner"
    ;;
  stop)
    [ -d "$dir/data" ] && $run_as "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *) echo "uso: $0 start|stop DIR [--durable]" >&2; exit 2 ;;
esac
