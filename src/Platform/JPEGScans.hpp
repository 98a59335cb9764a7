#pragma once
// Counting the scans of JPEG data without decoding it, so that a decoder is
// never handed a file of absurdly many, nor a file that wraps such a JPEG. Each scan of a progressive JPEG sends
// the decoder over every block of the picture once more: a 2.5 MB file of
// 100,000 scans keeps it busy for minutes, where encoders write about ten.
// The markers are read the way libjpeg reads them (segments skipped by their
// length, entropy-coded data up to the next marker that is not a restart), so
// every scan the decoder would take is counted. Stateless; any thread.

#include <QByteArray>

class QIODevice;

namespace platform::jpeg {

// Far above what encoders write (about ten for a progressive file, a few dozen
// for tuned scan scripts), low enough that the decoder's passes stay short.
inline constexpr int kMaxScans = 500;

// The scans of the JPEG read from the device's current position, counted up to
// `limit + 1` at most; 0 when the data does not start like a JPEG. Reads on
// from that position without going back.
int countScans(QIODevice& device, int limit = kMaxScans);

// True when the data holds a JPEG of more than kMaxScans scans: at its start,
// or anywhere inside where a decoder may be sent to one (a TIFF strip or
// tile, a DNG tile, a preview, a JNG's or MNG's image split over its
// chunks). Each JPEG start found is counted on its own, within a bound on
// the work of all counts together; data that holds so many overlapping
// starts that the bound is passed counts as too many. The device is read
// from its position to its end, into memory, and left where it was.
bool hasTooManyScans(QIODevice& device);
bool hasTooManyScans(const QByteArray& data);

} // namespace platform::jpeg
