# What keeps a clean build cheap: a fast linker and a CI configuration without debug information.
# (Precompiled Qt headers measured slower here: loading a GCC precompiled header of the Qt
# widgets costs more per source than parsing what the source includes.)

# CI: RelWithDebInfo without -g. Debug information costs a good part of each compile and most of
# each link, and CI's binaries are never debugged. NDEBUG and QT_NO_DEBUG stay as in the
# developers' RelWithDebInfo, so CI tests the same code.
set(CMAKE_C_FLAGS_CI "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_CI "-O2 -DNDEBUG")

# mold links faster than the default linker; without it, the build falls back to that.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold PELMARK_HAVE_MOLD)
if(PELMARK_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
