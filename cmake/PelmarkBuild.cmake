# What keeps a clean build cheap: unity builds of the folder libraries, a fast linker and a CI
# configuration without debug information. (Precompiled Qt headers measured slower here: loading
# a GCC precompiled header of the Qt widgets costs more per source than parsing what the source
# includes.)

# CI: RelWithDebInfo without -g. Debug information costs a good part of each compile and most of
# each link, and CI's binaries are never debugged. NDEBUG and QT_NO_DEBUG stay as in the
# developers' RelWithDebInfo, so CI tests the same code.
set(CMAKE_C_FLAGS_CI "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_CI "-O2 -DNDEBUG")

# mold links faster than the default linker; without it, the build falls back to that. Without
# --no-fork mold's work runs in a process nobody waits for, unseen by time(1) and build timings.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold PELMARK_HAVE_MOLD)
if(PELMARK_HAVE_MOLD)
  add_link_options(-fuse-ld=mold -Wl,--no-fork)
endif()

# The folder libraries compile as unity builds: sixteen sources at a time in one compiler run, so
# the Qt headers are parsed once per batch instead of once per source (a quarter of the CPU time
# per library). Names at file scope (anonymous namespaces, statics) must therefore differ between
# the sources of one folder; -DPELMARK_UNITY_BATCH_SIZE=0 puts a whole folder in one batch, which
# finds every clash at once. -DPELMARK_UNITY_BUILD=OFF compiles source by source.
option(PELMARK_UNITY_BUILD "Compile the folder libraries in batches of sources" ON)
set(PELMARK_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build; 0 for the whole folder")

# pelmark_unity_build(<targets...>)
function(pelmark_unity_build)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${PELMARK_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${PELMARK_UNITY_BATCH_SIZE})
  endforeach()
endfunction()

# pelmark_unity_exclude(<folder> <sources...>)
function(pelmark_unity_exclude folder)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/${folder}/)
  set_source_files_properties(${ARGN} DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
