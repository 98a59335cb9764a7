/*
 * Turns an action banner into plain values, so the strip needs no rules of its own. stripLook()
 * first splits on whether the banner is running: a running one gets the spinner and progress, an
 * ended one a glyph, the dismiss flag and a time formatted through stripTimeFormat(). Headline,
 * detail and step chips are filled in either way.
 */
#include "Glimra/Studio/ActionFeedbackStripModel.hpp"

#include <QDateTime>
#include <QRegularExpression>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

namespace glimra::studio {

namespace {
// Works on its own copy, so the caller's colour keeps its alpha.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor accent() { return VeskProductPalette(VeskProductPalette::deepCrimson).accentColor(); }
} // namespace

// "h:mm:ss AP t" comes out as "h:mm:ss AP", and a run such as "tttt" goes the same way, one letter
// at a time.
QString stripTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop "t" runs outside quotes with the spaces before them.
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (result.endsWith(QLatin1Char(' '))) result.chop(1);
            continue;
        }
        // Quote marks are copied too, so the formatter still sees quoted words as literal text.
        result += c;
    }
    return result.trimmed();
}

StripLook stripLook(const ActionFeedbackBanner& banner, const QLocale& locale) {
    StripLook look;
    look.headline = QString::fromStdString(banner.headline());
    if (banner.isRunning()) {
        look.state = StripState::running;
        look.border = withAlpha(accent(), 0.55);
        look.showsSpinner = true;
        look.progress = banner.progress();
    } else {
        look.state = banner.isSuccess() ? StripState::succeeded : StripState::warned;
        look.border = banner.isSuccess() ? withAlpha(VeskGlassTokens::success(), 0.38)
                                         : withAlpha(VeskGlassTokens::warning(), 0.48);
        look.glyph =
            banner.isSuccess() ? VeskSymbol("checkmark.seal.fill") : VeskSymbol("exclamationmark.triangle.fill");
        look.glyphColour = banner.isSuccess() ? VeskGlassTokens::success() : VeskGlassTokens::warning();
        look.showsDismiss = true;
        const QDateTime when = QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>(banner.updatedAt().time_since_epoch()).count());
        // Only the local wall-clock time is passed on. A QTime knows no zone, hence the format
        // without one.
        look.time = locale.toString(when.time(), stripTimeFormat(locale));
    }
    // An empty detail counts as none, which keeps the strip from adding a blank line.
    if (banner.detail() && !banner.detail()->empty()) look.detail = QString::fromStdString(*banner.detail());
    for (const ActionStepRecord& step : banner.steps()) {
        // The symbol here is a starting value; each case below sets both symbol and colour, and a
        // new status must do the same.
        StripStepChip chip{VeskSymbol("checkmark"), {}, {}, {}};
        switch (step.status()) {
        case ActionStepRecord::Status::running:
            chip.symbol = VeskSymbol("clock.arrow.circlepath");
            chip.colour = accent();
            break;
        case ActionStepRecord::Status::success:
            chip.symbol = VeskSymbol("checkmark");
            chip.colour = VeskGlassTokens::success();
            break;
        case ActionStepRecord::Status::warning:
            chip.symbol = VeskSymbol("exclamationmark.circle");
            chip.colour = VeskGlassTokens::warning();
            break;
        case ActionStepRecord::Status::failure:
            chip.symbol = VeskSymbol("xmark");
            chip.colour = VeskGlassTokens::danger();
            break;
        }
        chip.title = QString::fromStdString(step.title());
        // A step without a measured duration leaves the text empty, and the strip then adds no
        // label for it.
        if (const auto ms = step.durationMs()) chip.duration = QStringLiteral("(%1ms)").arg(*ms);
        look.steps.push_back(chip);
    }
    return look;
}

} // namespace glimra::studio
