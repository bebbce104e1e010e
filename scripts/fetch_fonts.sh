#!/usr/bin/env bash
# Fetches the Oswald Light and Oswald Bold typefaces (SIL Open Font License 1.1) that the editor
# compiles in, from the npm package @expo-google-fonts/oswald 0.4.2, and checks them against the
# hashes of the committed copies in resources/fonts/.
#
#   scripts/fetch_fonts.sh           # fetch and (re)write resources/fonts/
#   scripts/fetch_fonts.sh --check   # fetch and compare with the committed files
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fonts="$root/resources/fonts"
package="@expo-google-fonts/oswald@0.4.2"

declare -A expected=(
    [Oswald_300Light.ttf]=23b4578a6a0c36539ea0a78481ec662fd443e933b9fc768ebd8ce9e12b658b32
    [Oswald_700Bold.ttf]=21843a0ccca2e97030da1330961646510ed6e9b8bb39620974c1195b9803034a
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "$package" > /dev/null && tar xzf ./*.tgz)

status=0
for name in "${!expected[@]}"; do
    source="$(find "$work/package" -name "$name" -print -quit)"
    actual="$(sha256sum "$source" | cut -d' ' -f1)"
    if [ "$actual" != "${expected[$name]}" ]; then
        echo "$name: unexpected hash $actual" >&2
        exit 1
    fi
    if [ "${1:-}" = "--check" ]; then
        cmp -s "$source" "$fonts/$name" || { echo "$name differs from the committed copy" >&2; status=1; }
    else
        cp "$source" "$fonts/$name"
    fi
done

if [ "${1:-}" = "--check" ]; then
    cmp -s "$work/package/LICENSE_FONT" "$fonts/OFL.txt" || { echo "OFL.txt differs" >&2; status=1; }
else
    cp "$work/package/LICENSE_FONT" "$fonts/OFL.txt"
fi
exit $status
