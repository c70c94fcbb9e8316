# Shared build helpers.

# qvx_sources(<var> <dir>...): every .cpp/.c directly in the given folders.
function(qvx_sources var)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# qvx_deliverable(<name> [PUBLIC <libs...>] [PRIVATE <libs...>]
#                 [SHARED_LIBS <libs...>] [SHARED_ONLY <files...>] [EXPORTS <map>]
#                 [FUZZ_COVERED] [INTERNAL_OBJECTS])
# One deliverable from the folder it is declared in, as six targets:
#   <name>_headers  its include/ and the libraries its public headers need
#                   (PUBLIC): what a caller that only names its types links;
#   <name>_objs     its objects, compiled once (with the PRIVATE libraries);
#   <name>          the shared library: the objects, SHARED_ONLY's sources,
#                   SHARED_LIBS, and only EXPORTS' names leave it (files
#                   relative to the folder);
#   <name>_static   the same objects as a static library (built when linked);
#   <name>_private  its private folders alone (for a test of a header-only
#                   part of a shared deliverable);
#   <name>_internal its private folders and <name>_static, for its tests and
#                   tools; with INTERNAL_OBJECTS the objects themselves, for a
#                   deliverable whose tests link a stand-in of a library it
#                   calls (the stand-in's archive would otherwise come first).
# Sources are gathered from every sub-folder, so that a new one cannot drop
# out of the library unnoticed; the folders of tests, fuzz targets, include/
# and of a sub-folder that is a target of its own (a CMakeLists.txt) are not
# the deliverable's. Its one private include folder is its own root: a file
# includes a header of its own folder by name, any other with its folder
# ("ground/context/convstate.h"). FLOORS names a file of the folders' floors:
# the build refuses a source that includes from a floor above its own
# (cmake/floors.py), and the suite checks it (<name>_floors) and that it
# refuses a probe (<name>_floors_probe: the lowest floor including a header
# of the highest).
# FUZZ_COVERED: in a fuzz tree, its code gives libFuzzer coverage feedback.
function(qvx_deliverable name)
  cmake_parse_arguments(D "FUZZ_COVERED;INTERNAL_OBJECTS" "EXPORTS;FLOORS" "PUBLIC;PRIVATE;SHARED_LIBS;SHARED_ONLY" ${ARGN})
  set(room ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM D_SHARED_ONLY PREPEND ${room}/)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${room}
    ${room}/*.cpp ${room}/*.c ${room}/*.h ${room}/CMakeLists.txt)
  set(own)
  foreach(f ${files})
    get_filename_component(dir ${f} DIRECTORY)
    if(f MATCHES "/CMakeLists.txt$" AND NOT f MATCHES "(^|/)tests/")
      list(APPEND own ${dir})
    endif()
  endforeach()
  set(sources)
  set(checked)
  set(folders ${room})
  foreach(f ${files})
    if(f MATCHES "(^|/)(tests|fuzz|include)/" OR f MATCHES "CMakeLists.txt$")
      continue()
    endif()
    get_filename_component(dir ${f} DIRECTORY)
    set(foreign FALSE)
    foreach(o ${own})
      if(dir STREQUAL o OR dir MATCHES "^${o}/")
        set(foreign TRUE)
      endif()
    endforeach()
    if(foreign)
      continue()
    endif()
    if(f MATCHES "\\.h$")
      list(APPEND checked ${room}/${f})
    elseif(NOT ${room}/${f} IN_LIST D_SHARED_ONLY)
      list(APPEND sources ${room}/${f})
      list(APPEND checked ${room}/${f})
    endif()
  endforeach()

  add_library(${name}_headers INTERFACE)
  if(EXISTS ${room}/include)
    target_include_directories(${name}_headers INTERFACE ${room}/include)
  endif()
  target_link_libraries(${name}_headers INTERFACE ${D_PUBLIC})

  add_library(${name}_objs OBJECT ${sources})
  target_include_directories(${name}_objs PRIVATE ${folders})
  if(D_FLOORS AND Python3_FOUND)
    qvx_floors(${name} ${room}/${D_FLOORS} ${checked})
  endif()
  target_link_libraries(${name}_objs PUBLIC ${name}_headers ${D_PRIVATE})

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objs> ${D_SHARED_ONLY})
  target_include_directories(${name} PRIVATE ${folders})
  target_link_libraries(${name} PUBLIC ${name}_headers PRIVATE ${D_PRIVATE} ${D_SHARED_LIBS})
  if(D_EXPORTS)
    # Only the deliverable's entries leave the library (no template
    # instances of the C++ library either).
    target_link_options(${name} PRIVATE -Wl,--version-script=${room}/${D_EXPORTS})
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${room}/${D_EXPORTS})
  endif()

  add_library(${name}_static STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${name}_objs>)
  target_link_libraries(${name}_static PUBLIC ${name}_headers ${D_PRIVATE})

  add_library(${name}_private INTERFACE)
  target_include_directories(${name}_private INTERFACE ${folders})
  add_library(${name}_internal INTERFACE)
  if(D_INTERNAL_OBJECTS)
    target_link_libraries(${name}_internal INTERFACE ${name}_private ${name}_headers ${D_PRIVATE}
      $<TARGET_OBJECTS:${name}_objs>)
    add_dependencies(${name}_internal ${name}_objs)
  else()
    target_link_libraries(${name}_internal INTERFACE ${name}_private ${name}_static)
  endif()

  if(QVX_FUZZ AND D_FUZZ_COVERED)
    target_compile_options(${name}_objs PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# qvx_floors(<name> <floors file> <files...>): the floors check of a
# deliverable's files, run before its objects are compiled and again by the
# suite, and a probe reach that the check must refuse.
function(qvx_floors name floors)
  set(room ${CMAKE_CURRENT_SOURCE_DIR})
  set(script ${PROJECT_SOURCE_DIR}/cmake/floors.py)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_floors.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} ${room} ${floors} --stamp ${stamp}
    DEPENDS ${script} ${floors} ${ARGN}
    COMMENT "Checking the floors of ${name}'s includes" VERBATIM)
  add_custom_target(${name}_floors_check DEPENDS ${stamp})
  add_dependencies(${name}_objs ${name}_floors_check)
  add_test(NAME ${name}_floors COMMAND ${Python3_EXECUTABLE} ${script} ${room} ${floors})
  add_test(NAME ${name}_floors_probe COMMAND ${Python3_EXECUTABLE} ${script} ${room} ${floors} --probe-up)
  set_tests_properties(${name}_floors_probe PROPERTIES WILL_FAIL TRUE)
endfunction()

# qvx_floors_probes(<name> <from:header>...): more reaches that the floors
# check of deliverable <name> must refuse, each a file of folder <from>
# including <header> (the test <name>_floors_probe_<from>_<header>).
function(qvx_floors_probes name)
  if(NOT Python3_FOUND)
    return()
  endif()
  set(room ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(probe ${ARGN})
    string(REPLACE ":" ";" probe "${probe}")
    list(GET probe 0 from)
    list(GET probe 1 header)
    string(REPLACE "/" "_" tag ${from}_${header})
    add_test(NAME ${name}_floors_probe_${tag} COMMAND ${Python3_EXECUTABLE}
      ${PROJECT_SOURCE_DIR}/cmake/floors.py ${room} ${room}/floors.txt --probe ${from} ${header})
    set_tests_properties(${name}_floors_probe_${tag} PROPERTIES WILL_FAIL TRUE)
  endforeach()
endfunction()

# qvx_add_rederive_test(<name> <generator script> <committed file>): a test
# that runs a table generator with --check against its committed output, so
# a table edited by hand or a generator changed without running it fails.
find_package(Python3 COMPONENTS Interpreter)
function(qvx_add_rederive_test name script file)
  if(Python3_FOUND)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${script} --check ${file})
  endif()
endfunction()

# The settings every test program shares: GoogleTest, the folders the tests
# read from, and the test code's own compiler settings (below).
function(qvx_test_settings exe)
  target_link_libraries(${exe} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${exe} PRIVATE
    QVX_BIN_DIR="${QVX_BIN_DIR}" QVX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  qvx_test_code(${exe})
endfunction()

# The test code itself only calls the libraries under test, which keep their
# own optimisation and debugging information: it is optimised little (not at
# all in the sanitizer tree) and keeps line tables only (a failure's file and
# line). Compiled as the libraries are, it cost more than half of the build.
function(qvx_test_code target)
  target_compile_options(${target} PRIVATE
    $<$<CONFIG:Debug,RelWithDebInfo>:$<IF:$<COMPILE_LANG_AND_ID:CXX,Clang>,-gline-tables-only,-g1>>)
  # gcc 12 sees the string building of test tables at -O1 as writing past a
  # string's inline buffer, a false alarm inside libstdc++ (the sanitizer
  # tree checks the real bounds of the same code).
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds> $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
  if(QVX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  endif()
endfunction()

# One precompiled header of GoogleTest (and, where QVX_STD_PCH is on, the
# standard library), made once by a program of its own and reused by every
# test program: parsing it took more of the build than most tests' own code.
function(qvx_test_pch exe)
  if(NOT TARGET qvx_testpch)
    # An object library, compiled as the test files are (position
    # independent), so that the header fits them.
    add_library(qvx_testpch OBJECT ${PROJECT_SOURCE_DIR}/cmake/testpch.cpp)
    qvx_test_settings(qvx_testpch)
    qvx_std_pch_headers(std)
    target_precompile_headers(qvx_testpch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${std})
  endif()
  target_precompile_headers(${exe} REUSE_FROM qvx_testpch)
endfunction()

# CTest runs each test case as a process of its own, unless this is on: then
# each test file's cases run together, once, as one process. The sanitizer
# tree turns it on, because every process it starts pays the leak checker's
# scan at exit (a fifth of a second), which made the suite four times as long.
option(QVX_TESTS_PER_PROGRAM "Register each test file as one CTest test, not one per case" OFF)

# The GoogleTest filter of the cases a test file defines: its suites, as
# TEST, TEST_F, TEST_P (instantiated as "Prefix/Suite") and typed tests
# ("Suite/0") name them.
function(qvx_test_filter var src)
  file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
  set(patterns)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
    list(APPEND patterns "${suite}.*" "${suite}/*" "*/${suite}.*")
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  if(NOT patterns)
    message(FATAL_ERROR "${src}: no test suite found")
  endif()
  list(JOIN patterns ":" filter)
  set(${var} ${filter} PARENT_SCOPE)
endfunction()

# qvx_test_program(<exe> <libs...>): a test program build/tests/<exe>, with
# the run path and GoogleTest settings of every test program, linked with
# the given libraries.
function(qvx_test_program exe)
  add_executable(${exe})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${QVX_BIN_DIR}")
  qvx_test_settings(${exe})
  target_link_libraries(${exe} PRIVATE ${ARGN})
endfunction()

# The test files of one program are compiled together, this many to a
# translation unit (CMake's unity build), so that the headers the files
# share are parsed, and the templates and inline functions they all use
# (GoogleTest's first) compiled, once a batch instead of once a file: the
# converter's 26 test files took a third of the processor time. 1 compiles
# each file alone, 0 a program's files as one unit. A test file therefore
# keeps helpers that another file of its program may name alike in a
# namespace named after it (its unnamed namespace is its batch's), or shares
# them from a header, and leaves no macro or using-directive behind that
# changes what the next file's names mean.
set(QVX_TEST_BATCH 8 CACHE STRING "Test files compiled together in one translation unit (1: each alone; 0: a program's all)")

# qvx_test_batches(<exe>): the test program's files compiled QVX_TEST_BATCH
# to a translation unit.
function(qvx_test_batches exe)
  if(NOT QVX_TEST_BATCH EQUAL 1)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${QVX_TEST_BATCH})
  endif()
endfunction()

# The production code's C++ files are compiled together too, QVX_BATCH to
# a translation unit, in every library, module and program the rooms make:
# parsing the standard headers was more than half of a typical file's
# compile at -O2 with debugging information, and these files were two
# thirds of all compiling. 1 compiles each file alone. The same care holds
# as for the test files: a file-local helper that another file of its
# target names alike lives in a namespace named after its file, and a file
# leaves no macro or using-directive behind. A file that cannot share a
# unit is marked SKIP_UNITY_BUILD_INCLUSION with the reason beside it.
set(QVX_BATCH 8 CACHE STRING "Production C++ files compiled together in one translation unit (1: each alone; 0: a target's all)")

# qvx_batch_target(<target>): a production target's C++ files compiled
# QVX_BATCH to a unit. Test code (which has its own batches), fuzz targets,
# benchmarks and the precompiled-header makers are left as they are; C files
# are compiled alone (the two there are are one to a target).
function(qvx_batch_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  # A target that sets UNITY_BUILD itself (the test code's batches, or OFF
  # where its files cannot share a unit) keeps its setting.
  get_target_property(batched ${target} UNITY_BUILD)
  if(imported OR NOT batched STREQUAL "batched-NOTFOUND")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  set(cxx 0)
  foreach(src ${sources})
    if(src MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel MATCHES "(^|/)(tests|fuzz|fuzzkit|bench|cmake)/")
      return()
    endif()
    if(src MATCHES "\\.c$")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    elseif(src MATCHES "\\.cpp$")
      math(EXPR cxx "${cxx} + 1")
    endif()
  endforeach()
  if(cxx GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${QVX_BATCH})
  endif()
endfunction()

# qvx_each_target(<dir> <function>): calls <function>(<target>) for every
# target of a folder and of the folders below it.
function(qvx_each_target dir fn)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    cmake_language(CALL ${fn} ${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qvx_each_target(${sub} ${fn})
  endforeach()
endfunction()

# qvx_add_tests(<prefix> LIBS <libs...> [DIR <dir>] [TIMEOUT <seconds>]
#               [SEPARATE]): the GoogleTest cases of every <dir>/*_test.cpp
# (default tests/), linked with the given libraries and with whatever
# <dir>/support/*.cpp holds, as one program build/tests/<prefix>_tests: a
# program of its own per test file linked each the whole deliverable with its
# debugging information, which made linking the larger part of the build.
# Its files are compiled by <prefix>_tests_objects. Each file still has a
# target of its own, <prefix>_<file> (an interface library of the objects),
# for the settings only it needs: they are given as INTERFACE and reach all
# of the program's batches, the file's among them. SEPARATE keeps one program
# per file, <prefix>_<file> (its objects <prefix>_<file>_objects), for files
# that must not share one. Test cases are
# discovered by CTest; TIMEOUT ends a test that hangs (tests that wait on
# threads or other processes).
function(qvx_add_tests prefix)
  cmake_parse_arguments(T "SEPARATE" "DIR;TIMEOUT" "LIBS" ${ARGN})
  set(timeout)
  if(T_TIMEOUT)
    set(timeout TIMEOUT ${T_TIMEOUT})
  endif()
  if(NOT T_DIR)
    set(T_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${T_DIR}/support/*.cpp)
  set(libs ${T_LIBS})
  if(support)
    list(APPEND libs ${prefix}_testsupport)
    add_library(${prefix}_testsupport STATIC ${support})
    target_include_directories(${prefix}_testsupport PUBLIC ${T_DIR}/support)
    target_link_libraries(${prefix}_testsupport PUBLIC ${T_LIBS} GTest::gtest)
    target_compile_definitions(${prefix}_testsupport PUBLIC
      QVX_BIN_DIR="${QVX_BIN_DIR}" QVX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    qvx_test_code(${prefix}_testsupport)
    if(QVX_STD_PCH)
      qvx_test_pch(${prefix}_testsupport)
    endif()
  endif()
  set(programs)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(unit ${prefix}_${name})
    # The folder's one program, or a separate file's own, which takes the
    # file's name.
    set(program ${prefix}_tests)
    if(T_SEPARATE)
      set(program ${unit})
    endif()
    if(NOT program IN_LIST programs)
      qvx_test_program(${program} ${libs})
      # The files are compiled in an object library, position independent
      # as the precompiled header is.
      add_library(${program}_objects OBJECT)
      qvx_test_settings(${program}_objects)
      target_link_libraries(${program}_objects PRIVATE ${libs})
      qvx_test_pch(${program}_objects)
      qvx_test_batches(${program}_objects)
      target_link_libraries(${program} PRIVATE ${program}_objects)
      list(APPEND programs ${program})
    endif()
    target_sources(${program}_objects PRIVATE ${src})
    if(NOT T_SEPARATE)
      add_library(${unit} INTERFACE)
      target_link_libraries(${program}_objects PRIVATE ${unit})
    endif()
    if(QVX_TESTS_PER_PROGRAM)
      # The file's cases as one test of the file's name, as before they
      # were gathered: "ctest -R common_settings" still finds them.
      set(filter)
      if(NOT T_SEPARATE)
        qvx_test_filter(cases ${src})
        set(filter --gtest_filter=${cases})
      endif()
      add_test(NAME ${unit} COMMAND ${program} ${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      set_tests_properties(${unit} PROPERTIES ENVIRONMENT "QVX_BIN_DIR=${QVX_BIN_DIR}" ${timeout})
    endif()
  endforeach()
  if(NOT QVX_TESTS_PER_PROGRAM)
    foreach(program ${programs})
      gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QVX_BIN_DIR=${QVX_BIN_DIR}" ${timeout})
    endforeach()
  endif()
endfunction()

# qvx_add_subdirs(): add every sub-folder that has a CMakeLists.txt (tools,
# outside stand-ins, formats: each its own folder, added by its issue).
function(qvx_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qvx_add_fuzz(<name> SOURCES <files...> LIBS <libs...> [SEEDS <dir>]): a
# libFuzzer target (clang; only when QVX_FUZZ is on), built into
# <build>/fuzz/, and a CTest test "fuzz.<name>" that runs it for a fixed
# number of executions from its seed corpus, so that every target keeps
# building and running. New inputs go to a scratch corpus in the build
# tree; the seeds in the repository are never written. QVX_FUZZ_RUNS sets
# the number of executions (scripts/fuzz-all.sh runs them for a time). A
# hang is a finding: every run has a time-out per input and one in all.
set(QVX_FUZZ_RUNS 500 CACHE STRING "Executions of each fuzz target in the test suite")
function(qvx_add_fuzz name)
  if(NOT QVX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzzkit/keepmodules.cpp)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzzkit)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${QVX_BIN_DIR}")
  target_compile_definitions(${name} PRIVATE QVX_BIN_DIR="${QVX_BIN_DIR}")
  set(scratch ${CMAKE_BINARY_DIR}/fuzz/corpus/${name})
  set(corpora ${scratch})
  if(F_SEEDS)
    list(APPEND corpora ${F_SEEDS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "mkdir -p '${scratch}' && exec \"$0\" -runs=${QVX_FUZZ_RUNS} -max_len=8192 -timeout=20 \"$@\""
      $<TARGET_FILE:${name}> ${corpora})
  # libFuzzer's -timeout makes an input that runs 20 s a finding (a
  # "timeout-" file and a failed test); the test's own limit stops a run
  # that hangs where libFuzzer's alarm cannot (its start, its corpus).
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 900)
  set_property(GLOBAL APPEND PROPERTY QVX_FUZZ_TARGETS ${name})
endfunction()
