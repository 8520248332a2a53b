# CPack's NSIS template, made from CMake's own with the lines its variables do
# not reach, into OUT_DIR/NSIS.template.in (CPACK_MODULE_PATH finds it there):
# the uninstaller removes the vendor's key too once it is empty, so no empty
# HKLM\Software\<vendor> is left after it (CPack removes only the key under it).
function(varenko_nsis_template out_dir)
    set(cmake_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
    file(READ ${cmake_template} template)
    set(last_key_removal
        [[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"]])
    string(FIND "${template}" "${last_key_removal}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${cmake_template} has no line\n${last_key_removal}\n"
                            "to add the removal of the vendor's key after")
    endif()
    string(REPLACE "${last_key_removal}"
                   "${last_key_removal}\n  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\""
                   template "${template}")
    file(WRITE ${out_dir}/NSIS.template.in "${template}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cmake_template})
endfunction()
