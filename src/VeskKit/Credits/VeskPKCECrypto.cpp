/*
 * Makes URL-safe text from kernel random bytes and from SHA-256 digests, passing both through the
 * same unpadded encoder.
 */
#include "VeskKit/Credits/VeskPKCECrypto.hpp"

#include <cerrno>

#include <QByteArray>
#include <QCryptographicHash>

#include <sys/random.h>

#include "VeskKit/Credits/VeskCreditsError.hpp"
#include "VeskKit/Localization/VeskText.hpp"

std::string vesk::pkce::base64URL(std::string_view bytes) {
    const QByteArray encoded = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return encoded.toStdString();
}

// The text is longer than the byte count: 32 bytes give 43 characters, 40 for the first 30 bytes
// and 3 for the last 2.
std::string vesk::pkce::randomBase64URL(std::size_t byteCount) {
    std::string bytes(byteCount, '\0');
    std::size_t filled = 0;
    while (filled < byteCount) {
        // A call may deliver fewer bytes than asked, so each round goes on behind those already
        // filled; stopping early would leave zeros at the end.
        const ssize_t n = ::getrandom(bytes.data() + filled, byteCount - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw VeskCreditsError::signInFailed(
                vesk::veskText("Could not create a secure sign-in code.", "Güvenli bağlantı kodu oluşturulamadı."));
        filled += static_cast<std::size_t>(n);
    }
    return base64URL(bytes);
}

std::string vesk::pkce::sha256Base64URL(std::string_view text) {
    const QByteArray digest = QCryptographicHash::hash(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                       QCryptographicHash::Sha256);
    // Encodes the 32 raw digest bytes, not their hexadecimal text.
    return base64URL(std::string_view(digest.constData(), static_cast<std::size_t>(digest.size())));
}
