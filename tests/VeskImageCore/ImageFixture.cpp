/*
 * Builds the pictures and files the image tests feed to the engines, and reads results back as
 * bytes. The pixel helpers work on premultiplied 8-bit RGBA, which solid() creates, so its images
 * can go straight to at() and put(). jpegWithExif() returns a finished file as a string, for
 * writeFile() to store on disk.
 */
#include "VeskImageCore/ImageFixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <libexif/exif-data.h>

namespace imagefixture {

QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Reads four bytes unchecked: the image must hold R, G, B, A in that byte order and x, y must lie
// inside it. Other formats have to be converted first.
RGBA at(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Stores the bytes as given, so the caller supplies colours already multiplied by alpha and values
// from 0 to 255; 256 would wrap to 0.
void put(QImage& image, int x, int y, RGBA value) {
    uchar* p = image.scanLine(y) + 4 * x;
    p[0] = static_cast<uchar>(value.r);
    p[1] = static_cast<uchar>(value.g);
    p[2] = static_cast<uchar>(value.b);
    p[3] = static_cast<uchar>(value.a);
}

int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) throw std::runtime_error("images differ in size");
    const QImage ca = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage cb = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const uchar* pa = ca.constScanLine(y);
        const uchar* pb = cb.constScanLine(y);
        for (int i = 0; i < 4 * ca.width(); ++i) worst = std::max(worst, std::abs(pa[i] - pb[i]));
    }
    return worst;
}

namespace {

ExifEntry* addEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components) {
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* entry = exif_entry_new_mem(mem);
    entry->tag = tag;
    entry->format = format;
    entry->components = components;
    entry->size = exif_format_get_size(format) * components;
    // Allocated from the entry's own memory handler, because libexif frees the data together with
    // the entry.
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, entry->size));
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_mem_unref(mem);
    // The directory took its own reference, so dropping ours keeps the returned pointer valid for
    // as long as the ExifData holds the entry.
    exif_entry_unref(entry);
    return entry;
}

} // namespace

std::string jpegWithExif(const QImage& image, const ExifFields& fields) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) throw std::runtime_error("jpeg write");

    ExifData* exif = exif_data_new();
    const ExifByteOrder order = EXIF_BYTE_ORDER_INTEL;
    exif_data_set_byte_order(exif, order);
    if (fields.orientation) {
        ExifEntry* e = addEntry(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1);
        exif_set_short(e->data, order, static_cast<ExifShort>(*fields.orientation));
    }
    if (fields.cameraModel) {
        const std::string& model = *fields.cameraModel;
        ExifEntry* e = addEntry(exif, EXIF_IFD_0, EXIF_TAG_MODEL, EXIF_FORMAT_ASCII, model.size() + 1);
        std::copy(model.begin(), model.end(), e->data);
        e->data[model.size()] = 0;
    }
    if (fields.gps) {
        ExifEntry* ref =
            addEntry(exif, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), EXIF_FORMAT_ASCII, 2);
        ref->data[0] = 'N';
        ref->data[1] = 0;
        ExifEntry* lat =
            addEntry(exif, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE), EXIF_FORMAT_RATIONAL, 3);
        // Degrees, minutes and seconds, 41° 0′ 0″; a rational takes 8 bytes, so they go to offsets
        // 0, 8 and 16.
        const ExifRational parts[3] = {{41, 1}, {0, 1}, {0, 1}};
        for (int i = 0; i < 3; ++i) exif_set_rational(lat->data + 8 * i, order, parts[i]);
    }
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    exif_data_unref(exif);
    // The segment's length field has two bytes and counts itself, hence the 2 and the upper bound.
    if (!block || length + 2 > 0xFFFF) throw std::runtime_error("exif save");
    std::string segment = "\xFF\xE1";
    // JPEG wants the high byte first, even though the Exif data is little-endian: a block of 300
    // bytes gives 302 = 0x012E, written as 01 2E.
    segment += static_cast<char>(((length + 2) >> 8) & 0xFF);
    segment += static_cast<char>((length + 2) & 0xFF);
    segment.append(reinterpret_cast<const char*>(block), length);
    std::free(block);

    std::string bytes = jpeg.toStdString();
    bytes.insert(2, segment); // right after the start-of-image marker
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, without an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace imagefixture
