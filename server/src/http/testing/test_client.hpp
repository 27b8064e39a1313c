#pragma once
// A raw HTTP/1.1 client over loopback for tests: sends exact bytes, reads one answer at a time.

#include "http/request.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace negova::http::testing {

struct Answer {
    int status = 0;
    Headers headers;
    std::string body;
    bool keep_alive = false;
    std::string_view header(std::string_view name) const;
};

class Connection {
public:
    explicit Connection(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// Sends bytes as given; false when the peer has closed.
    bool send(std::string_view bytes);
    /// Reads one answer; nothing when the connection ends or the time-out passes first.
    std::optional<Answer> read(bool to_head = false);
    /// True when the peer closes (or resets) the connection before the time-out.
    bool closed_by_peer();

private:
    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
};

/// One request on a fresh connection, "Connection: close". `extra` holds whole header lines.
Answer call(std::uint16_t port, std::string_view verb, std::string_view target, std::string_view body = {},
            std::string_view extra = {});

/// A request as bytes: verb, target, Host, the extra header lines and, with a body, Content-Length.
std::string request_bytes(std::string_view verb, std::string_view target, std::string_view body = {},
                          std::string_view extra = {}, bool close = true);

}  // namespace negova::http::testing
