#pragma once
// What every module's routes reach: the store, the settings modules read, the outbound mail and
// what is kept between requests.

#include "common/pdf_document.hpp"
#include "db/database.hpp"
#include "modules/auth/auth_settings.hpp"
#include "modules/mail/mail_quota.hpp"
#include "modules/mail/mailer.hpp"
#include "modules/productos/inventory_totals.hpp"

#include <filesystem>
#include <memory>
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
    /// How many requests that may send mail the service takes.
    mail::MailLimits mail_limits{};
    /// The exchange rates; set by App before serving.
    tasa::TasaService* tasa = nullptr;
    /// The data folder; uploads (logos) live under it.
    std::filesystem::path data_dir{};
    /// The fonts PDF documents embed.
    std::filesystem::path pdf_fonts{common::kDefaultPdfFonts};
    /// Inventory totals kept between requests while the inventory does not change.
    std::shared_ptr<productos::TotalsCache> inventory_totals = std::make_shared<productos::TotalsCache>();
};

}  // namespace negova::modules
