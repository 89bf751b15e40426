// Every raise in the program passes through here (the executable is linked
// with --wrap=__cxa_throw). The crash reporter records the raise-time state in
// this hook; until it is installed the hook only forwards to the runtime.
#include <cstddef>

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, void* type, void (*destructor)(void*));

[[noreturn]] void __wrap___cxa_throw(void* object, void* type, void (*destructor)(void*))
{
  __real___cxa_throw(object, type, destructor);
}

// The crash reporter's entry point, looked up by name in the executable. It
// returns true when the framework's own error handling should still run.
__attribute__((visibility("default"), used)) bool ExceptionManager(void*)
{
  return true;
}
}
