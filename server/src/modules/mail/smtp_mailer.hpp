#pragma once

#include "modules/mail/mailer.hpp"
#include "modules/mail/outbox_mailer.hpp"
#include "modules/mail/smtp_client.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace negova::modules::mail {

/// Sends through SMTP on its own thread, so a request never waits for the mail server. A message
/// that fails is tried again after `retry_wait`, twice as long each time, up to `attempts` in
/// all; a refusal (5xx) is not retried. What is not delivered goes to the outbox with an error in
/// the log, so no code is lost; so do messages still queued when the service stops.
class SmtpMailer : public Mailer {
public:
    struct Retries {
        int attempts = 3;
        std::chrono::milliseconds retry_wait{5000};
        std::size_t max_queued = 1000;
    };

    SmtpMailer(SmtpConfig config, OutboxMailer& outbox, Retries retries);
    SmtpMailer(SmtpConfig config, OutboxMailer& outbox) : SmtpMailer(std::move(config), outbox, Retries{}) {}
    ~SmtpMailer() override;
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    /// Queues the message and returns at once. Throws std::runtime_error only when the queue is
    /// full and the outbox cannot be written either.
    void send(const Message& message) override;
    /// Ends the thread; what is still queued goes to the outbox. Called by the destructor.
    void stop();

private:
    struct Pending {
        std::string to;  // plain address; empty when the message's address is not one
        std::string shown_to;
        std::string eml;
    };

    void run();
    void deliver_or_keep(const Pending& pending);
    void keep(const Pending& pending, const std::string& why);

    SmtpConfig config_;
    OutboxMailer& outbox_;
    Retries retries_;
    std::string from_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace negova::modules::mail
