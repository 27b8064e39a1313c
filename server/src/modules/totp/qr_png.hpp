#pragma once
// QR codes as PNG images that a screen can show from a data: address.

#include <string>
#include <string_view>

namespace negova::modules::totp {

/// The PNG bytes of `text` as a QR code (error correction M, 4-module quiet zone).
/// Throws std::runtime_error when the text does not fit a QR code.
std::string qr_png(std::string_view text);

/// "data:image/png;base64,…" of qr_png(text).
std::string qr_data_url(std::string_view text);

}  // namespace negova::modules::totp
