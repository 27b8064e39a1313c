/*
 * Builds and parses the message a later start sends to the running instance, names the lock and
 * the endpoint, and decides who runs. settle_start loops. Each round it tries the lock, offers the
 * encoded message when another process holds it, and passes the outcome and elapsed time to
 * decide_start. It sleeps wait.retry between rounds until an answer other than WaitForFirst comes
 * back.
 */
#include "core/single_instance.hpp"

#include <thread>

namespace negova::core {

std::string join_start_data(std::string_view working_directory, const std::vector<std::string>& arguments) {
    std::string data(working_directory);
    for (const auto& arg : arguments) {
        data += '|';
        data += arg;
    }
    return data;
}

// Example: token "t" and start data "/home|a" give the tag's digits, a NUL, "t", a NUL, then
// "/home|a"; decoding splits on those first two NULs.
std::string encode(const InstanceMessage& message) {
    std::string out = std::to_string(kInstanceTag);
    out += '\0';
    out += message.activation_token;
    out += '\0';
    out += message.start_data;
    return out;
}

std::optional<InstanceMessage> decode_instance_message(std::string_view bytes) {
    // Length is checked before any search, so oversized input is refused whatever it holds.
    if (bytes.size() > kMaxInstanceMessage) return std::nullopt;
    const auto first = bytes.find('\0');
    if (first == std::string_view::npos || bytes.substr(0, first) != std::to_string(kInstanceTag))
        return std::nullopt;
    const auto second = bytes.find('\0', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view data = bytes.substr(second + 1);
    // A third NUL would mean an extra field, so such input is refused rather than cut short.
    if (data.find('\0') != std::string_view::npos) return std::nullopt;
    // The struct holds start data first and token second, the reverse of the wire order.
    return InstanceMessage{std::string(data), std::string(bytes.substr(first + 1, second - first - 1))};
}

std::string lock_name(std::string_view identifier) { return std::string(identifier) + "-sim"; }

std::string message_endpoint_name(std::string_view identifier) { return std::string(identifier) + "-siw"; }

StartDecision decide_start(platform::LockState lock, bool handed_over, std::chrono::milliseconds waited,
                           const HandOverWait& wait) {
    switch (lock) {
    case platform::LockState::Held: return StartDecision::RunAsFirst;
    case platform::LockState::Unavailable: return StartDecision::RunWithoutEndpoint;
    case platform::LockState::Taken: break;
    }
    if (handed_over) return StartDecision::HandOverAndExit;
    // With the default wait, a holder that never takes the message gets about 50 offers, 100 ms
    // apart, before this start runs on its own.
    return waited < wait.limit ? StartDecision::WaitForFirst : StartDecision::RunWithoutEndpoint;
}

StartClock steady_start_clock() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}

StartDecision settle_start(platform::Instance& instance, std::string_view message, const StartClock& clock,
                           const HandOverWait& wait) {
    const auto started = clock.now();
    for (;;) {
        const auto lock = instance.acquire();
        // hand_over is only tried when another process holds the lock; Held and Unavailable settle
        // the round without sending anything.
        const bool handed_over = lock == platform::LockState::Taken && instance.hand_over(message);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - started);
        const auto decision = decide_start(lock, handed_over, waited, wait);
        if (decision != StartDecision::WaitForFirst) return decision;
        clock.sleep(wait.retry);
    }
}

}  // namespace negova::core
