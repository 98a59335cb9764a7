/*
 * Builds the labels that other views place in their layouts, with text held to Qt::PlainText and
 * colour set through the palette. The symbol-and-text row is put together from the two single
 * builders, with the symbol sized from the font.
 */
#include "VeskKitUI/Feedback/VeskFeedbackLabels.hpp"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>

namespace {

constexpr int kSymbolTextSpacing = 6;

} // namespace

namespace vesk {

// Sets both roles because a QLabel draws with WindowText while text editors draw with Text.
void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

QFont monospaced(QFont font) {
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // The system's fixed family is the fallback where DejaVu Sans Mono is not installed.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), fixed});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The default AutoText format would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColor(*label, color);
    return label;
}

QLabel* symbolLabel(VeskSymbol symbol, int size, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedSize(size, size);
    label->setPixmap(VeskIconRegistry::shared().pixmap(symbol, size, label->devicePixelRatioF(), color));
    return label;
}

QWidget* symbolTextLabel(VeskSymbol symbol, const QString& text, const QFont& font, const QColor& color,
                         QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSymbolTextSpacing);
    // The symbol follows the line height: a font 20 px high gives 20 * 0.95 = 19 px.
    const int size = static_cast<int>(std::lround(QFontMetricsF(font).height() * 0.95));
    layout->addWidget(symbolLabel(symbol, size, color));
    layout->addWidget(plainLabel(text, font, color));
    return row;
}

} // namespace vesk
