# The Windows installation: varenko.exe with everything it needs in one
# folder, as Windows programs are shipped. Qt is linked as DLLs placed beside
# the program (its LGPL terms are met by shipping those DLLs as built and
# their licence texts); the MinGW runtime DLLs go with them. Nothing of the
# Linux desktop (menu entry, metainfo, icon theme) is installed.
#
# cpack -G ZIP makes the folder as a zip; cpack -G NSIS an installer with a
# Start-menu entry and an uninstaller (makensis, Debian's nsis).

# Qt's DLLs and the plugins the program loads: the Windows platform, and the
# JPEG reader of the circuit diagram. The offscreen platform serves headless
# runs (the tests, and screenshots).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
set(qt_plugins Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin Qt6::QJpegPlugin)
install(TARGETS varenko RUNTIME DESTINATION .)
foreach(target ${qt_dlls})
    install(FILES $<TARGET_FILE:${target}> DESTINATION .)
endforeach()
foreach(target ${qt_plugins})
    get_target_property(plugin_type ${target} QT_PLUGIN_TYPE)
    install(FILES $<TARGET_FILE:${target}> DESTINATION ${plugin_type})
endforeach()

# The compiler's runtime: the C++ library, libgcc and winpthreads.
set(VARENKO_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND VARENKO_RUNTIME_DLLS "${path}")
endforeach()
install(FILES ${VARENKO_RUNTIME_DLLS} DESTINATION .)

# The licence texts of what the folder carries. Qt's come from its source
# (scripts/windows.sh puts them in the Qt prefix); the runtime's from Debian.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)  # Qt6_DIR is PREFIX/lib/cmake/Qt6
set(VARENKO_QT_LICENSES "${qt_prefix}/licenses" CACHE PATH
    "Folder of Qt's licence texts, shipped with its DLLs")
if(NOT EXISTS "${VARENKO_QT_LICENSES}")
    message(FATAL_ERROR "No Qt licence texts in ${VARENKO_QT_LICENSES}: Qt's DLLs cannot be shipped without them")
endif()
install(DIRECTORY ${VARENKO_QT_LICENSES}/ DESTINATION licenses/Qt)
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-LiberationSans.txt DESTINATION licenses)
foreach(package gcc-mingw-w64-base mingw-w64-common)
    if(EXISTS /usr/share/doc/${package}/copyright)
        install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/runtime
                RENAME ${package}-copyright.txt)
    endif()
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/THIRD-PARTY.txt DESTINATION .)

macro(varenko_windows_cpack)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_FILE_NAME "varenko-${PROJECT_VERSION}-windows-x64")
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "Varenko")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Varenko")
    # The Start-menu entry: program, then its name in the menu.
    set(CPACK_PACKAGE_EXECUTABLES varenko "Varenko")
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_INSTALLED_ICON_NAME varenko.exe)
    set(CPACK_NSIS_DISPLAY_NAME "Varenko ${PROJECT_VERSION}")
    set(CPACK_NSIS_PACKAGE_NAME "Varenko")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    # A 64-bit installer for a 64-bit program.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    # The installer's one text page lists what it carries and under which
    # licences; the program itself has no licence yet.
    set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/windows/THIRD-PARTY.txt)
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN varenko.exe)
endmacro()
