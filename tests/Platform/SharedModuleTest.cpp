// Loading our modules from lib/glimra beside the build tree's bin/ and tests/.

#include <gtest/gtest.h>

#include "Platform/Media/Modules/AudioTempoModule.hpp"
#include "Platform/SharedModule.hpp"
#include "support/TestEnvironment.hpp"

using platform::SharedModule;
using platform::SharedModuleError;

// Resolves a real module and one of its functions, then checks that each failure names what was
// not found: the symbol in the first case, the file's path in the second.
TEST(SharedModule, LoadsAnExportedFunctionAndNamesWhatIsMissing) {
    const std::filesystem::path tempo = SharedModule::file(platform::media::kAudioTempoModuleFile);
    // Both sides are canonicalised so that symbolic links or dot segments in the build path don't
    // make equal folders differ.
    EXPECT_EQ(std::filesystem::weakly_canonical(tempo.parent_path()),
              std::filesystem::weakly_canonical(testsupport::TestEnvironment::binaryDir() / "lib" / "glimra"));
    EXPECT_NE(SharedModule::symbol(tempo, platform::media::kAudioTempoOpenName), nullptr);

    // Turns the outcome into text. An unexpected success gives "loaded", which contains neither
    // name searched for below, so the check fails.
    const auto reasonFor = [](const std::filesystem::path& module, const char* symbol) -> std::string {
        try {
            SharedModule::symbol(module, symbol);
        } catch (const SharedModuleError& error) {
            return error.what();
        }
        return "loaded";
    };
    EXPECT_NE(reasonFor(tempo, "glimra_no_such_entry").find("glimra_no_such_entry"), std::string::npos);
    const std::filesystem::path absent = SharedModule::file("glimra-no-such-module.so");
    EXPECT_NE(reasonFor(absent, platform::media::kAudioTempoOpenName).find(absent.string()), std::string::npos);
}
