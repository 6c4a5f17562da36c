#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop and a packager find there: both
# programs and the video tools' module, the desktop entry and the metainfo (accepted by their validators
# and naming each other), the icon at every size, and the manual pages.
#     check-install.sh BUILD_DIR APP_ID VERSION ICON_SIZE...
set -euo pipefail
build=$1 id=$2 version=$3
shift 3
sizes=("$@")

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in kolva kolva-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
    # GIO and the libraries it needs are loaded when the trash or a launch first wants them.
    if readelf -d "$prefix/bin/$program" | grep -E 'NEEDED.*lib(gio|gobject)-2\.0' >&2; then
        fail "$program is linked with GIO, which every start would then load"
    fi
    # Likewise FFmpeg's libraries, which the video tools' module brings when first used.
    if readelf -d "$prefix/bin/$program" | grep -E 'NEEDED.*lib(av(format|codec|util)|sw(scale|resample))' >&2; then
        fail "$program is linked with FFmpeg, which every start would then load"
    fi
done

# The video tools' module, found by the installed program beside it, not in the build folder.
modules=("$prefix"/lib*/kolva/kolva-libav.so "$prefix"/lib/*/kolva/kolva-libav.so)
module=
for candidate in "${modules[@]}"; do
    [ -f "$candidate" ] && module=$candidate
done
if [ -z "$module" ]; then
    fail "no lib/kolva/kolva-libav.so"
else
    readelf -d "$module" | grep -q 'NEEDED.*libavformat' || fail "the module does not link libavformat"
    # Anything but an MP4 file is read through libavformat: the check loads the module.
    echo "no video" >"$prefix/notes.avi"
    loaded=$(LD_DEBUG=files "$prefix/bin/kolva-cli" check "$prefix/notes.avi" 2>&1 |
        grep 'kolva-libav\.so.*dynamically loaded' || true)
    grep -Fq "file=$prefix/bin/../lib" <<<"$loaded" ||
        fail "the installed kolva-cli did not load the installed module: ${loaded:-nothing loaded}"
fi

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
    grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
    grep -qx "Exec=kolva" "$desktop" || fail "the desktop entry does not start kolva"
    grep -q "^Categories=System;FileTools;FileManager;" "$desktop" || fail "categories"
    for key in Name Comment; do
        grep -q "^$key=" "$desktop" || fail "no English $key"
        grep -q "^$key\[ja\]=" "$desktop" || fail "no Japanese $key"
    done
    # The user's file manager keeps the folders.
    if grep -q "^MimeType=" "$desktop"; then fail "the desktop entry claims a MIME type"; fi
else
    fail "share/applications/$id.desktop missing"
fi

if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || {
        appstreamcli validate --no-net "$metainfo" >&2 || true
        fail "appstreamcli rejects $id.metainfo.xml"
    }
    grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"
    for element in description screenshot content_rating; do
        grep -q "<$element" "$metainfo" || fail "no $element in the metainfo"
    done
else
    fail "share/metainfo/$id.metainfo.xml missing"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in "${sizes[@]}"; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$icon" ]; then
        fail "no ${size}x${size} icon"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
        fail "the ${size}x${size} icon is $(png_size "$icon")"
    fi
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
if [ ! -f "$svg" ]; then
    fail "no scalable icon"
elif ! head -c 200 "$svg" | grep -q "<svg " || ! grep -q "</svg>" "$svg"; then
    fail "the scalable icon is no SVG"
fi

for page in kolva kolva-cli; do
    man=$prefix/share/man/man1/$page.1.gz
    if [ ! -f "$man" ]; then
        fail "no manual page $page(1)"
        continue
    fi
    # groff names every macro or character it cannot render; a clean page gives no word at all.
    warnings=$(zcat "$man" | LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 2>&1)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
    zcat "$man" | grep -q "^\.TH .*\"KOLVA $version\"" || fail "$page(1) is not of version $version"
done

# The installed command line runs from the prefix, with nothing of the build folder.
output=$(KOLVA_DRIVES="P=removable:$prefix" KOLVA_DRIVES_ONLY=1 "$prefix/bin/kolva-cli" drives) ||
    fail "the installed kolva-cli drives fails"
grep -q "^P:" <<<"$output" || fail "the installed kolva-cli does not list drive P:"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) in the install tree" >&2
    exit 1
fi
echo "install tree complete: $(find "$prefix" -type f | wc -l) files"
