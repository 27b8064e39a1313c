/*
 * Serves HTTP/1.1 over Asio and Beast. One strand owns the acceptor, the signal set and a timer
 * that serves both accept back-off and the shutdown grace period. Each accepted socket gets its
 * own strand and a Session that loops from header to body to handling to write, and then back to
 * the header while the connection is kept alive. The dispatcher's traits for the verb and path set
 * the body limit and decide whether the reply is computed on the I/O thread or on the worker pool.
 * Sessions enter and leave a mutex-guarded set, so stop() can close the idle ones, wait the grace
 * period, force-close the rest, and release the work guard once the last one is gone, which lets
 * run() return.
 */
#include "http/server.hpp"

#include "http/log.hpp"
#include "http/uri.hpp"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

namespace negova::http {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// hardware_concurrency() may report 0, so the count is at least 1.
std::size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Half the cores move bytes and answer quick routes; the workers run the rest.
// More I/O threads mostly contend with each other for the connections' locks and with the
// workers (and, on the shop's own computer, the desktop and the browser) for the same cores.
// Workers spend much of their time waiting on the store (a sync of the file, a round trip to
// PostgreSQL), so there are several per core: their waits overlap, and SQLite writes that
// queue meanwhile share one commit.
std::size_t io_threads(const ServerOptions& options) {
    // For example, 8 cores and no option give 4 I/O threads, and 1 core gives 1.
    return options.io_threads ? options.io_threads : std::max<std::size_t>(1, cores() / 2);
}

std::string access_line(std::string_view method, std::string_view target, int status, Clock::time_point start,
                        std::size_t bytes, std::string_view request_id, std::string_view client) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %d %.1fms %zuB id=", status, ms, bytes);
    std::string line;
    line.append(method.empty() ? "-" : method).append(" ").append(target.empty() ? "-" : target);
    line.append(numbers).append(request_id).append(" ip=").append(client.empty() ? "-" : client);
    return line;
}

}  // namespace

class Session;

// The server's shared state. Acceptor, signals and the grace timer live on `strand_`.
// Handlers run on `workers_`, not on the I/O threads: a slow database call then delays
// only its own request, while reads, writes and time-outs of other connections go on.
// The exception is a quick() route when `quick_routes_inline` is set (an in-process store).
class Server::Impl {
public:
    // Binds and listens in the constructor, so a bad address or a busy port fails before run().
    Impl(ServerOptions options, const Dispatcher& dispatcher);

    void run();
    void stop();
    void accept();
    void add(Session* session);
    void remove(Session* session);

    ServerOptions options_;
    const Dispatcher& dispatcher_;
    asio::io_context ioc_;
    asio::strand<asio::io_context::executor_type> strand_;
    // Keeps `ioc_.run()` from returning while nothing is queued. It is reset only once stopping
    // has begun and no session is left.
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::thread_pool workers_;
    tcp::acceptor acceptor_;
    asio::signal_set signals_;
    asio::steady_timer grace_;
    // Atomic because each session reads it on its own strand while stop() sets it on `strand_`.
    std::atomic<bool> stopping_{false};
    // Read back from the acceptor after binding, so a requested port of 0 reports the port
    // actually chosen.
    std::uint16_t port_ = 0;

    std::mutex mutex_;
    // Raw pointers inserted by the Session constructor and erased by its destructor. Any thread
    // may touch the set, so every access takes `mutex_`.
    std::unordered_set<Session*> sessions_;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    // If the peer is already gone, `remote_endpoint` fails and the address stays empty.
    // shared_from_this() is not usable yet, which is why registration passes `this`.
    Session(tcp::socket socket, Server::Impl& server) : stream_(std::move(socket)), server_(server) {
        beast::error_code ec;
        const auto peer = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_address_ = peer.address().to_string();
        server_.add(this);
    }
    ~Session() { server_.remove(this); }

    void start() {
        // Moves onto the connection's own strand before the first read, and the captured pointer
        // keeps the Session alive.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read_header(); });
    }

    // Connections waiting for a request are closed; one being answered finishes first.
    void on_stop() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            // A session that is handling or writing is left alone. write() turns keep-alive off
            // once stopping, and read_header() closes instead of reading again.
            if (self->state_ == State::reading) self->stream_.close();
        });
    }

    void force_close() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->stream_.close(); });
    }

private:
    enum class State { reading, handling, writing };

    void read_header() {
        // A connection kept alive across stop() ends here instead of waiting for another request.
        if (server_.stopping_) return stream_.close();
        state_ = State::reading;
        // Reset on every keep-alive cycle, so nothing from the previous request carries over.
        request_ = Request{};
        // A request refused before its headers are read is logged with the peer.
        request_.remote_address = remote_address_;
        // A Beast parser handles one message, so a fresh one is built for each request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options_.header_limit));
        // The route's own limit is applied once the header names the route.
        parser_->body_limit(boost::none);
        // The same time-out bounds how long a kept-alive connection may sit idle.
        stream_.expires_after(server_.options_.header_timeout);
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     self->on_header(ec);
                                 });
    }

    void on_header(beast::error_code ec) {
        // Times the request from the arrival of its header, not from the start of an idle wait.
        started_ = Clock::now();
        if (ec == bhttp::error::header_limit) return reject(Errc::payload_too_large);
        // The peer closed, timed out or was cut off, so there is no one to answer and the socket
        // just closes.
        if (ec == bhttp::error::end_of_stream || ec == asio::error::eof || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset) {
            return stream_.close();
        }
        if (ec) return reject(Errc::bad_request);

        const auto& head = parser_->get();
        request_.method = std::string(head.method_string());
        request_.verb = verb_from_name(request_.method);
        request_.target = std::string(head.target());
        for (const auto& field : head) {
            // The names compare without regard to case through HeaderLess, so repeats such as
            // "Accept" and "accept" are joined into one value with ", ".
            auto& value = request_.headers[std::string(field.name_string())];
            if (!value.empty()) value += ", ";
            value += field.value();
        }
        request_.remote_address =
            client_address(remote_address_, request_.header("X-Forwarded-For"), server_.options_.trusted_proxies);
        const auto target = split_target(request_.target);
        if (!target) return reject(Errc::bad_request);
        request_.path = std::string(target->path);
        request_.raw_query = std::string(target->query);

        const auto traits = server_.dispatcher_.traits(request_.verb, request_.path);
        inline_ = traits.quick && server_.options_.quick_routes_inline;
        // A declared length above the route's limit is refused before any body byte is read.
        if (head.has_content_length() && parser_->content_length().value_or(0) > traits.body_limit) {
            return reject(Errc::payload_too_large);
        }
        parser_->body_limit(traits.body_limit);
        // The header alone completed the message, as when there is no body, so handling starts
        // with no error.
        if (parser_->is_done()) return on_body({});

        stream_.expires_after(server_.options_.body_timeout);
        if (beast::iequals(head[bhttp::field::expect], "100-continue")) {
            // The interim response must outlive the asynchronous write, so the completion handler
            // also holds the shared pointer.
            auto cont = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, 11);
            return bhttp::async_write(stream_, *cont,
                                      [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
                                          if (ec) return self->stream_.close();
                                          self->read_body();
                                      });
        }
        read_body();
    }

    void read_body() {
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
    }

    void on_body(beast::error_code ec) {
        if (ec == bhttp::error::body_limit) return reject(Errc::payload_too_large);
        if (ec == bhttp::error::partial_message || ec == asio::error::eof || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset) {
            return stream_.close();
        }
        if (ec) return reject(Errc::bad_request);

        // Read before the parser is reset, which would discard the parsed message.
        keep_alive_ = parser_->get().keep_alive();
        request_.body = std::move(parser_->get().body());
        parser_.reset();
        state_ = State::handling;
        // Only quick routes with inline answering enabled run here, on the I/O thread.
        if (inline_) return write(server_.dispatcher_.handle(request_));
        asio::post(server_.workers_, [self = shared_from_this()] {
            // Runs on a worker thread. The reply is then posted back to the connection's executor,
            // so writing happens on its strand.
            auto reply = self->server_.dispatcher_.handle(self->request_);
            asio::post(self->stream_.get_executor(),
                       [self, reply = std::move(reply)]() mutable { self->write(std::move(reply)); });
        });
    }

    // Answers a request that cannot be read to its end, then closes: the rest of its bytes are unknown.
    void reject(Errc errc) {
        // The unread remainder of the request makes the connection unusable for another one, so
        // the reply is followed by linger().
        keep_alive_ = false;
        // Marking the session as handling keeps on_stop() from closing it mid-reply.
        state_ = State::handling;
        write(server_.dispatcher_.reject(request_, errc));
    }

    void write(Reply reply) {
        state_ = State::writing;
        // Once stopping, every reply ends its connection.
        keep_alive_ = keep_alive_ && !server_.stopping_;
        auto res = std::make_shared<bhttp::response<bhttp::string_body>>();
        res->version(11);
        res->result(static_cast<unsigned>(reply.status));
        for (auto& [name, value] : reply.headers) res->insert(name, value);
        // 204 and 304 get neither a Content-Length nor a body.
        const bool no_payload = reply.status == 204 || reply.status == 304;
        if (!no_payload) res->content_length(reply.body.size());
        // With `omit_body`, as for HEAD, the Content-Length still states the full body size but no
        // body is sent.
        if (!reply.omit_body && !no_payload) res->body() = std::move(reply.body);
        res->keep_alive(keep_alive_);
        // Counts the body bytes actually sent, so an omitted body logs as 0B.
        const auto bytes = res->body().size();

        stream_.expires_after(server_.options_.write_timeout);
        bhttp::async_write(stream_, *res, [self = shared_from_this(), res, bytes](beast::error_code ec, std::size_t) {
            self->on_write(ec, res->result_int(), bytes);
        });
    }

    void on_write(beast::error_code ec, int status, std::size_t bytes) {
        // Logs after the write finishes, including when it failed, with the status taken from the
        // response object.
        if (log::enabled(log::Level::info)) {
            log::info(access_line(request_.method, server_.dispatcher_.loggable(request_), status, started_, bytes,
                                  request_.request_id, request_.remote_address));
        }
        if (ec) return stream_.close();
        if (!keep_alive_) return linger();
        read_header();
    }

    // Ends the connection after the answer: stop sending, then discard what the client still
    // sends for a moment, so a refused upload's client reads the answer instead of a reset.
    void linger() {
        beast::error_code ignored;
        // Only the sending side is shut down, so the client still gets the full reply while its
        // remaining upload is read and thrown away.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(1));
        discard();
    }

    void discard() {
        stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            // Ends on any error, including the one-second expiry from linger(), or when the server
            // is stopping.
            if (ec || self->server_.stopping_) return self->stream_.close();
            self->discard();
        });
    }

    beast::tcp_stream stream_;
    Server::Impl& server_;
    std::string remote_address_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    Request request_;
    State state_ = State::reading;
    bool keep_alive_ = false;
    bool inline_ = false;
    Clock::time_point started_ = Clock::now();
    // A scratch buffer for discard(). Its contents are never read.
    std::array<char, 4096> drain_{};
};

Server::Impl::Impl(ServerOptions options, const Dispatcher& dispatcher)
    : options_(std::move(options)),
      dispatcher_(dispatcher),
      ioc_(static_cast<int>(io_threads(options_))),
      strand_(asio::make_strand(ioc_)),
      work_(ioc_.get_executor()),
      workers_(options_.workers ? options_.workers : std::max<std::size_t>(8, cores() * 4)),
      acceptor_(strand_),
      signals_(strand_),
      grace_(strand_) {
    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) throw std::runtime_error("dirección de escucha inválida: " + options_.host);
    const tcp::endpoint endpoint(address, options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the ones before it succeeded, and the first error is reported in the
    // message below.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        throw std::runtime_error("no se pudo escuchar en " + options_.host + ":" + std::to_string(options_.port) +
                                 ": " + ec.message());
    }
    port_ = acceptor_.local_endpoint().port();
}

void Server::Impl::run() {
    // The signal set and acceptor live on `strand_`, so they are first used there.
    asio::dispatch(strand_, [this] {
        if (options_.handle_signals) {
            signals_.add(SIGINT);
            signals_.add(SIGTERM);
            signals_.async_wait([this](beast::error_code ec, int) {
                if (!ec) stop();
            });
        }
        accept();
    });
    const std::size_t threads = io_threads(options_);
    std::vector<std::thread> extra;
    // The calling thread is one of the I/O threads, so the count includes it.
    for (std::size_t i = 1; i < threads; ++i) extra.emplace_back([this] { ioc_.run(); });
    ioc_.run();
    for (auto& t : extra) t.join();
    // `ioc_` returns only once the work guard is reset and nothing is pending. Joining the pool
    // then waits for any handler still posted there.
    workers_.join();
}

void Server::Impl::accept() {
    // Each connection gets a new strand, so connections run in parallel while each one's steps
    // stay serialized.
    acceptor_.async_accept(asio::make_strand(ioc_), asio::bind_executor(strand_, [this](beast::error_code ec,
                                                                                          tcp::socket socket) {
        // Stopping closes the acceptor, which completes the pending accept with
        // `operation_aborted`. Returning without accepting again ends the loop.
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors and the like: wait a moment instead of spinning.
            log::warn("no se pudo aceptar una conexión: " + ec.message());
            grace_.expires_after(std::chrono::milliseconds(50));
            grace_.async_wait([this](beast::error_code wait_ec) {
                if (!wait_ec && !stopping_) accept();
            });
            return;
        }
        // The Session keeps itself alive through its pending operations, and accepting resumes at
        // once.
        std::make_shared<Session>(std::move(socket), *this)->start();
        accept();
    }));
}

void Server::Impl::stop() {
    asio::dispatch(strand_, [this] {
        // exchange() lets only the first call proceed, which makes repeated stop() calls harmless.
        if (stopping_.exchange(true)) return;
        beast::error_code ignored;
        acceptor_.close(ignored);
        signals_.cancel(ignored);
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard lock(mutex_);
            for (auto* s : sessions_) {
                // A Session whose last owner has already dropped it can still be in the set while
                // its destructor waits for the lock, so only the ones that can still be locked are
                // used.
                if (auto p = s->weak_from_this().lock()) live.push_back(std::move(p));
            }
            // With no sessions there is nothing to wait for, and releasing the guard lets run()
            // return.
            if (sessions_.empty()) return work_.reset();
        }
        for (auto& s : live) s->on_stop();
        grace_.expires_after(options_.shutdown_grace);
        grace_.async_wait([this](beast::error_code ec) {
            // An error here means remove() cancelled the timer because the last session ended
            // first.
            if (ec) return;
            log::warn("cierre forzado de las conexiones que seguían abiertas");
            std::lock_guard lock(mutex_);
            for (auto* s : sessions_) {
                if (auto p = s->weak_from_this().lock()) p->force_close();
            }
        });
    });
}

void Server::Impl::add(Session* session) {
    std::lock_guard lock(mutex_);
    sessions_.insert(session);
}

void Server::Impl::remove(Session* session) {
    std::lock_guard lock(mutex_);
    sessions_.erase(session);
    if (sessions_.empty() && stopping_) {
        // remove() can run on any thread, while the timer and the work guard belong to `strand_`,
        // so the release is posted there.
        asio::post(strand_, [this] {
            grace_.cancel();
            work_.reset();
        });
    }
}

// Only forwards to Impl, which keeps Asio and Beast out of the public interface.
Server::Server(ServerOptions options, const Dispatcher& dispatcher)
    : impl_(std::make_unique<Impl>(std::move(options), dispatcher)) {}

Server::~Server() = default;

std::uint16_t Server::port() const { return impl_->port_; }

void Server::run() { impl_->run(); }

void Server::stop() { impl_->stop(); }

}  // namespace negova::http
