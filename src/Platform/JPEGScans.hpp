#pragma once
// Counting the scans of JPEG data without decoding it, so that a decoder is
// never handed a file of absurdly many. Each scan of a progressive JPEG sends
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

// True when the data is a JPEG of more than kMaxScans scans. The device is
// left at the position it had.
bool hasTooManyScans(QIODevice& device);
bool hasTooManyScans(const QByteArray& data);

} // namespace platform::jpeg
