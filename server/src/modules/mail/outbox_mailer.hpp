#pragma once

#include "modules/mail/mailer.hpp"

#include <filesystem>
#include <string>

namespace negova::modules::mail {

/// Writes each message as one .eml file under `folder` and logs where, so a person running the
/// service locally can read the codes it sends. Used when no SMTP server is configured, and
/// for what SMTP could not deliver.
class OutboxMailer : public Mailer {
public:
    OutboxMailer(std::filesystem::path folder, std::string from);
    void send(const Message& message) override;
    /// Writes `eml` (a message already composed for `to`); answers the file. Throws
    /// std::runtime_error when it cannot.
    std::filesystem::path keep(const std::string& to, const std::string& eml);

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& from() const { return from_; }

private:
    std::filesystem::path folder_;
    std::string from_;
};

}  // namespace negova::modules::mail
