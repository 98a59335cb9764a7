// Counting a JPEG's scans without decoding it: on every kind of file the count
// is the one libjpeg itself reaches on the same bytes, and it stops just past
// the limit.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "Platform/JPEGScans.hpp"
#include "support/PictureFileFixtures.hpp"

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void quiet(j_common_ptr) {}

// Only C objects live between setjmp and a longjmp out of libjpeg.
void decodeAll(jpeg_decompress_struct& info) {
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    // A sequential picture's later scans are read here.
    jpeg_finish_decompress(&info);
}

// The scans libjpeg reads from the bytes in a whole decode; -1 when it fails.
int libjpegScans(const std::string& bytes) {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    error.manager.output_message = quiet;
    jpeg_create_decompress(&info);
    int scans = -1;
    if (setjmp(error.jump) == 0) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        decodeAll(info);
        scans = info.input_scan_number;
    }
    jpeg_destroy_decompress(&info);
    return scans;
}

// A noisy picture (its coded data holds many stuffed 0xFF bytes) written by
// libjpeg as a progressive file with a restart marker after every row of blocks.
std::string progressiveWithRestarts(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_simple_progression(&info);
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    unsigned seed = 7;
    for (int y = 0; y < height; ++y) {
        for (auto& sample : row) sample = JSAMPLE((seed = seed * 1103515245u + 12345u) >> 24);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

std::string baselineJPEG() {
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG"));
    return bytes.toStdString();
}

std::string afterStart(const std::string& jpeg, const std::string& inserted) {
    return jpeg.substr(0, 2) + inserted + jpeg.substr(2);
}

int countOf(const std::string& bytes, int limit = platform::jpeg::kMaxScans) {
    QBuffer buffer;
    buffer.setData(QByteArray::fromStdString(bytes));
    buffer.open(QIODevice::ReadOnly);
    return platform::jpeg::countScans(buffer, limit);
}

} // namespace

TEST(JPEGScans, CountsTheScansLibjpegReads) {
    const std::string progressive = testsupport::progressiveJPEG({64, 48});
    const std::string comment = std::string("\xFF\xFE\x00\x0C", 4) +
                                std::string("\xFF\xDA\x00\x08\xFF\xDA\xFF\xD9", 8) + std::string("\xFF\x00", 2);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"baseline", baselineJPEG()},
        {"progressive", progressive},
        {"the last scan repeated", testsupport::withScans(progressive, 37)},
        {"restart markers in stuffed data", progressiveWithRestarts(96, 64)},
        {"scan markers inside a comment", afterStart(progressive, comment)},
        {"stray bytes and fill bytes between segments",
         afterStart(progressive, std::string("\x12\xFF\x00\x34\xFF\xFF", 6))},
        {"a second picture after the end", progressive + testsupport::withScans(progressive, 30)},
        {"cut short inside the last scan", progressive.substr(0, progressive.size() - 12)},
    };
    for (const Case& c : cases) {
        const int decoded = libjpegScans(c.bytes);
        ASSERT_GT(decoded, 0) << c.name;
        EXPECT_EQ(countOf(c.bytes), decoded) << c.name;
    }
    EXPECT_EQ(libjpegScans(progressive), 10);
    EXPECT_EQ(libjpegScans(testsupport::withScans(progressive, 37)), 37);
}

TEST(JPEGScans, StopsJustPastTheLimit) {
    const std::string progressive = testsupport::progressiveJPEG({32, 32});
    const std::string many = testsupport::withScans(progressive, platform::jpeg::kMaxScans + 100);
    const std::string atLimit = testsupport::withScans(progressive, platform::jpeg::kMaxScans);
    EXPECT_EQ(countOf(many), platform::jpeg::kMaxScans + 1);
    EXPECT_EQ(countOf(many, 20), 21);
    EXPECT_EQ(countOf(atLimit), platform::jpeg::kMaxScans);

    EXPECT_TRUE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(many)));
    EXPECT_FALSE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(atLimit)));
    // The device is left where the caller had it.
    QBuffer buffer;
    buffer.setData(QByteArray::fromStdString(many));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(platform::jpeg::hasTooManyScans(buffer));
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(JPEGScans, DataThatIsNoJPEGHasNoScans) {
    const std::string progressive = testsupport::progressiveJPEG({16, 16});
    for (const std::string& bytes : {std::string(), std::string("\xFF", 1), std::string("\x89PNG\r\n\x1A\n", 8),
                                     " " + progressive, std::string(4096, '\xFF')}) {
        EXPECT_EQ(countOf(bytes), 0) << bytes.size() << " bytes";
        EXPECT_FALSE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(bytes)));
    }
}

// A JPEG inside another file is found wherever a decoder would be sent to it:
// each wrapper holds 600 scans and is refused, and holds an ordinary file and
// is not.
TEST(JPEGScans, FindsAJPEGOfTooManyScansWhereverItIsWrapped) {
    const QSize size(64, 48);
    const std::string ordinary = testsupport::progressiveJPEG(size);
    const std::string many = testsupport::withScans(ordinary, 600);
    // A second JPEG hidden in a comment of the first, where only a decoder
    // sent to its offset (a TIFF strip, say) finds it.
    const auto inComment = [&](const std::string& hidden) {
        std::string segment("\xFF\xFE", 2);
        segment += static_cast<char>((hidden.size() + 2) >> 8);
        segment += static_cast<char>((hidden.size() + 2) & 0xFF);
        return afterStart(baselineJPEG(), segment + hidden);
    };
    struct Wrapper {
        const char* name;
        std::function<std::string(const std::string&)> wrap;
    };
    const Wrapper wrappers[] = {
        {"after other bytes", [](const std::string& jpeg) { return std::string(1000, '\x07') + jpeg; }},
        {"MNG, markers cut by chunk boundaries",
         [&](const std::string& jpeg) { return testsupport::mngWithJPEG(jpeg, size); }},
        {"TIFF strip", [&](const std::string& jpeg) { return testsupport::tiffWithJPEG(jpeg, size); }},
        {"DNG tile", [&](const std::string& jpeg) { return testsupport::dngWithJPEG(jpeg, size); }},
        {"inside another JPEG's comment", inComment},
    };
    for (const Wrapper& w : wrappers) {
        EXPECT_TRUE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(w.wrap(many)))) << w.name;
        EXPECT_FALSE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(w.wrap(ordinary)))) << w.name;
    }
}

// Starts of JPEGs laid so that each count runs over the same long stretch
// cost as many passes over it: past a few, the data counts as too many.
TEST(JPEGScans, ManyStartsOverOneLongStretchCountAsTooMany) {
    constexpr int kStarts = 64;
    // Each start's comment skips the starts after it; then one scan header
    // and a long run of coded data every count reads to its end.
    std::string data;
    for (int i = 0; i < kStarts; ++i) {
        const int skipped = (kStarts - 1 - i) * 6 + 2;
        data += std::string("\xFF\xD8\xFF\xFE", 4);
        data += static_cast<char>(skipped >> 8);
        data += static_cast<char>(skipped & 0xFF);
    }
    data += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + std::string(1 << 20, '\x11');
    EXPECT_TRUE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(data)));
    // One such start alone is an ordinary count.
    EXPECT_FALSE(platform::jpeg::hasTooManyScans(QByteArray::fromStdString(data.substr(6 * (kStarts - 1)))));
}
