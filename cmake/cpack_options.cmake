# Read by cpack for each generator: the Debian package installs under /usr, the tarball keeps a
# relocatable bin/ and share/ (the game finds its content relative to its executable).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()
