// File lists in the encodings file managers read and write.

#include <gtest/gtest.h>

#include "Platform/Clipboard/ClipboardFormats.hpp"

namespace {
using namespace platform::clipboardformats;

TEST(ClipboardFormats, EncodesFilesAsEscapedURLs) {
    const std::vector<std::filesystem::path> files{"/tmp/a b/Ekran görüntüsü.png", "/tmp/x#1.gif"};
    // Escaping works on UTF-8 bytes, so ö becomes %C3%B6, and # must become %23 or the rest of the
    // name would read as a URL fragment. Each entry, the last included, ends in CRLF.
    EXPECT_EQ(uriList(files),
              QByteArray("file:///tmp/a%20b/Ekran%20g%C3%B6r%C3%BCnt%C3%BCs%C3%BC.png\r\nfile:///tmp/x%231.gif\r\n"));
    // Here the operation comes first, and bare newlines separate the entries with none after the
    // last.
    EXPECT_EQ(gnomeCopiedFiles(files),
              QByteArray("copy\nfile:///tmp/a%20b/Ekran%20g%C3%B6r%C3%BCnt%C3%BCs%C3%BC.png\nfile:///tmp/x%231.gif"));
    EXPECT_EQ(localFiles(uriList(files)), files);
}

TEST(ClipboardFormats, ReadsOnlyLocalFilesFromURILists) {
    // The last entry ends in a bare LF, so both line endings must be accepted.
    const QByteArray list = "# comment\r\nhttps://example.com/a.png\r\nfile:///home/u/shot.png\r\n\r\nnot a url\r\n"
                            "file:///home/u/two%20words.tiff\n";
    const std::vector<std::filesystem::path> expected{"/home/u/shot.png", "/home/u/two words.tiff"};
    EXPECT_EQ(localFiles(list), expected);
    EXPECT_TRUE(localFiles("https://example.com/a.png\r\n").empty());
}

} // namespace
