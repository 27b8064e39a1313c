#pragma once
// One running instance: what a second start sends, and what to do after trying the lock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    RunAsFirst,            // holds the lock: serve the message endpoint
    HandOverAndExit,       // another instance took the message: exit 0 at once
    RunWithoutEndpoint,    // lock taken but nobody listening: start anyway, serve nothing
};

StartDecision decide_start(bool lock_acquired, bool handed_over);

}  // namespace negova::core
