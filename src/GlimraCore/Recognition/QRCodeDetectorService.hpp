#pragma once
// Reads QR codes and six barcode kinds in a captured image and returns one
// payload per distinct text. Stateless; callable from any thread at once.

#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QUuid>

struct DetectedBarcodePayload {
    QUuid id;
    std::string payload;   // trimmed, never empty
    std::string symbology; // "QR", "Aztec", "DataMatrix", "PDF417", "Code128", "EAN13", "EAN8"
    QRectF boundingBox;    // normalised, origin bottom-left, y upward

    // The payload as a link when it is an http or https address.
    std::optional<QUrl> webURL() const;

    bool operator==(const DetectedBarcodePayload& other) const;
};

class QRCodeDetectorService {
public:
    static QRCodeDetectorService& shared();

    // In the detector's result order; an image without codes gives an empty list.
    std::vector<DetectedBarcodePayload> detect(const QImage& image) const;
};
