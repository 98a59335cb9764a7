#include "Glimra/App/MessageBoxAlerts.hpp"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

QCoro::Task<int> MessageBoxAlerts::present(Alert alert) {
    QMessageBox box(icon_, QString::fromStdString(alert.title), QString::fromStdString(alert.title));
    box.setInformativeText(QString::fromStdString(alert.message));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.push_back(box.addButton(QString::fromStdString(alert.buttons[i]), role));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (onShown) QTimer::singleShot(0, &box, [this, &box] { onShown(box); });
    box.exec();
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    co_return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}
