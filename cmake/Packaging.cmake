# Installs the desktop integration and documentation beside the two programs
# (whose own install rules live with their targets) and configures CPack's
# Debian generator: `cpack -G DEB` in the build directory makes
# mirabon_<version>_<arch>.deb.

set(MIRABON_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(MIRABON_DATA_BINARY_DIR ${PROJECT_BINARY_DIR}/data)
set(MIRABON_APPSTREAM_ID io.github.ostrelle.Mirabon)
set(MIRABON_ICON_SIZES 16 32 48 64 128 256)
set(MIRABON_MAN_PAGES mirabon mirabon-solve)
# Debian's section of the manual for games, as for the programs' directory
# (MIRABON_INSTALL_GAMESDIR) and the package's Section.
set(MIRABON_MAN_SECTION 6)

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
  set(roff ${MIRABON_DATA_BINARY_DIR}/man/${page}.${MIRABON_MAN_SECTION})
  configure_file(${MIRABON_DATA_DIR}/man/${page}.1.in ${roff} @ONLY)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND ${MIRABON_GZIP} -9 -n -k -f ${roff}
    DEPENDS ${roff} ${MIRABON_DATA_DIR}/man/${page}.1.in
    COMMENT "Compressing the manual page ${page}(${MIRABON_MAN_SECTION})"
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
# The icon is named after the application id, as the desktop entry and the
# AppStream metadata name it.
install(FILES ${mirabon_icon_svg}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MIRABON_APPSTREAM_ID}.svg)
foreach(size IN LISTS MIRABON_ICON_SIZES)
  install(FILES ${MIRABON_DATA_BINARY_DIR}/icons/${size}x${size}/mirabon.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${MIRABON_APPSTREAM_ID}.png)
endforeach()
foreach(page IN LISTS MIRABON_MAN_PAGES)
  install(FILES ${MIRABON_DATA_BINARY_DIR}/man/${page}.${MIRABON_MAN_SECTION}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${MIRABON_MAN_SECTION})
endforeach()
install(FILES ${MIRABON_DATA_DIR}/debian/copyright ${mirabon_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirabon)
install(FILES ${MIRABON_DATA_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME mirabon)

# CPack's strip keeps the .comment section (the compilers' names), which
# Debian's dh_strip removes too; the programs' own install rules, declared
# before these, have put them in place.
find_program(MIRABON_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
foreach(program IN ITEMS mirabon mirabon-solve)
  install(CODE "execute_process(COMMAND ${MIRABON_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MIRABON_INSTALL_GAMESDIR}/${program}\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# The files the package must hold, relative to its root; the package test
# compares the package's contents with this list.
set(MIRABON_PACKAGE_FILES
  usr/share/mirabon/Mirabon.html
  usr/share/applications/${MIRABON_APPSTREAM_ID}.desktop
  usr/share/metainfo/${MIRABON_APPSTREAM_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/${MIRABON_APPSTREAM_ID}.svg
  usr/share/doc/mirabon/copyright
  usr/share/doc/mirabon/changelog.gz
  usr/share/lintian/overrides/mirabon)
foreach(size IN LISTS MIRABON_ICON_SIZES)
  list(APPEND MIRABON_PACKAGE_FILES usr/share/icons/hicolor/${size}x${size}/apps/${MIRABON_APPSTREAM_ID}.png)
endforeach()
foreach(page IN LISTS MIRABON_MAN_PAGES)
  list(APPEND MIRABON_PACKAGE_FILES
       usr/share/man/man${MIRABON_MAN_SECTION}/${page}.${MIRABON_MAN_SECTION}.gz)
endforeach()
list(APPEND MIRABON_PACKAGE_FILES
     usr/${MIRABON_INSTALL_GAMESDIR}/mirabon usr/${MIRABON_INSTALL_GAMESDIR}/mirabon-solve)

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
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Mirabon solves classic 9x9 number-place puzzles in a window. A puzzle is
entered on a drawn board with the mouse or the keyboard, read from a file,
pasted from the clipboard or dropped on the window as a file or as text,
in the forms puzzles are usually copied in: the 81-character line form,
grids of nine lines with or without rules, full-width digits, and the
program's own TAB-separated text files. The solve button completes the
grid and shows the digits that the solver filled in on cyan.
.
A puzzle that cannot be solved is explained on the board: the givens that
repeat a digit, or a smallest set of givens that already has no solution,
are marked in red; a puzzle with several solutions is said to have them.
The board can be restored to its state before the last solve, written to a
text file or copied to the clipboard. Every text of the window is Japanese.
.
The package also contains mirabon-solve, a command-line solver for files
of many puzzles, which can also say why each puzzle came out as it did.")
# Shared libraries are found by dpkg-shlibdeps. The window's platform
# plugins are not linked: qt6-qpa-plugins holds the X11 one, which a
# Wayland session reaches through Xwayland too, and qt6-wayland the native
# Wayland one. The fonts the window draws with are not linked either, so they
# are named here, and so are Qt's Japanese translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-dejavu-core, qt6-translations-l10n")
# The help page and the dialogs' view buttons open files through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")

include(CPack)
