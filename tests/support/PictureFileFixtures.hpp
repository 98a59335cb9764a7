#pragma once
// Picture files made at test time for the decoders' guards: JPEGs of a chosen
// number of scans.

#include <string>

#include <QImage>
#include <QSize>

namespace testsupport {

// A progressive JPEG of a colour pattern from Qt's writer: libjpeg's standard
// progression, ten scans.
std::string progressiveJPEG(QSize size);

// The number of scans of a JPEG such as the writer makes (segments by their
// length, scan data up to the next marker).
int scansOf(const std::string& jpeg);

// The JPEG with its last scan repeated until it has `scans` scans, as a
// hostile file is made: the decoder takes every repeat, with a warning about
// the progression.
std::string withScans(const std::string& jpeg, int scans);

} // namespace testsupport
