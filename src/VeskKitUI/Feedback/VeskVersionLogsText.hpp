#pragma once
// The texts the version and logs sheet derives from log entries and release
// records. Pure functions; any thread.

#include <QString>

#include "VeskKit/Foundation/VeskReleaseLog.hpp"

namespace vesk {

// Up to 8 characters after the first "T", else the first 8 ("…T14:05:32.123Z" gives "14:05:32").
QString logClockTime(const QString& timestamp);
// The first 10 characters (the date part), or the whole string when shorter.
QString releaseDate(const QString& timestamp);
// "Build 45 · minor/Added".
QString releaseBuildLine(const VeskReleaseLogRecord& record);

} // namespace vesk
