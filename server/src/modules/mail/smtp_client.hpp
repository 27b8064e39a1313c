#pragma once
// One SMTP delivery over Boost.Asio: implicit TLS (smtps://) or STARTTLS (smtp://), the server's
// certificate and host name verified, AUTH PLAIN or LOGIN, dot-stuffing, a time-out on every step.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::mail {

struct SmtpServer {
    std::string host;
    std::uint16_t port = 587;
    bool implicit_tls = false;  // smtps://: TLS from the first byte; smtp://: STARTTLS
};

/// "smtp://host[:port]" (STARTTLS, port 587) or "smtps://host[:port]" (TLS, port 465); nothing
/// for any other form, including one carrying a user or password.
std::optional<SmtpServer> parse_smtp_url(std::string_view url);

struct SmtpConfig {
    SmtpServer server;
    std::string user;      // empty: no AUTH
    std::string password;  // never logged
    /// PEM file of the authorities that may sign the server's certificate; empty: the system's.
    std::string ca_file;
    std::chrono::milliseconds timeout{20000};
};

/// A failed delivery. `permanent` when the server refused for good (5xx) or the message cannot
/// be sent as it is; the text never holds the password.
struct SmtpError : std::runtime_error {
    SmtpError(const std::string& what, bool permanent) : std::runtime_error(what), permanent(permanent) {}
    bool permanent;
};

/// One reply of the server: the code of its last line and the text of every line.
struct SmtpReply {
    int code = 0;
    std::vector<std::string> lines;
    /// The code and the start of the first line, for an error message.
    std::string text() const;
};

/// Moves the complete lines at the start of `buffer` into `reply`; true once its last line
/// ("250 ok" after any "250-…") has arrived, false while more bytes are needed. Throws SmtpError
/// for a line that is not a reply line, more than 100 lines, or over 64 KiB without a line end.
bool read_smtp_reply(std::string& buffer, SmtpReply& reply);

/// Sends `eml` (CRLF lines) from `from` to `to` (plain addresses). Without TLS it talks only to a
/// loopback address (a local relay): STARTTLS is required elsewhere. Throws SmtpError.
void deliver(const SmtpConfig& config, const std::string& from, const std::string& to, const std::string& eml);

/// The DATA section: lines starting with "." get another ".", then the ending "." line.
std::string dot_stuffed(std::string_view eml);

}  // namespace negova::modules::mail
