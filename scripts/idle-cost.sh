#!/usr/bin/env bash
# What the open, idle editor costs, as a user would see it: starts the Standalone on a virtual
# display with a window manager, in a temporary HOME, lets it settle, and reports the process's
# share of one core over a window of time (from the kernel's accounting in /proc), its context
# switches per second (all threads), and the X server's share: at the design size, at twice
# the size, at a size between (the cauldron off whole pixels), minimised, and covered by another
# window.
#
#   scripts/idle-cost.sh [SECONDS]        # default 30 s per state; needs the Release build
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
app="${ORRINTH_STANDALONE:-$root/build/Orrinth_artefacts/Release/Standalone/Orrinth}"
[ -x "$app" ] || { echo "no Standalone at $app: build first (scripts/build.sh)" >&2; exit 1; }
for tool in Xvfb openbox xdotool xmessage; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1800x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
pids+=("$xserver")
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=("$!")
sleep 1

mkdir -p "$work/home"
HOME="$work/home" "$app" >/dev/null 2>&1 &
instance=$!
pids+=("$instance")

window=""
for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --pid "$instance" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the Standalone's window did not appear" >&2; exit 1; }

ticks="$(getconf CLK_TCK)"
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches_of() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

measure() {
    local what="$1"
    sleep 5 # settle: whatever the change started (a repaint, a resize) is over
    # The size the window really has (a window manager may refuse one), for the record.
    local size
    size="$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { print $2 }')"
    what="$what (${size:-?})"
    local c0 x0 s0 c1 x1 s1
    c0=$(cpu_of "$instance"); x0=$(cpu_of "$xserver"); s0=$(switches_of "$instance")
    sleep "$seconds"
    c1=$(cpu_of "$instance"); x1=$(cpu_of "$xserver"); s1=$(switches_of "$instance")
    awk -v w="$what" -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v s=$((s1 - s0)) -v t="$ticks" -v d="$seconds" \
        'BEGIN { printf "%-34s %6.2f %% of a core   %7.1f switches/s   X server %5.2f %%\n", w, 100 * c / t / d, s / d, 100 * x / t / d }'
}

# Nobody points at an idle window: the pointer rests in a far corner, as it would over another
# program (over the window, the tooltips watch it).
xdotool mousemove 1910 1790

# The window opens with the editor at its design size, 820 x 780, inside the Standalone's own
# frame and bar; "twice the size" is the editor at 1640 x 1560 in the same frame.
sleep 2
opened="$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')"
frame_w=$((${opened%x*} - 820))
frame_h=$((${opened#*x} - 780))
editor_size() { xdotool windowsize --sync "$window" $(($1 + frame_w)) $(($2 + frame_h)) 2>/dev/null || true; }
echo "Idle cost of the Standalone's editor over ${seconds} s per state ($(nproc) cores)"
editor_size 820 780
measure "design size"
editor_size 1640 1560
measure "twice the size"
editor_size 901 833
measure "another size"
editor_size 820 780
xdotool windowminimize --sync "$window" 2>/dev/null || xdotool windowminimize "$window"
measure "minimised"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
xdotool windowmove "$window" 0 0
xmessage -geometry 1920x1800+0+0 "covering the editor" &
pids+=("$!")
measure "covered"
