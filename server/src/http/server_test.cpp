/*
 * Runs the HTTP server end to end over real sockets: each test starts a TestServer over a
 * Dispatcher that joins an API Router, a CORS rule and StaticFiles rooted in a per-process
 * temporary folder, then drives it with raw request bytes through Connection or with one-shot
 * call(). The fixture's routes give each test a known behaviour: echo, sleep, a raised body limit,
 * a quick route, and /espera, which blocks on a condition variable shared with the fixture. Tests
 * that need busy workers wait for wait_for_waiting() and later call release(). Some tests start
 * extra servers with changed options over the same dispatcher, and some capture stderr to check
 * the access log.
 */
#include "http/server.hpp"

#include "http/log.hpp"
#include "http/testing/test_client.hpp"
#include "http/testing/test_server.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace negova::http {
namespace {

namespace json = boost::json;
using testing::Answer;
using testing::call;
using testing::Connection;
using testing::request_bytes;
using namespace std::chrono_literals;

// Parses the error envelope and returns its "message" string; json::object::at throws when the key
// is absent, which fails the calling test.
std::string message_of(const Answer& a) { return std::string(json::parse(a.body).at("message").as_string()); }

class ServerTest : public ::testing::Test {
protected:
    ServerTest() {
        // Routes are registered under kApiRoot, and the tests reach them as /api/v1/…; /eco
        // answers with the parsed JSON body, so its answer's "data" field is exactly what was
        // sent.
        router.add_all(kApiRoot, {
            {Verb::get, "/health", "public", [](const Request&) { return ok(json::object{{"status", "ok"}}); }},
            {Verb::post, "/eco", "public", [](const Request& r) { return ok(r.json); }},
            {Verb::get, "/lento", "public", [](const Request&) {
                 // The 300 ms pause keeps a request in its handler long enough for the stop test
                 // to call stop() while it is still in flight.
                 std::this_thread::sleep_for(300ms);
                 return ok(json::value("terminado"));
             }},
            {Verb::post, "/subir", "public", [](const Request& r) { return ok(json::value(r.body.size())); },
             BodyKind::raw, 3 * 1024 * 1024},
            {Verb::get, "/espera", "public", [this](const Request&) {
                 // Counts itself as waiting and wakes wait_for_waiting() before blocking; the wait
                 // is bounded by 5 s, so a test that never calls release() still gets an answer,
                 // only a late one.
                 std::unique_lock lock(gate_mutex);
                 ++waiting;
                 gate_changed.notify_all();
                 gate_changed.wait_for(lock, 5s, [this] { return released; });
                 return ok(json::value("liberado"));
             }},
            quick({Verb::get, "/rapido", "public", [](const Request&) { return ok(json::value("al instante")); }}),
            {Verb::get, "/quien", "public", [](const Request& r) { return ok(json::value(r.remote_address)); }},
        });
        // The folder name carries the process id, so test processes running at the same time do
        // not share or delete each other's files.
        const auto root = std::filesystem::temp_directory_path() / ("negova-srv-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "build");
        std::ofstream(root / "build/index.html") << "<html></html>";
        // The secret file sits beside build/, outside the served root, so any answer that contains
        // "SECRETO" proves a path escaped the folder.
        std::ofstream(root / "secreto.txt") << "SECRETO";
        static_root = root;
        dispatcher.emplace(router, Cors({"negova://app"}), StaticFiles(root / "build"));
        // The server is built last because it holds a reference to the dispatcher.
        server.emplace(*dispatcher);
    }
    ~ServerTest() override {
        // The server is stopped before the folder is removed, so no connection can still be
        // reading static files while they are deleted.
        server.reset();
        std::filesystem::remove_all(static_root);
    }

    std::uint16_t port() { return server->port(); }

    // Holds /espera's handlers until release().
    void release() {
        // released is set under the same mutex the handlers wait on, so a handler cannot check the
        // flag and then miss the notification.
        std::lock_guard lock(gate_mutex);
        released = true;
        gate_changed.notify_all();
    }
    // Returns false if fewer than `count` handlers reached /espera within 5 s, which lets the
    // caller assert instead of hanging.
    bool wait_for_waiting(int count) {
        std::unique_lock lock(gate_mutex);
        return gate_changed.wait_for(lock, 5s, [&] { return waiting >= count; });
    }

    // Guards waiting and released and pairs with gate_changed; the handlers run on server threads
    // while the test thread reads these fields.
    std::mutex gate_mutex;
    std::condition_variable gate_changed;
    int waiting = 0;
    bool released = false;

    Router router;
    std::filesystem::path static_root;
    std::optional<Dispatcher> dispatcher;
    std::optional<testing::TestServer> server;
};

// The last argument of request_bytes is false for the first three requests and true for the
// fourth; only the fourth answer drops keep-alive, and the server then closes the socket.
TEST_F(ServerTest, KeepsConnectionsAliveUntilTheClientAsksToClose) {
    Connection c(port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.send(request_bytes("GET", "/api/v1/health", {}, {}, false)));
        const auto a = c.read();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 200);
        EXPECT_TRUE(a->keep_alive);
    }
    ASSERT_TRUE(c.send(request_bytes("GET", "/api/v1/health", {}, {}, true)));
    const auto last = c.read();
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->keep_alive);
    EXPECT_TRUE(c.closed_by_peer());
}

TEST_F(ServerTest, AnswersPipelinedRequestsInOrder) {
    Connection c(port());
    // Both requests go out in one write, so the server must split them from a single read and
    // answer them in arrival order.
    c.send(request_bytes("POST", "/api/v1/eco", "1", "Content-Type: application/json\r\n", false) +
           request_bytes("POST", "/api/v1/eco", "2", "Content-Type: application/json\r\n", false));
    EXPECT_EQ(json::parse(c.read()->body).at("data"), 1);
    EXPECT_EQ(json::parse(c.read()->body).at("data"), 2);
}

TEST_F(ServerTest, RefusesOversizedRequestsWithTheEnvelope) {
    // One byte over the JSON body limit is the smallest body that must be refused.
    const std::string big(kJsonBodyLimit + 1, 'x');
    struct Case {
        std::string name;
        std::string bytes;
    };
    // Each case breaks a different limit: a body that is actually sent, a Content-Length that is
    // only declared, a chunked body, one oversized header line, and too many header lines. Every
    // case must get 413 with the envelope and a request id, and then the connection is closed.
    const Case cases[] = {
        {"declared body", request_bytes("POST", "/api/v1/eco", big, "Content-Type: application/json\r\n")},
        {"declared only", "POST /api/v1/eco HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\n"},
        {"chunked body", "POST /api/v1/eco HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             [&] {
                                 std::string chunks;
                                 // Five chunks of 0x40000 bytes each, 1,310,720 bytes in total, so
                                 // the limit is counted across chunks rather than against any
                                 // single chunk.
                                 for (int i = 0; i < 5; ++i) chunks += "40000\r\n" + std::string(0x40000, 'x') + "\r\n";
                                 return chunks + "0\r\n\r\n";
                             }()},
        {"header", "GET /api/v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20 * 1024, 'h') + "\r\n\r\n"},
        {"many headers", "GET /api/v1/health HTTP/1.1\r\nHost: x\r\n" + [] {
             std::string lines;
             for (int i = 0; i < 2000; ++i) lines += "X-H" + std::to_string(i) + ": v\r\n";
             return lines;
         }() + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn(port());
        conn.send(c.bytes);
        const auto a = conn.read();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 413);
        EXPECT_EQ(message_of(*a), "La solicitud es demasiado grande");
        EXPECT_FALSE(a->header("X-Request-Id").empty());
        EXPECT_TRUE(conn.closed_by_peer());
    }
    // A route may raise its own limit.
    const auto upload = call(port(), "POST", "/api/v1/subir", std::string(2 * 1024 * 1024, 'u'));
    EXPECT_EQ(upload.status, 200);
    EXPECT_EQ(json::parse(upload.body).at("data"), 2 * 1024 * 1024);
}

TEST_F(ServerTest, MalformedRequestsAreRefusedOrClosedAndOthersStillServed) {
    struct Case {
        std::string name;
        std::string bytes;
        // Zero marks the truncated cases, where the server receives neither a complete head nor a
        // complete body.
        int status;  // 0: the connection is closed without an answer
    };
    const Case cases[] = {
        {"garbage line", "GARBAGE\r\n\r\n", 400},
        {"bad version", "GET / HTTP/9\r\n\r\n", 400},
        {"bad target", "GET nada HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"bad header", "GET / HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"bad chunk", "POST /api/v1/eco HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"truncated header", "GET /api/v1/health HTTP/1.1\r\nHo", 0},
        {"truncated body", "POST /api/v1/eco HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{\"a\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn(port());
        conn.send(c.bytes);
        if (c.status == 0) {
            // The client gives up half-way: the server closes once the time-out passes, without an answer.
            EXPECT_FALSE(conn.read());
        } else {
            const auto a = conn.read();
            ASSERT_TRUE(a);
            EXPECT_EQ(a->status, c.status);
            EXPECT_EQ(message_of(*a), "Solicitud inválida");
        }
    }
    // After every malformed case, a well-formed request still gets 200, so bad input did not stop
    // the server.
    EXPECT_EQ(call(port(), "GET", "/api/v1/health").status, 200);
}

TEST_F(ServerTest, ClosesASlowClientWhileServingOthers) {
    Connection slow(port());
    // The head has no closing blank line, so this request never completes and holds its connection
    // open.
    slow.send("GET /api/v1/health HTTP/1.1\r\nHost: x\r\n");
    const auto started = std::chrono::steady_clock::now();
    // Other clients are served while the slow one is still pending.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call(port(), "GET", "/api/v1/health").status, 200);
    // Dribbling bytes does not extend the header deadline.
    for (int i = 0; i < 3; ++i) {
        // Three header lines, 100 ms apart, keep bytes arriving; the server must still close the
        // slow connection within 2 s of its start, so the deadline counts from the first byte and
        // is not reset by each new line.
        std::this_thread::sleep_for(100ms);
        slow.send("X-A: b\r\n");
    }
    EXPECT_TRUE(slow.closed_by_peer());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(ServerTest, TraversalOverTheWireNeverLeavesTheFolder) {
    // Encoded dots, encoded slashes, backslashes, a NUL and an invalid byte all have to end in 400
    // or 404 over the wire, never in the secret file.
    for (const std::string_view target : {"/../secreto.txt", "/%2e%2e/secreto.txt", "/a/%2f..%2f..%2fsecreto.txt",
                                          "/..\\secreto.txt", "/%00", "/%ff"}) {
        Connection conn(port());
        conn.send("GET " + std::string(target) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const auto a = conn.read();
        ASSERT_TRUE(a) << target;
        EXPECT_TRUE(a->status == 400 || a->status == 404) << target << " " << a->status;
        EXPECT_EQ(a->body.find("SECRETO"), std::string::npos) << target;
    }
}

TEST_F(ServerTest, HeadAnswersHeadersOnlyAndExpectContinueIsHonoured) {
    const auto head = call(port(), "HEAD", "/api/v1/health");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // HEAD sends no body, but its Content-Length is expected to be the GET body's length rather
    // than 0.
    EXPECT_NE(head.header("Content-Length"), "0");

    Connection c(port());
    // Only the head is sent with Expect: 100-continue; the body follows only after the interim 100
    // answer has been read.
    c.send("POST /api/v1/eco HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 4\r\n"
           "Expect: 100-continue\r\n\r\n");
    const auto cont = c.read();
    ASSERT_TRUE(cont);
    EXPECT_EQ(cont->status, 100);
    c.send("true");
    const auto a = c.read();
    ASSERT_TRUE(a);
    EXPECT_EQ(json::parse(a->body).at("data"), true);
}

TEST_F(ServerTest, AccessLogShowsTheRequestButNoSecret) {
    log::set_level(log::Level::info);
    ::testing::internal::CaptureStderr();
    call(port(), "GET", "/api/v1/health?token=SECRET1&password=SECRET2&page=3",
         {}, "Authorization: Bearer SECRET3\r\nCookie: sid=SECRET4\r\nX-Request-Id: rid-42\r\n");
    call(port(), "POST", "/api/v1/eco", R"({"password":"SECRET5"})", "Content-Type: application/json\r\n");
    // The short pause gives access lines written after the reply time to reach stderr before the
    // capture ends.
    std::this_thread::sleep_for(50ms);
    const auto log = ::testing::internal::GetCapturedStderr();
    // Query parameter names stay in the log but their values are emptied; the Authorization and
    // Cookie values and the JSON body never appear.
    EXPECT_NE(log.find("GET /api/v1/health?token=&password=&page= 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("id=rid-42"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/v1/eco 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    EXPECT_EQ(log.find("Bearer"), std::string::npos) << log;
}

TEST_F(ServerTest, BelievesXForwardedForOnlyFromATrustedProxy) {
    struct Case {
        std::string name;
        std::string trusted;
        std::string headers;
        std::string client;
    };
    const Case cases[] = {
        {"no trusted proxy: the header is ignored", "", "X-Forwarded-For: 203.0.113.7\r\n", "127.0.0.1"},
        {"another proxy is trusted", "10.0.0.0/8", "X-Forwarded-For: 203.0.113.7\r\n", "127.0.0.1"},
        {"trusted peer", "127.0.0.1", "X-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
        {"trusted peer, no header", "127.0.0.1", "", "127.0.0.1"},
        {"several header lines read as one list", "127.0.0.1, 10.0.0.0/8",
         "X-Forwarded-For: 198.51.100.1\r\nX-Forwarded-For: 203.0.113.7, 10.0.0.5\r\n", "203.0.113.7"},
    };
    log::set_level(log::Level::info);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = testing::TestServer::quick_options();
        options.trusted_proxies = TrustedProxies::parse(c.trusted);
        // Each case gets its own server with its own trusted-proxy list but shares the fixture's
        // routes.
        testing::TestServer proxied(*dispatcher, options);
        ::testing::internal::CaptureStderr();
        const auto a = call(proxied.port(), "GET", "/api/v1/quien", {}, c.headers);
        // Stopping before reading stderr makes sure the access line for this request has been
        // written.
        proxied.stop();
        const auto log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(json::parse(a.body).at("data"), c.client.c_str());
        EXPECT_NE(log.find("GET /api/v1/quien 200 "), std::string::npos) << log;
        // The access line ends with " ip=" and the resolved client address, the same value the
        // handler saw as remote_address.
        EXPECT_NE(log.find(" ip=" + c.client + "\n"), std::string::npos) << log;
    }
}

// Both workers held by ordinary handlers: a quick route is still answered, on an I/O thread,
// and the ordinary ones have not taken the I/O threads.
TEST_F(ServerTest, AnswersQuickRoutesWhileEveryWorkerIsBusy) {
    // Inline mode lets routes marked quick() run on the I/O thread instead of waiting for a
    // worker.
    auto options = testing::TestServer::quick_options();
    options.quick_routes_inline = true;
    testing::TestServer inline_server(*dispatcher, options);
    Connection first(inline_server.port()), second(inline_server.port());
    first.send(request_bytes("GET", "/api/v1/espera"));
    second.send(request_bytes("GET", "/api/v1/espera"));
    // Both connections sit in /espera, one per worker, so no worker is free when the quick request
    // arrives.
    ASSERT_TRUE(wait_for_waiting(options.workers));

    // The 2 s time-out makes a quick route queued behind the busy workers fail the test instead of
    // waiting for the 5 s gate.
    Connection quick_one(inline_server.port(), 2s);
    quick_one.send(request_bytes("GET", "/api/v1/rapido"));
    const auto answer = quick_one.read();
    // Release happens right after the quick read and before any assertion, so the held handlers
    // are freed even when the quick answer failed.
    release();
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body).at("data"), "al instante");
    for (auto* c : {&first, &second}) {
        const auto held = c->read();
        ASSERT_TRUE(held);
        EXPECT_EQ(json::parse(held->body).at("data"), "liberado");
    }
}

TEST_F(ServerTest, StopFinishesTheRequestInFlightThenRefusesNewOnes) {
    Connection c(port());
    c.send(request_bytes("GET", "/api/v1/lento", {}, {}, false));
    Connection idle(port());
    // The pause lets /lento enter its handler, so stop() begins with one request in flight and one
    // idle connection.
    std::this_thread::sleep_for(100ms);
    const auto before = port();
    // stop() runs on another thread because it blocks until the in-flight request is finished.
    auto stopped = std::async(std::launch::async, [&] { server->stop(); });

    const auto a = c.read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(json::parse(a->body).at("data"), "terminado");
    // The request that was in flight is still answered, but without keep-alive; the idle
    // connection is closed, stop returns within 3 s, and a new connection to the old port fails.
    EXPECT_FALSE(a->keep_alive);
    EXPECT_TRUE(idle.closed_by_peer());
    EXPECT_EQ(stopped.wait_for(3s), std::future_status::ready);
    EXPECT_THROW(Connection late(before), std::exception);
}

}  // namespace
}  // namespace negova::http
