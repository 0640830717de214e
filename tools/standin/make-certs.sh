#!/usr/bin/env bash
# Makes the stand-in servers' test certificates: a self-signed CA (ca.pem) and a server
# certificate for 127.0.0.1 and localhost signed by it (server.pem, server.key).
# Usage: make-certs.sh [DIR]  (default: <repo>/.cache/certs). Does nothing when DIR already
# holds a server certificate valid for at least another 30 days.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${1:-$here/.cache/certs}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
cd "$dir"
# Test programs started in parallel may all find the folder empty: one makes the set.
exec 9>"$dir/.lock"
flock 9

if [ -s ca.pem ] && [ -s server.pem ] && [ -s server.key ] \
   && openssl x509 -in server.pem -noout -checkend 2592000 >/dev/null 2>&1; then
  exit 0
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
  -subj "/CN=Casino stand-in test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$tmp/ca.key" -out "$tmp/ca.pem" 2>/dev/null

openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=localhost" \
  -keyout "$tmp/server.key" -out "$tmp/server.csr" 2>/dev/null

cat > "$tmp/server.ext" <<'EXT'
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
  -days 3650 -sha256 -extfile "$tmp/server.ext" -out "$tmp/server.pem" 2>/dev/null

chmod 600 "$tmp/server.key"
# The CA key is not kept: nothing else is ever signed with it.
mv "$tmp/ca.pem" "$tmp/server.pem" "$tmp/server.key" .
echo "make-certs: test certificates written to $dir"
