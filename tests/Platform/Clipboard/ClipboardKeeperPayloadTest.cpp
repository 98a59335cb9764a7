// The keeper trusts nothing in the file it is handed: anything but a whole,
// well-formed payload is refused.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <gtest/gtest.h>

#include "Platform/Clipboard/ClipboardKeeperPayload.hpp"
#include "Platform/XdgPaths.hpp"
#include "support/TestEnvironment.hpp"

namespace {
using namespace platform::keeperpayload;

TEST(ClipboardKeeperPayload, RoundTripsBinaryFormats) {
    // The explicit length of 7 keeps the NUL and the bytes after it, where a plain literal would
    // stop at PNG. The second entry shows that empty data is valid, unlike an empty name.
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
    // The offsets below follow this entry's layout after the magic: a 4-byte name length, the
    // 10-byte name, an 8-byte data length, then the 5 data bytes. Thus size + 2 cuts the name
    // length in half, and size + 4 + 4 hits the slash in text/plain. In either byte order, the
    // oversized length far exceeds the five bytes that follow it.
    const std::string good = *encode({{"text/plain", "hello"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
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

    // Encoding refuses what must not reach a payload: no entries at all, an empty name, or a name
    // of 300 characters.
    EXPECT_FALSE(encode({}));
    EXPECT_FALSE(encode({{"", "x"}}));
    EXPECT_FALSE(encode({{std::string(300, 'a'), "x"}}));
}

// The keeper removes the file it was handed only when the launcher made it:
// the launcher's name pattern, directly in the runtime folder. Any other
// private file named on its command line stays.
TEST(ClipboardKeeperPayload, TheKeeperDeletesOnlyItsOwnPayloadFiles) {
    namespace fs = std::filesystem;
    const fs::path keeper = testsupport::TestEnvironment::binaryDir() / "libexec" / "glimra-clipboard-keeper";
    const fs::path runtime = platform::XdgPaths::runtimeDir();
    testsupport::TempDir elsewhere;
    auto privateFile = [](const fs::path& path) {
        // O_EXCL makes a leftover file of the same name fail the test instead of being reused. The
        // lambda returns a value, so it can only use EXPECT, as ASSERT needs a void function.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, "junk", 4), 4);
        ::close(fd);
        return path;
    };
    struct DeleteCase {
        fs::path file;
        bool deleted;
    };
    // Each refused case breaks one part of the rule: the prefix, the end of the name, the allowed
    // characters or the folder.
    const DeleteCase cases[] = {
        {privateFile(runtime / "glimra-clipboard-a1B2c3"), true},
        {privateFile(runtime / "notes.txt"), false},
        {privateFile(runtime / "glimra-clipboard-a1B2c3-old"), false},
        {privateFile(runtime / "glimra-clipboard-a1B.c3"), false},
        {privateFile(elsewhere / "glimra-clipboard-x1y2z3"), false},
        {privateFile(elsewhere / "id_ed25519"), false},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.start(QString::fromStdString(keeper.string()), {QString::fromStdString(c.file.string())});
        ASSERT_TRUE(process.waitForFinished(10000)) << c.file;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.file;
        // Deletion doesn't depend on a valid payload: the first file must go although its content
        // is refused.
        EXPECT_NE(process.exitCode(), 0) << c.file << ": junk was taken as a payload";
        EXPECT_EQ(!fs::exists(c.file), c.deleted) << c.file;
        // Clears the files the keeper rightly left, so a later run can create them again; removing
        // an absent file is no error.
        fs::remove(c.file);
    }
}

} // namespace
