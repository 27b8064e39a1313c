/*
 * Performs one blocking HTTP or HTTPS GET for a URL and returns the status and body. fetch_get
 * parses the URL into a Target, runs the run coroutine on its own io_context, and waits at most
 * the time-out plus one second. run resolves the host, connects (with a TLS handshake for https)
 * and hands the stream to exchange, which writes the request and reads one response. Failures are
 * reported as FetchError.
 */
#include "http/http_client.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/url/parse.hpp>

#include <openssl/ssl.h>

#include <exception>
#include <optional>

namespace negova::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// A response body over 1 MiB makes the read fail, and fetch_get reports that as a FetchError.
constexpr std::size_t kBodyLimit = 1024 * 1024;

struct Target {
    bool tls;
    std::string host;
    std::string port;
    std::string path;  // with the query
};

Target parse_target(const std::string& url) {
    const auto parsed = boost::urls::parse_absolute_uri(url);
    if (!parsed) throw FetchError("dirección no válida: " + url);
    const auto scheme = parsed->scheme();
    if (scheme != "http" && scheme != "https") throw FetchError("solo se admiten http y https: " + url);
    Target t{scheme == "https", std::string(parsed->host_address()), std::string(parsed->port()),
             std::string(parsed->encoded_target())};
    if (t.host.empty()) throw FetchError("dirección sin servidor: " + url);
    if (t.port.empty()) t.port = t.tls ? "443" : "80";
    if (t.path.empty()) t.path = "/";
    return t;
}

template <class Stream>
asio::awaitable<FetchResult> exchange(Stream& stream, const Target& target) {
    bhttp::request<bhttp::empty_body> request{bhttp::verb::get, target.path, 11};
    request.set(bhttp::field::host, target.host);
    request.set(bhttp::field::user_agent, "negova-server");
    request.set(bhttp::field::accept, "application/json");
    co_await bhttp::async_write(stream, request, asio::use_awaitable);
    beast::flat_buffer buffer;
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(kBodyLimit);
    co_await bhttp::async_read(stream, buffer, parser, asio::use_awaitable);
    // Any status, 3xx and 5xx included, is returned rather than thrown; no redirect is followed.
    co_return FetchResult{static_cast<int>(parser.get().result_int()), std::move(parser.get().body())};
}

asio::awaitable<FetchResult> run(const Target& target, std::chrono::milliseconds timeout) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    const auto endpoints = co_await resolver.async_resolve(target.host, target.port, asio::use_awaitable);
    if (!target.tls) {
        beast::tcp_stream stream(executor);
        // The expiry covers the connect and the write and read that follow on this stream.
        stream.expires_after(timeout);
        co_await stream.async_connect(endpoints, asio::use_awaitable);
        co_return co_await exchange(stream, target);
    }
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.set_default_verify_paths();
    tls.set_verify_mode(asio::ssl::verify_peer);
    // The certificate must chain to the system's default roots and name the host. The same host is
    // sent as SNI below.
    tls.set_verify_callback(asio::ssl::host_name_verification(target.host));
    beast::ssl_stream<beast::tcp_stream> stream(executor, tls);
    if (!SSL_set_tlsext_host_name(stream.native_handle(), target.host.c_str())) {
        throw FetchError("no se pudo preparar TLS para " + target.host);
    }
    beast::get_lowest_layer(stream).expires_after(timeout);
    co_await beast::get_lowest_layer(stream).async_connect(endpoints, asio::use_awaitable);
    co_await stream.async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    co_return co_await exchange(stream, target);
}

}  // namespace

FetchResult fetch_get(const std::string& url, std::chrono::milliseconds timeout) {
    const auto target = parse_target(url);
    asio::io_context ioc;
    std::optional<FetchResult> result;
    std::exception_ptr failure;
    // The handler stores either the result or the exception. Both locals outlive the io_context
    // run below.
    asio::co_spawn(ioc, run(target, timeout), [&](std::exception_ptr e, FetchResult r) {
        if (e) failure = e;
        else result = std::move(r);
    });
    // The resolver has no time-out of its own: the whole exchange is bounded here.
    ioc.run_for(timeout + std::chrono::seconds(1));
    // If neither is set, run_for returned before the coroutine finished.
    if (!result && !failure) throw FetchError("sin respuesta de " + target.host + " en el tiempo de espera");
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const FetchError&) {
            // A FetchError from the coroutine passes on unchanged. Asio and Beast errors are
            // rewritten with the host, port and the error code's message.
            throw;
        } catch (const boost::system::system_error& e) {
            throw FetchError("no se pudo consultar " + target.host + ":" + target.port + ": " + e.code().message());
        } catch (const std::exception& e) {
            throw FetchError("no se pudo consultar " + target.host + ":" + target.port + ": " + e.what());
        }
    }
    return std::move(*result);
}

}  // namespace negova::http
