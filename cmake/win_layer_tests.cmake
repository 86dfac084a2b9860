# The Win32 layer's tests built natively on Windows (CTest label win_layer):
# the same checks that the Linux test command runs under Wine after
# cross-compiling them with MinGW (scripts/test-win-layer.sh).
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH VARZANO_WIN_LAYER_ROOT)
set(VARZANO_WIN_LAYER_DIR ${VARZANO_WIN_LAYER_ROOT}/app/platform/win)
set(VARZANO_WIN_LAYER_TEST_DIR ${VARZANO_WIN_LAYER_ROOT}/tests/platform/win)
add_library(varzano_win_layer STATIC
  ${VARZANO_WIN_LAYER_DIR}/credential_store_win.cpp
  ${VARZANO_WIN_LAYER_DIR}/process_win.cpp
  ${VARZANO_WIN_LAYER_DIR}/single_instance_win.cpp
  ${VARZANO_WIN_LAYER_DIR}/system_win.cpp
  ${VARZANO_WIN_LAYER_DIR}/taskbar_badge_win.cpp
  ${VARZANO_WIN_LAYER_DIR}/text_win.cpp)
target_include_directories(varzano_win_layer PUBLIC ${VARZANO_WIN_LAYER_ROOT} ${VARZANO_WIN_LAYER_TEST_DIR})
target_compile_definitions(varzano_win_layer PUBLIC UNICODE _UNICODE)
target_link_libraries(varzano_win_layer PUBLIC advapi32 user32 gdi32 shell32 ole32 uuid)
if(MINGW)
  # The tests' entry point is wmain.
  target_compile_options(varzano_win_layer PUBLIC -municode)
  target_link_options(varzano_win_layer PUBLIC -municode)
endif()
varzano_warnings(varzano_win_layer STRICT)

foreach(name test_credential_store_win test_process_win test_single_instance_win
    test_system_win test_taskbar_badge_win test_text_win)
  add_executable(win_layer_${name} ${VARZANO_WIN_LAYER_TEST_DIR}/${name}.cpp)
  target_link_libraries(win_layer_${name} PRIVATE varzano_win_layer)
  varzano_warnings(win_layer_${name} STRICT)
  add_test(NAME win_layer_${name} COMMAND win_layer_${name})
  set_tests_properties(win_layer_${name} PROPERTIES LABELS win_layer TIMEOUT 300)
endforeach()
