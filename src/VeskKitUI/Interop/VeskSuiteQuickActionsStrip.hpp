#pragma once
// One row of action chips for the memory manager, the process manager and the
// system monitor siblings. A sibling's chips show when it is usable here and
// is not the host; each chip sends one command through the command bus and
// reports one line to the host. A chip that waits for its command is disabled
// until the answer comes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"
#include "VeskKit/Interop/WrenlockLiveStatus.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskSuiteQuickActionsStrip : public QWidget {
    Q_OBJECT
public:
    // The ways out, replaceable for hosts and tests. `execute` runs on a worker thread.
    struct Services {
        std::function<VeskSuiteCommandResult(VeskSuiteCommandKind, VeskSuiteApp from, VeskSuiteApp to)> execute;
        std::function<bool(VeskSuiteCommandKind, VeskSuiteApp from, VeskSuiteApp to)> send;
        std::function<bool(VeskSuiteApp)> isAvailable;
        static Services shared();
    };

    VeskSuiteQuickActionsStrip(VeskSuiteApp currentApp, std::optional<VeskVirtualMemorySummary> vmSummary,
                               std::optional<WrenlockLiveStatus> wrenlockStatus, VeskLanguage language, bool compact,
                               std::function<void(const std::string&)> onFeedback,
                               Services services = Services::shared(), QWidget* parent = nullptr);

    std::vector<QAbstractButton*> chips() const { return chips_; }
    bool isEmpty() const { return chips_.empty(); }

private:
    QString t(const char* en, const char* tr) const;

    VeskSuiteApp currentApp_;
    VeskLanguage language_;
    bool compact_;
    std::function<void(const std::string&)> onFeedback_;
    Services services_;
    std::vector<QAbstractButton*> chips_;
};
