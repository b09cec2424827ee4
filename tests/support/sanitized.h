#pragma once

// VESPERA_SANITIZED is defined in a build with a sanitizer that brings its own
// malloc (AddressSanitizer, MemorySanitizer, ThreadSanitizer): freed memory waits
// in quarantine there and every block has guard zones, so neither a process's
// peak memory nor its single allocations say anything about the release build.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define VESPERA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESPERA_SANITIZED 1
#endif
