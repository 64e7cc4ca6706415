// Shared by the preference tests: the awkward keys and extreme values every backend must keep,
// a fresh temporary folder per test, and whole-file helpers.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "tests/temp_folder.h"

namespace lb::prefs_test {

using Entries = std::map<std::string, PrefValue>;

// The literal's type picks the stored alternative: 0 is held as int32_t and 0.0f as float, so
// dropping an f suffix changes what is tested. A key repeated in this list would be dropped
// silently by the map.
inline Entries awkward_entries() {
    using F = std::numeric_limits<float>;
    // The NUL key needs its explicit length of 8 (three letters, the NUL, four letters); built
    // from the bare literal it would end at "nul".
    return {
        {"", 7},
        {" ", 8},
        {"two words", 1},
        {"quote\"s and 'single'", 2},
        {"back\\slash\\", 3},
        {"new\nline", 4},
        {"\r\n\t", 5},
        {"%", 6},
        {"%41", 9},  // looks like an escape, must stay four characters
        {std::string("nul\0byte", 8), 10},
        {"\x7f\xff\xfe not utf-8", 11},
        {"한글 키", 12},
        {"truck 🚚", 13},
        {"HighScore", std::numeric_limits<int32_t>::max()},
        {"Coin", std::numeric_limits<int32_t>::min()},
        {"zero", 0},
        {"minus one", -1},
        {"1Red", 0.8f},
        {"third", 1.0f / 3.0f},
        {"negative zero", -0.0f},
        {"tiniest", F::denorm_min()},
        {"smallest normal", F::min()},
        {"largest", F::max()},
        {"most negative", F::lowest()},
        {"inf", F::infinity()},
        {"-inf", -F::infinity()},
        {"float zero", 0.0f},
    };
}

// Equal key by key, floats bit for bit (so -0 is not 0).
inline ::testing::AssertionResult same_entries(const Entries& expected, const Entries& actual) {
    // With equal sizes, finding each expected key in actual also rules out extra keys, so one pass
    // is enough: {a, b} against {a, c} fails on b.
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
    for (auto& [key, value] : expected) {
        auto it = actual.find(key);
        if (it == actual.end()) return ::testing::AssertionFailure() << "missing key \"" << key << "\"";
        // The index test comes first because std::get throws on the wrong alternative; it also
        // keeps int 0 apart from 0.0f.
        bool same = value.index() == it->second.index() &&
                    (std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value) == std::get<int32_t>(it->second)
                                                            : std::bit_cast<uint32_t>(std::get<float>(value)) ==
                                                                  std::bit_cast<uint32_t>(std::get<float>(it->second)));
        if (!same) return ::testing::AssertionFailure() << "different value under \"" << key << "\"";
    }
    return ::testing::AssertionSuccess();
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so a read right
    // after sees the bytes. A failed open or write goes unreported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder for one test, removed afterwards.
using lb::test::TempFolder;

}  // namespace lb::prefs_test
