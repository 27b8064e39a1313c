#pragma once

#include "modules/mail/mailer.hpp"

#include <filesystem>
#include <string>

namespace negova::modules::mail {

/// Writes each message as one .eml file under `folder` and logs where, so a person running the
/// service locally can read the codes it sends. Used when no SMTP server is configured.
class OutboxMailer : public Mailer {
public:
    OutboxMailer(std::filesystem::path folder, std::string from);
    void send(const Message& message) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::string from_;
};

/// The message in RFC 5322 form with a UTF-8 subject (RFC 2047) and an 8-bit text body.
std::string to_eml(const Message& message, const std::string& from, const std::string& date);

}  // namespace negova::modules::mail
