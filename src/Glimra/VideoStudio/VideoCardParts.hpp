#pragma once
// The small building blocks the video studio's cards share: texts in the
// view's language, labels, card headers, setting rows and a labelled slider
// over a real range that can change while it is shown. GUI thread only.

#include <functional>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "Glimra/VideoStudio/VideoStudioValues.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class VeskGlassCard;
class VeskSlider;

namespace glimra::videostudio {

QString text(const char* en, const char* tr, VeskLanguage language);
QString text(const QString& en, const QString& tr, VeskLanguage language);
QColor accentColor();
QString colourCSS(const QColor& colour);

// A font whose digits all take the same width, for values that change.
QFont digitsFont(VeskTextStyle style, QFont::Weight weight = QFont::Normal);
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour);
// A caption in the caption style and the secondary text colour.
QLabel* makeCaption(const QString& text, bool smaller = false);
// A symbol and a semibold 13-point title.
QWidget* makeCardHeader(VeskSymbol symbol, const QString& title);
// A glass card whose content stacks from the top with `spacing`.
VeskGlassCard* makeCard(qreal padding, qreal cornerRadius, int spacing);
// A caption, a flexible spacer and a control.
QWidget* makeSettingRow(QWidget* caption, QWidget* control);

} // namespace glimra::videostudio

// A slider over a range that may change while it is shown; only a user's
// move calls onChange. Continuous: a thousand steps across the range.
class VideoRangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit VideoRangeSlider(const glimra::videostudio::SliderRange& range, QWidget* parent = nullptr);

    void setRange(const glimra::videostudio::SliderRange& range);
    glimra::videostudio::SliderRange range() const { return range_; }
    // Values outside the range show at its ends.
    void setValue(double value);
    double value() const;
    void setTint(const QColor& colour);
    bool isDragging() const;
    VeskSlider* slider() const { return slider_; }
    // Moves the knob as a user would, reporting the change.
    void moveTo(double value);

    std::function<void(double)> onChange;

private:
    glimra::videostudio::SliderRange range_;
    double value_ = 0;
    VeskSlider* slider_;
};

// A title, the value formatted with a printf format, and a slider below.
class VideoValueSlider : public QWidget {
    Q_OBJECT
public:
    VideoValueSlider(const QString& title, const char* format, const glimra::videostudio::SliderRange& range,
                     QWidget* parent = nullptr);

    void setValue(double value);
    void setRange(const glimra::videostudio::SliderRange& range) { slider_->setRange(range); }
    VideoRangeSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }

    std::function<void(double)> onChange;

private:
    const char* format_;
    QLabel* value_;
    VideoRangeSlider* slider_;
};
