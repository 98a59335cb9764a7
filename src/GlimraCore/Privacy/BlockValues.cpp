#include "GlimraCore/Privacy/BlockValues.hpp"

namespace glimra::privacy {

std::optional<BlockValues> blockValuesBelow(const icu::UnicodeString& labelRow,
                                            const std::vector<std::vector<icu::UnicodeString>>& rows) {
    const auto label = blockLabelIn(labelRow);
    if (!label) return std::nullopt;
    BlockValues block{nameKind(labelRow.tempSubStringBetween(label->first, label->second)), {}};
    for (std::size_t row = 0; row < rows.size() && row < kMaxBlockRows; ++row) {
        bool closed = false;
        for (std::size_t text = 0; text < rows[row].size(); ++text) {
            const icu::UnicodeString& line = rows[row][text];
            closed = closed || icu::UnicodeString(line).trim().startsWith(icu::UnicodeString(u"}"));
            if (marksBlockSensitive(line)) block.kind = NameKind::password;
            for (const auto& assignment : assignmentsIn(line))
                if (isBlockValue(line, assignment)) block.values.push_back({row, text, assignment});
        }
        if (closed) break;
    }
    if (!namesASecret(block.kind)) return std::nullopt;
    return block;
}

} // namespace glimra::privacy
