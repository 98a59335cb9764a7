#pragma once
// The kinds of sensitive text the privacy redactor looks for, in detector order.

#include <string>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class SensitiveDataCategory {
    apiKeyToken,
    secretAssignment,
    email,
    creditCard,
    iban,
    turkishID,
    phoneNumber,
    ipAddress,
};

namespace glimra {

// "API Key / Token", "Email", ... in the given language.
std::string title(SensitiveDataCategory category, VeskLanguage language);

} // namespace glimra

template <> struct platform::RawValueTable<SensitiveDataCategory> {
    using T = SensitiveDataCategory;
    static constexpr EnumRawValues<T, 8> table{{{
        {T::apiKeyToken, "apiKeyToken"},
        {T::secretAssignment, "secretAssignment"},
        {T::email, "email"},
        {T::creditCard, "creditCard"},
        {T::iban, "iban"},
        {T::turkishID, "turkishID"},
        {T::phoneNumber, "phoneNumber"},
        {T::ipAddress, "ipAddress"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(SensitiveDataCategory)
