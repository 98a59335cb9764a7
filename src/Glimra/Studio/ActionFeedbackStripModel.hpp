#pragma once
// How the action feedback strip draws a banner, as plain values: its state
// and border, which parts show, the time text and the step chips. No widgets.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QLocale>
#include <QString>

#include "GlimraCore/Model/ActionFeedbackBanner.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace glimra::studio {

enum class StripState { running, succeeded, warned };

struct StripStepChip {
    VeskSymbol symbol;
    QColor colour;
    QString title;
    QString duration; // "(240ms)", or empty
};

struct StripLook {
    StripState state = StripState::running;
    QColor border;
    bool showsSpinner = false;
    std::optional<VeskSymbol> glyph; // the ended symbol
    QColor glyphColour;
    QString headline;
    QString time;   // empty while running
    QString detail; // empty when there is none
    std::optional<double> progress;
    bool showsDismiss = false;
    std::vector<StripStepChip> steps;
};

// The locale's long time format without its time-zone parts.
QString stripTimeFormat(const QLocale& locale);

StripLook stripLook(const ActionFeedbackBanner& banner, const QLocale& locale = QLocale::system());

} // namespace glimra::studio
