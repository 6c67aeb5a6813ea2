# Sourced by the scripts (with $top set): the build type and its own build folder. CI's build and a
# developer's build go to separate folders, so switching between the README's two commands
# rebuilds nothing. CMAKE_BUILD_TYPE chooses the type, PELMARK_BUILD_DIR the folder, PELMARK_JOBS
# the build jobs and the tests run at once.
if [ -n "${CI:-}" ]; then build_type=${CMAKE_BUILD_TYPE:-CI}; else build_type=${CMAKE_BUILD_TYPE:-RelWithDebInfo}; fi
build=${PELMARK_BUILD_DIR:-$top/build/$build_type}
jobs=${PELMARK_JOBS:-$(nproc)}
