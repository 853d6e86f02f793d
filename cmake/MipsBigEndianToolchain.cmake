# The mips-be configuration: big-endian 32-bit MIPS (o32, MIPS32r2, Debian's
# cross compiler), whose programs run on the build host under qemu's user
# mode. It has real big-endian order, 4-byte pointers and strict alignment,
# which the x86-64 builds cannot show.
#
#   cmake -S . -B build/mips-be -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/MipsBigEndianToolchain.cmake \
#         -DTAVEL_HOST_TOOLS=<a host build>/bin
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(TAVEL_MIPS_SYSROOT /usr/mips-linux-gnu)
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mips-linux-gnu-gcc)

set(CMAKE_FIND_ROOT_PATH ${TAVEL_MIPS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test discovery and ctest run the target's programs through the emulator,
# with the target's C library.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -L ${TAVEL_MIPS_SYSROOT})
