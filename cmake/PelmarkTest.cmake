# The QtTests of a tests/<folder>: one executable per folder, one CTest test per source.
#
# Compiling and linking a program per test source cost more than the tests themselves. Each
# tst_*.cpp keeps its own QTEST_MAIN: tests/QtTestMain.h, included ahead of it, turns that into a
# registration under the file's name, and the folder's <folder>_tests runs the class named by its
# first argument. The CTest test of tst_x.cpp is tst_x, running `<folder>_tests tst_x` in a process
# of its own, so test properties (RESOURCE_LOCK, ENVIRONMENT) still name the test. A definition
# for one source only goes on the source (set_source_files_properties), the rest on the target.

# pelmark_folder_tests(LIBS <targets...> [WINDOW_MANAGER <tests...>])
# Every tst_*.cpp of the current tests folder, in <folder>_tests linked to the given libraries.
# The tests named after WINDOW_MANAGER run on an X server of their own under openbox, through
# tests/run-under-window-manager.sh, and count as skipped where that cannot start. A test that
# skipped any check (QSKIP) exits 77 and counts as skipped too: only a test that ran every check
# passes.
function(pelmark_folder_tests)
  cmake_parse_arguments(T "" "" "LIBS;WINDOW_MANAGER" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target ${folder}_tests)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE pelmark_test_main Qt6::Test ${T_LIBS})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/QtTestMain.h)
  pelmark_unity_build(${target})
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    if(name IN_LIST T_WINDOW_MANAGER)
      add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/run-under-window-manager.sh
               $<TARGET_FILE:${target}> ${name})
    else()
      add_test(NAME ${name} COMMAND ${target} ${name})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endfunction()

# pelmark_folder_library(<name> LIBS <targets...>)
# The static library of one subsystem folder: every *.cpp/*.h of the folder. Logic files in it
# include no QtWidgets; its windows live beside them.
function(pelmark_folder_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  pelmark_unity_build(${name})
endfunction()
