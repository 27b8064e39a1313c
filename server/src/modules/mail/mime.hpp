#pragma once
// The text form of an outgoing message (RFC 5322 with MIME): what SMTP sends and the outbox keeps.

#include "modules/mail/mailer.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace negova::modules::mail {

/// Standard base64 without line breaks.
std::string base64(std::string_view bytes);

/// UTF-8 text as quoted-printable with CRLF line ends and lines of at most 76 characters.
std::string quoted_printable(std::string_view text);

/// "Wed, 16 Dec 2026 12:47:29 +0000".
std::string rfc5322_date(std::chrono::system_clock::time_point at);

/// The address inside "Name <address>", or the whole text; empty when it is not one plain
/// address (spaces, line breaks, brackets or quotes would reach the SMTP command line).
std::string envelope_address(std::string_view text);

/// The message with From, To, a UTF-8 Subject (RFC 2047), Date, Message-ID and a
/// quoted-printable UTF-8 body; CRLF line ends. Line breaks in header values become spaces.
std::string to_eml(const Message& message, const std::string& from, std::chrono::system_clock::time_point at);

}  // namespace negova::modules::mail
