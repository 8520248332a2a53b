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

# The program's resources: its icon, in every size the project draws it
# (16 to 256 px, made into one .ico by icoutils' icotool; the 256 px one kept
# as PNG, as Windows reads it), and its version from the project's.
find_program(VARENKO_ICOTOOL icotool REQUIRED)
set(icon_pngs "")
set(icon_arguments "")
foreach(size ${icon_sizes})
    set(png ${PROJECT_SOURCE_DIR}/assets/icons/varenko-${size}.png)
    list(APPEND icon_pngs ${png})
    if(size EQUAL 256)
        list(APPEND icon_arguments --raw=${png})
    else()
        list(APPEND icon_arguments ${png})
    endif()
endforeach()
set(VARENKO_ICO ${CMAKE_CURRENT_BINARY_DIR}/varenko.ico)
add_custom_command(OUTPUT ${VARENKO_ICO}
                   COMMAND ${VARENKO_ICOTOOL} --create --output=${VARENKO_ICO} ${icon_arguments}
                   DEPENDS ${icon_pngs} VERBATIM)
add_custom_target(varenko_icon DEPENDS ${VARENKO_ICO})
set(VARENKO_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/varenko.rc.in ${CMAKE_CURRENT_BINARY_DIR}/varenko.rc @ONLY)
target_sources(varenko PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/varenko.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/varenko.rc TARGET_DIRECTORY varenko
                            PROPERTIES OBJECT_DEPENDS ${VARENKO_ICO})
add_dependencies(varenko varenko_icon)

# What Windows reads of those resources (Explorer's icon, Properties ->
# Details), read through its own calls: for the tests and the package check.
add_executable(exe_resources windows/exe-resources.cpp)
target_link_libraries(exe_resources PRIVATE version shell32 varenko_warnings)
# Needs no DLL beside it: it also reads the installed program, from anywhere.
target_link_options(exe_resources PRIVATE -static)
if(VARENKO_BUILD_TESTS)
    string(REPLACE ";" "," icon_list "${icon_sizes}")
    add_test(NAME Packaging.ProgramCarriesItsIconAndVersion
             COMMAND exe_resources $<TARGET_FILE:varenko> IconSizes=${icon_list}
                     ProductName=${PROJECT_NAME} ProductVersion=${PROJECT_VERSION}
                     FileVersion=${PROJECT_VERSION} FixedFileVersion=${PROJECT_VERSION}.0)
endif()

# The installer's pictures, made from the program's icon with ImageMagick, in
# the sizes NSIS's Modern UI draws them: the welcome and finish pages' side
# picture (164 x 314) and the other pages' header picture (150 x 57).
find_program(VARENKO_MAGICK convert HINTS /usr/bin NO_DEFAULT_PATH)
if(NOT VARENKO_MAGICK)
    message(FATAL_ERROR "ImageMagick's convert (Debian: imagemagick) makes the installer's pictures")
endif()
set(VARENKO_INSTALLER_SIDE ${CMAKE_CURRENT_BINARY_DIR}/installer-side.bmp)
set(VARENKO_INSTALLER_HEADER ${CMAKE_CURRENT_BINARY_DIR}/installer-header.bmp)
add_custom_command(OUTPUT ${VARENKO_INSTALLER_SIDE} ${VARENKO_INSTALLER_HEADER}
                   COMMAND ${VARENKO_MAGICK} -size 164x314 xc:white
                           ${PROJECT_SOURCE_DIR}/assets/icons/varenko-128.png
                           -gravity center -composite -type TrueColor BMP3:${VARENKO_INSTALLER_SIDE}
                   COMMAND ${VARENKO_MAGICK} -size 150x57 xc:white
                           ${PROJECT_SOURCE_DIR}/assets/icons/varenko-48.png
                           -gravity center -composite -type TrueColor BMP3:${VARENKO_INSTALLER_HEADER}
                   DEPENDS ${PROJECT_SOURCE_DIR}/assets/icons/varenko-128.png
                           ${PROJECT_SOURCE_DIR}/assets/icons/varenko-48.png VERBATIM)
add_custom_target(varenko_installer_pictures ALL DEPENDS ${VARENKO_INSTALLER_SIDE} ${VARENKO_INSTALLER_HEADER})

# CPack's NSIS template with the lines its variables do not reach.
include(${PROJECT_SOURCE_DIR}/cmake/nsis-template.cmake)
varenko_nsis_template(${CMAKE_CURRENT_BINARY_DIR}/nsis)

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
    # Nothing to accept: the third-party notices are shipped, beside the
    # program and in the Start menu; the program itself has no licence yet.
    set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
    set(CPACK_NSIS_MENU_LINKS THIRD-PARTY.txt "Avvisi di terze parti")
    set(CPACK_NSIS_MUI_FINISHPAGE_RUN varenko.exe)
    # The program's icon and pictures on the installer and the uninstaller.
    set(CPACK_NSIS_MUI_ICON ${VARENKO_ICO})
    set(CPACK_NSIS_MUI_UNIICON ${VARENKO_ICO})
    set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${VARENKO_INSTALLER_SIDE})
    set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${VARENKO_INSTALLER_SIDE})
    set(CPACK_NSIS_MUI_HEADERIMAGE ${VARENKO_INSTALLER_HEADER})
    set(CPACK_MODULE_PATH ${CMAKE_CURRENT_BINARY_DIR}/nsis)
endmacro()
