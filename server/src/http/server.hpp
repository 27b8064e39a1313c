#pragma once
// The HTTP/1.1 server: keep-alive, bounded requests, read time-outs, graceful stop.
// Beast stays inside server.cpp; callers see only this interface.

#include "http/client_address.hpp"
#include "http/dispatcher.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace negova::http {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;  // 0 picks a free port
    std::size_t io_threads = 0;  // 0: one per two cores, at least one
    std::size_t workers = 0;     // 0: four per core, at least eight
    std::size_t header_limit = 16 * 1024;
    std::chrono::milliseconds header_timeout{15000};  // also the idle time of a kept-alive connection
    std::chrono::milliseconds body_timeout{30000};
    std::chrono::milliseconds write_timeout{30000};
    std::chrono::milliseconds shutdown_grace{10000};  // in-flight work gets this long after stop()
    bool handle_signals = false;                      // SIGINT and SIGTERM call stop()
    bool quick_routes_inline = false;                 // answer quick() routes on the I/O thread
    TrustedProxies trusted_proxies;                   // peers whose X-Forwarded-For names the client
};

class Server {
public:
    /// Binds the listening socket. Throws std::runtime_error naming the address on failure.
    Server(ServerOptions options, const Dispatcher& dispatcher);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const;
    /// Serves until stop(); returns once in-flight requests are answered and every thread has ended.
    void run();
    /// Stops accepting, closes idle connections and lets requests being handled finish.
    /// Safe from any thread and more than once.
    void stop();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace negova::http
