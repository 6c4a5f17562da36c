#!/usr/bin/env bash
# Installs the Debian packages KOLVA needs when any is missing; quick when all are there.
# Works as root and for a user with sudo.
set -euo pipefail

KOLVA_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    libglib2.0-dev libicu-dev libgtest-dev libgmock-dev fonts-ipafont-gothic qt6-translations-l10n
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev)
if [ "${1:-}" = "--test" ]; then
    # The validators check the installed desktop entry and metainfo; dpkg-dev works out the package's
    # dependencies. The real drag test runs a window manager, a mouse and a GTK receiver under Xvfb.
    # FAT images are mounted without the kernel (fusefat, mkfs.vfat, exFAT tools); gio checks the trash.
    # The video tests make their clips with ffmpeg's generated sources. lld links the test programs.
    KOLVA_PACKAGES+=(ffmpeg clang libclang-rt-14-dev lld xvfb desktop-file-utils appstream dpkg-dev
        openbox xdotool imagemagick python3-gi gir1.2-gtk-3.0
        fusefat dosfstools exfatprogs exfat-fuse libglib2.0-bin)
fi

missing=()
for package in "${KOLVA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
