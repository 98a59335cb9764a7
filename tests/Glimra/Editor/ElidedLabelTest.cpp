/*
 * Gives the label texts that look like markup and checks that the tooltip as shown and the
 * accessible name both return them character for character, and that an empty text leaves no
 * tooltip.
 */
#include "Glimra/Editor/ElidedLabel.hpp"

#include <gtest/gtest.h>

#include "support/ShownText.hpp"

TEST(ElidedLabelTest, ShowsOutsideTextLiterallyInTheTooltip) {
    for (const QString& text : testsupport::kMarkupLikeTexts) {
        SCOPED_TRACE(text.toStdString());
        ElidedLabel label(Qt::ElideMiddle);
        label.setText(text);
        EXPECT_EQ(testsupport::shownText(label.toolTip()), text);
        EXPECT_EQ(label.accessibleName(), text);
    }
    ElidedLabel empty(Qt::ElideRight);
    empty.setText(QString());
    EXPECT_TRUE(empty.toolTip().isEmpty()) << "no text, no tooltip";
}
