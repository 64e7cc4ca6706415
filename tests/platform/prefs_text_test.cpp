// The preference file's text form: what goes in comes back bit for bit, and no damaged or
// partial file ever reads as a good one.
#include "platform/prefs/prefs_text.h"

#include <gtest/gtest.h>

#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

using prefs_test::awkward_entries;
using prefs_test::same_entries;

TEST(PrefsText, AwkwardKeysAndExtremeValuesRoundTrip) {
    auto entries = awkward_entries();
    std::string text = prefs_text::encode_file(entries);
    prefs_text::Entries back;
    std::string error;
    ASSERT_TRUE(prefs_text::decode_file(text, back, error)) << error;
    EXPECT_TRUE(same_entries(entries, back));
    // Encoding the decoded entries again must give the same bytes, so decoding loses nothing that
    // the text form shows.
    EXPECT_EQ(prefs_text::encode_file(back), text);
}

TEST(PrefsText, NanStaysNan) {
    prefs_text::Entries back;
    std::string error;
    ASSERT_TRUE(prefs_text::decode_file(prefs_text::encode_file({{"n", std::numeric_limits<float>::quiet_NaN()}}), back,
                                        error));
    // NaN compares unequal even to itself, hence isnan. The bit pattern of the NaN is not checked.
    EXPECT_TRUE(std::isnan(std::get<float>(back.at("n"))));
}

TEST(PrefsText, FileIsReadableAsciiWithOneEntryPerLine) {
    std::string text = prefs_text::encode_file({{"1Red", 0.8f}, {"Coin", 120}, {"a b\n%", 1}});
    // Cutting at the last "crc32 " leaves the checksum out of the expected text. A key cannot be
    // mistaken for it, because a space in a key is written as %20.
    EXPECT_EQ(text.substr(0, text.rfind("crc32 ")),
              "loadingbay-prefs 1\n"
              "1Red float 0.8\n"
              "Coin int 120\n"
              "a%20b%0A%25 int 1\n");
    // This covers the checksum line too. A byte of 0x80 or above fails either way: it is negative
    // where char is signed and above 0x7f where it is not.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7f)) << int(c);
}

TEST(PrefsText, KeysThatNeedNoEscapeArePrintedAsThey) {
    EXPECT_EQ(prefs_text::escape_key("Box40"), "Box40");
    EXPECT_EQ(prefs_text::format_entry("HighScore", 42), "HighScore int 42");
    EXPECT_EQ(prefs_text::format_entry("5Blue", -0.0f), "5Blue float -0");
}

TEST(PrefsText, NoTruncationOrSingleBitFlipReadsAsGood) {
    const std::string text = prefs_text::encode_file(awkward_entries());
    prefs_text::Entries back;
    std::string error;
    // Length 0 shows that an empty file is not taken for an empty store, and the last round drops
    // just one byte.
    for (size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE(prefs_text::decode_file(text.substr(0, length), back, error)) << "length " << length;
    for (size_t byte = 0; byte < text.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = text;
            // Flipping bit 0 of the value 9 gives 8, still a well-formed line, so only the
            // checksum can tell. Flipping bit 5 of a checksum digit 'a' gives 'A', so upper-case
            // digits there must be refused too.
            damaged[byte] = static_cast<char>(damaged[byte] ^ (1 << bit));
            EXPECT_FALSE(prefs_text::decode_file(damaged, back, error)) << "byte " << byte << " bit " << bit;
            // A failed decode must leave no entries behind, even when the damage comes after lines
            // that read well.
            EXPECT_TRUE(back.empty());
        }
    }
}

// Files with a correct checksum that are still not ours to read.
TEST(PrefsText, WellSealedButMalformedFilesAreRejected) {
    // Adds a correct checksum, so a rejection has to come from the parsing of the body. The body
    // must end in a newline to put the checksum on its own line; %08x pads it to eight digits.
    auto seal = [](std::string body) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(prefs_text::crc32(body)));
        return body + "crc32 " + crc + "\n";
    };
    // Each body breaks one rule. For example, 2147483648 is one more than an int32_t holds, and
    // "%4" lacks its second hex digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"newer format", "loadingbay-prefs 2\nCoin int 1\n"},
        {"no header", "Coin int 1\n"},
        {"unknown type", "loadingbay-prefs 1\nCoin double 1\n"},
        {"int out of range", "loadingbay-prefs 1\nCoin int 2147483648\n"},
        {"int with junk", "loadingbay-prefs 1\nCoin int 12x\n"},
        {"empty value", "loadingbay-prefs 1\nCoin int \n"},
        {"extra field", "loadingbay-prefs 1\nCoin int 1 2\n"},
        {"raw tab in key", "loadingbay-prefs 1\na\tb int 1\n"},
        {"stray percent", "loadingbay-prefs 1\n%4 int 1\n"},
        {"bad hex", "loadingbay-prefs 1\n%G0 int 1\n"},
        {"repeated key", "loadingbay-prefs 1\nCoin int 1\nCoin int 2\n"},
        {"carriage return", "loadingbay-prefs 1\r\nCoin int 1\n"},
    };
    for (auto& [name, body] : cases) {
        prefs_text::Entries back;
        std::string error;
        EXPECT_FALSE(prefs_text::decode_file(seal(body), back, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    prefs_text::Entries back;
    std::string error;
    // The control case: a sealed header with no entries is a good file, which shows that seal
    // itself is not what gets the cases above rejected.
    EXPECT_TRUE(prefs_text::decode_file(seal("loadingbay-prefs 1\n"), back, error)) << error;
    EXPECT_TRUE(back.empty());
}

}  // namespace
}  // namespace lb
