#!/usr/bin/env bash
# Builds the release artefacts into build/packages/, from the same Release build the tests use:
#
#   orrinth_VERSION_amd64.deb                  the Debian package (CPack, Depends from dpkg-shlibdeps)
#   orrinth-VERSION-linux-x86_64.tar.xz        the portable archive, to unpack anywhere
#
# then checks that the package holds every file it should and that lintian finds no error.
# scripts/test.sh runs it after the tests; after a build it only installs, packs and checks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"
build="$("$root/scripts/configure.sh" | tail -n 1)"
cmake --build "$build" --target Orrinth_All orrinth-cli orrinth-package-files

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
out="$build/packages"
deb="$out/orrinth_${version}_amd64.deb"
archive_name="orrinth-${version}-linux-x86_64"
archive="$out/$archive_name.tar.xz"
mkdir -p "$out"
rm -f "$deb" "$archive"

# --- The Debian package -------------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
[ -f "$deb" ] || { echo "package.sh: cpack made no $deb" >&2; exit 1; }

# --- The portable archive: the same stripped files, laid out flat --------------------------
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/root/usr"
dir="$stage/$archive_name"
mkdir -p "$dir/LICENSES"
cp -a "$usr/lib/vst3/Orrinth.vst3" "$usr/lib/lv2/Orrinth.lv2" "$usr/lib/clap/Orrinth.clap" "$dir/"
cp -a "$usr/bin/orrinth" "$usr/bin/orrinth-cli" "$usr/share/orrinth/Demo.kickformula" "$usr/share/orrinth/formulas" "$dir/"
cp "$root/packaging/README.txt" "$dir/README.txt"
cp "$root/packaging/copyright" "$dir/LICENSES/copyright"
cp /usr/share/common-licenses/GPL-3 "$dir/LICENSES/GPL-3.0.txt"
cp "$root"/resources/fonts/OFL-*.txt "$dir/LICENSES/"
chmod -R u=rwX,go=rX "$dir"
# The same bytes from the same files: sorted names, root as owner, the release's date.
stamp="$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" -C "$stage" -cf - "$archive_name" \
    | xz -6 -T2 > "$archive"

# --- Checks -------------------------------------------------------------------------------
expected=(
    ./usr/bin/orrinth
    ./usr/bin/orrinth-cli
    ./usr/lib/vst3/Orrinth.vst3/Contents/x86_64-linux/Orrinth.so
    ./usr/lib/lv2/Orrinth.lv2/manifest.ttl
    ./usr/lib/lv2/Orrinth.lv2/dsp.ttl
    ./usr/lib/lv2/Orrinth.lv2/ui.ttl
    ./usr/lib/lv2/Orrinth.lv2/libOrrinth.so
    ./usr/lib/clap/Orrinth.clap
    ./usr/share/applications/orrinth.desktop
    ./usr/share/icons/hicolor/scalable/apps/orrinth.svg
    ./usr/share/man/man1/orrinth.1.gz
    ./usr/share/man/man1/orrinth-cli.1.gz
    ./usr/share/orrinth/Demo.kickformula
    ./usr/share/orrinth/formulas/Techno/Warehouse.kickformula
    ./usr/share/doc/orrinth/copyright
    ./usr/share/doc/orrinth/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/orrinth.png")
done
contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
missing=0
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$contents" || { echo "package.sh: $f is not in the package" >&2; missing=1; }
done
[ "$missing" = 0 ]
grep -q "GPL-3.0" <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/orrinth/copyright)

archive_expected=(Orrinth.vst3/Contents/x86_64-linux/Orrinth.so Orrinth.lv2/manifest.ttl Orrinth.lv2/libOrrinth.so Orrinth.clap
                  orrinth orrinth-cli Demo.kickformula formulas/House/Deep\ Room.kickformula README.txt LICENSES/GPL-3.0.txt LICENSES/copyright)
archive_contents="$(tar -tJf "$archive")"
for f in "${archive_expected[@]}"; do
    grep -qxF "$archive_name/$f" <<<"$archive_contents" || { echo "package.sh: $f is not in the archive" >&2; exit 1; }
done

# Errors fail the build; the warnings left are listed in README.md.
lintian --fail-on error --tag-display-limit 0 "$deb"

echo
echo "Package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Depends | sed 's/^/  Depends: /'
echo "Archive: $archive ($(du -h "$archive" | cut -f1))"
