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
# Each test class registers itself with LIRRA_TEST_CLASS (tests/common/TestMain.h).
function(lirra_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE lirra_testsupport ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
      LIRRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LIRRA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
      LIRRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(LIRRA_SANITIZE)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/sanitizer-retry $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
