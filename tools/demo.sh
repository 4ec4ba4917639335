#!/usr/bin/env bash
# Shows tandrel at work: builds tandrel and the query server simulator ts3sim, starts ts3sim with
# its demo population, writes a demo tandrel.ini and Tandrel.txt next to the tandrel binary,
# runs tandrel answering the channel prompt with 12 (the "Meeting Room"), and lists the moves
# the simulator carried out. Exits with tandrel's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh --demo

build=build/demo
password=demo-pass
channel=12
work=$(mktemp -d)
sim_pid=

stop_simulator() {
    if [ -n "$sim_pid" ]; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
}
trap 'stop_simulator; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

echo "== Building tandrel and ts3sim in $build (a minute or two the first time)"
mkdir -p "$build"
# Ninja, unless an earlier run configured the tree with another generator.
generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
if ! { cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target tandrel ts3sim; } >"$build/demo-build.log" 2>&1; then
    tail -n 30 "$build/demo-build.log"
    echo "Build failed; the whole log is in $build/demo-build.log" >&2
    exit 1
fi

"$build/tools/simulator/ts3sim" --port 0 --port-file "$work/port" --population demo --password "$password" \
    >"$work/ts3sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if [ ! -s "$work/port" ]; then
    cat "$work/ts3sim.out" >&2
    echo "ts3sim did not start" >&2
    exit 1
fi
port=$(cat "$work/port")
echo "== ts3sim serves the demo population on 127.0.0.1:$port"

cat >"$build/tandrel.ini" <<EOF
[Settings]
Host=127.0.0.1
Port=$port
User=serveradmin
Pass=$password
Server=1
Nickname=Gather Bot
EOF
chmod 600 "$build/tandrel.ini"  # it holds the password
# Listed in another letter case than online; "Σοφία" already sits in the Meeting Room and
# "Nobody Online" is not connected, so neither of them moves.
printf '%s\n' "jürgen" "RED FOX" "ærøskøbing" "σοφία" "Nobody Online" >"$build/Tandrel.txt"
echo "== $build/Tandrel.txt lists:"
sed 's/^/     /' "$build/Tandrel.txt"

echo "== Running $build/tandrel, answering the channel prompt with $channel (Meeting Room):"
set +e
printf '%s\n' "$channel" | "$build/tandrel"
status=${PIPESTATUS[1]}
set -e

stop_simulator
echo "== tandrel exited with $status; the simulator moved:"
if grep -q '^moved ' "$work/ts3sim.out"; then
    grep '^moved ' "$work/ts3sim.out" | sed 's/^/     /'
else
    echo "     nobody"
fi
exit "$status"
