#include "app/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace negova::app {
namespace {

using Env = std::map<std::string, std::string, std::less<>>;

std::optional<Settings> parse(std::vector<std::string> args, Env env = {}) {
    return parse_settings(args, [&env](std::string_view name) -> std::optional<std::string> {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
}

TEST(Settings, DefaultsServeLoopbackWithSqliteAndTheTwoOrigins) {
    const auto s = parse({});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host, "127.0.0.1");
    EXPECT_EQ(s->port, 8080);
    EXPECT_EQ(s->data_dir, "./data");
    EXPECT_TRUE(s->database_url.empty());
    EXPECT_TRUE(s->static_dir.empty());
    EXPECT_EQ(s->cors_origins, (std::vector<std::string>{"negova://app", "http://localhost:5173"}));
    EXPECT_EQ(s->log_level, log::Level::info);
    EXPECT_FALSE(parse({"--help"}));
    EXPECT_FALSE(parse({"--listen", "x", "--help"}));
    EXPECT_FALSE(usage().empty());
}

TEST(Settings, ReadsFlagsAndEnvironmentWithFlagsWinning) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Env env;
        std::function<void(const Settings&)> check;
    };
    const Case cases[] = {
        {"listen flag", {"--listen", "0.0.0.0:9000"}, {},
         [](const Settings& s) { EXPECT_EQ(s.host, "0.0.0.0"); EXPECT_EQ(s.port, 9000); }},
        {"listen with =", {"--listen=127.0.0.1:0"}, {}, [](const Settings& s) { EXPECT_EQ(s.port, 0); }},
        {"listen ipv6", {"--listen", "[::1]:8081"}, {}, [](const Settings& s) { EXPECT_EQ(s.host, "::1"); }},
        {"listen localhost", {"--listen", "localhost:8082"}, {},
         [](const Settings& s) { EXPECT_EQ(s.host, "127.0.0.1"); }},
        {"listen env", {}, {{"NEGOVA_LISTEN", "127.0.0.1:7000"}}, [](const Settings& s) { EXPECT_EQ(s.port, 7000); }},
        {"flag wins", {"--listen", "127.0.0.1:7001"}, {{"NEGOVA_LISTEN", "127.0.0.1:7000"}},
         [](const Settings& s) { EXPECT_EQ(s.port, 7001); }},
        {"data dir", {"--data-dir", "/tmp/x"}, {}, [](const Settings& s) { EXPECT_EQ(s.data_dir, "/tmp/x"); }},
        {"database url", {}, {{"NEGOVA_DATABASE_URL", "postgresql://u:p@h/db"}},
         [](const Settings& s) { EXPECT_EQ(s.database_url, "postgresql://u:p@h/db"); }},
        {"static dir", {"--static-dir", "/tmp"}, {}, [](const Settings& s) { EXPECT_EQ(s.static_dir, "/tmp"); }},
        {"public url", {"--public-url", "https://tienda.example.com/"}, {},
         [](const Settings& s) { EXPECT_EQ(s.public_url, "https://tienda.example.com"); }},
        {"no trusted proxy by default", {}, {}, [](const Settings& s) { EXPECT_TRUE(s.trusted_proxies.empty()); }},
        {"trusted proxies, flag over env", {"--trusted-proxy", "10.0.0.0/8, ::1"},
         {{"NEGOVA_TRUSTED_PROXY", "127.0.0.1"}},
         [](const Settings& s) {
             EXPECT_TRUE(s.trusted_proxies.contains("10.1.2.3"));
             EXPECT_TRUE(s.trusted_proxies.contains("::1"));
             EXPECT_FALSE(s.trusted_proxies.contains("127.0.0.1"));
         }},
        {"mail limits", {"--mail-limits", "5, 8,100"}, {},
         [](const Settings& s) {
             EXPECT_EQ(s.mail_limits.per_client, 5);
             EXPECT_EQ(s.mail_limits.per_organization, 8);
             EXPECT_EQ(s.mail_limits.overall, 100);
         }},
        {"trusted proxies env", {}, {{"NEGOVA_TRUSTED_PROXY", "127.0.0.1"}},
         [](const Settings& s) { EXPECT_TRUE(s.trusted_proxies.contains("127.0.0.1")); }},
        {"origins repeat and replace the defaults",
         {"--cors-origin", "https://a.example", "--cors-origin=negova://app"}, {},
         [](const Settings& s) {
             EXPECT_EQ(s.cors_origins, (std::vector<std::string>{"https://a.example", "negova://app"}));
         }},
        {"origins env", {}, {{"NEGOVA_CORS_ORIGINS", "https://a.example, http://localhost:3000"}},
         [](const Settings& s) {
             EXPECT_EQ(s.cors_origins, (std::vector<std::string>{"https://a.example", "http://localhost:3000"}));
         }},
        {"origins flag over env", {"--cors-origin", "https://b.example"}, {{"NEGOVA_CORS_ORIGINS", "https://a.example"}},
         [](const Settings& s) { EXPECT_EQ(s.cors_origins, std::vector<std::string>{"https://b.example"}); }},
        {"log level", {"--log-level", "debug"}, {{"NEGOVA_LOG_LEVEL", "error"}},
         [](const Settings& s) { EXPECT_EQ(s.log_level, log::Level::debug); }},
        {"secrets key file", {"--secrets-key-file", "/etc/negova/secrets.key"}, {},
         [](const Settings& s) { EXPECT_EQ(s.secrets_key_file, "/etc/negova/secrets.key"); }},
        {"no smtp: the outbox", {}, {}, [](const Settings& s) { EXPECT_FALSE(s.smtp); }},
        {"smtp with STARTTLS, the password from its variable",
         {"--smtp-url", "smtp://mail.example.com", "--smtp-user", "negova"}, {{"NEGOVA_SMTP_PASSWORD", "s3creto"}},
         [](const Settings& s) {
             ASSERT_TRUE(s.smtp);
             EXPECT_EQ(s.smtp->host, "mail.example.com");
             EXPECT_EQ(s.smtp->port, 587);
             EXPECT_FALSE(s.smtp->implicit_tls);
             EXPECT_EQ(s.smtp_user, "negova");
             EXPECT_EQ(s.smtp_password, "s3creto");
         }},
        {"smtps from the environment, no user", {}, {{"NEGOVA_SMTP_URL", "smtps://mail.example.com"}},
         [](const Settings& s) {
             ASSERT_TRUE(s.smtp);
             EXPECT_EQ(s.smtp->port, 465);
             EXPECT_TRUE(s.smtp->implicit_tls);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = parse(c.args, c.env);
        ASSERT_TRUE(s);
        c.check(*s);
    }
}

TEST(Settings, RefusesBadValuesNamingTheSetting) {
    struct Case {
        std::vector<std::string> args;
        Env env;
        std::string named;
    };
    const Case cases[] = {
        {{"--listen", "8080"}, {}, "--listen"},
        {{"--listen", "127.0.0.1:70000"}, {}, "--listen"},
        {{"--listen", "300.1.1.1:80"}, {}, "--listen"},
        {{"--listen", "ejemplo.com:80"}, {}, "--listen"},
        {{}, {{"NEGOVA_LISTEN", "nada"}}, "NEGOVA_LISTEN"},
        {{"--listen"}, {}, "--listen"},
        {{"--data-dir", ""}, {}, "--data-dir"},
        {{"--database-url", "mysql://x"}, {}, "--database-url"},
        {{"--static-dir", "/no/existe/negova"}, {}, "--static-dir"},
        {{"--public-url", "ftp://x"}, {}, "--public-url"},
        {{"--trusted-proxy", "127.0.0.1, 10.0.0.0/33"}, {}, "--trusted-proxy"},
        {{"--mail-limits", "10,20"}, {}, "--mail-limits"},
        {{}, {{"NEGOVA_MAIL_LIMITS", "0,20,500"}}, "NEGOVA_MAIL_LIMITS"},
        {{}, {{"NEGOVA_TRUSTED_PROXY", "127.0.0.1:80"}}, "NEGOVA_TRUSTED_PROXY"},
        {{"--cors-origin", "*"}, {}, "--cors-origin"},
        {{"--cors-origin", "null"}, {}, "--cors-origin"},
        {{"--cors-origin", "https://a.example/"}, {}, "--cors-origin"},
        {{"--cors-origin", "https://a.example/ruta"}, {}, "--cors-origin"},
        {{}, {{"NEGOVA_CORS_ORIGINS", "https://a.example,*"}}, "NEGOVA_CORS_ORIGINS"},
        {{"--log-level", "verbose"}, {}, "--log-level"},
        {{"--puerto", "1"}, {}, "--puerto"},
        {{"--smtp-url", "http://mail.example.com"}, {}, "--smtp-url"},
        {{}, {{"NEGOVA_SMTP_URL", "smtp://usuario:clave@mail.example.com"}}, "NEGOVA_SMTP_URL"},
        {{"--smtp-user", "negova"}, {{"NEGOVA_SMTP_PASSWORD", "x"}}, "--smtp-url"},
        {{"--smtp-url", "smtp://mail.example.com", "--smtp-user", "negova"}, {}, "NEGOVA_SMTP_PASSWORD"},
        {{"--smtp-password-file", "/no/existe/negova"}, {}, "--smtp-password-file"},
        {{"--smtp-ca-file", "/no/existe/negova.pem"}, {}, "--smtp-ca-file"},
        {{"--smtp-password", "x"}, {}, "NEGOVA_SMTP_PASSWORD"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.args, c.env);
            ADD_FAILURE() << "accepted " << c.named;
        } catch (const SettingsError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST(Settings, NeverEchoesAPassword) {
    const std::vector<std::string> cases[] = {
        {"--database-url", "mysql://user:s3creto@host/db"},
        {"--smtp-url", "smtp://user:s3creto@host"},
        {"--smtp-password=s3creto"},
    };
    for (const auto& args : cases) {
        try {
            parse(args);
            ADD_FAILURE() << "accepted " << args[0];
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3creto"), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, ReadsTheSmtpPasswordFromTheFirstLineOfItsFile) {
    const auto file = std::filesystem::temp_directory_path() / ("negova-smtp-password-" + std::to_string(::getpid()));
    std::ofstream(file) << "s3creto\r\notra linea\n";
    const auto s = parse({"--smtp-url", "smtps://mail.example.com", "--smtp-user", "negova"},
                         {{"NEGOVA_SMTP_PASSWORD_FILE", file.string()}, {"NEGOVA_SMTP_PASSWORD", "de la variable"}});
    std::filesystem::remove(file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->smtp_password, "s3creto");
}

}  // namespace
}  // namespace negova::app
