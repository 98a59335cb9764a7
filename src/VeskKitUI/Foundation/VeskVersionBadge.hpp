#pragma once
// A small capsule label showing the application's version ("v1.1.8" or
// "v1.1.8 (110)"), drawn with the glass tokens. GUI thread only.

#include <QWidget>

#include "VeskKit/Foundation/VeskAppVersion.hpp"

class VeskVersionBadge : public QWidget {
    Q_OBJECT
public:
    explicit VeskVersionBadge(VeskAppVersion version, bool showBuild = false, QWidget* parent = nullptr);

    const VeskAppVersion& version() const { return version_; }
    bool showBuild() const { return showBuild_; }
    // The text shown: the detailed display with the build, else the tag.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeskAppVersion version_;
    bool showBuild_;
};
