# The installed layout, the Linux package (.deb) and the Windows installer
# (NSIS), both through CPack: `cmake --build <dir> -t package`.
#
# Installed, the run-time folders lie beside the executable as in the build
# tree, so the client finds them with the same lookup: at the top of the
# installation on Windows; in lib/varzano elsewhere, with a link in bin (the
# client resolves the link to the folder it lies in).
include(GNUInstallDirs)
if(WIN32)
  set(VARZANO_INSTALL_DIR .)
else()
  set(VARZANO_INSTALL_DIR lib/varzano)
endif()
# Hunspell dictionaries (.aff and .dic pairs) that a Windows installation
# carries in dictionaries/ under the application root; on Linux the
# distribution's dictionary packages hold them.
set(VARZANO_DICTIONARIES_DIR "" CACHE PATH "Folder of Hunspell dictionaries a Windows installation carries")

install(TARGETS varzano RUNTIME DESTINATION ${VARZANO_INSTALL_DIR})
install(DIRECTORY assets fonts tools DESTINATION ${VARZANO_INSTALL_DIR} PATTERN README.md EXCLUDE)
if(EXISTS "${VARZANO_QT_TRANSLATION}")
  install(FILES ${VARZANO_QT_TRANSLATION} DESTINATION ${VARZANO_INSTALL_DIR}/translations)
endif()

set(CPACK_PACKAGE_NAME varzano)
set(CPACK_PACKAGE_VENDOR Varzano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the operators of a customer-support chat service")
set(CPACK_PACKAGE_CONTACT "Varzano <support@varzano.example>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Varzano)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/linux/linux.cmake)
endif()

include(CPack)

# The Debian package of this build's executable, installed into a scratch
# root and started from its desktop entry; the Windows installer made from
# these rules in a MinGW build around a stand-in program and installed and
# uninstalled under Wine.
if(VARZANO_BUILD_TESTS AND NOT WIN32 AND NOT VARZANO_THREAD_TESTS_ONLY)
  add_test(NAME package_deb
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-package.sh ${CMAKE_BINARY_DIR})
  add_test(NAME package_windows_installer
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-windows-installer.sh ${CMAKE_BINARY_DIR}/windows-installer)
  set_tests_properties(package_deb package_windows_installer PROPERTIES
    LABELS package TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
