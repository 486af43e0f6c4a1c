#!/usr/bin/env bash
# Signs Windows programs and installers in place with an Authenticode signature (osslsigncode),
# so that Windows names their publisher instead of "Unknown publisher".
# Usage: sign.sh --certificate FILE [--key FILE] [--password-file FILE] [--timestamp URL]
#                [--epoch SECONDS] [--description TEXT] FILE...
#   --certificate   a PKCS#12 file (.pfx, .p12) with the certificate and its key, or the
#                   certificate (and the chain up to its authority) in PEM, with --key
#   --password-file the file whose first line is the key's password, if it has one
#   --timestamp     an RFC 3161 time-stamp authority's URL: the signature stays valid after
#                   the certificate expires. Without one the signing time is SECONDS (since
#                   1970), and the same files signed again are the same bytes.
#   --description   what Windows shows as the signed content's name
set -euo pipefail

usage() {
    sed -n '4,5s/^# //p' "$0" >&2
    exit 2
}

certificate='' key='' password_file='' timestamp='' epoch='' description=''
while [ $# -gt 0 ]; do
    case $1 in
    --certificate) certificate=${2:?}; shift 2 ;;
    --key) key=${2:?}; shift 2 ;;
    --password-file) password_file=${2:?}; shift 2 ;;
    --timestamp) timestamp=${2:?}; shift 2 ;;
    --epoch) epoch=${2:?}; shift 2 ;;
    --description) description=${2:?}; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ -n "$certificate" ] && [ $# -gt 0 ] || usage

signer=(osslsigncode sign -h sha256)
case $certificate in
*.pfx | *.p12 | *.PFX | *.P12) signer+=(-pkcs12 "$certificate") ;;
*)
    [ -n "$key" ] || { echo "sign.sh: a PEM certificate needs --key" >&2; exit 2; }
    signer+=(-certs "$certificate" -key "$key")
    ;;
esac
[ -z "$password_file" ] || signer+=(-readpass "$password_file")
[ -z "$description" ] || signer+=(-n "$description")
if [ -n "$timestamp" ]; then
    signer+=(-ts "$timestamp")
elif [ -n "$epoch" ]; then
    signer+=(-time "$epoch")
fi

for file in "$@"; do
    # Beside the file until it is whole: a failed signing leaves the file as it was.
    rm -f "$file.signed"
    if ! "${signer[@]}" -in "$file" -out "$file.signed" >"$file.signing.log" 2>&1; then
        cat "$file.signing.log" >&2
        rm -f "$file.signed" "$file.signing.log"
        echo "sign.sh: cannot sign $file" >&2
        exit 1
    fi
    rm -f "$file.signing.log"
    mv "$file.signed" "$file"
done
