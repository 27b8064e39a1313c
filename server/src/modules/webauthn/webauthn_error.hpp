#pragma once

#include <stdexcept>
#include <string>

namespace negova::modules::webauthn {

/// A credential or assertion that does not pass a check. `reason` is a stable machine name
/// ("challenge", "origin", "signature" …); the message is Spanish text a screen may show.
struct WebAuthnError : std::runtime_error {
    WebAuthnError(std::string reason, const std::string& message)
        : std::runtime_error(message), reason(std::move(reason)) {}
    std::string reason;
};

}  // namespace negova::modules::webauthn
