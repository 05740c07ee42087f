#!/usr/bin/env bash
# `make test` as people run it: a clone inside a folder only its owner may enter (as /root is),
# the same clone as a normal user, and on two cores. Each run's summary is printed; any failure
# fails the script.
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0700 "$work"
git clone -q "$source_tree" "$work/lumivox"
# The real slides and drawings sit beside the project, as they do beside every checkout of it;
# copied, so that the other user can read them whatever the folders above the source allow.
for kind in slides drawings; do
    if [ -d "$source_tree/../shared/$kind" ]; then
        mkdir -p "$work/shared"
        cp -r "$source_tree/../shared/$kind" "$work/shared/"
        chmod -R a+rX "$work/shared"
    fi
done

summary() { grep -E 'tests passed|tests failed|\(Skipped\)|Not Run' "$1" || true; }

echo "== make demo in the fresh clone: the show plays before any test program is built"
# Headless, the demo is played by its clicks: on to the menu, then its Exit.
printf 'click 320 366\nclick 320 414\n' > "$work/demo.txt"
LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual LUMIVOX_INPUT="$work/demo.txt" \
    make -C "$work/lumivox" demo > "$work/demo.log" 2>&1 || { tail -n 60 "$work/demo.log"; exit 1; }
built_tests=$(find "$work/lumivox/build/tests" -maxdepth 1 -type f -perm -u+x 2>/dev/null || true)
if [ -n "$built_tests" ]; then
    echo "make demo built test programs: $built_tests"
    exit 1
fi
echo "demo: $(grep -c 'Linking' "$work/demo.log" || true) programs and libraries linked before it played"

echo "== as $(id -un) in a folder of mode 0700"
make -C "$work/lumivox" test > "$work/root.log" 2>&1 || { tail -n 60 "$work/root.log"; exit 1; }
summary "$work/root.log"

user=65534
echo "== as user $user, with a home of its own and nothing else of root's environment"
chmod 0755 "$work"
mkdir -p "$work/home"
chown -R "$user:$user" "$work/lumivox" "$work/home"
# As a system account gets it from cron or a service: no SHELL, TERM or DISPLAY to lean on.
setpriv --reuid="$user" --regid="$user" --clear-groups env -i PATH="$PATH" HOME="$work/home" \
    make -C "$work/lumivox" test > "$work/user.log" 2>&1 || { tail -n 60 "$work/user.log"; exit 1; }
summary "$work/user.log"
grep -h '^needs ' "$work/lumivox/build/Testing/Temporary/LastTest.log" | sort -u | sed 's/^/skipped: /' || true

echo "== on two cores (taskset -c 0,1), a build of its own"
start=$(date +%s)
taskset -c 0,1 make -C "$work/lumivox" test BUILD=build-2cores > "$work/two.log" 2>&1 ||
    { tail -n 60 "$work/two.log"; exit 1; }
summary "$work/two.log"
echo "two cores: $(( $(date +%s) - start )) s for the build and the suite"
# Every stage reads all its input (no head): under pipefail an early close would fail the script.
grep -E '^ *[0-9]+/[0-9]+ Test' "$work/two.log" | sed -E 's/ +Passed +/ /' |
    awk '{print $(NF-1), $0}' | sort -rn | awk 'NR <= 5' | cut -d' ' -f2- | sed 's/^/slowest: /'
