#!/bin/sh
# Makes the updater tests' throw-away keys, certificates and signed files in
# the folder $1. Nothing here is committed: every build makes its own.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
rm -f ./*.key ./*.pub ./*.b64 ./*.crt ./*.csr ./*.srl ./*.minisig ./*.ext payload.bin stamp

# A certificate authority that only test builds trust, a server certificate
# for 127.0.0.1 and one for another host name.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
  -subj "/CN=Fiskora updater test CA" -keyout ca.key -out ca.crt 2>/dev/null
make_server_cert() {
  name=$1
  san=$2
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
    "$san" >"$name.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
    -subj "/CN=$name" -keyout "$name.key" -out "$name.csr" 2>/dev/null
  openssl x509 -req -in "$name.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 3650 \
    -extfile "$name.ext" -out "$name.crt" 2>/dev/null
}
make_server_cert server "IP:127.0.0.1,DNS:localhost"
make_server_cert other-host "DNS:other-host.invalid"

# The release key, and another key that did not sign the release.
minisign -G -W -f -p release.pub -s release.key >/dev/null </dev/null
minisign -G -W -f -p other.pub -s other.key >/dev/null </dev/null
# The form a build is configured with: Base64 of the public-key file.
base64 -w0 release.pub >release.pub.b64

# A release file signed in both algorithms and with the other key; the signed
# trusted comment names the release's version and platform.
printf '#!/bin/sh\necho "fiskora 0.0.2"\n' >payload.bin
head -c 5000 /dev/urandom | od -An -tx1 >>payload.bin
comment="fiskora 0.0.2 linux-x86_64"
minisign -S -s release.key -m payload.bin -x payload.minisig -t "$comment" >/dev/null </dev/null
minisign -S -l -s release.key -m payload.bin -x payload.legacy.minisig -t "$comment" >/dev/null </dev/null
minisign -S -s other.key -m payload.bin -x payload.other.minisig -t "$comment" >/dev/null </dev/null
# Genuine signatures that do not fit a 0.0.2 release: an older build, another
# platform, and a comment without version and platform.
minisign -S -s release.key -m payload.bin -x payload.old.minisig -t "fiskora 0.0.1 linux-x86_64" >/dev/null </dev/null
minisign -S -s release.key -m payload.bin -x payload.arm.minisig -t "fiskora 0.0.2 linux-aarch64" >/dev/null </dev/null
minisign -S -s release.key -m payload.bin -x payload.bare.minisig -t "fiskora 0.0.2" >/dev/null </dev/null

touch stamp
