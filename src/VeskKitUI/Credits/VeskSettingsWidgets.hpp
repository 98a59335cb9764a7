#pragma once
// Small pieces shared by the credits and AI settings views: tinted labels,
// capsules, symbol views, buttons with a symbol or a busy arc, disclosure
// rows, hairline dividers and the tinted notice box. Each keeps its content
// until told otherwise, so the views update them in place. GUI thread only.

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QWidget>

#include "VeskKit/AI/VeskAIModelRowLabels.hpp"
#include "VeskKit/Credits/VeskCreditsHealthStatus.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace vesk::settings {

QColor withAlpha(QColor color, qreal alpha);
QColor tintColor(VeskLabelTint tint, const QColor& accent);
QColor healthColor(VeskCreditsHealthStatus health);
// A label in the system font at `points` and `color`; wrapping labels grow downwards.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wraps = false,
              QWidget* parent = nullptr);
void setTextColor(QWidget& widget, const QColor& color);
// Sets the text only when it changed, so selections and layouts stay put.
void setText(QLabel& label, const QString& text);

} // namespace vesk::settings

// A system symbol at a fixed size in one colour.
class VeskSymbolView : public QWidget {
    Q_OBJECT
public:
    VeskSymbolView(VeskSymbol symbol, int size, const QColor& tint, QWidget* parent = nullptr);
    void setSymbol(VeskSymbol symbol);
    void setTint(const QColor& tint);
    const char* symbolName() const { return symbol_.name; }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeskSymbol symbol_;
    int size_;
    QColor tint_;
};

// A filled circle.
class VeskDotView : public QWidget {
    Q_OBJECT
public:
    VeskDotView(int diameter, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QColor color_;
};

// Text on a capsule filled with its tint at `fillAlpha`, optionally stroked.
class VeskCapsuleLabel : public QWidget {
    Q_OBJECT
public:
    VeskCapsuleLabel(const QString& text, qreal points, QFont::Weight weight, qreal paddingX, qreal paddingY,
                     QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // Text colour, fill (the tint at fillAlpha) and stroke (the tint at strokeAlpha, 0 for none).
    void setColors(const QColor& textColor, const QColor& fill, const QColor& stroke = Qt::transparent);
    QColor textColor() const { return textColor_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    qreal paddingX_, paddingY_;
    QColor textColor_, fill_, stroke_;
};

// A push button in the primary (light plate), glass (translucent plate) or
// plain (text only) look, with an optional leading symbol that a busy arc
// replaces while busy.
class VeskLabelButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { primary, glass, plain };
    VeskLabelButton(const QString& text, Look look, std::optional<VeskSymbol> symbol = std::nullopt,
                    QWidget* parent = nullptr);

    void setLabel(const QString& text);
    void setSymbol(std::optional<VeskSymbol> symbol);
    void setBusy(bool busy);
    void setActive(bool active);
    void setTextColor(const QColor& color);
    void setPointSize(qreal points, QFont::Weight weight);
    bool isBusy() const { return busy_; }
    bool isActive() const { return active_; }
    std::optional<VeskSymbol> symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    std::optional<VeskSymbol> symbol_;
    bool busy_ = false;
    bool active_ = false;
    std::optional<QColor> textColor_;
};

// A full-width row that folds something: a chevron, a title, a spacer and an
// optional trailing text. The whole row takes clicks.
class VeskDisclosureRow : public QAbstractButton {
    Q_OBJECT
public:
    VeskDisclosureRow(const QString& title, qreal chevronPoints, qreal titlePoints, QFont::Weight titleWeight,
                      const QColor& chevronColor, const QColor& titleColor, qreal spacing, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setTrailingText(const QString& text);
    void setExpanded(bool expanded);
    void setTitleColor(const QColor& color);
    bool isExpanded() const { return expanded_; }
    const char* chevronName() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal chevronPoints_, titlePoints_, spacing_;
    QFont::Weight titleWeight_;
    QColor chevronColor_, titleColor_;
    QString trailing_;
    bool expanded_ = false;
};

// A 1-point line in the subtle border colour.
class VeskDividerLine : public QWidget {
    Q_OBJECT
public:
    explicit VeskDividerLine(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {10, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rounded plate behind whatever layout it is given.
class VeskPlateWidget : public QWidget {
    Q_OBJECT
public:
    VeskPlateWidget(qreal cornerRadius, QWidget* parent = nullptr);
    void setColors(const QColor& fill, const QColor& border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
    QColor fill_, border_;
};

// A symbol and wrapping text on a tinted rounded plate: the error box and
// the budget warning rows. Painted; the text is its accessible name.
class VeskNoticeBox : public QWidget {
    Q_OBJECT
public:
    VeskNoticeBox(qreal padding, qreal paddingY, QWidget* parent = nullptr);
    void setNotice(VeskSymbol symbol, const QColor& symbolColor, const QString& text, const QColor& fill,
                   const QColor& border);
    QString text() const { return text_; }
    const char* symbolName() const { return symbol_.name; }

    // Measured at the present width; a resize that changes the height asks
    // the layout again.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF textRect(qreal width) const;
    int measuredWidth() const;
    int lastHeight_ = -1;

    qreal paddingX_, paddingY_;
    VeskSymbol symbol_;
    QColor symbolColor_, fill_, border_;
    QString text_;
};
