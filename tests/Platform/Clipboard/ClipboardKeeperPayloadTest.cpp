// The keeper trusts nothing in the file it is handed: anything but a whole,
// well-formed payload is refused.

#include <gtest/gtest.h>

#include "Platform/Clipboard/ClipboardKeeperPayload.hpp"

namespace {
using namespace platform::keeperpayload;

TEST(ClipboardKeeperPayload, RoundTripsBinaryFormats) {
    const std::vector<Entry> entries{{"image/png", std::string("\x89PNG\0\r\n", 7)}, {"UTF8_STRING", ""}};
    const auto bytes = encode(entries);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(decode(*bytes), entries);
}

// Not std::string::replace: g++ 12 warns falsely (-Wrestrict) on it at -O3.
std::string withByte(std::string bytes, std::size_t at, char byte) {
    bytes.at(at) = byte;
    return bytes;
}

TEST(ClipboardKeeperPayload, RefusesDamagedOrHostilePayloads) {
    const std::string good = *encode({{"text/plain", "hello"}});
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"empty", ""},
        {"wrong magic", "GLIMRA-CLIP 2\n" + good.substr(kMagic.size())},
        {"truncated data", good.substr(0, good.size() - 1)},
        {"truncated length", good.substr(0, kMagic.size() + 2)},
        {"no formats", std::string(kMagic)},
        {"data length past the end",
         good.substr(0, kMagic.size() + 4 + 10) + std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8) + "hello"},
        {"control character in name", withByte(good, kMagic.size() + 4 + 4, '\n')},
    };
    for (const auto& c : cases) EXPECT_FALSE(decode(c.bytes)) << c.what;

    EXPECT_FALSE(encode({}));
    EXPECT_FALSE(encode({{"", "x"}}));
    EXPECT_FALSE(encode({{std::string(300, 'a'), "x"}}));
}

} // namespace
