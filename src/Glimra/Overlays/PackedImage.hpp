#pragma once
// A picture held zlib-compressed in memory, byte for byte: unpacking gives
// back the same pixels, format, colour space, pixel ratio, resolution,
// offset, colour table and texts. Screens of flat colour and text shrink
// tenfold or more. Packing and unpacking run on any thread; a PackedImage is
// a value (its bytes are shared between copies).

#include <cstddef>

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>

class PackedImage {
public:
    PackedImage() = default;

    // A null image packs to a null PackedImage.
    static PackedImage pack(const QImage& image);
    // Null when this is null or its bytes do not inflate to the picture.
    QImage unpack() const;

    bool isNull() const { return bytes_.isEmpty(); }
    QSize size() const { return {width_, height_}; }
    // What the compressed pixels take.
    std::size_t byteSize() const { return std::size_t(bytes_.size()); }

private:
    QByteArray bytes_;
    int width_ = 0;
    int height_ = 0;
    qsizetype bytesPerLine_ = 0;
    QImage::Format format_ = QImage::Format_Invalid;
    QColorSpace colorSpace_;
    qreal devicePixelRatio_ = 1;
    int dotsPerMeterX_ = 0;
    int dotsPerMeterY_ = 0;
    QPoint offset_;
    QList<QRgb> colorTable_;
    QMap<QString, QString> texts_;
};
