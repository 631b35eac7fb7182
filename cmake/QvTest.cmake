# GoogleTest from the sources that Debian's googletest package installs, built with the project's
# flags so that no amd64 object mixes in.
set(QV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# g++ 12 at -O3 reports a string concatenation inside GoogleTest as an overlapping copy, a false
# alarm of that compiler in code that is not ours; it must not break a warnings-as-errors build.
target_compile_options(gtest PRIVATE -Wno-restrict)

# The tests' own code is most of what a build compiles, and it is the code under test that the
# sanitizers are for: a sanitizer build given the normal build's directory (QV_TEST_OBJECTS) links
# the test programs and libraries from the objects that the normal build compiled, which it lists
# for that in test-objects/<target>.txt. A program compiled with a path of its own build in it is
# compiled again.
set(QV_TEST_OBJECTS "" CACHE PATH "Normal build whose test objects a sanitizer build links")
if(QV_TEST_OBJECTS AND NOT QV_SANITIZE)
  message(FATAL_ERROR "QV_TEST_OBJECTS is for a sanitizer build (QV_SANITIZE=ON)")
endif()

# Sets <var> to what the test target is built from: its sources, or the normal build's objects.
function(qv_test_inputs var target reuse)
  set(${var} ${ARGN} PARENT_SCOPE)
  if(NOT QV_TEST_OBJECTS OR NOT reuse)
    return()
  endif()
  set(list ${QV_TEST_OBJECTS}/test-objects/${target}.txt)
  if(NOT EXISTS ${list})
    message(FATAL_ERROR "${list} is missing: build the normal tree in ${QV_TEST_OBJECTS} first")
  endif()
  file(STRINGS ${list} objects)
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# The normal build lists the objects of a test target for a sanitizer build to link.
function(qv_list_test_objects target)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-objects/${target}.txt
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
endfunction()

# GoogleTest is no more under test than the tests' own code: a sanitizer build archives the normal
# build's objects of it.
foreach(library gtest gtest_main)
  if(NOT QV_SANITIZE)
    qv_list_test_objects(${library})
  elseif(QV_TEST_OBJECTS)
    qv_test_inputs(objects ${library} ON)
    set_target_properties(${library} PROPERTIES SOURCES "${objects}" LINKER_LANGUAGE CXX)
  endif()
endforeach()

# What every compiled test target shares: the normal build lists its objects, a sanitizer build
# compiles it with the alignment check off (the checks take their arguments by reference, and the
# fields of the packed records that tests compare are not always aligned for one; the libraries
# under test keep it), and each reuses the precompiled standard library and GoogleTest and compiles
# its sources in batches, as the libraries do: the headers that a program's files share are most of
# what each costs.
function(qv_test_compiled target)
  if(NOT QV_SANITIZE)
    qv_list_test_objects(${target})
  else()
    target_compile_options(${target} PRIVATE -fno-sanitize=alignment)
  endif()
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  # A test's fixture sits in its file's anonymous namespace, and GoogleTest derives a class with a
  # name from it: in its own file the compiler allows that, in a batch that includes the file it
  # would warn.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# qv_add_test_library(<name> <sources...>): a static library of test code that programs share,
# compiled as position-independent executable code like them, which the precompiled header is.
function(qv_add_test_library name)
  qv_test_inputs(inputs ${name} ON ${ARGN})
  add_library(${name} STATIC ${inputs})
  if(NOT QV_TEST_OBJECTS)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
    target_link_libraries(${name} PRIVATE GTest::gtest)  # the header's settings of GoogleTest
    qv_test_compiled(${name})
  endif()
endfunction()

# The test programs that do not link the order server, labelled "no-server" and built by the target
# qv_no_server_tests: the platform layer, the foundation, the family's stand-ins, the class library
# and the controls. Where i386 programs run through the emulator, the sanitizer stage builds and runs
# only these: the server's sanitized compilation and its programs would take most of the run there.
add_custom_target(qv_no_server_tests)

# Sets <var> to TRUE when <target> links the order server, itself or through what it links.
function(qv_links_server var target)
  set(${var} FALSE PARENT_SCOPE)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current STREQUAL "varmo_server")
      set(${var} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET "${current}" OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${current} ${property})
      if(libraries)
        list(APPEND pending ${libraries})
      endif()
    endforeach()
  endwhile()
endfunction()

# qv_add_test(<name> SOURCES <files...> LIBS <libs...> [DEFINITIONS <definitions...>] [LABEL <label>]
# [TIMEOUT <seconds>] [PARTS <GoogleTest filters...>]): one test executable, registered with CTest as
# one test that runs all its cases in one process; it carries the label when one is given, and may
# run for 1200 s unless another limit is given. With PARTS it is registered as one test per filter,
# <name>.1, <name>.2 ... with the cases that the filter selects, and <name>.rest with every other
# case, which a parallel run runs side by side: for a program whose cases, one process each, would
# take too long together, and whose cases in one process would come near the time limit on a slow
# machine. Under the emulator a new process starts with none of its code translated,
# so that a process per case spent more than half of the run translating the same code again and
# starting the sanitizers' runtime again; a failing program's output names the cases that failed.
function(qv_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;DEFINITIONS;PARTS" ${ARGN})
  set(reuse ON)
  if(T_DEFINITIONS MATCHES "TARGET_FILE")
    set(reuse OFF)
  endif()
  qv_test_inputs(inputs ${name} ${reuse} ${T_SOURCES})
  add_executable(${name} ${inputs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qv_test_support GTest::gtest_main)
  if(NOT QV_TEST_OBJECTS OR NOT reuse)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
    qv_test_compiled(${name})
  endif()
  set(default_timeout 1200)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${default_timeout})
  endif()
  if(T_PARTS)
    set(tests)
    set(index 0)
    foreach(part ${T_PARTS})
      math(EXPR index "${index} + 1")
      add_test(NAME ${name}.${index} COMMAND ${name} --gtest_also_run_disabled_tests --gtest_filter=${part})
      list(APPEND tests ${name}.${index})
    endforeach()
    list(JOIN T_PARTS ":" parts)
    add_test(NAME ${name}.rest COMMAND ${name} --gtest_also_run_disabled_tests --gtest_filter=*-${parts})
    list(APPEND tests ${name}.rest)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_also_run_disabled_tests)
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABEL)
    set_tests_properties(${tests} PROPERTIES LABELS ${T_LABEL})
  endif()
  qv_links_server(server ${name})
  if(NOT server)
    set_property(TEST ${tests} APPEND PROPERTY LABELS no-server)
    add_dependencies(qv_no_server_tests ${name})
  endif()
  # The long ones (the random kills, those given more time) start first, so that a parallel run
  # does not end waiting for one of them alone.
  if(T_LABEL STREQUAL "crash" OR T_TIMEOUT GREATER default_timeout)
    set_tests_properties(${tests} PROPERTIES COST 1000)
  endif()
endfunction()

# qv_add_dense_sweeps(<program> <stride> <GoogleTest cases...>): out-of-memory sweeps of the
# program (tests/server/VarreduraAlocacao.h) tried at every <stride>-th point, one test per case
# (<program>.<case>), so that a window of that many allocations in a row always has a point tried.
# Labelled "sweep" and started first, as long as the random kills; the sanitizer stage leaves them
# out, and its run of the whole program tries those cases at the usual stride.
function(qv_add_dense_sweeps program stride)
  foreach(caso ${ARGN})
    add_test(NAME ${program}.${caso} COMMAND ${program} --gtest_filter=${caso})
    set_tests_properties(${program}.${caso} PROPERTIES LABELS sweep TIMEOUT 1800 COST 1000
                         ENVIRONMENT QV_PASSO_ALOCACAO=${stride})
  endforeach()
endfunction()
