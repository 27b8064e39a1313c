#pragma once
// The composition root: the store, every module's routes and the HTTP server.

#include "app/background_jobs.hpp"
#include "app/settings.hpp"
#include "db/database.hpp"
#include "http/dispatcher.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "modules/auth/sessions.hpp"
#include "modules/context.hpp"
#include "modules/mail/outbox_mailer.hpp"
#include "modules/mail/smtp_mailer.hpp"
#include "modules/tasa/tasa_service.hpp"

#include <memory>
#include <optional>

namespace negova::app {

class App {
public:
    /// Opens the store (applying migrations), builds the routes and binds the listener.
    /// `server` supplies limits and time-outs; its address comes from `settings`.
    /// Throws std::runtime_error naming what failed.
    App(const Settings& settings, http::ServerOptions server = {});
    ~App();

    std::uint16_t port() const { return server_->port(); }
    std::string_view database_kind() const { return db::kind_name(db_->kind()); }
    /// The demo owner made at this start (e-mail, password), to be shown once; nothing otherwise.
    const std::optional<std::pair<std::string, std::string>>& demo_account() const { return demo_account_; }

    /// Serves until stop() (or SIGINT/SIGTERM when the options ask for it), then closes the store.
    void run();
    void stop() { server_->stop(); }

private:
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<modules::tasa::TasaService> tasa_;
    std::optional<modules::mail::OutboxMailer> outbox_;
    std::optional<modules::mail::SmtpMailer> smtp_;  // before the outbox it falls back to, in teardown
    std::optional<modules::auth::SessionResolver> sessions_;
    modules::Context context_;
    std::optional<std::pair<std::string, std::string>> demo_account_;
    http::Router router_;
    std::optional<http::Dispatcher> dispatcher_;
    std::optional<http::Server> server_;
    std::optional<BackgroundJobs> jobs_;
};

}  // namespace negova::app
