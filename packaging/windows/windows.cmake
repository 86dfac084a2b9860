# The Windows installation: the client at the top with Qt's libraries and
# plugins (windeployqt) and the compiler's run-time libraries, the run-time
# folders beside it (tools/ffmpeg.exe, dictionaries/), and an NSIS installer
# with a Start-menu entry and an uninstaller.

set(VARZANO_WINDOWS_ICON ${CMAKE_SOURCE_DIR}/assets/kestrova.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/varzano.rc.in ${CMAKE_BINARY_DIR}/varzano.rc @ONLY)
target_sources(varzano PRIVATE ${CMAKE_BINARY_DIR}/varzano.rc)

# Voice messages are converted by tools/ffmpeg.exe alone on Windows; the CI
# workflow puts a build of it there before configuring.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/ffmpeg.exe)
  message(WARNING "tools/ffmpeg.exe is missing: this installation cannot send voice messages")
endif()

if(VARZANO_DICTIONARIES_DIR)
  file(GLOB VARZANO_DICTIONARIES ${VARZANO_DICTIONARIES_DIR}/*.aff ${VARZANO_DICTIONARIES_DIR}/*.dic)
  if(NOT VARZANO_DICTIONARIES)
    message(FATAL_ERROR "No .aff or .dic file in VARZANO_DICTIONARIES_DIR (${VARZANO_DICTIONARIES_DIR})")
  endif()
  # Their licences travel with them (name-LICENSE.txt).
  file(GLOB VARZANO_DICTIONARY_LICENSES ${VARZANO_DICTIONARIES_DIR}/*-LICENSE.txt)
  list(APPEND VARZANO_DICTIONARIES ${VARZANO_DICTIONARY_LICENSES})
  install(FILES ${VARZANO_DICTIONARIES} DESTINATION dictionaries)
  add_custom_command(TARGET runtime_files POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VARZANO_RUNTIME_DIR}/dictionaries
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VARZANO_DICTIONARIES} ${VARZANO_RUNTIME_DIR}/dictionaries)
else()
  message(WARNING "VARZANO_DICTIONARIES_DIR is not set: this installation has no spelling dictionaries")
endif()

# Qt's DLLs and plugins beside the installed executable. The Persian
# catalogue is installed with the run-time files; windeployqt's would add
# every language. The compiler's libraries come from CMake below.
find_program(VARZANO_WINDEPLOYQT windeployqt HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
install(CODE "execute_process(COMMAND \"${VARZANO_WINDEPLOYQT}\" --no-translations --no-compiler-runtime
    --no-system-d3d-compiler --no-opengl-sw \"\${CMAKE_INSTALL_PREFIX}/varzano.exe\"
  COMMAND_ERROR_IS_FATAL ANY)")
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME varzano-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Varzano)
set(CPACK_NSIS_PACKAGE_NAME Varzano)
set(CPACK_NSIS_DISPLAY_NAME Varzano)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Start menu: Varzano\Varzano.lnk to the executable at the top of the
# installation, and Varzano\Uninstall.lnk beside it; the uninstaller is also
# listed under the installed apps.
set(CPACK_PACKAGE_EXECUTABLES varzano Varzano)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_INSTALLED_ICON_NAME varzano.exe)
set(CPACK_NSIS_MUI_ICON ${VARZANO_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VARZANO_WINDOWS_ICON})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
