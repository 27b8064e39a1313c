#include "modules/mail/smtp_mailer.hpp"

#include "modules/mail/mime.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <functional>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>
#include <unistd.h>

namespace negova::modules::mail {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

std::string unbase64(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return "<no es base64>";
    }
    out.resize(length);
    return out;
}

std::string unquote_printable(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && text.substr(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (text[i] == '=') {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A small SMTP server on loopback, one connection at a time, that records what it is sent.
class FakeSmtp {
public:
    struct Options {
        bool starttls = false;
        bool implicit_tls = false;
        std::string cert, key;
        std::string auth = "PLAIN LOGIN";  // mechanisms offered; empty: no AUTH
        int rcpt_reply = 250;
        bool silent = false;  // accepts and never greets
    };
    struct Received {
        std::string from, to, data, user, password;
        bool tls = false;
    };

    explicit FakeSmtp(Options options) : options_(std::move(options)), acceptor_(io_, {asio::ip::address_v4::loopback(), 0}) {
        if (!options_.cert.empty()) {
            tls_.use_certificate_chain_file(options_.cert);
            tls_.use_private_key_file(options_.key, ssl::context::pem);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeSmtp() {
        stopping_ = true;
        boost::system::error_code ignored;
        tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);
        thread_.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int connections() const { return connections_; }

private:
    struct Connection {
        tcp::socket socket;
        std::optional<ssl::stream<tcp::socket&>> tls;
        std::string buffer;

        std::string line() {
            while (buffer.find("\r\n") == std::string::npos) {
                char chunk[4096];
                const auto n = tls ? tls->read_some(asio::buffer(chunk)) : socket.read_some(asio::buffer(chunk));
                buffer.append(chunk, n);
            }
            const auto end = buffer.find("\r\n");
            auto out = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            return out;
        }
        void send(const std::string& text) {
            if (tls) {
                asio::write(*tls, asio::buffer(text));
            } else {
                asio::write(socket, asio::buffer(text));
            }
        }
        void secure(ssl::context& context) {
            tls.emplace(socket, context);
            tls->handshake(ssl::stream_base::server);
        }
    };

    void serve() {
        while (true) {
            Connection c{tcp::socket(io_), std::nullopt, {}};
            boost::system::error_code ec;
            acceptor_.accept(c.socket, ec);
            if (stopping_ || ec) return;
            ++connections_;
            try {
                talk(c);
            } catch (const std::exception&) {
                // The client hung up or failed its handshake: the next connection is served.
            }
        }
    }

    void talk(Connection& c) {
        Received mail;
        if (options_.silent) {
            c.line();
            return;
        }
        if (options_.implicit_tls) {
            c.secure(tls_);
            mail.tls = true;
        }
        c.send("220 fake ESMTP\r\n");
        while (true) {
            const auto line = c.line();
            std::string verb = line.substr(0, line.find(' '));
            for (auto& ch : verb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (verb == "EHLO") {
                c.send(std::string("250-fake\r\n") + (options_.starttls && !mail.tls ? "250-STARTTLS\r\n" : "") +
                       (options_.auth.empty() ? "" : "250-AUTH " + options_.auth + "\r\n") + "250 8BITMIME\r\n");
            } else if (verb == "STARTTLS") {
                c.send("220 listo\r\n");
                c.secure(tls_);
                mail.tls = true;
            } else if (line.starts_with("AUTH PLAIN ")) {
                const auto plain = unbase64(line.substr(11));
                const auto second = plain.find('\0', 1);
                mail.user = plain.substr(1, second - 1);
                mail.password = plain.substr(second + 1);
                c.send("235 ok\r\n");
            } else if (line == "AUTH LOGIN") {
                c.send("334 VXNlcm5hbWU6\r\n");
                mail.user = unbase64(c.line());
                c.send("334 UGFzc3dvcmQ6\r\n");
                mail.password = unbase64(c.line());
                c.send("235 ok\r\n");
            } else if (line.starts_with("MAIL FROM:<")) {
                mail.from = line.substr(11, line.size() - 12);
                c.send("250 ok\r\n");
            } else if (line.starts_with("RCPT TO:<")) {
                mail.to = line.substr(9, line.size() - 10);
                c.send(std::to_string(options_.rcpt_reply) + " destinatario\r\n");
            } else if (verb == "DATA") {
                c.send("354 adelante\r\n");
                for (auto l = c.line(); l != "."; l = c.line()) mail.data += (l.starts_with("..") ? l.substr(1) : l) + "\r\n";
                {
                    std::lock_guard lock(mutex_);
                    received_.push_back(mail);
                }
                c.send("250 recibido\r\n");
            } else if (verb == "QUIT") {
                c.send("221 adios\r\n");
                return;
            } else {
                c.send("500 no entiendo\r\n");
            }
        }
    }

    Options options_;
    asio::io_context io_;
    tcp::acceptor acceptor_;
    ssl::context tls_{ssl::context::tls_server};
    std::thread thread_;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> connections_ = 0;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

class Smtp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new fs::path(fs::temp_directory_path() / ("negova-smtp-" + std::to_string(::getpid())));
        fs::remove_all(*dir);
        fs::create_directories(*dir);
        // Self-signed certificates made here: one for loopback, one for another name.
        const std::vector<std::pair<std::string, std::string>> certificates{
            {"local", "DNS:localhost,IP:127.0.0.1"}, {"other", "DNS:otro.example"}};
        for (const auto& [name, san] : certificates) {
            const auto base = (*dir / name).string();
            const auto command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                                 " -subj /CN=prueba -addext subjectAltName=" + san + " -keyout " + base +
                                 ".key -out " + base + ".pem >/dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << "the openssl program is needed: " << command;
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir);
        delete dir;
    }
    static std::string file(const char* name) { return (*dir / name).string(); }

    static SmtpConfig config(const FakeSmtp& server, bool implicit_tls = false) {
        SmtpConfig c;
        c.server = {"127.0.0.1", server.port(), implicit_tls};
        c.user = "negova";
        c.password = "clave secreta";
        c.ca_file = file("local.pem");
        c.timeout = 2s;
        return c;
    }

    static std::vector<fs::path> outbox_files(const fs::path& folder) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path());
        return out;
    }

    static bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 200 && !condition(); ++i) std::this_thread::sleep_for(25ms);
        return condition();
    }

    static inline fs::path* dir = nullptr;
};

TEST_F(Smtp, DeliversOverEachKindOfConnectionAndRefusesWhatItCannotTrust) {
    using Adjust = std::function<void(FakeSmtp::Options&)>;
    const Adjust trusted_tls = [](FakeSmtp::Options& o) {
        o.cert = file("local.pem");
        o.key = file("local.key");
    };
    const struct {
        const char* name;
        Adjust server;
        std::function<void(SmtpConfig&)> client;
        bool delivered;
        bool tls;
        const char* error;  // a part of the failure's text
    } cases[] = {
        {"plain to loopback, AUTH PLAIN", {}, {}, true, false, ""},
        {"AUTH LOGIN only", [](auto& o) { o.auth = "LOGIN"; }, {}, true, false, ""},
        {"STARTTLS with a trusted certificate", [&](auto& o) { trusted_tls(o); o.starttls = true; }, {}, true, true, ""},
        {"implicit TLS", [&](auto& o) { trusted_tls(o); o.implicit_tls = true; },
         [](SmtpConfig& c) { c.server.implicit_tls = true; }, true, true, ""},
        {"STARTTLS with an untrusted certificate", [&](auto& o) { trusted_tls(o); o.starttls = true; },
         [](SmtpConfig& c) { c.ca_file = file("other.pem"); }, false, false, "TLS"},
        {"a certificate for another name",
         [](auto& o) {
             o.cert = file("other.pem");
             o.key = file("other.key");
             o.starttls = true;
         },
         [](SmtpConfig& c) { c.ca_file = file("other.pem"); }, false, false, "TLS"},
        {"no AUTH offered while a user is set", [](auto& o) { o.auth = ""; }, {}, false, false, "AUTH"},
        {"the recipient refused", [](auto& o) { o.rcpt_reply = 550; }, {}, false, false, "550"},
        {"a server that never greets", [](auto& o) { o.silent = true; }, [](SmtpConfig& c) { c.timeout = 300ms; },
         false, false, "300 ms"},
    };
    for (const auto& c : cases) {
        FakeSmtp::Options options;
        if (c.server) c.server(options);
        FakeSmtp server(options);
        auto cfg = config(server);
        if (c.client) c.client(cfg);
        std::string error;
        try {
            deliver(cfg, "no-responder@negova.local", "ana@example.com", "Subject: hola\r\n\r\nhola\r\n");
        } catch (const SmtpError& e) {
            error = e.what();
            EXPECT_EQ(error.find("clave secreta"), std::string::npos) << c.name;
        }
        const auto got = server.received();
        EXPECT_EQ(got.size(), c.delivered ? 1u : 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        if (!c.delivered || got.empty()) continue;
        EXPECT_EQ(got[0].tls, c.tls) << c.name;
        EXPECT_EQ(got[0].from, "no-responder@negova.local") << c.name;
        EXPECT_EQ(got[0].to, "ana@example.com") << c.name;
        EXPECT_EQ(got[0].user, "negova") << c.name;
        EXPECT_EQ(got[0].password, "clave secreta") << c.name;
    }
}

TEST_F(Smtp, TheMessageArrivesWhole) {
    FakeSmtp server({});
    const std::string text = "Hola Ñandú,\n.\n..dos puntos\n.oculto\nTu código es 123456\n" + std::string(120, 'x') + "\nfin  \n";
    const Message message{"Ana <ana@example.com>", "Tu código de verificación de Negova App", text};
    deliver(config(server), "no-responder@negova.local", envelope_address(message.to),
            to_eml(message, "Negova App <no-responder@negova.local>", std::chrono::system_clock::now()));
    ASSERT_EQ(server.received().size(), 1u);
    const auto data = server.received()[0].data;
    const auto split = data.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    const auto headers = data.substr(0, split + 2);
    const auto body = data.substr(split + 4);
    EXPECT_NE(headers.find("Subject: =?UTF-8?B?" + base64(message.subject) + "?=\r\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(headers, std::regex(R"(\r\nDate: [A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} \+0000\r\n)")));
    EXPECT_TRUE(std::regex_search(headers, std::regex(R"(\r\nMessage-ID: <[0-9a-f]{24}@negova\.local>\r\n)")));
    EXPECT_NE(headers.find("Content-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);
    std::string expected;
    for (const char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(unquote_printable(body), expected);
    for (std::size_t start = 0, end; (end = body.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 76u) << body.substr(start, end - start);
    }
}

TEST_F(Smtp, UrlsNameTheServerAndHowToReachIt) {
    const struct {
        const char* url;
        std::optional<SmtpServer> server;
    } cases[] = {
        {"smtp://mail.example.com", SmtpServer{"mail.example.com", 587, false}},
        {"smtp://mail.example.com:25", SmtpServer{"mail.example.com", 25, false}},
        {"smtps://mail.example.com", SmtpServer{"mail.example.com", 465, true}},
        {"smtps://[::1]:2465/", SmtpServer{"::1", 2465, true}},
        {"smtp://usuario:clave@mail.example.com", std::nullopt},
        {"http://mail.example.com", std::nullopt},
        {"smtp://mail.example.com:0", std::nullopt},
        {"smtp://mail.example.com:70000", std::nullopt},
        {"smtp://mail.example.com/ruta", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parse_smtp_url(c.url);
        ASSERT_EQ(got.has_value(), c.server.has_value()) << c.url;
        if (!got) continue;
        EXPECT_EQ(got->host, c.server->host) << c.url;
        EXPECT_EQ(got->port, c.server->port) << c.url;
        EXPECT_EQ(got->implicit_tls, c.server->implicit_tls) << c.url;
    }
}

TEST_F(Smtp, TheMailerNeverHoldsUpTheCallerAndKeepsWhatItCannotDeliver) {
    const auto folder = *dir / "outbox";
    OutboxMailer outbox(folder, "Negova App <no-responder@negova.local>");
    SmtpMailer::Retries quick;
    quick.attempts = 2;
    quick.retry_wait = 50ms;
    const Message message{"ana@example.com", "Código", "Tu código es 654321\n"};

    {
        FakeSmtp server({});
        SmtpMailer mailer(config(server), outbox, quick);
        mailer.send(message);
        EXPECT_TRUE(eventually([&] { return server.received().size() == 1; }));
        EXPECT_TRUE(outbox_files(folder).empty());
    }
    {
        // A refusal is not retried; the message waits in the outbox.
        FakeSmtp::Options refusing;
        refusing.rcpt_reply = 550;
        FakeSmtp server(refusing);
        SmtpMailer mailer(config(server), outbox, quick);
        mailer.send(message);
        EXPECT_TRUE(eventually([&] { return outbox_files(folder).size() == 1; }));
        EXPECT_EQ(server.connections(), 1);
    }
    fs::remove_all(folder);
    {
        // A server that does not answer: the caller does not wait for it, the message is tried
        // again, and the one still queued at stop is kept too.
        FakeSmtp::Options silent;
        silent.silent = true;
        FakeSmtp server(silent);
        auto cfg = config(server);
        cfg.timeout = 300ms;
        SmtpMailer mailer(cfg, outbox, quick);
        const auto start = std::chrono::steady_clock::now();
        mailer.send(message);
        mailer.send({"luis@example.com", "Código", "Tu código es 111222\n"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
        EXPECT_TRUE(eventually([&] { return server.connections() == 2; }));
    }
    const auto kept = outbox_files(folder);
    EXPECT_EQ(kept.size(), 2u);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace negova::modules::mail
