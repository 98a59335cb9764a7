#pragma once
// Turns a suite application's emblem into a square image: picks the drawing
// for the identity, renders it in the white-glass tone, and keeps the images
// in a process-wide cache of 256 entries. Any thread.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "VeskKit/Emblems/VeskEmblemTone.hpp"
#include "VeskKit/UI/VeskAppIdentity.hpp"

class QPainter;

// A rendered emblem. A template image is meant to be tinted by the caller's
// foreground colour; its pixels are those of the plain one.
struct VeskEmblemImage {
    QImage image;
    bool isTemplate = false;
};

class VeskEmblemRenderer {
public:
    VeskEmblemRenderer() = delete;

    // The emblem at `pointSize` (at least 10) and `scale` (1 to 3); the image's
    // device pixel ratio maps its pixels onto the points. Cached by identity,
    // pixel edge and template flag: a later request that maps onto the same
    // key gets the very same image back.
    static VeskEmblemImage image(VeskAppIdentity identity, qreal pointSize, qreal scale, bool asTemplate);
    // The emblem as PNG at exactly `pixelSize` square, drawn afresh; empty when
    // there is nothing to encode (a pixel edge below 1).
    static QByteArray pngData(VeskAppIdentity identity, int pixelSize);
    // Draws the emblem into `painter`, whose user space is the design space
    // (100 by 100 units, y downwards). True when the identity has a drawing.
    static bool drawFlatEmblem(VeskAppIdentity identity, QPainter& painter, const VeskEmblemTone& tone);
    // A fresh transparent square of `pixelSize` with the emblem drawn in
    // `tone`; the 60 units from 20 to 80 cover 88 % of the edge.
    static QImage render(VeskAppIdentity identity, int pixelSize,
                         const VeskEmblemTone& tone = VeskEmblemTone::whiteGlass());

    // The pixel edge `image` draws for a point size and scale.
    static int pixelSize(qreal pointSize, qreal scale);
    // The edge in points that `image` gives its result.
    static qreal pointEdge(qreal pointSize);
    static QString cacheKey(VeskAppIdentity identity, int pixelSize, bool asTemplate);
};
