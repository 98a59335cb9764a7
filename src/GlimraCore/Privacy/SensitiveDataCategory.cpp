/*
 * Gives each kind of sensitive data its display label, pairing the English and Turkish wording and
 * leaving the choice between them to veskText.
 */
#include "GlimraCore/Privacy/SensitiveDataCategory.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra {

std::string title(SensitiveDataCategory category, VeskLanguage language) {
    using C = SensitiveDataCategory;
    // There is no default case, so compilers that check enum switches can warn when a new category
    // lacks a label.
    switch (category) {
    case C::apiKeyToken: return vesk::veskText("API Key / Token", "API Anahtarı / Token", language);
    case C::secretAssignment: return vesk::veskText("Password / Secret", "Parola / Gizli Değer", language);
    case C::email: return vesk::veskText("Email", "E-posta", language);
    case C::creditCard: return vesk::veskText("Credit Card", "Kredi Kartı", language);
    case C::iban: return vesk::veskText("IBAN", "IBAN", language);
    case C::turkishID: return vesk::veskText("National ID (TCKN)", "TC Kimlik No", language);
    case C::phoneNumber: return vesk::veskText("Phone Number", "Telefon Numarası", language);
    case C::ipAddress: return vesk::veskText("IP Address", "IP Adresi", language);
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which gets an empty
    // title.
    return {};
}

} // namespace glimra
