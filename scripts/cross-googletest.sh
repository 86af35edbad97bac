# Sourced: GoogleTest from Debian's sources (/usr/src/googletest, from libgtest-dev),
# built once with a cross compiler. crossGoogleTest DIRECTORY TOOLCHAIN [CMAKE_OPTION...]
# installs it under DIRECTORY/googletest, names that folder in $gtest, and sets
# $generator to Ninja where there is one.
crossGoogleTest() {
  local directory=$1 toolchain=$2
  shift 2
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  gtest=$directory/googletest
  [ -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
  cmake -S /usr/src/googletest -B "$directory/googletest-build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "$@" \
    -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$directory/googletest-build" -j "$(nproc)" >/dev/null
  cmake --install "$directory/googletest-build" >/dev/null
}
