#!/usr/bin/env bash
# Makes the Debian package of the build in a temporary folder and checks its name, its dependencies
# (the libraries it links, found by dpkg-shlibdeps, GIO's, loaded when needed, and the Japanese font)
# and its contents.
#     check-package.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    exit 1
fi

deb=$out/kolva_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "FAIL: no $(basename "$deb"); made: $(cd "$out" && ls ./*.deb 2>/dev/null)" >&2
    exit 1
fi
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for needed in fonts-ipafont-gothic libglib2.0-0 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    grep -Fqx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
# FFmpeg's libraries, which only the video tools' module links.
for needed in libavformat libavcodec libswscale libswresample libavutil; do
    grep -Eq "^$needed[0-9]+\$" <<<"$names" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = kolva ] || fail "the package is not named kolva"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not of version $version"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/kolva ./usr/bin/kolva-cli ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/man/man1/kolva.1.gz; do
    grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
grep -Eq ' \./usr/lib/(.*/)?kolva/kolva-libav\.so$' <<<"$contents" || fail "the package lacks the module kolva-libav.so"
if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "$(basename "$deb"): Depends: $depends"
