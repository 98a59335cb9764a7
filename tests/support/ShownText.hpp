#pragma once
// What a person reads when Qt shows `text` in a label or tooltip of the given
// format: markup is interpreted where Qt would interpret it.

#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText) {
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// Outside text that Qt would take for markup.
inline const QString kMarkupLikeTexts[] = {
    QStringLiteral("<b>Invoice</b> 2024.png"),
    QStringLiteral("<img src=\"/usr/share/pixmaps/debian-logo.png\">"),
    QStringLiteral("<a href=\"https://example.com\">pay here</a> & more"),
    QStringLiteral("<p>WIFI:S:home;</p>\nsecond line"),
};

} // namespace testsupport
