# Windows programs built here run under Wine: the tests, and the listing of
# their cases by gtest_discover_tests. Each runs through scripts/wine-run.sh
# (a memory cap) with what Wine needs to find: the DLLs of Qt and of the
# compiler's runtime, and the Wine prefix to use (VARENKO_WINEPREFIX; empty:
# the user's own). So `ctest --test-dir build-windows` works by hand.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin "${qt_core_dll}" DIRECTORY)
set(wine_dll_dirs "${qt_bin}")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dll_path "${dll_path}" REALPATH)
    get_filename_component(dll_dir "${dll_path}" DIRECTORY)
    list(APPEND wine_dll_dirs "${dll_dir}")
endforeach()
list(JOIN wine_dll_dirs ":" dll_dirs)
set(VARENKO_WINEPREFIX "" CACHE PATH "Wine prefix of the test runs (empty: the user's own)")
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh
    --dlls=${dll_dirs} --prefix=${VARENKO_WINEPREFIX})
