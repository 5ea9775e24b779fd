// QUASO_SANITIZED where the test is built with AddressSanitizer (clang says
// so by __has_feature, gcc by __SANITIZE_ADDRESS__), for the cases that it
// stops or holds addresses back.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUASO_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QUASO_SANITIZED)
#define QUASO_SANITIZED 1
#endif
