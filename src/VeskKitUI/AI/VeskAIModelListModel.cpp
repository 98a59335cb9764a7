/*
 * Feeds model rows to a Qt view and announces a change no more strongly than needed. setRows
 * stores the new input and then resets, relayouts or repaints, in that order of precedence. data
 * answers only text roles; a delegate reads the whole row, the language, the accent and the
 * selection through the accessors.
 */
#include "VeskKitUI/AI/VeskAIModelListModel.hpp"

#include "VeskKit/AI/VeskAIModelSelection.hpp"

VeskAIModelListModel::VeskAIModelListModel(QObject* parent) : QAbstractListModel(parent) {}

bool VeskAIModelListModel::setRows(std::vector<VeskUnifiedModelRowItem> rows, std::string configuredModel,
                                   VeskLanguage language, const QColor& accent) {
    // The comparisons come before the assignments; afterwards old and new would be equal and no
    // view would hear of the change.
    const bool rowsChanged = rows != rows_;
    const bool relabelled = language != language_;
    const bool marksChanged = configuredModel != configuredModel_ || accent != accent_;
    configuredModel_ = std::move(configuredModel);
    language_ = language;
    accent_ = accent;
    if (rowsChanged) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    } else if (relabelled && !rows_.empty()) {
        // Relabelled chips can change the rows' heights; the rows stay where they are.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    } else if (marksChanged && !rows_.empty()) {
        // The selection mark and accent change no height: a repaint is enough.
        emit dataChanged(index(0), index(rowCount() - 1));
    }
    return rowsChanged;
}

int VeskAIModelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant VeskAIModelListModel::data(const QModelIndex& index, int role) const {
    // An index past the end gives an empty value here, whereas row() would throw, since it uses
    // at().
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const VeskUnifiedModelRowItem& item = row(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(item.displayName);
    if (role == Qt::ToolTipRole) return QString::fromStdString(item.summaryText);
    return {};
}

bool VeskAIModelListModel::isSelected(int index) const { return vesk::ai::isRowSelected(configuredModel_, row(index)); }
