// The text form of the preference file, shared by the file store and the `prefs show` command.
//
//   loadingbay-prefs 1
//   1Red float 0.8
//   Coin int 120
//   crc32 2073b7ea
//
// A header with the format version, one `KEY TYPE VALUE` line per entry in key order, and a
// CRC-32 of every byte above the checksum line, so a torn or damaged file is told apart from a
// good one. Keys are percent-escaped (every byte outside printable ASCII, the space and '%'
// itself become %XX), so any key text fits on one line and reads back byte for byte. Floats are
// written in the shortest decimal form that reads back to the same bits (-0, subnormals, inf).
// Pure functions: no I/O, no locale.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/crc32.h"
#include "engine/prefs.h"

namespace lb::prefs_text {

using Entries = std::map<std::string, PrefValue>;

std::string escape_key(std::string_view key);
// False when the text is not a key this module wrote (a stray '%', a bad hex digit).
bool unescape_key(std::string_view text, std::string& key);

// One entry as `KEY TYPE VALUE`, without the line break.
std::string format_entry(const std::string& key, const PrefValue& value);

std::string encode_file(const Entries& entries);
// Fills `entries` and returns true only for a complete, intact file; otherwise `error` says why.
bool decode_file(std::string_view text, Entries& entries, std::string& error);

using lb::crc32;

}  // namespace lb::prefs_text
