#pragma once
// Outgoing e-mail behind one small interface: SMTP, the outbox folder, a recorder in tests.

#include <string>

namespace negova::modules::mail {

struct Message {
    std::string to;
    std::string subject;
    std::string text;  // plain text, UTF-8
};

class Mailer {
public:
    virtual ~Mailer() = default;
    /// Hands the message over. Throws std::runtime_error when it cannot; callers send only after
    /// their transaction committed, so a failure loses no record (the person asks again).
    virtual void send(const Message& message) = 0;
};

}  // namespace negova::modules::mail
