# A Debian package of the install tree: cpack -G DEB in the build folder makes kolva_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME kolva)
set(CPACK_PACKAGE_VENDOR "The KOLVA developers")
set(CPACK_PACKAGE_CONTACT "The KOLVA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file browser for the memory stick of a PSP game console")
set(CPACK_PACKAGE_DESCRIPTION
    "KOLVA finds the memory stick of a PSP game console among the drives and opens it, shows each MP4 \
video under the title stored in the file and hides its thumbnail, gives videos copied onto the stick \
the console's own names and videos copied off it their titles, and browses every other folder too. \
kolva-cli runs the same core on the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/kolva/kolva")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from what the programs link (dpkg-shlibdeps); GIO's, loaded when first needed,
# and the font, the Japanese face the window asks for, are named here as nothing links them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0, fonts-ipafont-gothic")
# Qt's own texts (the edit menus) in Japanese; the window works without them, in English there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
