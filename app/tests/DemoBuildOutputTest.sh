#!/usr/bin/env bash
# scripts/demo with its build, stand-ins and program replaced by stand-ins of their own: the
# build's output is shown only when the build fails, and a failed build runs no session.
set -euo pipefail
source_dir="$1"
tree="$(mktemp -d "${TMPDIR:-/tmp}/casino-demo-test.XXXXXX")"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/scripts" "$tree/config" "$tree/app/scripts" "$tree/bin" \
         "$tree/build/dev/tools/standin" "$tree/build/dev/app"
cp "$source_dir/scripts/demo" "$tree/scripts/demo"
cp "$source_dir/config/settings.json" "$tree/config/settings.json"
touch "$tree/app/scripts/demo.script"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup"
# A compiler's worth of output, and the exit status the test asks for.
cat >"$tree/bin/cmake" <<'STUB'
#!/bin/sh
for n in $(seq 1 180); do echo "compiler line $n"; done
exit "${FAKE_BUILD_STATUS:-0}"
STUB
cat >"$tree/build/dev/tools/standin/standin" <<'STUB'
#!/bin/sh
echo "tls-port 1"
echo "http-port 2"
exec sleep 60
STUB
cat >"$tree/scripts/fish-server" <<'STUB'
#!/bin/sh
echo "port 3"
exec sleep 60
STUB
printf '#!/bin/sh\necho "[0.00] page LoginPage"\n' >"$tree/build/dev/app/casino"
# The stand-in's reset answers.
printf '#!/bin/sh\nexit 0\n' >"$tree/bin/curl"
chmod +x "$tree/scripts/demo" "$tree/scripts/setup" "$tree/scripts/fish-server" "$tree/bin/cmake" "$tree/bin/curl" \
         "$tree/build/dev/tools/standin/standin" "$tree/build/dev/app/casino"

fail() { echo "DemoBuildOutputTest: $1"; echo "--- output:"; echo "$2"; exit 1; }

status=0
output="$(PATH="$tree/bin:$PATH" "$tree/scripts/demo" 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "a good build: exit status $status" "$output"
case "$output" in *"compiler line"*) fail "a good build printed its output" "$output" ;; esac
[ "$(grep -c '^demo: building' <<<"$output")" -eq 1 ] || fail "no single progress line" "$output"
grep -q 'page LoginPage' <<<"$output" || fail "the session did not run" "$output"

status=0
output="$(FAKE_BUILD_STATUS=1 PATH="$tree/bin:$PATH" "$tree/scripts/demo" 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "a failed build: exit status 0" "$output"
grep -q 'compiler line 180' <<<"$output" || fail "a failed build hid its output" "$output"
grep -q 'demo: the build failed' <<<"$output" || fail "a failed build was not named" "$output"
case "$output" in *"page LoginPage"*) fail "a failed build ran the session" "$output" ;; esac
echo "DemoBuildOutputTest: ok"
