/*
 * Checks the list of application identities, how loosely written names are resolved to one of
 * them, and how the running application finds its own. Lookup by raw value is exact, while
 * resolving accepts bundle-style ids, other letter cases and some punctuation. The last two tests
 * change process-wide state, namely the locale and the application's names, and put it back at the
 * end.
 */
#include <clocale>
#include <optional>
#include <set>
#include <string>

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/UI/VeskAppIdentity.hpp"

namespace {

using Id = VeskAppIdentity;

// Restores the application's names after a test changed them.
class AppNamesGuard {
public:
    // The names are global to the process, so they are read here and written back when the guard
    // leaves scope, even if the test returns early.
    AppNamesGuard()
        : name_(QCoreApplication::applicationName()), display_(QGuiApplication::applicationDisplayName()),
          desktop_(QGuiApplication::desktopFileName()) {}
    ~AppNamesGuard() {
        QCoreApplication::setApplicationName(name_);
        QGuiApplication::setApplicationDisplayName(display_);
        QGuiApplication::setDesktopFileName(desktop_);
    }

private:
    QString name_, display_, desktop_;
};

} // namespace

TEST(VeskAppIdentityTest, ListsTheSuiteInOrderWithUniqueSlugs) {
    const auto& all = Id::allCases();
    ASSERT_EQ(all.size(), 82u);
    EXPECT_EQ(all.front().rawValue(), "berrowin");
    EXPECT_EQ(all[32].rawValue(), "glimra");
    EXPECT_EQ(all.back().rawValue(), "abbervane");
    std::set<std::string_view> slugs;
    for (const auto identity : all) {
        // The set drops duplicates, so its size below equals the list's only if no slug occurs
        // twice.
        slugs.insert(identity.rawValue());
        EXPECT_EQ(Id::fromRawValue(identity.rawValue()), identity) << identity.rawValue();
        EXPECT_EQ(identity.id(), identity.rawValue());
    }
    EXPECT_EQ(slugs.size(), 82u);
    // Two names for one identity, so this adds no entry to the list.
    EXPECT_EQ(Id::orrimund, Id::ambrelt);
    EXPECT_FALSE(Id::fromRawValue("Glimra").has_value());
    EXPECT_EQ(platform::json::write(platform::JSON(Id(Id::glimra))), "\"glimra\"");
    EXPECT_EQ(platform::json::parse("\"wrenlock\"").get<Id>(), Id::wrenlock);
    EXPECT_THROW(platform::json::parse("\"Wrenlock\"").get<Id>(), std::exception);
}

TEST(VeskAppIdentityTest, ResolvesFreeFormNames) {
    // The last part between dots that is not empty decides: "com.glimra.wrenlock" gives wrenlock,
    // and "glimra.app.extra" fails on "extra". Spaces, hyphens, underscores and ampersands do not
    // count, so "Glim-ra_&" matches, but "glimra-cli" leaves "glimracli", which is no slug. Some
    // names that are not slugs, such as "Tessarel", lead to an identity with another slug.
    const struct {
        const char* name;
        std::optional<Id> expected;
    } cases[] = {
        {"com.tavrel.glimra", Id::glimra},
        {"Glimra", Id::glimra},
        {"GLIMRA", Id::glimra},
        {"Glimra ", Id::glimra},
        {"Glim-ra_&", Id::glimra},
        {"Sindra", Id::sindravel},
        {"Tessarel", Id::pollimar},
        {"Tessarine", Id::pollimar},
        {"Cassivel", Id::fennimar},
        {"Orrimund", Id::ambrelt},
        {"com.glimra.wrenlock", Id::wrenlock},
        {"com.tavrel.nettlow.", Id::nettlow},
        {"..glimra..", Id::glimra},
        {"", std::nullopt},
        {"...", std::nullopt},
        {"-_ &!", std::nullopt},
        {"glimra-cli", std::nullopt},
        {"glimra.app.extra", std::nullopt},
        {"GLİMRA", std::nullopt},
        {"glimra2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Id::resolve(c.name), c.expected) << '"' << c.name << '"';
}

TEST(VeskAppIdentityTest, LowerCasesTheSameUnderATurkishLocale) {
    const QLocale previousLocale;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text this pointer refers to.
    const std::string saved = previous ? previous : "C";
    // Where this locale is not installed the call changes nothing, and only the Qt default set
    // above is Turkish.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");

    // Turkish rules would turn "I" into a dotless "ı" and miss the slug.
    EXPECT_EQ(Id::resolve("GLIMRA"), Id::glimra);
    EXPECT_EQ(Id::resolve("ISTREVAN"), Id::istrevan);

    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(previousLocale);
}

TEST(VeskAppIdentityTest, CurrentFollowsDesktopIDThenApplicationNames) {
    AppNamesGuard guard;
    QGuiApplication::setDesktopFileName(QString());
    QGuiApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("NotASuiteApp"));
    EXPECT_EQ(Id::current(), std::nullopt) << "the test executable's name is no slug either";

    // The sources are set from the weakest to the strongest and the earlier ones stay in place, so
    // each new answer shows that its source outranks those before it.
    QCoreApplication::setApplicationName(QStringLiteral("Glimra"));
    EXPECT_EQ(Id::current(), Id::glimra);

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Wrenlock"));
    EXPECT_EQ(Id::current(), Id::wrenlock);

    QGuiApplication::setDesktopFileName(QStringLiteral("com.tavrel.nettlow"));
    EXPECT_EQ(Id::current(), Id::nettlow);
}
