#pragma once
// What a person looking at a rendered view would object to, found by walking
// its widgets: texts that are missing, labels cut short, widgets squeezed
// below their minimum or sticking out of the window.

#include <QStringList>
#include <QWidget>

namespace gallery {

// Texts shown by the visible widgets under `window`: label and button texts,
// field texts and placeholders, and the accessible names of painted widgets.
QStringList visibleTexts(const QWidget& window);

// One line per problem, naming the widget; empty when nothing is wrong.
QStringList layoutProblems(const QWidget& window);

} // namespace gallery
