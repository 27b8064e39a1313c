#include "http/testing/test_server.hpp"

namespace negova::http::testing {

ServerOptions TestServer::quick_options() {
    ServerOptions o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.io_threads = 2;
    o.workers = 2;
    o.header_timeout = std::chrono::milliseconds(400);
    // Long enough for a 2 MB upload from a sanitized client on a loaded machine.
    o.body_timeout = std::chrono::seconds(2);
    o.shutdown_grace = std::chrono::seconds(5);
    return o;
}

TestServer::TestServer(const Dispatcher& dispatcher, ServerOptions options)
    : server_(std::move(options), dispatcher), thread_([this] { server_.run(); }) {}

TestServer::~TestServer() { stop(); }

void TestServer::stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace negova::http::testing
