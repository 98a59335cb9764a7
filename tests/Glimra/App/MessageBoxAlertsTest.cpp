// Alerts as message boxes: the answer is the index of the button pressed,
// the first button is the default and Escape answers the last.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <gtest/gtest.h>

#include "Glimra/App/MessageBoxAlerts.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

QCoro::Task<> ask(MessageBoxAlerts& alerts, AlertsPort::Alert alert, int& answer) {
    answer = co_await alerts.present(std::move(alert));
}

TEST(MessageBoxAlerts, AnswersWithTheIndexOfTheButton) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> act;
        int expected;
    };
    const Case cases[] = {
        {"default button", [](QMessageBox& box) { box.defaultButton()->click(); }, 0},
        {"second button", [](QMessageBox& box) { box.buttons().at(1)->click(); }, 1},
        {"Escape",
         [](QMessageBox& box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&box, &escape);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAlerts alerts(QMessageBox::Warning);
        alerts.onShown = [&](QMessageBox& box) {
            // The "&" is shown, not taken as a mnemonic.
            const QString label = box.defaultButton()->text();
            EXPECT_TRUE(QKeySequence::mnemonic(label).isEmpty()) << label.toStdString();
            EXPECT_EQ(QString(label).replace(QStringLiteral("&&"), QStringLiteral("&")), QStringLiteral("Save & Quit"));
            c.act(box);
        };
        int answer = -2;
        platform::startDetached(ask(alerts, {"Title", "Message", {"Save & Quit", "Cancel"}}, answer), "alert");
        EXPECT_EQ(answer, c.expected);
    }
}

} // namespace
