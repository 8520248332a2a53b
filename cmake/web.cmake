# The browser build (emscripten, Qt for WebAssembly): the program is
# varenko.js and varenko.wasm, loaded by the page assets/web/varenko.html
# through Qt's qtloader.js, all copied beside it into the build folder.

# Qt for the browser is linked with exception catching off; the program's
# own code catches (a thread the page cannot start is refused with an
# exception, and the step then runs on the page's thread). Given as a link
# item, so that it comes after Qt's own setting, which it overrides.
target_link_libraries(varenko PRIVATE "-sDISABLE_EXCEPTION_CATCHING=0")
# The heap grows up to wasm32's 4 GB, which the memory budget reads.
target_link_libraries(varenko PRIVATE "-sMAXIMUM_MEMORY=4GB")
# What Qt's platform plugin asks of the page's runtime, and the first heap
# Qt's own programs start with (qt_add_executable sets both).
target_link_libraries(varenko PRIVATE "-sEXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16"
                      "-sINITIAL_MEMORY=50MB")
# A long step gives the page back to the browser between its blocks
# (ui/LongSteps.cpp): emscripten_sleep keeps the step's stack meanwhile.
# The link's optimisation of the whole asyncified program is its slowest
# step; at -O2 it gives the same page as at -O3 in well under half the time.
target_link_libraries(varenko PRIVATE "-sASYNCIFY=1" "-sASYNCIFY_STACK_SIZE=262144" "-O2")
# Function names in the page's stack traces, for the reports of a fault.
target_link_libraries(varenko PRIVATE "--profiling-funcs")

# What the browser test reads of the windows (ui/WebProbe.cpp).
target_sources(varenko PRIVATE ${PROJECT_SOURCE_DIR}/ui/WebProbe.cpp)

get_target_property(qt_core_location Qt6::Core LOCATION)
cmake_path(GET qt_core_location PARENT_PATH qt_lib_dir)
set(qt_loader ${qt_lib_dir}/../plugins/platforms/qtloader.js)
add_custom_command(TARGET varenko POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_loader} $<TARGET_FILE_DIR:varenko>/qtloader.js
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/web/varenko.html
            $<TARGET_FILE_DIR:varenko>/varenko.html
    VERBATIM)
