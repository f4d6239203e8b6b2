// Linked into every program and library of the sanitizer build: the options and leak suppressions that
// the runtime reads at start, so that ctest and the process tests need no environment of their own.

// intercept_tls_get_addr=0: the leak checker otherwise follows the thread-local blocks of libraries that
// the driver manager has already unloaded, and dies at exit. hard_rss_limit_mb: memory without end
// fails (the address-space limit of the tests cannot be used with the sanitizer's shadow memory).
const char* __asan_default_options(void) {
  return "detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0:hard_rss_limit_mb=4096";
}

const char* __ubsan_default_options(void) { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks of system libraries that the tests cannot free: fontconfig's caches, which Qt keeps for the
// process, and the D-Bus connection buffers of Qt's platform services.
const char* __lsan_default_suppressions(void) {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
