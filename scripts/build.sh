# Sourced: configures and builds the native and mingw trees.
runvex_build_native() {
  cmake -S "$RUNVEX_ROOT" -B "$RUNVEX_ROOT/build/native" -G Ninja \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
  cmake --build "$RUNVEX_ROOT/build/native"
}
runvex_build_win32() {
  cmake -S "$RUNVEX_ROOT" -B "$RUNVEX_ROOT/build/win32" -G Ninja \
    --toolchain "$RUNVEX_ROOT/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
  cmake --build "$RUNVEX_ROOT/build/win32"
}
runvex_build_all() { runvex_build_native && runvex_build_win32; }
