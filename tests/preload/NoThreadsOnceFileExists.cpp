// Preloaded into a program under test: from the moment the file named by
// ORLENTA_NO_THREADS_ONCE_EXISTS exists, no further thread can be started
// (pthread_create fails with EAGAIN, as it does when the address space or
// the thread limit is used up). The program itself makes the file at the
// moment the test means, so no timing decides which threads still start.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const char* gate = std::getenv("ORLENTA_NO_THREADS_ONCE_EXISTS");
    if (gate != nullptr && ::access(gate, F_OK) == 0) return EAGAIN;
    return next(thread, attributes, routine, argument);
}
