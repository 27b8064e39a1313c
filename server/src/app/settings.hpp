#pragma once
// Start-up settings: command-line flags over NEGOVA_* environment values over defaults.

#include "common/pdf_document.hpp"
#include "http/client_address.hpp"
#include "http/log.hpp"
#include "modules/mail/mail_quota.hpp"
#include "modules/mail/smtp_client.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace negova::app {

/// The desktop host's origin; the host must load the interface from exactly this origin.
inline constexpr std::string_view kDesktopOrigin = "negova://app";
/// The interface's development server.
inline constexpr std::string_view kDevelopmentOrigin = "http://localhost:5173";

struct Settings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    std::filesystem::path data_dir = "./data";
    std::string database_url;  // empty: SQLite in data_dir
    std::filesystem::path static_dir;  // empty: no static files
    std::string public_url;
    http::TrustedProxies trusted_proxies;  // empty: X-Forwarded-For is never believed
    modules::mail::MailLimits mail_limits;
    std::string rates_url;  // the public exchange-rate service; empty: rates only by hand
    std::vector<std::string> cors_origins{std::string(kDesktopOrigin), std::string(kDevelopmentOrigin)};
    log::Level log_level = log::Level::info;
    bool demo = true;  // on an empty store, create a demo business and print how to sign in
    std::string mail_from = "Negova App <no-responder@negova.local>";
    std::string partner_token;  // empty: partner sign-in refused
    std::string partner_email;  // the account a valid partner token opens
    std::filesystem::path secrets_key_file;  // empty: data_dir/secrets.key
    /// Outgoing mail; without a server it goes to data_dir/outbox.
    std::optional<modules::mail::SmtpServer> smtp;
    std::string smtp_user;
    std::string smtp_password;  // only from NEGOVA_SMTP_PASSWORD or a file; never logged
    std::string smtp_ca_file;   // empty: the system's authorities
    std::filesystem::path pdf_fonts{common::kDefaultPdfFonts};
};

/// A setting that stops start-up; what() is one line naming the flag or variable.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Looks up an environment variable; nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

/// Reads the arguments (without the program name) over the environment.
/// Answers nothing for --help. Throws SettingsError for an unknown flag, a missing value
/// or a value that is not valid.
std::optional<Settings> parse_settings(std::span<const std::string> args, const EnvLookup& env);

/// The --help text.
std::string usage();

}  // namespace negova::app
