#pragma once
// The runtime-log rows of the diagnostics sheet, painted in one widget so a
// full list of entries lays out and paints in a few milliseconds: time,
// level, category and the wrapped message on a rounded plate per row.
// GUI thread only.

#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/Foundation/VeskLogEntry.hpp"

class VeskLogEntryList : public QWidget {
    Q_OBJECT
public:
    explicit VeskLogEntryList(QColor accent, QWidget* parent = nullptr);

    void setEntries(std::vector<VeskLogEntry> entries);
    const std::vector<VeskLogEntry>& entries() const { return entries_; }
    // The texts of a row's four cells, as painted.
    QStringList cellTexts(std::size_t row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int messageWidth(int width) const;
    int rowHeight(std::size_t row, int width) const;

    QColor accent_;
    std::vector<VeskLogEntry> entries_;
    std::vector<QString> messages_;
};
