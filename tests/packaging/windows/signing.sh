#!/usr/bin/env bash
# Signing, as `make package` signs the Windows program and installer when it is given a
# certificate: with one made here for the test (in PEM, and as PKCS#12 with a password), the
# signed program and installer verify against it, and are still what they were; unsigned ones
# do not verify.
# Usage: signing.sh SIGN_SCRIPT PROGRAM INSTALLER
set -euo pipefail

sign=${1:?usage: signing.sh SIGN_SCRIPT PROGRAM INSTALLER}
program=${2:?usage: signing.sh SIGN_SCRIPT PROGRAM INSTALLER}
installer=${3:?usage: signing.sh SIGN_SCRIPT PROGRAM INSTALLER}
# shellcheck source=../../script-helpers.sh
source "$(dirname "$0")/../../script-helpers.sh"
require_tools openssl osslsigncode

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A throwaway certificate for code signing, valid for a day, and the same as PKCS#12.
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 1 -subj "/CN=filedemo test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    2>"$work/openssl.log" || { cat "$work/openssl.log"; exit 1; }
echo "a password" >"$work/password"
openssl pkcs12 -export -in "$work/cert.pem" -inkey "$work/key.pem" -out "$work/cert.pfx" \
    -passout "file:$work/password"

verify() {
    osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1
}

for file in "$program" "$installer"; do
    name=$(basename "$file")
    verify "$file" && fail "$name verifies unsigned"
    for certificate in pem pfx; do
        cp "$file" "$work/$name"
        if [ $certificate = pem ]; then
            "$sign" --certificate "$work/cert.pem" --key "$work/key.pem" --epoch 1700000000 \
                --description "filedemo" "$work/$name"
        else
            "$sign" --certificate "$work/cert.pfx" --password-file "$work/password" \
                --description "filedemo" "$work/$name"
        fi
        verify "$work/$name" || { cat "$work/verify.log"; fail "$name ($certificate) does not verify"; }
        grep -q "filedemo test signer" "$work/verify.log" || fail "$name ($certificate): no signer"
        # The signature is added: what was signed is there still (a program's headers then
        # name its place; an installer's tables are the same).
        if [ "$name" = "$(basename "$installer")" ]; then
            for table in File Property Upgrade; do
                [ "$(msiinfo export "$file" $table)" = "$(msiinfo export "$work/$name" $table)" ] ||
                    fail "$name ($certificate): its $table table changed"
            done
        else
            rm -f "$work/signature" "$work/unsigned"
            osslsigncode extract-signature -in "$work/$name" -out "$work/signature" >/dev/null 2>&1 ||
                fail "$name ($certificate): no signature to extract"
            osslsigncode remove-signature -in "$work/$name" -out "$work/unsigned" >/dev/null 2>&1
            cmp -s "$work/unsigned" "$file" || fail "$name ($certificate): more than a signature added"
        fi
    done
done

# Signed twice at the same time, a program is the same bytes: a package stays reproducible.
cp "$program" "$work/one.exe"
cp "$program" "$work/two.exe"
for copy in one two; do
    "$sign" --certificate "$work/cert.pem" --key "$work/key.pem" --epoch 1700000000 "$work/$copy.exe"
done
cmp -s "$work/one.exe" "$work/two.exe" || fail "signed twice, the program differs"

if ((failures > 0)); then
    exit 1
fi
echo "the program and the installer, signed, verify against the certificate"
