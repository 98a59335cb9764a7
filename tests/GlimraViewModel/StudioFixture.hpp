#pragma once
// A studio view model on fake ports and temporary engines, and small images.

#include <memory>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace testsupport {

// Counts the emissions of one argument-less signal.
class SignalCounter {
public:
    template <typename Signal> SignalCounter(const GlimraStudioViewModel* sender, Signal signal) {
        QObject::connect(sender, signal, &context_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

class StudioFixture : public ::testing::Test {
protected:
    GlimraStudioViewModel& makeViewModel() {
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ui.ports());
        return *viewModel;
    }

    // A picture with some structure, so renders differ from the source.
    static QImage picture(int width = 160, int height = 100) {
        QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(30, 90, 160));
        QPainter painter(&image);
        painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(240, 200, 40));
        return image;
    }

    TestGlimraServices engines;
    FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> viewModel;
};

} // namespace testsupport
