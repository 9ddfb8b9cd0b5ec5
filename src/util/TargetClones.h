#pragma once
// Marks a hot loop to be compiled for several instruction sets, the best
// one chosen when the program loads. ThreadSanitizer builds get the plain
// version: the chooser (an ifunc resolver) runs before the sanitizer's
// runtime is ready and crashes the program at load.
#if defined(__SANITIZE_THREAD__)
#define ORLENTA_TARGET_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORLENTA_TARGET_CLONES
#endif
#endif
#ifndef ORLENTA_TARGET_CLONES
#define ORLENTA_TARGET_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
