#pragma once
// Follows a memory offload run of the memory-manager sibling: step badge,
// phase title, bytes moved, percentage, a bar, the detail line and four step
// pills, tinted by the run's memory pressure. Keeps no state of its own: the
// owner builds a new banner (or calls setProgress) for each new record.

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QAbstractButton;
class QGridLayout;
class QLabel;

class VeskOffloadProgressBanner : public QWidget {
    Q_OBJECT
public:
    enum class StepState { done, doneCurrent, current, pending };

    VeskOffloadProgressBanner(UmbervaleOffloadLiveProgress progress, VeskLanguage language, bool compact,
                              std::function<void()> onCancel, std::function<void()> onDismiss,
                              QWidget* parent = nullptr);

    void setProgress(const UmbervaleOffloadLiveProgress& progress);

    static QColor accentColor(const UmbervaleOffloadLiveProgress& progress);
    // fraction x 100 rounded half away from zero, "0%" when that is not finite or not an int64.
    static QString percentText(double fraction);
    static StepState stepState(const UmbervaleOffloadLiveProgress& progress, int index);
    // The bar's fill: fraction x track, at least 6 when above 0, never beyond the track.
    static qreal fillWidth(double fraction, qreal trackWidth);

    QString badgeText() const;
    QString percentLabelText() const;
    QString bytesText() const; // empty when hidden
    QAbstractButton* cancelButton() const { return cancel_; }
    QAbstractButton* dismissButton() const { return dismiss_; }
    int visiblePillCount() const;
    qreal barFillWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Bar;
    class StatusIcon;
    void build();
    void layoutPills();
    QString t(const char* en, const char* tr) const;

    UmbervaleOffloadLiveProgress progress_;
    VeskLanguage language_;
    bool compact_;
    std::function<void()> onCancel_, onDismiss_;
    QColor accent_;
    StatusIcon* icon_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* bytes_ = nullptr;
    QLabel* percent_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
    QAbstractButton* dismiss_ = nullptr;
    Bar* bar_ = nullptr;
    QLabel* detail_ = nullptr;
    QWidget* pills_ = nullptr;
    QGridLayout* pillGrid_ = nullptr;
    std::vector<QWidget*> pillWidgets_;
    int pillColumns_ = 0;
};
