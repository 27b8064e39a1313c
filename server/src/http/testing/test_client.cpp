/*
 * Opens one loopback TCP connection per Connection, writes hand-built request bytes and parses
 * responses one at a time with Beast. Bytes read past one response stay in buffer_, so pipelined
 * answers come back in order on later read calls. call wraps request_bytes, send and read for a
 * single exchange and throws when no answer arrives. closed_by_peer discards whatever the server
 * still sends until the socket ends or the receive time-out set in the constructor expires.
 */
#include "http/testing/test_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>

namespace negova::http::testing {
namespace asio = boost::asio;
namespace bhttp = boost::beast::http;

std::string_view Answer::header(std::string_view name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string_view{} : std::string_view{it->second};
}

Connection::Connection(std::uint16_t port, std::chrono::milliseconds timeout) : socket_(ioc_) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    // Blocking reads give up after the time-out so a broken server fails a test instead of hanging it.
    timeval tv{};
    // The time-out is split into whole seconds and leftover microseconds: 1500 ms gives tv_sec 1
    // and tv_usec 500000.
    tv.tv_sec = timeout.count() / 1000;
    tv.tv_usec = (timeout.count() % 1000) * 1000;
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

bool Connection::send(std::string_view bytes) {
    boost::system::error_code ec;
    asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ec);
    return !ec;
}

std::optional<Answer> Connection::read(bool to_head) {
    bhttp::response_parser<bhttp::string_body> parser;
    // A 64 MiB cap lets large downloads parse; a bigger body makes the read fail, so read returns
    // nothing.
    parser.body_limit(64 * 1024 * 1024);
    // For HEAD the parser must not wait for the body that Content-Length announces, or the read
    // would block until the time-out.
    parser.skip(to_head);
    boost::system::error_code ec;
    bhttp::read(socket_, buffer_, parser, ec);
    if (ec) return std::nullopt;
    Answer answer;
    const auto& msg = parser.get();
    answer.status = msg.result_int();
    answer.keep_alive = msg.keep_alive();
    // Fields are stored by assigning to their name, so a repeated field keeps only its last value.
    for (const auto& field : msg) answer.headers[std::string(field.name_string())] = std::string(field.value());
    answer.body = msg.body();
    return answer;
}

bool Connection::closed_by_peer() {
    char byte;
    boost::system::error_code ec;
    while (true) {
        // Bytes the server still sends are read and thrown away; only close, reset or another
        // error such as the receive time-out ends the loop.
        socket_.read_some(asio::buffer(&byte, 1), ec);
        if (ec == asio::error::eof || ec == asio::error::connection_reset) return true;
        if (ec) return false;  // time-out
    }
}

std::string request_bytes(std::string_view verb, std::string_view target, std::string_view body,
                          std::string_view extra, bool close) {
    std::string out;
    out.append(verb).append(" ").append(target).append(" HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    out.append(extra);
    if (close) out.append("Connection: close\r\n");
    // POST, PUT and PATCH always get a Content-Length, so an empty POST still sends
    // "Content-Length: 0".
    if (!body.empty() || verb == "POST" || verb == "PUT" || verb == "PATCH") {
        out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    out.append("\r\n").append(body);
    return out;
}

Answer call(std::uint16_t port, std::string_view verb, std::string_view target, std::string_view body,
            std::string_view extra) {
    Connection c(port);
    c.send(request_bytes(verb, target, body, extra));
    // HEAD is detected from the verb so the parser skips the announced body.
    auto answer = c.read(verb == "HEAD");
    if (!answer) throw std::runtime_error("no answer to " + std::string(verb) + " " + std::string(target));
    return *answer;
}

}  // namespace negova::http::testing
