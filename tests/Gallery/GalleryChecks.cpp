/*
 * Inspects a laid-out window by walking the widgets that show in it. Both public functions start
 * from the same filtered list, so hidden widgets and separate windows count in neither. One
 * gathers texts to compare with a scene's expectations; the other compares geometry and font
 * metrics and returns readable problems. Sizes are read as they stand, so the window has to be
 * shown and settled first.
 */
#include "GalleryChecks.hpp"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

namespace gallery {

namespace {

// Widgets are measured in whole pixels; text advances are fractional.
constexpr qreal kTextSlackPixels = 0.5;

QString describe(const QWidget& widget) {
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) name += QStringLiteral(" '%1'").arg(widget.objectName());
    return name;
}

// isVisibleTo also takes hidden ancestors below the window into account. The window itself passes
// without being asked.
bool isShown(const QWidget& widget, const QWidget& window) { return &widget == &window || widget.isVisibleTo(&window); }

QList<const QWidget*> shownWidgets(const QWidget& window) {
    QList<const QWidget*> widgets{&window};
    // A dialog or popup can be a child object and still be its own window; the window() test
    // leaves it out.
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (isShown(*child, window) && child->window() == &window) widgets.push_back(child);
    return widgets;
}

} // namespace

QStringList visibleTexts(const QWidget& window) {
    QStringList texts;
    for (const QWidget* widget : shownWidgets(window)) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        if (!widget->accessibleName().isEmpty()) texts << widget->accessibleName();
    }
    // Icon-only buttons and unset placeholders give empty strings, which would say nothing in a
    // failure message.
    texts.removeAll(QString());
    return texts;
}

QStringList layoutProblems(const QWidget& window) {
    QStringList problems;
    const QRect windowRect = window.rect();
    for (const QWidget* widget : shownWidgets(window)) {
        if (widget == &window) continue;
        // Mapped to window coordinates, since a nested widget's own position is relative to its
        // parent.
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!windowRect.contains(inWindow))
            problems << QStringLiteral("%1 lies outside the window").arg(describe(*widget));

        const QSize minimum = widget->minimumSizeHint();
        const QSizePolicy policy = widget->sizePolicy();
        // An Ignored policy tells layouts to disregard the size hint, so being below it is no
        // problem.
        if (minimum.isValid() && policy.horizontalPolicy() != QSizePolicy::Ignored && widget->width() < minimum.width())
            problems << QStringLiteral("%1 is %2 wide, needs %3")
                            .arg(describe(*widget))
                            .arg(widget->width())
                            .arg(minimum.width());
        if (minimum.isValid() && policy.verticalPolicy() != QSizePolicy::Ignored && widget->height() < minimum.height())
            problems << QStringLiteral("%1 is %2 high, needs %3")
                            .arg(describe(*widget))
                            .arg(widget->height())
                            .arg(minimum.height());

        QString shown;
        qreal room = 0;
        // A wrapping label may use more lines, so one-line width does not apply to it.
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap()) {
            shown = label->text();
            // An unset indent is -1 and must not add room. With 100 pixels, margin 2 and indent 5,
            // 86 remain.
            room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent() * (label->indent() > 0);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            shown = button->text();
            room = button->contentsRect().width();
        }
        // Text with line breaks would be measured as one long line.
        if (shown.isEmpty() || shown.contains(QLatin1Char('\n'))) continue;
        const qreal needed = QFontMetricsF(widget->font()).horizontalAdvance(shown);
        if (needed > room + kTextSlackPixels)
            problems << QStringLiteral("%1 clips \"%2\": %3 of %4 pixels")
                            .arg(describe(*widget), shown)
                            .arg(room)
                            .arg(needed);
    }
    return problems;
}

} // namespace gallery
