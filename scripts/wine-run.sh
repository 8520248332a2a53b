#!/bin/sh
# Runs one Windows program under Wine with a memory cap: CTest's emulator for
# the Windows tests (cmake/mingw-w64.cmake), so a fault in one test cannot take
# the machine. The cap is on the data segment, which Wine's own reservations of
# address space do not count against; VARENKO_WINE_DATA_KB sets it (default
# 4 GiB). scripts/windows.sh sets WINEPREFIX and WINEPATH (where the Qt and
# runtime DLLs are) for the runs.
ulimit -d "${VARENKO_WINE_DATA_KB:-4194304}" || exit 1
exec "${VARENKO_WINE:-wine64}" "$@"
