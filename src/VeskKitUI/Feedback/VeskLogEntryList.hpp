#pragma once
// The runtime-log rows of the diagnostics sheet, painted in one widget so a
// full list of entries lays out and paints in a few milliseconds: time,
// level, category and the wrapped message on a rounded plate per row. A
// message's text can be selected with the mouse (within its row) and copied
// with Ctrl+C. GUI thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/Foundation/VeskLogEntry.hpp"

class QTextLayout;

class VeskLogEntryList : public QWidget {
    Q_OBJECT
public:
    explicit VeskLogEntryList(QColor accent, QWidget* parent = nullptr);

    void setEntries(std::vector<VeskLogEntry> entries);
    const std::vector<VeskLogEntry>& entries() const { return entries_; }
    // The texts of a row's four cells, as painted.
    QStringList cellTexts(std::size_t row) const;
    // Where a row's message is painted; empty past the last row.
    QRect messageRect(std::size_t row) const;
    // The part of a message the user selected; empty when none.
    QString selectedText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A run of one message's characters, from the press to where the pointer is.
    struct Selection {
        std::size_t row = 0;
        int anchor = 0;
        int cursor = 0;
    };

    int messageWidth(int width) const;
    int rowHeight(std::size_t row, int width) const;
    // The row under `y`, with its top.
    std::optional<std::pair<std::size_t, int>> rowAt(int y) const;
    std::unique_ptr<QTextLayout> messageLayout(std::size_t row) const;
    // The character position in `row`'s message nearest to `point`.
    int cursorAt(std::size_t row, const QPoint& point) const;

    QColor accent_;
    std::vector<VeskLogEntry> entries_;
    std::vector<QString> messages_;
    std::optional<Selection> selection_;
    bool selecting_ = false;
};
