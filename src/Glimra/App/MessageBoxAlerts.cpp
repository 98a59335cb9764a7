/*
 * Shows an alert as a modal message box and returns the index of the pressed button, or -1 if none
 * matches. makeBox lists the buttons in the alert's order, which lets present turn the clicked
 * pointer back into an index.
 */
#include "Glimra/App/MessageBoxAlerts.hpp"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

std::unique_ptr<QMessageBox> MessageBoxAlerts::makeBox(const Alert& alert, QMessageBox::Icon icon,
                                                       std::vector<QAbstractButton*>& buttons) {
    auto box =
        std::make_unique<QMessageBox>(icon, QString::fromStdString(alert.title), QString::fromStdString(alert.title));
    box->setInformativeText(QString::fromStdString(alert.message));
    buttons.clear();
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        // A single "&" would mark a mnemonic and vanish from the label.
        const QString label = QString::fromStdString(alert.buttons[i]).replace(QLatin1Char('&'), QStringLiteral("&&"));
        buttons.push_back(box->addButton(label, role));
    }
    // With "Save", "Discard" and "Cancel", Enter gives 0 and Escape gives 2; a single button
    // serves both keys.
    if (!buttons.empty()) {
        box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box->setEscapeButton(buttons.back());
    }
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

QCoro::Task<int> MessageBoxAlerts::present(Alert alert) {
    std::vector<QAbstractButton*> buttons;
    const std::unique_ptr<QMessageBox> box = makeBox(alert, icon_, buttons);
    // exec() blocks, so the callback is queued beforehand and runs inside the box's own event
    // loop.
    if (onShown) QTimer::singleShot(0, box.get(), [this, &box] { onShown(*box); });
    box->exec();
    const auto it = std::find(buttons.begin(), buttons.end(), box->clickedButton());
    co_return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}
