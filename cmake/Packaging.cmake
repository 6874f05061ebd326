# Installs the desktop integration and documentation beside the two programs
# (whose own install rules live with their targets) and configures CPack's
# Debian generator: `cpack -G DEB` in the build directory makes
# mirabon_<version>_<arch>.deb.

set(MIRABON_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(MIRABON_DATA_BINARY_DIR ${PROJECT_BINARY_DIR}/data)
set(MIRABON_APPSTREAM_ID io.github.ostrelle.Mirabon)
set(MIRABON_ICON_SIZES 16 32 48 64 128 256)
set(MIRABON_MAN_PAGES mirabon mirabon-solve)

find_program(MIRABON_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MIRABON_GZIP gzip REQUIRED)

# PNG icons, rendered from the one SVG so that the sizes never drift apart.
set(mirabon_icon_svg ${MIRABON_DATA_DIR}/icons/mirabon.svg)
set(mirabon_generated_files)
set(mirabon_icon_pngs)
foreach(size IN LISTS MIRABON_ICON_SIZES)
  set(png ${MIRABON_DATA_BINARY_DIR}/icons/${size}x${size}/mirabon.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRABON_DATA_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${MIRABON_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${png} ${mirabon_icon_svg}
    DEPENDS ${mirabon_icon_svg}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND mirabon_generated_files ${png})
  list(APPEND mirabon_icon_pngs ${png})
endforeach()

# The same icons built into the program, for a window icon wherever the
# icon theme lacks it (a build that is not installed).
find_package(Qt6 REQUIRED COMPONENTS Core)
qt_add_resources(mirabon_ui mirabon_icons
  PREFIX /icons
  BASE ${MIRABON_DATA_BINARY_DIR}/icons
  FILES ${mirabon_icon_pngs})

# Manual pages carry the project's version; Debian wants them gzipped without
# a time stamp (-n), so that rebuilds give identical packages.
foreach(page IN LISTS MIRABON_MAN_PAGES)
  set(roff ${MIRABON_DATA_BINARY_DIR}/man/${page}.1)
  configure_file(${MIRABON_DATA_DIR}/man/${page}.1.in ${roff} @ONLY)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${MIRABON_GZIP} -9 -n -k -f ${roff}
    DEPENDS ${roff} ${MIRABON_DATA_DIR}/man/${page}.1.in
    COMMENT "Compressing the manual page ${page}(1)"
    VERBATIM)
  list(APPEND mirabon_generated_files ${roff}.gz)
endforeach()

set(mirabon_changelog ${MIRABON_DATA_BINARY_DIR}/debian/changelog)
configure_file(${MIRABON_DATA_DIR}/debian/changelog.in ${mirabon_changelog} @ONLY)
add_custom_command(OUTPUT ${mirabon_changelog}.gz
  COMMAND ${MIRABON_GZIP} -9 -n -k -f ${mirabon_changelog}
  DEPENDS ${mirabon_changelog} ${MIRABON_DATA_DIR}/debian/changelog.in
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
list(APPEND mirabon_generated_files ${mirabon_changelog}.gz)

add_custom_target(mirabon_data ALL DEPENDS ${mirabon_generated_files})

# The help page is looked up at <prefix>/share/mirabon/Mirabon.html, that is
# ../share/mirabon beside the installed executable.
install(FILES ${MIRABON_DATA_DIR}/help/Mirabon.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mirabon)
install(FILES ${MIRABON_DATA_DIR}/${MIRABON_APPSTREAM_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIRABON_DATA_DIR}/${MIRABON_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${mirabon_icon_svg}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS MIRABON_ICON_SIZES)
  install(FILES ${MIRABON_DATA_BINARY_DIR}/icons/${size}x${size}/mirabon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
foreach(page IN LISTS MIRABON_MAN_PAGES)
  install(FILES ${MIRABON_DATA_BINARY_DIR}/man/${page}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${MIRABON_DATA_DIR}/debian/copyright ${mirabon_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirabon)

# The files the package must hold, relative to its root; the package test
# compares the package's contents with this list.
set(MIRABON_PACKAGE_FILES
  usr/share/mirabon/Mirabon.html
  usr/share/applications/${MIRABON_APPSTREAM_ID}.desktop
  usr/share/metainfo/${MIRABON_APPSTREAM_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/mirabon.svg
  usr/share/doc/mirabon/copyright
  usr/share/doc/mirabon/changelog.gz)
foreach(size IN LISTS MIRABON_ICON_SIZES)
  list(APPEND MIRABON_PACKAGE_FILES usr/share/icons/hicolor/${size}x${size}/apps/mirabon.png)
endforeach()
foreach(page IN LISTS MIRABON_MAN_PAGES)
  list(APPEND MIRABON_PACKAGE_FILES usr/share/man/man1/${page}.1.gz)
endforeach()
list(APPEND MIRABON_PACKAGE_FILES usr/bin/mirabon usr/bin/mirabon-solve)

# CPack: one Debian package, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirabon)
set(CPACK_PACKAGE_VENDOR Ostrelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-place (Sudoku) puzzle solver with a Japanese window")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Mirabon maintainers <mirabon@ostrelle.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME mirabon)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Mirabon solves classic 9x9 number-place puzzles. The givens are entered on
a drawn board with the mouse or the keyboard, or read from a TAB-separated
text file; the solve button completes the grid and shows the digits that
the solver filled in on cyan. The board can be restored to its state before
the last solve, written to a text file or copied to the clipboard. Every
text of the window is Japanese.
.
The package also contains mirabon-solve, a command-line solver for files of
many puzzles.")
# Shared libraries are found by dpkg-shlibdeps (Debian's libqt6gui6 brings
# the X11 platform plugin along); the fonts the window draws with are not
# linked, so they are named here, and so are Qt's Japanese translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-dejavu-core, qt6-translations-l10n")
# The help page and the dialogs' view buttons open files through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
