# Installing and packaging a game: the executables, the content folder it ships with, the desktop menu
# entry and its icon. `cmake --install` lays them out under the usual prefixes; `cpack` makes a Debian
# package and a tarball. A game maker ships their own content with -DSTELLAPIX_CONTENT=DIR.
include(GNUInstallDirs)

set(STELLAPIX_CONTENT "${PROJECT_SOURCE_DIR}/assets" CACHE PATH "Content folder installed with the game")
if(NOT EXISTS "${STELLAPIX_CONTENT}/scenes/build_list.json")
  message(FATAL_ERROR "STELLAPIX_CONTENT=${STELLAPIX_CONTENT} is not a content folder (no scenes/build_list.json)")
endif()

# The game finds <prefix>/share/stellapix/assets from <prefix>/bin, so the layout below is fixed.
install(TARGETS stellapix stellapix-content stellapix-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${STELLAPIX_CONTENT}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/stellapix/assets
        PATTERN "__pycache__" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/stellapix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/stellapix.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/game-makers-guide.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME "stellapix" CACHE STRING "Package name")
set(CPACK_PACKAGE_VENDOR "Stellapix" CACHE STRING "Who ships the package")
set(CPACK_PACKAGE_CONTACT "maintainers@stellapix.invalid" CACHE STRING "Package maintainer's address")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picture quiz game: name the picture with letter tiles")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the executables link (SDL2, FreeType, libpng, ICU, ...) become the package's
# dependencies through dpkg-shlibdeps. The two the game opens while it runs (curl at the first web
# request, SDL_mixer after the first frame) are no link dependency, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85), libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)
include(CPack)
