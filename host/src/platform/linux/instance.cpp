// Single instance on Linux: a flock on a per-user file (the kernel drops it when the
// process dies) and a per-user Unix socket standing for the message window.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/single_instance.hpp"
#include "platform/platform.hpp"

namespace negova::platform {
namespace {

// Send and receive timeout of 1.5 seconds on both ends, so a stalled peer cannot block a start or
// the serving thread for long.
constexpr timeval kIoTimeout{1, 500000};

// $XDG_RUNTIME_DIR, or a private folder under /tmp that must be ours and closed to others.
std::optional<std::string> runtime_dir() {
    // Only an absolute XDG_RUNTIME_DIR is used; an unset, empty or relative value falls back to
    // the /tmp folder.
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && dir[0] == '/') return std::string(dir);
    const std::string dir = "/tmp/negova-" + std::to_string(getuid());
    // mkdir's result is ignored because the folder may already exist. The lstat check decides
    // either way, refusing a symlink, a non-folder, another user's folder, or one with any group
    // or other permission bits.
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return std::nullopt;
    return dir;
}

std::optional<sockaddr_un> socket_address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of its full size or longer gives no
    // address, and the instance then has no endpoint.
    if (path.size() >= sizeof addr.sun_path) return std::nullopt;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial sends
        // loop until all the data is written.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads until the peer stops writing; empty when it sends too much or times out.
std::optional<std::string> read_message(int fd) {
    std::string data;
    char buf[4096];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        // Zero means the peer shut its writing side, which hand_over does after sending.
        if (n == 0) return data;
        // The limit is checked before appending, so the collected data never exceeds
        // kMaxInstanceMessage.
        if (n < 0 || data.size() + static_cast<std::size_t>(n) > core::kMaxInstanceMessage) return std::nullopt;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

class UnixInstance final : public Instance {
public:
    explicit UnixInstance(std::string_view identifier) {
        // Without a usable runtime folder both paths stay empty, and acquire reports Unavailable.
        if (const auto dir = runtime_dir()) {
            lock_path_ = *dir + "/" + core::lock_name(identifier) + ".lock";
            socket_path_ = *dir + "/" + core::message_endpoint_name(identifier) + ".sock";
        }
    }

    ~UnixInstance() override { release(); }

    LockState acquire() override {
        if (lock_path_.empty()) return LockState::Unavailable;
        // O_NOFOLLOW refuses a symlink at the lock path; the file is only a flock target, and its
        // content is never read.
        const int fd = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return LockState::Unavailable;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK means another process holds the lock; any other error counts as no lock
            // at all.
            const bool taken = errno == EWOULDBLOCK;
            close(fd);
            return taken ? LockState::Taken : LockState::Unavailable;
        }
        // The descriptor stays open while the instance lives, since closing it drops the lock.
        lock_fd_ = fd;
        listen_now();
        return LockState::Held;
    }

    bool hand_over(std::string_view message) override {
        const auto addr = socket_address(socket_path_);
        if (!addr) return false;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kIoTimeout, sizeof kIoTimeout);
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &kIoTimeout, sizeof kIoTimeout);
        bool accepted = false;
        // Success needs the whole message written, the write side shut so the server's read can
        // end, and a single '1' byte back. A refused connection, a timeout or a missing answer
        // counts as not accepted.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0 && write_all(fd, message) &&
            shutdown(fd, SHUT_WR) == 0) {
            char ack = 0;
            accepted = recv(fd, &ack, 1, 0) == 1 && ack == '1';
        }
        close(fd);
        return accepted;
    }

    void serve(Platform& platform, std::function<void(std::string)> on_message) override {
        if (listen_fd_ < 0) return;
        // The thread takes copies of the descriptor and of the shared stop flag rather than this.
        // It is detached and ends when accept fails after release shuts the socket.
        std::thread([fd = listen_fd_, &platform, on_message = std::move(on_message), stop = stop_] {
            while (!stop->load()) {
                const int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (conn < 0) {
                    // Interrupted or aborted connections are retried; any other accept error ends
                    // the thread.
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    return;
                }
                handle(conn, platform, on_message, *stop);
            }
        }).detach();
    }

    void release() override {
        if (listen_fd_ >= 0) {
            // The flag is raised before the socket is shut, so a connection handled after this
            // point is not acknowledged.
            stop_->store(true);
            shutdown(listen_fd_, SHUT_RDWR);
            close(listen_fd_);
            // Removing the socket file keeps later starts from connecting to an endpoint nobody
            // serves.
            unlink(socket_path_.c_str());
            listen_fd_ = -1;
        }
        if (lock_fd_ >= 0) {
            close(lock_fd_);  // drops the flock
            lock_fd_ = -1;
        }
    }

private:
    // Right after taking the lock: a later start connects at once and its message waits
    // in the backlog until serve() takes it.
    void listen_now() {
        const auto addr = socket_address(socket_path_);
        if (!addr) return;
        // We hold the lock, so a socket file left here belongs to a dead instance.
        unlink(socket_path_.c_str());
        listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // umask 077 while binding leaves the socket file open only to its owner; the previous mask
        // is restored right after.
        const mode_t old_mask = umask(077);
        const bool bound = listen_fd_ >= 0 &&
                           bind(listen_fd_, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0 &&
                           listen(listen_fd_, 8) == 0;
        umask(old_mask);
        // On failure the instance still holds the lock but has no endpoint, and serve() returns at
        // once.
        if (!bound && listen_fd_ >= 0) {
            close(listen_fd_);
            listen_fd_ = -1;
        }
    }

    static void handle(int conn, Platform& platform, const std::function<void(std::string)>& on_message,
                       const std::atomic<bool>& stop) {
        setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &kIoTimeout, sizeof kIoTimeout);
        setsockopt(conn, SOL_SOCKET, SO_SNDTIMEO, &kIoTimeout, sizeof kIoTimeout);
        // Only our own user's processes may bring the window forward.
        ucred peer{};
        socklen_t len = sizeof peer;
        // SO_PEERCRED gives the connecting process's uid; a failed query counts as another user.
        const bool same_user = getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
        auto message = same_user ? read_message(conn) : std::nullopt;
        // The acknowledgement is sent only for a well-formed message that arrives before stop, and
        // before the dispatch, so the sender can exit while delivery waits. The raw text, not the
        // decoded form, is passed on.
        if (message && core::decode_instance_message(*message) && !stop.load()) {
            write_all(conn, "1");
            // Dispatch moves the callback from this thread onto the platform's main loop.
            platform.dispatch([on_message, text = std::move(*message)] { on_message(text); });
        }
        close(conn);
    }

    std::string lock_path_;
    std::string socket_path_;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

std::unique_ptr<Instance> make_instance(std::string_view identifier) {
    return std::make_unique<UnixInstance>(identifier);
}

}  // namespace negova::platform
