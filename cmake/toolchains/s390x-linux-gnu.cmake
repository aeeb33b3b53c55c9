# IBM Z: 64-bit and big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_TRIPLET s390x-linux-gnu)
set(QEMU_PROGRAM qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
