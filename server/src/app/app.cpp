#include "app/app.hpp"

#include "app/routes.hpp"
#include "modules/auth/accounts_service.hpp"

#include <system_error>

namespace negova::app {
namespace {

std::unique_ptr<db::Database> open_store(const Settings& settings) {
    std::error_code ec;
    std::filesystem::create_directories(settings.data_dir, ec);
    if (ec) throw std::runtime_error("no se pudo crear la carpeta de datos " + settings.data_dir.string() + ": " + ec.message());
    return db::open(settings.database_url, settings.data_dir);
}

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
        const auto path = settings.public_url.find('/', scheme_end + 3);
        out.push_back(settings.public_url.substr(0, path));
    }
    return out;
}

}  // namespace

App::App(const Settings& settings, http::ServerOptions server)
    : db_(open_store(settings)), tasa_(rate_service(settings, *db_)), context_{*db_, NEGOVA_VERSION} {
    context_.tasa = tasa_.get();
    context_.data_dir = settings.data_dir;
    mailer_.emplace(settings.data_dir / "outbox", settings.mail_from);
    context_.mailer = &*mailer_;
    context_.auth.public_url = settings.public_url;
    context_.auth.partner_token = settings.partner_token;
    context_.auth.partner_email = settings.partner_email;
    sessions_.emplace(*db_);
    if (settings.demo) demo_account_ = modules::auth::Accounts(context_).seed_demo();
    log::set_level(settings.log_level);
    register_all_routes(router_, context_);
    dispatcher_.emplace(router_, http::Cors(settings.cors_origins), static_files(settings),
                        http::AccessPolicy{&*sessions_, trusted_origins(settings)});
    server.host = settings.host;
    server.port = settings.port;
    try {
        server_.emplace(std::move(server), *dispatcher_);
    } catch (...) {
        db_->close();
        throw;
    }
}

App::~App() = default;

void App::run() {
    tasa_->start_daily_refresh();
    server_->run();
    tasa_->stop_daily_refresh();
    db_->close();
}

}  // namespace negova::app
