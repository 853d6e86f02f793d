# GoogleTest and GoogleMock compiled for the target from the sources of
# Debian's googletest package, under the names find_package(GTest) gives.
set(TAVEL_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for a cross-compiled target")
if(NOT EXISTS ${TAVEL_GOOGLETEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "A cross-compiled build needs GoogleTest's sources in ${TAVEL_GOOGLETEST_SOURCES} "
                      "(Debian's googletest package)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TAVEL_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
