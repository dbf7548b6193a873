# quavel_third_party: the headers of Highway, Eigen and Boost.
#
# They are linked into a folder of the build tree, because putting the folder that they lie in on the include path
# would hand a cross compiler the host's C library as well.
set(third_party ${PROJECT_BINARY_DIR}/third_party)
file(MAKE_DIRECTORY ${third_party})

foreach(header hwy/highway.h Eigen/Core boost/shared_ptr.hpp)
  cmake_path(GET header PARENT_PATH folder)
  string(TOUPPER QUAVEL_${folder}_INCLUDE_DIR variable)
  find_path(${variable} ${header} PATHS /usr/local/include /usr/include PATH_SUFFIXES eigen3
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${${variable}}/${folder} ${third_party}/${folder} SYMBOLIC)
endforeach()

add_library(quavel_third_party INTERFACE)
target_include_directories(quavel_third_party SYSTEM INTERFACE ${third_party})

set(QUAVEL_GOOGLETEST_DIR /usr/src/googletest/googletest CACHE PATH "googletest's sources")
