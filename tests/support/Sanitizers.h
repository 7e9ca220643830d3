#pragma once

// Whether the test program runs under AddressSanitizer (GCC defines __SANITIZE_ADDRESS__,
// clang answers __has_feature), and how much wider a wall-clock bound is there: the sanitizer
// build checks every access and runs unoptimised.
#if defined(__SANITIZE_ADDRESS__)
#define PELLOX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOX_UNDER_ASAN 1
#endif
#endif

#if defined(PELLOX_UNDER_ASAN)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
constexpr double sanitizerSlowdown = underAddressSanitizer ? 8.0 : 1.0;
