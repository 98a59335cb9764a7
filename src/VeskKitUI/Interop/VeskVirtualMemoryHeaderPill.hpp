#pragma once
// A header capsule with the machine's virtual-memory status; a click runs the
// owner's action or brings the memory-manager sibling forward. Its content
// depends only on its inputs.

#include <functional>

#include <QAbstractButton>
#include <QColor>

#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class VeskVirtualMemoryHeaderPill : public QAbstractButton {
    Q_OBJECT
public:
    VeskVirtualMemoryHeaderPill(VeskVirtualMemorySummary summary, VeskLanguage language, std::function<void()> onTap,
                                QWidget* parent = nullptr);

    static QColor tint(const VeskVirtualMemorySummary& summary);
    // A drive while the expansion is active, else a memory chip.
    static VeskSymbol symbol(const VeskVirtualMemorySummary& summary);
    static QString pillTitle(const VeskVirtualMemorySummary& summary, VeskLanguage language);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();

    VeskVirtualMemorySummary summary_;
    VeskLanguage language_;
    std::function<void()> onTap_;
};
