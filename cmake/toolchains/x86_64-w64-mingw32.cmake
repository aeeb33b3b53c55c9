# 64-bit Windows with Debian's mingw-w64.  The programs are linked
# statically, so that each .exe runs on its own, without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CROSS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
