#!/usr/bin/env bash
# Builds the factory formulas from their settings in factory/STYLE/NAME.txt.
#
# Each text file holds orrinth-cli recipe options (lines starting with # are notes, the first
# one the kick's description): generated
# layers (--generate N=KIND:SETTINGS) and the instrument's own settings (--set ID=VALUE). Every
# layer is made from nothing, so everything the factory ships is the instrument's own. Each file
# becomes OUT/STYLE/NAME.kickformula, sealed by `orrinth-cli formula save` like any formula, on
# the clean engine with its safety limiter, as every new recipe plays.
#
# Usage: scripts/make-factory.sh [path/to/orrinth-cli] [OUT]
#        (defaults: build/cli/orrinth-cli, build/factory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/cli/orrinth-cli}"
out="${2:-$root/build/factory}"

# The tool runs in a HOME of its own: nothing of the builder's folders is read or written.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

rm -rf "$out.new"
mkdir -p "$out.new"
count=0
while IFS= read -r -d '' source; do
    style="$(basename "$(dirname "$source")")"
    name="$(basename "$source" .txt)"
    # Options never hold spaces, so the words of the file are the arguments.
    read -r -a options <<<"$(grep -v '^[[:space:]]*#' "$source" | tr '\n' ' ')"
    # The file's first note is the kick's description, which LOAD's list shows under its name.
    description="$(sed -n '1s/^[[:space:]]*#[[:space:]]*//p' "$source")"
    mkdir -p "$out.new/$style"
    HOME="$home" "$cli" formula save --set engine=1 --set safety=1 "${options[@]}" --description "$description" -o "$out.new/$style/$name.kickformula" >/dev/null \
        || { echo "make-factory.sh: $source failed" >&2; exit 1; }
    count=$((count + 1))
done < <(find "$root/factory" -name '*.txt' -print0 | sort -z)

rm -rf "$out"
mv "$out.new" "$out"
echo "make-factory.sh: $count formulas in $out"
