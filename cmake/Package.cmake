# The Debian package, made with `cpack -G DEB` in a build folder configured
# with -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does all of it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenta)
set(CPACK_PACKAGE_VENDOR "Orlenta developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rate how sharp photos are and sort out the blurred ones")
# The extended description, wrapped for an 80-column terminal.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Orlenta rates how sharp a photo is, region by region, and lets you triage\n"
       "a batch of pictures by that rating: a thumbnail strip with a coloured\n"
       "score badge on every picture, a red, yellow and green sharpness map that\n"
       "blinks over the picture, and one key to move a picture to the trash or\n"
       "mark its name as bad.\n"
       ".\n"
       "The package holds the window, orlenta, and the command-line scoring tool,\n"
       "orlenta-score, which gives the same numbers.")
set(CPACK_PACKAGE_CONTACT "${ORLENTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLENTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORLENTA_HOMEPAGE_URL}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link come from dpkg-shlibdeps; the window also
# needs Qt's platform plugins (xcb, wayland), which no library links, and
# reads TIFF and WebP pictures and shows Qt's own texts in the user's
# language when these plugins and translations are there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDropComments.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
