// Built into every program of a sanitizer build.
//
// The leak checker's tracer could die at exit ("Tracer caught signal 11") in runs that load libraries
// with dynamic thread-local storage (the GL driver, our network and vision modules): the runtime's
// __tls_get_addr interceptor takes a block that happens to sit at a certain page offset for a header
// that today's C library no longer writes, and reads a bogus range from before it. The run then fails
// without any leak. Not intercepting __tls_get_addr avoids that; leaks are still checked.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
