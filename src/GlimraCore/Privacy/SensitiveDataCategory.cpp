#include "GlimraCore/Privacy/SensitiveDataCategory.hpp"

#include "VeskKit/Localization/VeskText.hpp"

std::string title(SensitiveDataCategory category, VeskLanguage language) {
    using C = SensitiveDataCategory;
    switch (category) {
    case C::apiKeyToken: return veskText("API Key / Token", "API Anahtarı / Token", language);
    case C::secretAssignment: return veskText("Password / Secret", "Parola / Gizli Değer", language);
    case C::email: return veskText("Email", "E-posta", language);
    case C::creditCard: return veskText("Credit Card", "Kredi Kartı", language);
    case C::iban: return veskText("IBAN", "IBAN", language);
    case C::turkishID: return veskText("National ID (TCKN)", "TC Kimlik No", language);
    case C::phoneNumber: return veskText("Phone Number", "Telefon Numarası", language);
    case C::ipAddress: return veskText("IP Address", "IP Adresi", language);
    }
    return {};
}
