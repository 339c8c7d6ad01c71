# Sourced by scripts/test.sh and scripts/tsan.sh: builds the test suite with a sanitizer in a
# build directory of its own and sets the sanitizers' run-time options.
#
#   sanitized_build address   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#   sanitized_build thread    ThreadSanitizer in build-tsan/
#
# Leaves the directory in $sanitized_dir. The tests' dependencies (the VST3 and LV2 bundles,
# orrinth-cli) are built there too, so the host-road tests load sanitized bundles. The first
# build compiles the framework again with the sanitizer; Ninja and ccache make later ones fast.

sanitizers_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sanitized_build() {
    local sanitize flags
    case "$1" in
        address)
            sanitized_dir="$sanitizers_root/build-asan"
            sanitize="-fsanitize=address,undefined"
            # Undefined behaviour stops the test like a memory error does, instead of scrolling by.
            flags="$sanitize -fno-sanitize-recover=undefined" ;;
        thread)
            sanitized_dir="$sanitizers_root/build-tsan"
            sanitize="-fsanitize=thread"
            flags="$sanitize" ;;
        *) echo "sanitized_build: address or thread, not '$1'" >&2; return 2 ;;
    esac
    flags="$flags -fno-omit-frame-pointer -g"

    if [ ! -f "$sanitized_dir/build.ninja" ]; then
        cmake -S "$sanitizers_root" -B "$sanitized_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
            -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
            -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
            -DCMAKE_MODULE_LINKER_FLAGS="$sanitize"
    fi
    cmake --build "$sanitized_dir" --target orrinth-tests orrinth-core-tests
}

# Every report stops the test with a stack; leaks are checked at exit (none is suppressed: the
# framework frees its singletons when the test's initialiser goes).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# ThreadSanitizer leaves out only the framework's own races listed, with their reasons, in tsan.supp.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$sanitizers_root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
