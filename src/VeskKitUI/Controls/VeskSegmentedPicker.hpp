#pragma once
// A row of mutually exclusive segments on one glass capsule. It may show no
// selection at all (a value that matches none of the segments). Only a
// user's click calls onSelect. GUI thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

class VeskSegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit VeskSegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    std::optional<int> selectedIndex() const { return selected_; }
    // Out-of-range indices select nothing.
    void setSelectedIndex(std::optional<int> index);
    int count() const { return static_cast<int>(segments_.size()); }
    QAbstractButton* segment(int index) const { return segments_.at(static_cast<std::size_t>(index)); }

    std::function<void(int)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
    std::optional<int> selected_;
};
