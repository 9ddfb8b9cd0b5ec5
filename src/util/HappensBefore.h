#pragma once
// An order between two threads that a library guarantees but ThreadSanitizer
// cannot see: Qt is not built with it, so the synchronisation inside
// QThread::wait is invisible, and everything the finished thread did looks
// as if it raced with what the waiting thread does next. The pair below
// repeats that order where ThreadSanitizer sees it; in other builds it is
// nothing.
//
//   worker, as its very last step:   HappensBefore(&tag);
//   waiter, once the library says the worker is done:   HappensAfter(&tag);
//
// Only for an order the library really guarantees: a pair in the wrong place
// would hide a real race.
#if defined(__SANITIZE_THREAD__)
#define ORLENTA_TSAN_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORLENTA_TSAN_ANNOTATIONS 1
#endif
#endif

#ifdef ORLENTA_TSAN_ANNOTATIONS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace orlenta {

inline void HappensBefore([[maybe_unused]] const void* tag) {
#ifdef ORLENTA_TSAN_ANNOTATIONS
    __tsan_release(const_cast<void*>(tag));
#endif
}

inline void HappensAfter([[maybe_unused]] const void* tag) {
#ifdef ORLENTA_TSAN_ANNOTATIONS
    __tsan_acquire(const_cast<void*>(tag));
#endif
}

}  // namespace orlenta
