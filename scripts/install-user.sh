#!/usr/bin/env bash
# Installs a build into the user's home where hosts and the instrument look: the VST3 bundle
# into ~/.vst3, the LV2 bundle into ~/.lv2, the CLAP plug-in into ~/.clap, and the factory formulas into
# ~/.local/share/orrinth/formulas, where the installed plug-ins, the build's Standalone and
# orrinth-cli find them. Each replaces the one installed before.
#
# Usage: scripts/install-user.sh [BUILD]   (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

artefacts=""
for config in Release RelWithDebInfo Debug; do
    [ -d "$build/Orrinth_artefacts/$config" ] && { artefacts="$build/Orrinth_artefacts/$config"; break; }
done
[ -n "$artefacts" ] || { echo "install-user.sh: no built plug-ins in $build" >&2; exit 1; }

mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.clap"
rm -rf "$HOME/.vst3/Orrinth.vst3" "$HOME/.lv2/Orrinth.lv2" "$HOME/.clap/Orrinth.clap"
cp -r "$artefacts/VST3/Orrinth.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Orrinth.lv2" "$HOME/.lv2/"
cp "$artefacts/CLAP/Orrinth.clap" "$HOME/.clap/"

# The factory is copied beside the one before and then put in its place, so the formula list
# never shows half of it.
factory="$build/factory"
[ -d "$factory" ] || { echo "install-user.sh: no factory formulas in $factory" >&2; exit 1; }
formulas="$HOME/.local/share/orrinth/formulas"
mkdir -p "$(dirname "$formulas")"
rm -rf "$formulas.new" "$formulas.old"
cp -r "$factory" "$formulas.new"
[ -e "$formulas" ] && mv "$formulas" "$formulas.old"
mv "$formulas.new" "$formulas"
rm -rf "$formulas.old"
