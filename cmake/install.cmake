# Skyvane installed like a desktop program (`make install PREFIX=...`, `DESTDIR` for staging) and
# packed for Debian (`make package`). Every place is relative to the prefix chosen at install
# time, and the program finds its help pages and icon beside itself (src/platform/posix).
include(GNUInstallDirs)

install(TARGETS skyvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/doc/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyvane/help)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/data/${SKYVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu entry starts the program where it is installed: the prefix is known at install time.
set(desktop_file ${CMAKE_BINARY_DIR}/install/${SKYVANE_APP_ID}.desktop)
install(CODE "
  file(READ \"${CMAKE_SOURCE_DIR}/data/skyvane.desktop.in\" entry)
  string(REPLACE \"@SKYVANE_PROGRAM@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/skyvane\" entry \"\${entry}\")
  file(WRITE \"${desktop_file}\" \"\${entry}\")
")
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page, compressed as Debian wants it (no name or time stamp in the gzip header).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/install/skyvane.1.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/doc/skyvane.1 > ${CMAKE_BINARY_DIR}/install/skyvane.1.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/doc/skyvane.1)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/install/skyvane.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/install/skyvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The camera's udev rule, where udev reads rules: the prefix's lib/udev/rules.d (/usr/lib/udev/rules.d
# for the package); an install elsewhere may name /etc/udev/rules.d instead.
set(SKYVANE_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING "Where the camera's udev rule goes (relative to the prefix, or absolute)")
install(FILES ${CMAKE_SOURCE_DIR}/data/70-skyvane-qv-camera.rules DESTINATION ${SKYVANE_UDEV_RULES_DIR})
install(CODE "
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" AND NOT IS_ABSOLUTE \"${SKYVANE_UDEV_RULES_DIR}\")
    message(STATUS \"udev reads its rules from /usr/lib/udev/rules.d and /etc/udev/rules.d: for the camera, copy \"
                   \"\${CMAKE_INSTALL_PREFIX}/${SKYVANE_UDEV_RULES_DIR}/70-skyvane-qv-camera.rules to /etc/udev/rules.d \"
                   \"(or install with UDEVDIR=/etc/udev/rules.d)\")
  endif()
")

# What a Debian package carries beside the program.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/skyvane)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/install/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${CMAKE_BINARY_DIR}/install/changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/install/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz DESTINATION ${doc_dir})
install(FILES ${CMAKE_SOURCE_DIR}/data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME skyvane)

# `make package`: a Debian package installed under /usr, with the libraries it needs found by
# dpkg-shlibdeps (Qt's window-system plugins come with libqt6gui6).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_strip.cmake)
set(CPACK_PACKAGE_CONTACT "Skyvane developers <skyvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CCD camera capture, autoguiding and image processing")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Skyvane takes images with a QV-series CCD camera (exposures, stacks aligned
on a star, continuous runs, focus frames, dark and flat calibration), guides
the telescope through a Meade LX200 mount or a relay control box, processes
and analyses the image, and stores it as raw, FITS or TIFF files.
.
It ships a simulated sky, camera, mount and control box, and uses them by
default, so it can be tried without any hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
