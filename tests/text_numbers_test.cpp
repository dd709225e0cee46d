// The text library's numbers: the digits every message of the programs
// is built from, at the edges of their ranges.
#include <gtest/gtest.h>

#include <string>

#include "text/numbers.hpp"

namespace {

template <typename U> std::string decimal(U v) {
    char digits[10];
    const char* first = kvx::decimal_digits(v, digits + 10);
    return std::string(first, static_cast<size_t>(digits + 10 - first));
}

std::string hex(uint32_t v, unsigned count) {
    char digits[8];
    kvx::hex_digits(v, count, digits);
    return std::string(digits, count);
}

TEST(TextNumbers, DecimalDigits) {
    EXPECT_EQ(decimal(0u), "0");
    EXPECT_EQ(decimal(7u), "7");
    EXPECT_EQ(decimal(10u), "10");
    EXPECT_EQ(decimal(65520u), "65520");
    EXPECT_EQ(decimal(uint16_t(65535)), "65535");
    EXPECT_EQ(decimal(4294967295u), "4294967295");
}

TEST(TextNumbers, HexDigitsKeepLeadingZerosAndCutHigherOnes) {
    EXPECT_EQ(hex(0x0A, 2), "0A");
    EXPECT_EQ(hex(0xE9, 4), "00E9");
    EXPECT_EQ(hex(0x1F600, 6), "01F600");
    EXPECT_EQ(hex(0x12345, 2), "45");
}

} // namespace
