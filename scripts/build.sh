#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in, the command-line tool and the
# factory formulas in Release, installs the VST3 bundle into ~/.vst3, the LV2 bundle into ~/.lv2,
# the CLAP plug-in into ~/.clap and the factory into ~/.local/share/orrinth/formulas (scripts/install-user.sh), then cooks the
# demo kick (resources/demo/Demo.kickformula) into the elixir folder and prints its path and
# analysis, so the whole pipeline is heard working even on a machine without a display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build" --target Orrinth_All Orrinth_CLAP orrinth-cli orrinth-factory

artefacts="$build/Orrinth_artefacts/Release"
"$root/scripts/install-user.sh" "$build"

echo
echo "VST3:        $HOME/.vst3/Orrinth.vst3"
echo "LV2:         $HOME/.lv2/Orrinth.lv2"
echo "CLAP:        $HOME/.clap/Orrinth.clap"
echo "Factory:     $HOME/.local/share/orrinth/formulas"
echo "Standalone:  $artefacts/Standalone/Orrinth"
echo "orrinth-cli: $build/cli/orrinth-cli"

# The demo: its layers come out of the formula's stored audio (unpacked into
# ~/Music/Orrinth/Ingredients), the cook writes a new WAV into ~/Music/Orrinth/Elixirs.
cli="$build/cli/orrinth-cli"
echo
echo "Cooking the demo kick from resources/demo/Demo.kickformula:"
cooked="$("$cli" cook --formula "$root/resources/demo/Demo.kickformula")"
echo "$cooked"
elixir="$(printf '%s\n' "$cooked" | sed -n 's/^  path *//p')"
echo
echo "Analysis of $elixir:"
"$cli" analyze "$elixir"
