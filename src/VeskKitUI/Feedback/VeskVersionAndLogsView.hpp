#pragma once
// The kit's diagnostics sheet: the version with a feedback button, the
// release history from the bundled release log, and the newest lines of the
// runtime log with a level filter, Refresh, Copy, Folder and Clear. Its
// presenter decides the size and makes a new view per presentation. With
// `onClose` it draws its own title row, close button (also Escape) and
// background. GUI thread only; the entries are read on a pool thread and
// shown when they arrive.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "Platform/Bundle.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Foundation/VeskReleaseLog.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

class QAbstractButton;
class QFutureWatcherBase;
class QLabel;
class QVBoxLayout;
class VeskGlassSymbolButton;
class VeskLogEntryList;
class VeskSegmentedPicker;

class VeskVersionAndLogsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntryLimit = 120;
    static constexpr int kExportLimit = 250;

    VeskVersionAndLogsView(std::string appName, VeskAppVersion version, VeskAppLogger& logger,
                           VeskProductPalette palette, VeskLanguage language,
                           std::vector<VeskReleaseLogRecord> fallbackReleases, std::function<void()> onClose = {},
                           const platform::Bundle& bundle = platform::Bundle::main(), QWidget* parent = nullptr);
    // Waits for reads still running, so the logger is never used after the view.
    ~VeskVersionAndLogsView() override;

    VeskLogLevel selectedMinLevel() const { return selectedMinLevel_; }
    const std::vector<VeskLogEntry>& entries() const { return entries_; }
    const std::vector<VeskReleaseLogRecord>& releases() const { return releases_; }
    bool copiedToast() const { return copiedToast_; }

    // True while a read of the entries is running.
    bool entriesPending() const;

    // The filter's and buttons' actions.
    void setMinimumLevel(VeskLogLevel level);
    void reloadEntries();
    void copyLogs();
    void revealLogFolder();
    void clearLogs();

    VeskSegmentedPicker* levelPicker() const { return picker_; }
    QAbstractButton* copyButton() const;
    const VeskLogEntryList* entryList() const { return entryList_; }

signals:
    void entriesLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reloadAll();
    QWidget* titleRow();
    QWidget* versionSummaryCard();
    QWidget* releaseHistoryCard();
    QWidget* runtimeLogsCard();
    void showReleases();
    void showEntries();
    QString text(const char* english, const char* turkish) const;

    std::string appName_;
    VeskAppVersion version_;
    VeskAppLogger& logger_;
    VeskProductPalette palette_;
    VeskLanguage language_;
    std::vector<VeskReleaseLogRecord> fallbackReleases_;
    std::function<void()> onClose_;
    const platform::Bundle& bundle_;

    VeskLogLevel selectedMinLevel_ = VeskLogLevel::debug;
    std::vector<VeskLogEntry> entries_;
    std::vector<VeskReleaseLogRecord> releases_;
    bool copiedToast_ = false;
    int entriesGeneration_ = 0;
    std::vector<QFutureWatcherBase*> pendingReads_;

    VeskSegmentedPicker* picker_ = nullptr;
    VeskGlassSymbolButton* copyButton_ = nullptr;
    QVBoxLayout* releaseList_ = nullptr;
    QLabel* emptyEntries_ = nullptr;
    VeskLogEntryList* entryList_ = nullptr;
};
