#include "tavro/host/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tavro::host {

namespace {

constexpr char focus_request[] = "show\n";
constexpr char focus_answer[] = "shown\n";

bool socket_address(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits up to `ms` for the descriptor to become readable.
bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

bool ask_to_show(const std::string& path) {
    sockaddr_un addr{};
    if (!socket_address(path, addr)) return false;
    // The first program may still be starting and not yet listening: try for a few seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
            bool shown = false;
            if (write(fd, focus_request, sizeof focus_request - 1) == ssize_t(sizeof focus_request - 1) &&
                wait_readable(fd, 5000)) {
                char buf[16] = {};
                const auto n = read(fd, buf, sizeof buf - 1);
                shown = n > 0 && std::strcmp(buf, focus_answer) == 0;
            }
            close(fd);
            return shown;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

instance_listener::instance_listener(int lock_fd, int socket_fd, std::string socket_path)
    : lock_fd_(lock_fd), socket_fd_(socket_fd), socket_path_(std::move(socket_path)) {}

instance_listener::~instance_listener() {
    if (socket_fd_ >= 0) {
        close(socket_fd_);
        unlink(socket_path_.c_str());
    }
    if (lock_fd_ >= 0) close(lock_fd_);  // releases the lock
}

bool instance_listener::accept_focus_request() {
    const int fd = accept4(socket_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    bool asked = false;
    if (wait_readable(fd, 2000)) {
        char buf[16] = {};
        const auto n = read(fd, buf, sizeof buf - 1);
        asked = n > 0 && std::strcmp(buf, focus_request) == 0;
        if (asked) (void)!write(fd, focus_answer, sizeof focus_answer - 1);
    }
    close(fd);
    return asked;
}

std::variant<std::unique_ptr<instance_listener>, already_running, instance_error> claim_instance(
    const std::string& data_directory) {
    const std::string lock_path = data_directory + "/instance.lock";
    const std::string socket_path = data_directory + "/instance.sock";
    const int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) return instance_error{"cannot open " + lock_path + ": " + std::strerror(errno)};
    if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(lock_fd);
        if (err != EWOULDBLOCK) return instance_error{"cannot lock " + lock_path + ": " + std::strerror(err)};
        return already_running{ask_to_show(socket_path)};
    }
    // We hold the lock: a socket left by a program that ended without cleaning up is stale.
    unlink(socket_path.c_str());
    sockaddr_un addr{};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && socket_address(socket_path, addr) &&
        bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 4) == 0) {
        return std::make_unique<instance_listener>(lock_fd, fd, socket_path);
    }
    // Without the socket (a path too long for one) the lock still keeps a second window off this storage;
    // a second start then only cannot bring this window forward.
    if (fd >= 0) close(fd);
    return std::make_unique<instance_listener>(lock_fd, -1, socket_path);
}

}  // namespace tavro::host
