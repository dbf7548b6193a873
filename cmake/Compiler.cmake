# Every compiler and linker flag of the library, for g++, clang and mingw-w64.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
# Link-time optimisation would reorder the static initializers and mix the code of the two CPU paths.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)

# The code says where a multiplication and an addition are fused, not the compiler.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)  # Misfires inside std::string.
endif()

# Only the kernels and the matrix product get these. Everything else runs on any x86-64 processor, and so can find out
# which one it is on.
set(quavel_avx2_flags -mavx2 -mfma -mbmi -mbmi2 -mf16c)
set(quavel_avx512_flags ${quavel_avx2_flags} -mavx512f -mavx512vl -mavx512dq -mavx512bw)
# Kernels are optimised in every kind of build: an inline function left out of line would be shared between the paths.
set(quavel_kernel_flags $<IF:$<CONFIG:Release>,-O3,-O2> -falign-functions=64 -falign-loops=32)
# The self-tests' references stay scalar: g++'s vectorizer fuses complex products whatever it is told. Failures name
# their files from the root of the project.
set(quavel_self_test_flags $<$<CONFIG:Release>:-O2> -fno-tree-vectorize -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# A single exported "unique" symbol would keep a library loaded for good.
set(quavel_unloadable_flags $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
# Eigen leaves the fusing of its complex products to the compiler. It also loads a complex<float> as a double, which x86
# allows at any alignment and the undefined-behaviour sanitizer does not.
set(quavel_eigen_flags ${quavel_avx2_flags} -ffp-contract=fast -fno-sanitize=undefined)

if(MINGW)
  # g++ cannot align the Windows stack beyond 16 bytes, yet spills vectors with aligned moves.
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  if(PROJECT_IS_TOP_LEVEL)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(EXISTS ${path})
        file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
      endif()
    endforeach()
  endif()
endif()

# Makes a shared library export what is marked in its own namespace and nothing else, and look for its siblings beside
# itself. Without the version script the standard library's templates would be exported, and could prevent unloading.
# The namespace is the target's name, unless a second argument gives another.
function(quavel_shared_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  else()
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    list(GET ARGV -1 namespace)
    string(LENGTH ${namespace} length)
    set(name ${length}${namespace})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: _ZN${name}*; _ZNK${name}*; _ZT[VIS]N${name}*; local: *; };\n")
    target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  endif()
endfunction()
