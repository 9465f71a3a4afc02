#pragma once

// Whether the build runs under a sanitizer: GCC says so with a macro, clang
// only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NU_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NU_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef NU_TEST_ADDRESS_SANITIZER
#define NU_TEST_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define NU_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NU_TEST_THREAD_SANITIZER 1
#endif
#endif
#ifndef NU_TEST_THREAD_SANITIZER
#define NU_TEST_THREAD_SANITIZER 0
#endif
