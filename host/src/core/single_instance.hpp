#pragma once
// One running instance: what a second start sends, and who runs after trying the lock.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace negova::core {

inline constexpr int kInstanceTag = 1542;
inline constexpr std::size_t kMaxInstanceMessage = 64 * 1024;

struct InstanceMessage {
    std::string start_data;        // working directory and arguments joined by "|"
    std::string activation_token;  // lets the window system hand focus to the first instance
    friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

/// The working directory followed by every argument, separated by "|".
std::string join_start_data(std::string_view working_directory, const std::vector<std::string>& arguments);

/// Wire form: the tag, the token and the start data, separated by NUL bytes
/// (neither paths, arguments nor tokens can hold one).
std::string encode(const InstanceMessage& message);

/// Empty for anything that is not a well-formed message with our tag or is too long.
std::optional<InstanceMessage> decode_instance_message(std::string_view bytes);

/// Names of the lock and of the endpoint standing for the message window.
std::string lock_name(std::string_view identifier);
std::string message_endpoint_name(std::string_view identifier);

enum class StartDecision {
    RunAsFirst,          // holds the lock: serve the message endpoint
    HandOverAndExit,     // the first instance took the message: exit 0 at once
    WaitForFirst,        // the lock is held but nobody took the message yet: offer it again shortly
    RunWithoutEndpoint,  // nobody took it in time, or there is no lock at all: start anyway, serve nothing
};

/// How long a later start keeps offering its message to the lock's holder, and how often.
/// The holder listens right after taking the lock, so the wait only covers a holder that
/// is still starting, stuck or just dying.
struct HandOverWait {
    std::chrono::milliseconds limit{5000};
    std::chrono::milliseconds retry{100};
};

/// One round: `waited` is the time since the first try.
StartDecision decide_start(platform::LockState lock, bool handed_over, std::chrono::milliseconds waited,
                           const HandOverWait& wait = {});

/// Time as settle_start() sees it: the steady clock in the program, a fake one in tests.
struct StartClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};

StartClock steady_start_clock();

/// The lock decides who is first. Without it, `message` is offered to the holder until it
/// takes it or `wait.limit` has passed; the lock is tried again each round, so a holder that
/// died meanwhile leaves the place to this start. Never answers WaitForFirst.
StartDecision settle_start(platform::Instance& instance, std::string_view message, const StartClock& clock,
                           const HandOverWait& wait = {});

}  // namespace negova::core
