# Sourced by the test scripts: KOLVA_LLD holds the CMake options that link with lld where it is
# installed (scripts/deps.sh --test installs it), and nothing elsewhere.
KOLVA_LLD=()
if command -v ld.lld >/dev/null 2>&1; then
    KOLVA_LLD=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
        -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
fi
