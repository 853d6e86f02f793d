# The linker of the host configurations.
#
# TAVEL_LINKER names the linker the compiler driver is told to use
# (-fuse-ld=NAME: lld, gold, bfd), or is empty for the driver's own default.
# GNU ld reads and writes a large test binary's archives and line tables in
# one thread, and the build links several hundred such binaries; lld links
# each several times faster and in less processor time. Left at "lld", the
# configuration uses it when the driver can link with it (scripts/setup
# installs it) and says so; otherwise it says why and keeps the default.
# A cross-compiled configuration (mips-be) keeps its toolchain's own linker.
set(TAVEL_LINKER "lld" CACHE STRING "Linker of the host programs (-fuse-ld=NAME), or empty for the compiler's default")
set(TAVEL_HOST_LINKER "")
if(CMAKE_CROSSCOMPILING OR NOT TAVEL_LINKER)
  return()
endif()

include(CheckLinkerFlag)
# Every linker name gets its own cached answer, so that a change of
# TAVEL_LINKER asks again.
string(MAKE_C_IDENTIFIER "TAVEL_LINKS_WITH_${TAVEL_LINKER}" probe)
check_linker_flag(CXX -fuse-ld=${TAVEL_LINKER} ${probe})
if(${probe})
  set(TAVEL_HOST_LINKER ${TAVEL_LINKER})
  message(STATUS "Host linker: ${TAVEL_LINKER}")
  add_link_options(-fuse-ld=${TAVEL_LINKER})
else()
  message(WARNING "The compiler cannot link with -fuse-ld=${TAVEL_LINKER} (is ld.${TAVEL_LINKER} installed? "
                  "scripts/setup installs lld): the compiler's default linker is used, which is slower")
endif()
