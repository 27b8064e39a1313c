#pragma once
// A real server on a free loopback port, running on its own thread for the length of a test.

#include "http/dispatcher.hpp"
#include "http/server.hpp"

#include <thread>

namespace negova::http::testing {

class TestServer {
public:
    explicit TestServer(const Dispatcher& dispatcher, ServerOptions options = quick_options());
    ~TestServer();

    std::uint16_t port() const { return server_.port(); }
    Server& server() { return server_; }
    /// Stops the server and waits for run() to return.
    void stop();

    /// Loopback, two I/O threads, two workers and short time-outs so tests stay fast.
    static ServerOptions quick_options();

private:
    Server server_;
    std::thread thread_;
};

}  // namespace negova::http::testing
