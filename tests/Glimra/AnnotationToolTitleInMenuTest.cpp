// The tools' titles called from inside a menu, whose own title() member would
// hide a function of the same name in the global namespace.

#include <string>

#include <QMenu>
#include <gtest/gtest.h>

#include "GlimraCore/Model/AnnotationTool.hpp"

namespace {

class ToolMenu : public QMenu {
public:
    ToolMenu(AnnotationTool tool, VeskLanguage language) {
        setTitle(QString::fromStdString(glimra::title(tool, language)));
    }

    std::string toolTitle(AnnotationTool tool, VeskLanguage language) const { return glimra::title(tool, language); }
};

TEST(AnnotationToolTitle, IsReachableFromAMenuWithItsOwnTitle) {
    const struct {
        VeskLanguage language;
        const char* expected;
    } cases[] = {{VeskLanguage::en, "Arrow"}, {VeskLanguage::tr, "Ok"}};
    for (const auto& c : cases) {
        const ToolMenu menu(AnnotationTool::arrow, c.language);
        EXPECT_EQ(menu.toolTitle(AnnotationTool::arrow, c.language), c.expected) << c.expected;
        EXPECT_EQ(menu.title().toStdString(), c.expected) << c.expected;
    }
}

} // namespace
