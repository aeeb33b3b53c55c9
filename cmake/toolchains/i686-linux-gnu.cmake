# 32-bit x86, run by this machine's own kernel, whose 32-bit calls refuse a
# large file without 64-bit offsets as a 32-bit system does (qemu-user lets
# it through, and qemu-i386 hangs in fork()).  The cross libraries' dynamic
# loader starts each program with those libraries, so that the machine
# needs no 32-bit libraries of its own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
