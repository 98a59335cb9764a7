/*
 * Cuts display strings out of timestamps by position alone, without parsing them, and formats a
 * release record as one line.
 */
#include "VeskKitUI/Feedback/VeskVersionLogsText.hpp"

namespace {

constexpr qsizetype kClockCharacters = 8;
constexpr qsizetype kDateCharacters = 10;

} // namespace

namespace vesk {

QString logClockTime(const QString& timestamp) {
    const qsizetype t = timestamp.indexOf(QLatin1Char('T'));
    return t < 0 ? timestamp.left(kClockCharacters) : timestamp.mid(t + 1, kClockCharacters);
}

QString releaseDate(const QString& timestamp) { return timestamp.left(kDateCharacters); }

QString releaseBuildLine(const VeskReleaseLogRecord& record) {
    // Both strings go in through one arg call, so a "%3" inside bumpKind is not taken for a
    // placeholder.
    return QStringLiteral("Build %1 · %2/%3")
        .arg(record.toBuild)
        .arg(QString::fromStdString(record.bumpKind), QString::fromStdString(record.section));
}

} // namespace vesk
