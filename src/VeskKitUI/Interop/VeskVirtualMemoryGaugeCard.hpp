#pragma once
// A glass card with the machine's memory situation: state badges, two gauge
// bars (physical memory and the virtual area) and four stat pills, plus
// buttons that drive the memory-manager sibling through the command bus. Its
// content depends only on its inputs; a button is disabled while its command
// runs (off the GUI thread).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class VeskFlowLayout;

class VeskVirtualMemoryGaugeCard : public QWidget {
    Q_OBJECT
public:
    // Runs one command kind to the memory manager and answers with its result;
    // called on a worker thread. The default goes through the shared bus.
    using CommandRunner = std::function<VeskSuiteCommandResult(VeskSuiteCommandKind kind, VeskSuiteApp from)>;
    struct Availability {
        bool cliAvailable = false;
        bool installed = false;
    };

    VeskVirtualMemoryGaugeCard(VeskVirtualMemorySummary summary, VeskLanguage language, QColor accentColor,
                               VeskSuiteApp sourceApp, std::function<void(const std::string&)> onFeedback,
                               QWidget* parent = nullptr);
    // For hosts and tests that supply the command path and what is installed.
    VeskVirtualMemoryGaugeCard(VeskVirtualMemorySummary summary, VeskLanguage language, QColor accentColor,
                               VeskSuiteApp sourceApp, std::function<void(const std::string&)> onFeedback,
                               CommandRunner runner, Availability availability, QWidget* parent = nullptr);

    static QColor statusColor(const VeskVirtualMemorySummary& summary);
    // Fill of a gauge bar: the fraction clamped to 0...1 times the width, at least 4 above 0.
    static qreal gaugeFill(double fraction, qreal width);

    QString stateBadgeText() const;
    QString virtualValueText() const;
    QStringList pillTexts(int pill) const; // label, value, detail
    QAbstractButton* offloadButton() const { return offload_; }
    QAbstractButton* thawButton() const { return thaw_; }
    QAbstractButton* diskLabButton() const { return diskLab_; }
    bool showsEffectiveBadge() const { return effective_ != nullptr; }
    // Title and badges beside the buttons; false when they are stacked above them.
    bool usesWideHeader() const;

    // Narrow enough for one gauge column: the grids re-flow on resize.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Gauge;
    class StatPill;
    void build();
    void runCommand(QAbstractButton* button, VeskSuiteCommandKind kind, const char* successEN, const char* successTR);
    void openDiskLab();
    QString t(const char* en, const char* tr) const;
    void relayout();
    // The header's width with every badge and the buttons on one line.
    int wideHeaderWidth() const;

    VeskVirtualMemorySummary summary_;
    VeskLanguage language_;
    QColor accent_;
    VeskSuiteApp sourceApp_;
    std::function<void(const std::string&)> onFeedback_;
    CommandRunner runner_;
    Availability availability_;
    QAbstractButton* offload_ = nullptr;
    QAbstractButton* thaw_ = nullptr;
    QAbstractButton* diskLab_ = nullptr;
    QLabel* effective_ = nullptr;
    std::vector<std::array<QString, 3>> pills_;
    QString virtualValue_;
    QBoxLayout* header_ = nullptr;
    VeskFlowLayout* titleFlow_ = nullptr;
    QWidget* headerTitles_ = nullptr;
    QWidget* headerButtons_ = nullptr;
    class QGridLayout* gaugeGrid_ = nullptr;
    class QGridLayout* pillGrid_ = nullptr;
    std::vector<QWidget*> gauges_, pillWidgets_;
    int gaugeColumns_ = 0, pillColumns_ = 0;
};
