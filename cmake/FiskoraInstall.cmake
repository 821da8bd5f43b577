# Installing Fiskora as a desktop application, and its Debian package.
#   make install [PREFIX=/usr/local]   program, CLI, desktop entry, icons, AppStream file
#   make package                       build/fiskora_<version>_<arch>.deb
include(GNUInstallDirs)

set(FISKORA_APP_ID "com.fiskora.desk")
set(packaging "${PROJECT_SOURCE_DIR}/packaging")
# CMake takes SOURCE_DATE_EPOCH here when it is set, for reproducible releases.
string(TIMESTAMP FISKORA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)

configure_file("${packaging}/${FISKORA_APP_ID}.desktop.in"
  "${CMAKE_BINARY_DIR}/packaging/${FISKORA_APP_ID}.desktop" @ONLY)
configure_file("${packaging}/${FISKORA_APP_ID}.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/packaging/${FISKORA_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS fiskora fiskora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_BINARY_DIR}/packaging/${FISKORA_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${FISKORA_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
  install(FILES "${packaging}/icons/${FISKORA_APP_ID}-${size}.png"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${FISKORA_APP_ID}.png)
endforeach()
install(FILES "${packaging}/icons/${FISKORA_APP_ID}.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants a copyright file, a compressed changelog and manual pages.
set(FISKORA_CHANGELOG_DATE "${changelog_date}")
configure_file("${packaging}/debian/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/packaging/changelog" RESULT_VARIABLE gz)
if(NOT gz EQUAL 0)
  message(FATAL_ERROR "gzip failed on the package's changelog")
endif()
install(FILES "${packaging}/debian/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(page IN ITEMS fiskora fiskora-cli)
  configure_file("${packaging}/man/${page}.1.in" "${CMAKE_BINARY_DIR}/packaging/${page}.1" @ONLY)
  execute_process(COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/packaging/${page}.1" RESULT_VARIABLE gz)
  if(NOT gz EQUAL 0)
    message(FATAL_ERROR "gzip failed on the manual page ${page}.1")
  endif()
  install(FILES "${CMAKE_BINARY_DIR}/packaging/${page}.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The Debian package: dependencies computed from the binaries and the libraries
# they load, never typed by hand.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "fiskora")
set(CPACK_PACKAGE_VERSION "${FISKORA_VERSION}")
set(CPACK_PACKAGE_VENDOR "Fiskora")
set(CPACK_PACKAGE_CONTACT "Fiskora <support@fiskora.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tax working papers for Indonesian companies")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Fiskora keeps the monthly VAT returns (SPT Masa PPN) and the annual\ncorporate income-tax return (SPT Tahunan PPh Badan) of the companies a\nconsultant looks after, reconciles their turnover and shows eleven\nfinancial ratios over six years. All figures stay on the user's computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the program loads with dlopen on first use are not in its
# DT_NEEDED list, so shlibdeps cannot see them: name the packages that hold
# them on the build machine.
set(fiskora_dlopened_packages "")
foreach(soname libcurl.so.4 libpq.so.5 libcrypto.so.3 libsodium.so.23 libxlsxwriter.so.4
    libzip.so.4)
  find_library(fiskora_dlopen_path NAMES ${soname} NO_CACHE)
  if(NOT fiskora_dlopen_path)
    message(FATAL_ERROR "${soname}, which the program loads on first use, is not installed")
  endif()
  file(REAL_PATH "${fiskora_dlopen_path}" fiskora_dlopen_real)
  execute_process(COMMAND dpkg-query -S "${fiskora_dlopen_real}"
    OUTPUT_VARIABLE fiskora_dlopen_owner RESULT_VARIABLE fiskora_dlopen_rc
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT fiskora_dlopen_rc EQUAL 0)
    message(FATAL_ERROR "no Debian package holds ${fiskora_dlopen_real}")
  endif()
  string(REGEX REPLACE "[:,].*$" "" fiskora_dlopen_owner "${fiskora_dlopen_owner}")
  list(APPEND fiskora_dlopened_packages "${fiskora_dlopen_owner}")
  unset(fiskora_dlopen_path)
endforeach()
list(JOIN fiskora_dlopened_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://fiskora.example.com/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${packaging}/debian/postinst;${packaging}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
