// One program per storage folder. The first start holds a lock in the data directory and listens on a
// socket there; a second start on the same storage asks the first to bring its window forward and ends.
#pragma once

#include <memory>
#include <string>
#include <variant>

namespace tavro::host {

class instance_listener {
  public:
    instance_listener(int lock_fd, int socket_fd, std::string socket_path);
    ~instance_listener();
    instance_listener(const instance_listener&) = delete;
    instance_listener& operator=(const instance_listener&) = delete;

    // The listening socket, for the event loop to watch.
    [[nodiscard]] int socket_fd() const { return socket_fd_; }

    // Accepts one waiting connection; true when it asked for the window to be shown.
    [[nodiscard]] bool accept_focus_request();

  private:
    int lock_fd_;
    int socket_fd_;
    std::string socket_path_;
};

struct already_running {
    bool focused;  // the running program answered that it showed its window
};

struct instance_error {
    std::string message;
};

// Takes the data directory's lock. Answers the listener for the first program, `already_running` for a
// second start (after asking the first one to show its window), or an error when neither can be done.
[[nodiscard]] std::variant<std::unique_ptr<instance_listener>, already_running, instance_error>
claim_instance(const std::string& data_directory);

}  // namespace tavro::host
