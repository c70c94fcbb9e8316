# A precompiled header of the standard library for the libraries' C++
# files: parsing these headers was most of what a small file's compile
# took under clang. A header fits only the files compiled with the options
# it was made with (clang refuses any other), so it is made once for each
# set of compile options in use, by an object library of its own that no
# program links, and every library compiled with those options reuses it.
# The test code's GoogleTest header (qvx_test_pch) holds these headers too,
# and the test support libraries reuse it. Programs (compiled as
# position-independent executables, a few files each) and the two libraries
# with C files keep parsing the headers. gcc gains nothing: it loads its
# header (90 MB) whole into every compile, which took longer than a small
# file's whole compile without it, so the option is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  option(QVX_STD_PCH "Precompile the standard library headers" ON)
else()
  option(QVX_STD_PCH "Precompile the standard library headers" OFF)
endif()

set(QVX_STD_PCH_HEADERS
  algorithm array atomic cctype cerrno chrono cstddef cstdint cstdio cstdlib cstring filesystem
  fstream functional iterator map memory mutex new optional random set span sstream stdexcept
  string string_view thread unordered_map utility vector)

# qvx_std_pch_headers(<var>): the headers as a precompile list for C++ files
# only (none when the option is off).
function(qvx_std_pch_headers var)
  set(headers)
  if(NOT QVX_STD_PCH)
    set(${var} PARENT_SCOPE)
    return()
  endif()
  foreach(h ${QVX_STD_PCH_HEADERS})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${h}$<ANGLE-R>>")
  endforeach()
  set(${var} ${headers} PARENT_SCOPE)
endfunction()

# qvx_std_pch_target(<target>): a library with C++ files and no header of
# its own reuses the header made with its compile options.
function(qvx_std_pch_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  if(own OR reuse OR NOT pic)
    return()
  endif()
  # A target with C files too would want a C header from the maker; the two
  # that have one (the JPEG wrappers) are a few files.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(c|cpp)$")
  if(NOT sources OR sources MATCHES "\\.c(;|$)")
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options)
  endif()
  # The makers are numbered in the order their option sets turn up.
  get_property(known GLOBAL PROPERTY QVX_STD_PCH_OPTION_SETS)
  string(SHA1 key "${options}")
  list(FIND known ${key} index)
  if(index EQUAL -1)
    list(LENGTH known index)
    set_property(GLOBAL APPEND PROPERTY QVX_STD_PCH_OPTION_SETS ${key})
    add_library(qvx_stdpch${index} OBJECT ${PROJECT_SOURCE_DIR}/cmake/stdpch.cpp)
    set_target_properties(qvx_stdpch${index} PROPERTIES COMPILE_OPTIONS "${options}")
    qvx_std_pch_headers(headers)
    target_precompile_headers(qvx_stdpch${index} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM qvx_stdpch${index})
endfunction()
