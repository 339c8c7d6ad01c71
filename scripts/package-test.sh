#!/usr/bin/env bash
# Proves the release artefacts of scripts/package.sh on a Debian 12 system that never built
# anything: a minimal bookworm made with debootstrap from the archive apt uses here (cached in
# ~/.cache/orrinth between runs), with no compiler and no -dev package. Not part of CI: the first
# run downloads the base system, every run installs runtime packages from the archive.
#
# In one fresh copy of the base it installs the .deb with apt, then: cooks the demo with
# /usr/bin/orrinth-cli into a fresh HOME; finds the LV2 plug-in by its URI (lv2ls, lv2info) and
# instantiates it with lilv; loads /usr/lib/vst3/Orrinth.vst3 through the framework's VST3
# hosting and plays a hit with samples loaded, and opens /usr/lib/clap/Orrinth.clap through the
# tests' own CLAP host (the host-road and CLAP tests of build/tests/orrinth-tests, pointed at the
# installed plug-ins); starts /usr/bin/orrinth under Xvfb and waits for its
# window; purges the package and checks nothing of it is left. In a second fresh copy it does
# the same with the archive unpacked into a user's home as its README.txt says.
#
# Needs root (debootstrap, chroot, mounts); runs itself with sudo otherwise.
#
#   scripts/package-test.sh            both checks
#   scripts/package-test.sh deb        the Debian package only (or: archive)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=HOME,ORRINTH_BUILD_DIR "$0" "$@"

build="${ORRINTH_BUILD_DIR:-$root/build}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/packages/orrinth_${version}_amd64.deb"
archive="$build/packages/orrinth-${version}-linux-x86_64.tar.xz"
tests="$build/tests/orrinth-tests"
uri="https://harrowmill.audio/plugins/orrinth"
# The host-road tests run from the project's test program, built here with the Release build
# (nothing to do when scripts/test.sh already built it); the test system only runs it.
[ -f "$build/build.ninja" ] && cmake --build "$build" --target orrinth-tests
for f in "$deb" "$archive" "$tests"; do
    [ -f "$f" ] || { echo "package-test.sh: $f is missing; run scripts/package.sh first" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- deb archive

command -v debootstrap >/dev/null || { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null; }

# The mirror apt uses here (deb822 or one-line sources), so the test system matches this one.
mirror="$(grep -hs -m1 -oP '^URIs:\s*\K\S*debian/?\S*' /etc/apt/sources.list.d/*.sources | grep -v security | head -n1 || true)"
[ -n "$mirror" ] || mirror="$(grep -hs -m1 -oP '^deb\s+(\[[^]]*\]\s+)?\K\S+' /etc/apt/sources.list | head -n1 || true)"
mirror="${mirror:-http://deb.debian.org/debian}"

cache="${XDG_CACHE_HOME:-$HOME/.cache}/orrinth"
base="$cache/bookworm-base"
debs="$cache/apt-archives"      # downloaded packages, kept between runs
work="$(mktemp -d /var/tmp/orrinth-package-test.XXXXXX)"
mounted=()

cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

timings=()
step() {
    local name="$1"; shift
    local start=$EPOCHREALTIME
    echo "== $name"
    "$@"
    timings+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" -v n="$name" 'BEGIN { printf "%6.1fs  %s", b - a, n }')")
}

make_base() {
    if [ -f "$base/.complete" ]; then
        echo "   (cached: $base)"
        return
    fi
    rm -rf "$base"
    mkdir -p "$cache"
    debootstrap --variant=minbase bookworm "$base" "$mirror"
    touch "$base/.complete"
}

# A fresh copy of the base, with the kernel file systems and the package cache mounted.
fresh_system() {
    sys="$work/$1"
    cp -a "$base" "$sys"
    mkdir -p "$debs" "$sys/var/cache/apt/archives"
    for m in proc sys dev dev/pts; do
        case "$m" in
            proc) mount -t proc proc "$sys/proc" ;;
            sys) mount -t sysfs sysfs "$sys/sys" ;;
            dev) mount --bind /dev "$sys/dev" ;;
            dev/pts) mount --bind /dev/pts "$sys/dev/pts" ;;
        esac
        mounted+=("$sys/$m")
    done
    mount --bind "$debs" "$sys/var/cache/apt/archives"
    mounted+=("$sys/var/cache/apt/archives")
    cp /etc/resolv.conf "$sys/etc/resolv.conf"
    printf 'deb %s bookworm main\ndeb %s bookworm-updates main\n' "$mirror" "$mirror" > "$sys/etc/apt/sources.list"
    in_sys apt-get update -qq
}

in_sys() { chroot "$sys" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
apt_install() {
    in_sys apt-get install -y -qq --no-install-recommends "$@" > /dev/null 2> >(grep -v '^debconf: delaying' >&2)
}

# No compiler, no headers: nothing on the system could have built anything.
check_no_build_tools() {
    local found
    found="$(in_sys dpkg-query -W -f='${Package}\n' | grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|cmake|make)(-[0-9.]+)?$' || true)"
    [ -z "$found" ] || { echo "build tools on the test system: $found" >&2; return 1; }
}

# The demo cooked into a fresh HOME by the CLI at $1, with its formula at $2.
cook_demo() {
    local cli="$1" formula="$2" home="$3"
    in_sys mkdir -p "$home"
    in_sys env HOME="$home" "$cli" cook --formula "$formula"
    local cooked
    cooked="$(in_sys find "$home/Music/Orrinth/Elixirs" -name 'Elixir_*.wav' -size +10k)"
    [ -n "$cooked" ] || { echo "no elixir in $home/Music/Orrinth/Elixirs" >&2; return 1; }
    echo "   cooked: $cooked"
}

# The test tools: lilv's command-line tools, a virtual display and a window lister.
install_test_tools() {
    apt_install lilv-utils xvfb xauth x11-utils
    cp "$tests" "$sys/usr/local/bin/orrinth-tests"
}

lv2_found_by_uri() {
    local home="$1"
    in_sys env HOME="$home" lv2ls | grep -qxF "$uri" || { echo "lv2ls does not list $uri" >&2; return 1; }
    local info
    info="$(in_sys env HOME="$home" lv2info "$uri")"
    grep -E 'Author Email:\s+mailto:support@harrowmill.audio' <<<"$info" \
        || { echo "lv2info shows no mail address:"; echo "$info" | head -n 20; return 1; } >&2
}

# The project's own host-road tests against installed plug-ins: the VST3 bundle loaded and
# described, its state restored with samples and a hit played, the LV2 one instantiated by lilv,
# and the CLAP one opened by the tests' CLAP host: described, played, its state, its timer and
# its editor in a window (the pointer-driven CLAP test stays with the build's suite).
host_road() {
    local vst3="$1" lv2="$2" clap="$3" home="$4"
    in_sys env HOME="$home" ORRINTH_TEST_VST3_BUNDLE="$vst3" ORRINTH_TEST_LV2_BUNDLE="$lv2" ORRINTH_TEST_CLAP_BUNDLE="$clap" \
        xvfb-run -a -s "-screen 0 1280x1024x24" /usr/local/bin/orrinth-tests \
        --gtest_filter='HostRoad.*:ClapHost.*:ClapEditor.*' --gtest_brief=1
}

# The Standalone under a virtual display: its window must appear, titled Orrinth.
standalone_window() {
    local app="$1" home="$2"
    in_sys sh -c "
        export HOME='$home' DISPLAY=:77
        Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=\$!
        sleep 1
        '$app' >/tmp/standalone.log 2>&1 & app=\$!
        found=''
        for i in \$(seq 1 60); do
            if xwininfo -root -tree | grep -q '\"Orrinth\"'; then found=1; break; fi
            sleep 0.5
        done
        xwininfo -root -tree | grep '\"Orrinth\"' | head -n 3
        kill \$app; wait \$app 2>/dev/null
        kill \$xvfb; wait \$xvfb 2>/dev/null
        [ -n \"\$found\" ] || { echo 'no Orrinth window'; cat /tmp/standalone.log; exit 1; }
    "
}

# Every path the package installed, gone after the purge; no file named after it anywhere.
purge_leaves_nothing() {
    local files
    files="$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\.||' | grep -v '/$')"
    in_sys apt-get purge -y -qq orrinth >/dev/null
    local status
    status="$(in_sys dpkg-query -W -f='${db:Status-Status}' orrinth 2>/dev/null || true)"
    [ -z "$status" ] || [ "$status" = not-installed ] || { echo "orrinth is still $status" >&2; return 1; }
    while read -r f; do
        [ ! -e "$sys$f" ] || { echo "left after purge: $f" >&2; return 1; }
    done <<<"$files"
    # Nothing else named after it either, outside the users' own files (their cooked kicks are
    # theirs to keep) and the test program this script brought.
    local left
    left="$(cd "$sys" && find . \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./root -o -path ./home \) -prune \
              -o -iname '*orrinth*' -print | grep -vxF ./usr/local/bin/orrinth-tests || true)"
    [ -z "$left" ] || { echo "left behind:"; echo "$left"; return 1; } >&2
}

test_deb() {
    fresh_system deb
    cp "$deb" "$sys/tmp/"
    step "deb: apt install $(basename "$deb")" apt_install "/tmp/$(basename "$deb")"
    rm -f "$sys/tmp/$(basename "$deb")"
    in_sys dpkg-query -W -f='${Depends}\n' orrinth | sed 's/^/   Depends: /'
    step "deb: no compiler or -dev package installed" check_no_build_tools
    step "deb: orrinth-cli cooks the demo into a fresh HOME" cook_demo /usr/bin/orrinth-cli /usr/share/orrinth/Demo.kickformula /tmp/home-cook
    step "deb: test tools (lilv-utils, xvfb, x11-utils)" install_test_tools
    step "deb: lv2ls/lv2info find the LV2 plug-in by its URI" lv2_found_by_uri /tmp/home-lv2
    step "deb: host-road tests on /usr/lib/vst3, /usr/lib/lv2 and /usr/lib/clap" host_road /usr/lib/vst3/Orrinth.vst3 /usr/lib/lv2/Orrinth.lv2 /usr/lib/clap/Orrinth.clap /tmp/home-host
    step "deb: /usr/bin/orrinth shows its window under Xvfb" standalone_window /usr/bin/orrinth /tmp/home-app
    step "deb: apt purge leaves nothing" purge_leaves_nothing
}

test_archive() {
    fresh_system archive
    local home=/home/producer name
    name="$(basename "$archive" .tar.xz)"
    # The system libraries README.txt names, nothing else.
    local libs
    libs="$(sed -n '/sudo apt install/,/^$/p' "$root/packaging/README.txt" | tr -d '\\' | sed 's/sudo apt install//' | xargs)"
    step "archive: apt install the libraries README.txt names" apt_install $libs
    # A desktop system unpacks .tar.xz out of the box; the minimal base needs xz for that.
    apt_install xz-utils
    step "archive: no compiler or -dev package installed" check_no_build_tools
    in_sys mkdir -p "$home/Downloads"
    cp "$archive" "$sys$home/Downloads/"
    step "archive: unpack and copy as README.txt says" in_sys sh -ec "
        cd $home/Downloads && tar -xJf $name.tar.xz && cd $name
        mkdir -p $home/.vst3 $home/.lv2 $home/.clap $home/.local/bin
        cp -r Orrinth.vst3 $home/.vst3/
        cp -r Orrinth.lv2 $home/.lv2/
        cp Orrinth.clap $home/.clap/
        cp orrinth orrinth-cli $home/.local/bin/"
    step "archive: orrinth-cli cooks the demo" cook_demo "$home/.local/bin/orrinth-cli" "$home/Downloads/$name/Demo.kickformula" "$home"
    step "archive: test tools (lilv-utils, xvfb, x11-utils)" install_test_tools
    step "archive: lv2ls/lv2info find the LV2 plug-in in ~/.lv2" lv2_found_by_uri "$home"
    step "archive: host-road tests on ~/.vst3, ~/.lv2 and ~/.clap" host_road "$home/.vst3/Orrinth.vst3" "$home/.lv2/Orrinth.lv2" "$home/.clap/Orrinth.clap" "$home"
    step "archive: ~/.local/bin/orrinth shows its window under Xvfb" standalone_window "$home/.local/bin/orrinth" "$home"
    step "archive: removing the copies leaves nothing" in_sys sh -ec "
        rm -rf $home/.vst3/Orrinth.vst3 $home/.lv2/Orrinth.lv2 $home/.clap/Orrinth.clap $home/.local/bin/orrinth $home/.local/bin/orrinth-cli $home/Downloads
        # A leading ! exempts a command from -e, so each check fails the step by itself. The
        # producer's own things stay: the kicks in ~/Music and the Standalone's settings.
        if find $home -iname '*orrinth*' -not -path '$home/Music/*' -not -path '$home/Music' \\
                -not -path '$home/.config/Orrinth' -not -path '$home/.config/Orrinth/*' | grep .; then
            echo 'left behind after removing the copies' >&2; exit 1
        fi
        if env HOME=$home lv2ls | grep -qxF '$uri'; then echo 'lv2ls still lists the plug-in' >&2; exit 1; fi"
}

total_start=$EPOCHREALTIME
step "base system (debootstrap bookworm from $mirror)" make_base
for w in "$@"; do
    case "$w" in
        deb) test_deb ;;
        archive) test_archive ;;
        *) echo "package-test.sh: deb or archive, not '$w'" >&2; exit 2 ;;
    esac
done

echo
echo "All checks passed. Times:"
printf '%s\n' "${timings[@]}"
awk -v a="$total_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%6.1fs  total\n", b - a }'
