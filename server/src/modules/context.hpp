#pragma once
// What every module's routes reach: the store, the settings modules read and the outbound mail.

#include "db/database.hpp"
#include "modules/auth/auth_settings.hpp"
#include "modules/mail/mailer.hpp"

#include <filesystem>
#include <string>

namespace negova::modules {

namespace tasa {
class TasaService;
}

struct Context {
    db::Database& db;
    std::string version;
    auth::AuthSettings auth{};
    /// Where e-mail goes; null only in tests that send none (sending then fails loudly).
    mail::Mailer* mailer = nullptr;
    /// The exchange rates; set by App before serving.
    tasa::TasaService* tasa = nullptr;
    /// The data folder; uploads (logos) live under it.
    std::filesystem::path data_dir{};
};

}  // namespace negova::modules
