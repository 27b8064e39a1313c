/*
 * Assembles the running service from Settings: it opens the store, then builds the rate service,
 * the mailers, the two-step secrets box, sessions, optional demo data, routes, dispatcher and
 * listening server around one shared Context. Members are built in the header's declaration order,
 * so db_ exists before anything that takes *db_. When the secrets box or the listener fails, the
 * store is closed before the exception leaves. run() starts the daily rate refresh and the
 * background jobs, blocks while serving, then stops them in reverse and closes the store.
 */
#include "app/app.hpp"

#include "app/demo_catalogue.hpp"
#include "app/demo_sales.hpp"
#include "app/routes.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/totp/totp_service.hpp"

#include <system_error>

namespace negova::app {
namespace {

// The data folder is made first because its path is handed to db::open alongside the URL, and the
// store may keep its files there.
std::unique_ptr<db::Database> open_store(const Settings& settings) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
    if (ec) throw std::runtime_error("no se pudo crear la carpeta de datos " + settings.data_dir.string() + ": " + ec.message());
    return db::open(settings.database_url, settings.data_dir);
}

// An empty static_dir yields nullopt, so the dispatcher is given no interface files to serve.
std::optional<http::StaticFiles> static_files(const Settings& settings) {
    if (settings.static_dir.empty()) return std::nullopt;
    return http::StaticFiles(settings.static_dir);
}

std::unique_ptr<modules::tasa::TasaService> rate_service(const Settings& settings, db::Database& db) {
    std::unique_ptr<modules::tasa::RateSource> source;
    if (!settings.rates_url.empty()) source = std::make_unique<modules::tasa::PublicRateSource>(settings.rates_url);
    return std::make_unique<modules::tasa::TasaService>(db, std::move(source));
}

// Pages that may write with the session cookie: the CORS allow-list and the public address.
std::vector<std::string> trusted_origins(const Settings& settings) {
    auto out = settings.cors_origins;
    if (!settings.public_url.empty()) {
        const auto scheme_end = settings.public_url.find("://");
        // The cut falls at the first '/' after '://', so a public address with a path keeps only
        // its scheme, host and port. With no path, find returns npos and substr keeps the whole
        // address.
        const auto path = settings.public_url.find('/', scheme_end + 3);
        out.push_back(settings.public_url.substr(0, path));
    }
    return out;
}

std::shared_ptr<const modules::auth::SecretBox> secret_box(const Settings& settings, db::Database& db) {
    // The key file defaults to secrets.key inside the data folder.
    const auto file = settings.secrets_key_file.empty() ? settings.data_dir / "secrets.key" : settings.secrets_key_file;
    auto box = modules::auth::SecretBox::from_file(file);
    // Stored two-step secrets are sealed with the box at each start. Keys the box cannot decrypt
    // are only logged as an error and do not stop start-up.
    const auto found = modules::totp::seal_stored_secrets(db, *box);
    if (found.sealed > 0) log::info(std::to_string(found.sealed) + " claves de verificación en dos pasos cifradas con " + file.string());
    if (found.unreadable > 0) {
        log::error(std::to_string(found.unreadable) + " claves de verificación en dos pasos no se pueden descifrar con " +
                   file.string() + ": restaura esa clave de la copia de seguridad (ver docs/operations.md)");
    }
    return box;
}

}  // namespace

App::App(const Settings& settings, http::ServerOptions server)
    : db_(open_store(settings)), tasa_(rate_service(settings, *db_)), context_{*db_, NEGOVA_VERSION} {
    context_.tasa = tasa_.get();
    context_.data_dir = settings.data_dir;
    context_.pdf_fonts = settings.pdf_fonts;
    if (!common::pdf_fonts_present(settings.pdf_fonts)) {
        log::warn("no están las fuentes de los PDF en " + settings.pdf_fonts.string() +
                  " (fonts-dejavu-core): los comprobantes en PDF no se podrán descargar");
    }
    outbox_.emplace(settings.data_dir / "outbox", settings.mail_from);
    // Mail goes to the outbox unless SMTP is configured. In that case the SMTP mailer, built over
    // the outbox, becomes the one the context uses.
    context_.mailer = &*outbox_;
    if (settings.smtp) {
        modules::mail::SmtpConfig smtp;
        smtp.server = *settings.smtp;
        smtp.user = settings.smtp_user;
        smtp.password = settings.smtp_password;
        smtp.ca_file = settings.smtp_ca_file;
        smtp_.emplace(std::move(smtp), *outbox_);
        context_.mailer = &*smtp_;
        log::info("correo por SMTP: " + settings.smtp->host + ":" + std::to_string(settings.smtp->port) +
                  (settings.smtp->implicit_tls ? " (TLS)" : " (STARTTLS)") +
                  (settings.smtp_user.empty() ? "" : ", usuario " + settings.smtp_user));
    }
    context_.auth.public_url = settings.public_url;
    context_.mail_limits = settings.mail_limits;
    context_.auth.partner_token = settings.partner_token;
    context_.auth.partner_email = settings.partner_email;
    try {
        context_.auth.secret_box = secret_box(settings, *db_);
    } catch (...) {
        // Closed explicitly before rethrowing, so the store is shut even though the constructor
        // never finishes.
        db_->close();
        throw;
    }
    sessions_.emplace(*db_);
    if (settings.demo) {
        // seed_demo gives the owner's e-mail and password when it makes an account. Both seeders
        // find the owner by that e-mail.
        demo_account_ = modules::auth::Accounts(context_).seed_demo();
        // The shop and its sales are a nicety: the service starts without them rather than not at all.
        try {
            if (demo_account_) {
                seed_demo_catalogue(context_, demo_account_->first);
                seed_demo_sales(context_, demo_account_->first,
                                std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
            }
        } catch (const std::exception& e) {
            log::warn(std::string("no se pudo crear la tienda de demostración: ") + e.what());
        }
    }
    // Set only here, so messages logged earlier in this constructor are filtered by whatever level
    // was in effect before.
    log::set_level(settings.log_level);
    register_all_routes(router_, context_);
    // CORS uses only the configured origins, while the access policy also trusts the origin taken
    // from public_url.
    dispatcher_.emplace(router_, http::Cors(settings.cors_origins), static_files(settings),
                        http::AccessPolicy{&*sessions_, trusted_origins(settings), db::one_read(*db_)});
    server.host = settings.host;
    server.port = settings.port;
    // SQLite reads take microseconds in this process; a PostgreSQL read may wait on the network.
    server.quick_routes_inline = db_->kind() == db::Kind::sqlite;
    try {
        // The listener is bound here, so a port already in use throws. As above, the store is
        // closed first.
        server_.emplace(std::move(server), *dispatcher_);
    } catch (...) {
        db_->close();
        throw;
    }
}

App::~App() = default;

void App::run() {
    // Teardown runs opposite to start-up. Resetting jobs_ stops and joins its thread, then the
    // rate refresh and sessions stop, and the store closes last, once nothing else can use it.
    tasa_->start_daily_refresh();
    jobs_.emplace(context_);
    jobs_->start();
    server_->run();
    jobs_.reset();
    tasa_->stop_daily_refresh();
    sessions_->stop();
    db_->close();
}

}  // namespace negova::app
