# The Debian package: both programs and the adapter library (installed by the
# rules beside the targets), the manual pages, bash completion, AppStream
# metainfo and the package's own documents. `cpack -G DEB` in the build folder
# (or scripts/package.sh) builds it; its dependencies come from the binaries.

set(WLAN_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(WLAN_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
set(WLAN_APPSTREAM_ID example.wlanutility.Utility)

configure_file(${WLAN_PACKAGING_SOURCE}/wlanutility.metainfo.xml
               ${WLAN_PACKAGING_BINARY}/${WLAN_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are shipped compressed, without a time stamp
# in the gzip header so that the package builds the same twice.
set(wlan_compressed_files)
foreach(document wlanutility.1 wlan-cli.1 changelog)
  configure_file(${WLAN_PACKAGING_SOURCE}/${document} ${WLAN_PACKAGING_BINARY}/${document} @ONLY)
  add_custom_command(
    OUTPUT ${WLAN_PACKAGING_BINARY}/${document}.gz
    COMMAND gzip -9nf -k ${WLAN_PACKAGING_BINARY}/${document}
    DEPENDS ${WLAN_PACKAGING_BINARY}/${document}
    VERBATIM)
  list(APPEND wlan_compressed_files ${WLAN_PACKAGING_BINARY}/${document}.gz)
endforeach()
add_custom_target(wlan_package_documents ALL DEPENDS ${wlan_compressed_files})

install(FILES ${WLAN_PACKAGING_BINARY}/wlanutility.1.gz ${WLAN_PACKAGING_BINARY}/wlan-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${WLAN_PACKAGING_SOURCE}/wlan-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME wlan-cli)
install(FILES ${WLAN_PACKAGING_BINARY}/${WLAN_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${WLAN_PACKAGING_SOURCE}/copyright ${WLAN_PACKAGING_BINARY}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Packing needs the shipped programs only, not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wlanutility)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "utility for an IEEE 802.11 a/b/g wireless LAN card")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop window with a tray icon that shows the card's connection, scans
for networks and keeps connection profiles (WEP, WPA-PSK, WPA2-PSK,
802.1X), connecting through an ordered list of them by itself, and the
command-line companion wlan-cli. Both reach the card through the adapter
library shipped with them, which drives a virtual card or the computer's
own wireless adapters.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "wlanutility developers <maintainers@users.noreply.c-seed-5a352a75.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto, libqrencode, and libsecret with GLib under it, are loaded when
# first needed, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3, libqrencode4, libsecret-1-0, libglib2.0-0")
# The window runs natively on a Wayland desktop with Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The package's own check builds it anew; a sanitizer build is no package.
if(NOT WLAN_SANITIZE)
  add_test(NAME package COMMAND ${CMAKE_SOURCE_DIR}/tests/package/package_test.sh
                                ${CMAKE_BINARY_DIR} ${WLAN_APPSTREAM_ID})
  set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
