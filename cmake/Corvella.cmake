# Build helpers shared by every folder.
#
# Each layer or subsystem is one static library made of the .cpp files in its
# folder (platform folders are added by the layer itself). Adding a source file
# needs no change to any CMakeLists.txt.

set(CORVELLA_WARNINGS -Wall -Wextra)

# A processor fault inside any of our code must be able to unwind as an
# exception (the crash reporter raises it from the fault handler), so every
# library of the program is built for it, not only the program's main file.
add_compile_options(-fnon-call-exceptions -fasynchronous-unwind-tables)
set(CORVELLA_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(CORVELLA_TESTDATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/testdata
    CACHE PATH "Folder of the public test suites")

if(CORVELLA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CORVELLA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# corvella_layer(NAME folder DEPENDS libs... [SOURCES extra...])
function(corvella_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CORVELLA_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${CORVELLA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# corvella_test_folder(folder libs...): one test program per folder of tests/.
function(corvella_test_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${CORVELLA_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARGN} corvella_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    CORVELLA_TESTDATA="${CORVELLA_TESTDATA_DIR}"
    CORVELLA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    CORVELLA_DATA="${CORVELLA_SOURCE_DIR}/data")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 300)
endfunction()
