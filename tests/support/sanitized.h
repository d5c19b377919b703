// TABFIT_SANITIZED_BUILD: defined in the builds with the address sanitizer,
// which run unoptimised and reserve far more address space than a plain build
// (GCC says so by __SANITIZE_ADDRESS__, Clang by __has_feature).
#ifndef TABFIT_TESTS_SUPPORT_SANITIZED_H
#define TABFIT_TESTS_SUPPORT_SANITIZED_H

#if defined(__SANITIZE_ADDRESS__)
#define TABFIT_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TABFIT_SANITIZED_BUILD 1
#endif
#endif

#endif
