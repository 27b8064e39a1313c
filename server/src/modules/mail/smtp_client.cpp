#include "modules/mail/smtp_client.hpp"

#include "modules/mail/mime.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <vector>

namespace negova::modules::mail {
namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr std::size_t kMaxReply = 64 * 1024;
constexpr std::size_t kMaxReplyLines = 100;

bool is_ip(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

bool is_loopback(const std::string& host) {
    if (host == "localhost") return true;
    error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

ssl::context tls_context(const SmtpConfig& config) {
    ssl::context context(ssl::context::tls_client);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    error_code ec;
    if (config.ca_file.empty()) {
        context.set_default_verify_paths(ec);
    } else {
        context.load_verify_file(config.ca_file, ec);
    }
    if (ec) throw SmtpError("no se pudieron cargar las autoridades de certificación: " + ec.message(), true);
    return context;
}

// One connection. Each step runs the io_context for at most the time-out; a step that does
// not finish closes the socket.
class Session {
public:
    explicit Session(const SmtpConfig& config)
        : config_(config), context_(tls_context(config)), stream_(io_, context_) {}

    void connect() {
        const auto& server = config_.server;
        tcp::resolver resolver(io_);
        tcp::resolver::results_type endpoints;
        error_code error;
        bool done = false;
        resolver.async_resolve(server.host, std::to_string(server.port),
                               [&](const error_code& ec, tcp::resolver::results_type found) {
                                   error = ec;
                                   endpoints = std::move(found);
                                   done = true;
                               });
        wait(done, "la búsqueda de " + server.host, [&] { resolver.cancel(); });
        if (error) throw SmtpError("no se encontró " + server.host + ": " + error.message(), false);
        done = false;
        asio::async_connect(socket(), endpoints, [&](const error_code& ec, const tcp::endpoint&) {
            error = ec;
            done = true;
        });
        wait(done, "la conexión");
        if (error) throw SmtpError("no se pudo conectar con " + server.host + ": " + error.message(), false);
        if (server.implicit_tls) handshake();
    }

    void handshake() {
        // Bytes read before the handshake were not protected (a STARTTLS injection): refuse them.
        if (!buffer_.empty()) throw SmtpError("el servidor envió datos antes de TLS", false);
        const auto& host = config_.server.host;
        // The name the certificate must carry; an address is checked against its IP entries.
        if (!is_ip(host)) SSL_set_tlsext_host_name(stream_.native_handle(), host.c_str());
        stream_.set_verify_mode(ssl::verify_peer);
        stream_.set_verify_callback(ssl::host_name_verification(host));
        error_code error;
        bool done = false;
        stream_.async_handshake(ssl::stream_base::client, [&](const error_code& ec) {
            error = ec;
            done = true;
        });
        wait(done, "el saludo TLS");
        if (error) throw SmtpError("TLS con " + host + " falló: " + error.message(), false);
        tls_ = true;
    }

    SmtpReply read_reply() {
        SmtpReply reply;
        while (!read_smtp_reply(buffer_, reply)) read_more();
        return reply;
    }

    /// Sends `line` and reads the reply; throws unless its code is `expected`. `what` names the
    /// step in the error; the line itself is never repeated (it may carry credentials).
    SmtpReply command(const std::string& line, int expected, std::string_view what) {
        write(line + "\r\n");
        auto reply = read_reply();
        if (reply.code != expected) {
            throw SmtpError(std::string(what) + ": el servidor respondió " + reply.text(), reply.code >= 500);
        }
        return reply;
    }

    void write(const std::string& data) {
        error_code error;
        bool done = false;
        const auto handler = [&](const error_code& ec, std::size_t) {
            error = ec;
            done = true;
        };
        if (tls_) {
            asio::async_write(stream_, asio::buffer(data), handler);
        } else {
            asio::async_write(socket(), asio::buffer(data), handler);
        }
        wait(done, "el envío");
        if (error) throw SmtpError("la conexión se cortó: " + error.message(), false);
    }

    bool tls() const { return tls_; }

private:
    tcp::socket& socket() { return stream_.next_layer(); }

    void read_more() {
        char chunk[4096];
        error_code error;
        std::size_t got = 0;
        bool done = false;
        const auto handler = [&](const error_code& ec, std::size_t n) {
            error = ec;
            got = n;
            done = true;
        };
        if (tls_) {
            stream_.async_read_some(asio::buffer(chunk), handler);
        } else {
            socket().async_read_some(asio::buffer(chunk), handler);
        }
        wait(done, "la respuesta");
        if (error) throw SmtpError("la conexión se cortó: " + error.message(), false);
        buffer_.append(chunk, got);
    }

    void wait(const bool& done, const std::string& what, const std::function<void()>& cancel = {}) {
        io_.restart();
        io_.run_for(config_.timeout);
        if (done) return;
        error_code ignored;
        if (cancel) cancel();
        socket().close(ignored);
        // Let the cancelled handler run before its captures go out of scope.
        io_.restart();
        io_.run();
        throw SmtpError(what + " no terminó en " + std::to_string(config_.timeout.count()) + " ms", false);
    }

    const SmtpConfig& config_;
    asio::io_context io_;
    ssl::context context_;
    ssl::stream<tcp::socket> stream_;
    std::string buffer_;
    bool tls_ = false;
};

bool offers(const SmtpReply& ehlo, std::string_view keyword) {
    for (const auto& line : ehlo.lines) {
        std::string upper = line;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        if (upper == keyword || upper.starts_with(std::string(keyword) + " ")) return true;
    }
    return false;
}

bool offers_auth(const SmtpReply& ehlo, std::string_view mechanism) {
    for (const auto& line : ehlo.lines) {
        std::string upper = line;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        if (!upper.starts_with("AUTH ") && !upper.starts_with("AUTH=")) continue;
        const auto words = " " + upper.substr(5) + " ";
        if (words.find(" " + std::string(mechanism) + " ") != std::string::npos) return true;
    }
    return false;
}

void authenticate(Session& session, const SmtpReply& ehlo, const SmtpConfig& config) {
    if (offers_auth(ehlo, "PLAIN")) {
        session.command("AUTH PLAIN " + base64(std::string(1, '\0') + config.user + '\0' + config.password), 235,
                        "la autenticación");
    } else if (offers_auth(ehlo, "LOGIN")) {
        session.command("AUTH LOGIN", 334, "la autenticación");
        session.command(base64(config.user), 334, "la autenticación");
        session.command(base64(config.password), 235, "la autenticación");
    } else {
        throw SmtpError("el servidor no ofrece AUTH PLAIN ni LOGIN", true);
    }
}

// ::isdigit is undefined for the negative chars that bytes over 0x7F become.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string SmtpReply::text() const {
    return std::to_string(code) + " " + (lines.empty() ? "" : lines.front().substr(0, 200));
}

bool read_smtp_reply(std::string& buffer, SmtpReply& reply) {
    for (auto end = buffer.find("\r\n"); end != std::string::npos; end = buffer.find("\r\n")) {
        const std::string_view line(buffer.data(), end);
        const bool well_formed = line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, is_digit) &&
                                 (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        if (!well_formed) throw SmtpError("respuesta SMTP no válida", false);
        reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        reply.lines.emplace_back(line.size() > 4 ? line.substr(4) : "");
        const bool last = line.size() == 3 || line[3] == ' ';
        buffer.erase(0, end + 2);
        if (last) return true;
        if (reply.lines.size() == kMaxReplyLines) throw SmtpError("respuesta SMTP demasiado larga", false);
    }
    if (buffer.size() > kMaxReply) throw SmtpError("respuesta SMTP demasiado larga", false);
    return false;
}

std::optional<SmtpServer> parse_smtp_url(std::string_view url) {
    static const std::regex kUrl(R"(^(smtps?)://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?/?$)");
    std::cmatch m;
    if (!std::regex_match(url.begin(), url.end(), m, kUrl)) return std::nullopt;
    SmtpServer server;
    server.implicit_tls = m[1].str() == "smtps";
    server.host = m[2].str();
    if (server.host.front() == '[') server.host = server.host.substr(1, server.host.size() - 2);
    const auto port = m[4].matched ? std::stoul(m[4].str()) : (server.implicit_tls ? 465ul : 587ul);
    if (port == 0 || port > 65535) return std::nullopt;
    server.port = static_cast<std::uint16_t>(port);
    return server;
}

std::string dot_stuffed(std::string_view eml) {
    std::string out;
    bool line_start = true;
    for (const char c : eml) {
        if (line_start && c == '.') out += '.';
        out += c;
        line_start = c == '\n';
    }
    if (!out.ends_with("\r\n")) out += "\r\n";
    return out + ".\r\n";
}

void deliver(const SmtpConfig& config, const std::string& from, const std::string& to, const std::string& eml) {
    if (from.empty() || to.empty()) throw SmtpError("dirección de correo no válida", true);
    Session session(config);
    session.connect();
    if (const auto greeting = session.read_reply(); greeting.code != 220) {
        throw SmtpError("el servidor no aceptó la conexión: " + greeting.text(), greeting.code >= 500);
    }
    error_code ignored;
    const auto helo = "EHLO " + asio::ip::host_name(ignored);
    auto ehlo = session.command(helo, 250, "EHLO");
    if (!session.tls()) {
        if (offers(ehlo, "STARTTLS")) {
            session.command("STARTTLS", 220, "STARTTLS");
            session.handshake();
            ehlo = session.command(helo, 250, "EHLO");
        } else if (!is_loopback(config.server.host)) {
            throw SmtpError("el servidor no ofrece STARTTLS; sin cifrado solo se admite un servidor local", true);
        }
    }
    if (!config.user.empty()) authenticate(session, ehlo, config);
    session.command("MAIL FROM:<" + from + ">", 250, "MAIL FROM");
    session.write("RCPT TO:<" + to + ">\r\n");
    // 251: the server forwards it elsewhere, which is as good.
    if (const auto rcpt = session.read_reply(); rcpt.code != 250 && rcpt.code != 251) {
        throw SmtpError("RCPT TO: el servidor respondió " + rcpt.text(), rcpt.code >= 500);
    }
    session.command("DATA", 354, "DATA");
    session.write(dot_stuffed(eml));
    if (const auto accepted = session.read_reply(); accepted.code != 250) {
        throw SmtpError("el servidor no aceptó el mensaje: " + accepted.text(), accepted.code >= 500);
    }
    try {
        session.command("QUIT", 221, "QUIT");
    } catch (const SmtpError&) {
        // Delivered already; how the server says goodbye does not matter.
    }
}

}  // namespace negova::modules::mail
