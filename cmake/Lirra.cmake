# lirra_add_module(<target> [DEPS <targets>...])
# A static library of every .cpp in the calling folder (and its subfolders), so new files need
# no CMake edit. A folder without sources yet becomes an INTERFACE library.
function(lirra_add_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# lirra_add_test(<name> LIBS <targets>...)
# One test executable per test folder: every .cpp in the folder plus the shared test main.
# Each test class registers itself with LIRRA_TEST_CLASS (tests/common/TestMain.h) and gets a
# CTest entry of its own, "<name>.<Class>", which runs "<name> -class <Class>": a failure names
# its class, and the classes of one program run side by side. The build asks the program for
# its classes (so the entries follow the sources without a CMake run); CTest reads the list
# through the include file written here.
function(lirra_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE lirra_testsupport ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
      LIRRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LIRRA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
      LIRRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/${name}.classes)
  # Without the leak check: a sanitizer build runs the program here too.
  add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${name}> -lirra-list-classes ${classes}
      VERBATIM)
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(launcher)
  if(LIRRA_SANITIZE)
    set(launcher "[==[${PROJECT_SOURCE_DIR}/scripts/sanitizer-retry]==]")
  endif()
  file(WRITE ${tests} "\
set(classes)
if(EXISTS [==[${classes}]==])
  file(STRINGS [==[${classes}]==] classes)
endif()
if(NOT classes)
  add_test(${name}_NOT_BUILT [==[${CMAKE_COMMAND}]==] -E false)
endif()
foreach(c IN LISTS classes)
  add_test(${name}.\${c} ${launcher} [==[${exe}]==] -class \${c})
  set_tests_properties(${name}.\${c} PROPERTIES TIMEOUT 600 WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tests})
endfunction()

# lirra_test_property(<name> <property> <value> [CLASS <class>])
# Sets a CTest property on every class entry of test program <name>, or on one class's entry.
function(lirra_test_property name property value)
  cmake_parse_arguments(ARG "" "CLASS" "" ${ARGN})
  if(NOT TARGET ${name})
    message(FATAL_ERROR "lirra_test_property: no test program ${name}")
  endif()
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  if(ARG_CLASS)
    file(APPEND ${tests} "\
list(FIND classes ${ARG_CLASS} at)
if(at GREATER -1)
  set_tests_properties(${name}.${ARG_CLASS} PROPERTIES ${property} [==[${value}]==])
elseif(classes)
  message(WARNING [==[${name} has no test class ${ARG_CLASS}]==])
endif()
")
  else()
    file(APPEND ${tests} "\
foreach(c IN LISTS classes)
  set_tests_properties(${name}.\${c} PROPERTIES ${property} [==[${value}]==])
endforeach()
")
  endif()
endfunction()
