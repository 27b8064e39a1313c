#include "modules/mail/smtp_mailer.hpp"

#include "http/log.hpp"
#include "modules/mail/mime.hpp"

namespace negova::modules::mail {

SmtpMailer::SmtpMailer(SmtpConfig config, OutboxMailer& outbox, Retries retries)
    : config_(std::move(config)),
      outbox_(outbox),
      retries_(retries),
      from_(envelope_address(outbox.from())),
      thread_([this] { run(); }) {}

SmtpMailer::~SmtpMailer() { stop(); }

void SmtpMailer::send(const Message& message) {
    Pending pending{envelope_address(message.to), message.to, to_eml(message, outbox_.from(), std::chrono::system_clock::now())};
    {
        std::lock_guard lock(mutex_);
        if (!stopping_ && queue_.size() < retries_.max_queued) {
            queue_.push_back(std::move(pending));
            wake_.notify_one();
            return;
        }
    }
    keep(pending, "la cola de envío está llena");
}

void SmtpMailer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SmtpMailer::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        auto pending = std::move(queue_.front());
        queue_.pop_front();
        const bool stopping = stopping_;
        lock.unlock();
        try {
            if (stopping) {
                keep(pending, "el servicio se detuvo antes de enviarlo");
            } else {
                deliver_or_keep(pending);
            }
        } catch (const std::exception& e) {
            log::error("el correo no se pudo enviar ni guardar: " + std::string(e.what()));
        }
        lock.lock();
    }
}

void SmtpMailer::deliver_or_keep(const Pending& pending) {
    auto wait = retries_.retry_wait;
    for (int attempt = 1;; ++attempt) {
        bool stopping = false;
        try {
            if (from_.empty()) throw SmtpError("el remitente configurado no es una dirección válida", true);
            if (pending.to.empty()) throw SmtpError("la dirección del destinatario no es válida", true);
            deliver(config_, from_, pending.to, pending.eml);
            log::info("correo para " + pending.to + " enviado por SMTP");
            return;
        } catch (const SmtpError& e) {
            if (e.permanent || attempt >= retries_.attempts) return keep(pending, e.what());
            log::warn("SMTP: intento " + std::to_string(attempt) + " para " + pending.to + " falló (" + e.what() +
                      "); se reintenta");
        } catch (const std::exception& e) {
            return keep(pending, e.what());
        }
        {
            std::unique_lock lock(mutex_);
            stopping = wake_.wait_for(lock, wait, [this] { return stopping_; });
        }
        if (stopping) return keep(pending, "el servicio se detuvo antes de reintentar");
        wait *= 2;
    }
}

void SmtpMailer::keep(const Pending& pending, const std::string& why) {
    std::string shown;
    for (const char c : pending.shown_to) shown += (c == '\r' || c == '\n') ? ' ' : c;
    log::error("no se pudo enviar por SMTP el correo para " + shown + ": " + why + "; queda en la bandeja de salida");
    outbox_.keep(pending.shown_to, pending.eml);
}

}  // namespace negova::modules::mail
