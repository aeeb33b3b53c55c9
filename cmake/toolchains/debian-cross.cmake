# A cross build with Debian's cross compiler for CROSS_TRIPLET, its
# libraries taken from the cross root.  The file that includes this one
# names the system and sets CMAKE_CROSSCOMPILING_EMULATOR, which runs the
# tests, where they run.
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
