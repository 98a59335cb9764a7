#pragma once
// A glass card with a clickable title row that shows or hides its body.
// onExpandedChanged fires for the user's clicks only. GUI thread only.

#include <functional>

#include <QWidget>

class QAbstractButton;

class VeskCollapsibleCard : public QWidget {
    Q_OBJECT
public:
    VeskCollapsibleCard(const QString& title, QWidget* body, bool expanded = true, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QAbstractButton* header() const { return header_; }
    QWidget* body() const { return body_; }

    std::function<void(bool)> onExpandedChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* header_;
    QWidget* body_;
    bool expanded_;
};
