#pragma once
// The rows the model browser shows, with what the row delegate needs to
// draw them: the configured model (for the selection mark), the language and
// the accent colour. A new row list that equals the shown one only repaints,
// so the view keeps its scroll position. GUI thread only.

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QColor>

#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

class VeskAIModelListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit VeskAIModelListModel(QObject* parent = nullptr);

    // Returns true when the row list itself changed (not just the marks).
    bool setRows(std::vector<VeskUnifiedModelRowItem> rows, std::string configuredModel, VeskLanguage language,
                 const QColor& accent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const VeskUnifiedModelRowItem& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<VeskUnifiedModelRowItem>& rows() const { return rows_; }
    bool isSelected(int index) const;
    VeskLanguage language() const { return language_; }
    QColor accent() const { return accent_; }

private:
    std::vector<VeskUnifiedModelRowItem> rows_;
    std::string configuredModel_;
    VeskLanguage language_;
    QColor accent_;
};
