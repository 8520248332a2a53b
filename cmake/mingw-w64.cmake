# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DCMAKE_PREFIX_PATH=QT_FOR_WINDOWS -DQT_HOST_PATH=/usr
# scripts/windows.sh does this, and builds Qt for Windows with the same file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARENKO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARENKO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARENKO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARENKO_MINGW_TRIPLET}-windres)

# Libraries and headers from the cross environment (and from the prefixes
# given, such as Qt for Windows); programs, such as moc and rcc, from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VARENKO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs made here run under Wine (cmake/wine-tests.cmake).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
