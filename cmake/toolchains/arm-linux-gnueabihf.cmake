# 32-bit ARM with hardware floating point, Debian's armhf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(QEMU_PROGRAM qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
