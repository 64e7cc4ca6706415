// The floating-point std::from_chars and std::to_chars of C++17, for emscripten 3.1.6.
//
// That toolchain's libc++ has only the integer overloads, so a call with a float or a double
// picks the deleted bool overload and fails to compile. cmake/web.cmake forces this header into
// every translation unit of the browser build, so the shared code (the synthesiser's note
// lengths, the preference file's values, the input script's times) compiles unchanged. The
// behaviour follows the standard's plain forms: from_chars reads the "general" format (no
// leading blanks, no '+', no hex), leaves the value untouched when it fails, and reports
// result_out_of_range; to_chars writes the shortest text that reads back to the same bits.
// Each half disappears on its own once the library brings the real one (libc++ 14 writes
// floats; __cpp_lib_to_chars says that both directions are there).
#pragma once
#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <charconv>
#include <version>
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#define LB_CHARCONV_COMPAT_TO_CHARS (_LIBCPP_VERSION < 14000)

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace lb::charconv_compat {

template <class F>
std::from_chars_result parse(const char* first, const char* last, F& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // "0x1p3" reads as 0 in the general format: the 'x' ends the number.
    const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const bool starts_well = p < last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                                          *p == 'I' || *p == 'n' || *p == 'N');
    if (!starts_well) return {first, std::errc::invalid_argument};
    const std::string text(first, hex ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    const size_t used = static_cast<size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    const F narrowed = static_cast<F>(parsed);
    const bool overflow = std::isinf(narrowed) && (errno == ERANGE || !std::isinf(parsed));
    // Underflow to zero: the text had a non-zero digit but nothing of it survived.
    bool nonzero_digit = false;
    for (size_t i = 0; i < used && !nonzero_digit; ++i) {
        const char c = text[i];
        if (c == 'e' || c == 'E') break;
        nonzero_digit = c >= '1' && c <= '9';
    }
    const bool underflow = narrowed == 0 && nonzero_digit;
    if (overflow || underflow) return {first + used, std::errc::result_out_of_range};
    value = narrowed;
    return {first + used, std::errc()};
}

template <class F>
std::to_chars_result format(char* first, char* last, F value, int max_digits) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= max_digits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::isnan(value) || std::isinf(value) || static_cast<F>(std::strtod(buf, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace lb::charconv_compat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return lb::charconv_compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return lb::charconv_compat::parse(first, last, value);
}
#if LB_CHARCONV_COMPAT_TO_CHARS
inline to_chars_result to_chars(char* first, char* last, float value) {
    return lb::charconv_compat::format(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return lb::charconv_compat::format(first, last, value, 17);
}
#endif

}  // namespace std

#endif
#endif
