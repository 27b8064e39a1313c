#include "modules/mail/outbox_mailer.hpp"

#include "common/ids.hpp"
#include "common/time.hpp"
#include "http/log.hpp"
#include "modules/mail/mime.hpp"

#include <fstream>
#include <stdexcept>

namespace negova::modules::mail {

OutboxMailer::OutboxMailer(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {}

void OutboxMailer::send(const Message& message) {
    keep(message.to, to_eml(message, from_, std::chrono::system_clock::now()));
}

std::filesystem::path OutboxMailer::keep(const std::string& to, const std::string& eml) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Generated name: time order, then a fresh id; nothing of the message reaches the path.
    auto stamp = common::now_utc();
    for (auto& c : stamp) {
        if (c == ':' || c == '.') c = '-';
    }
    const auto file = folder_ / (stamp + "-" + common::new_id() + ".eml");
    {
        std::ofstream out(file, std::ios::binary);
        out << eml;
        if (!out) throw std::runtime_error("no se pudo escribir el correo en " + file.string());
    }
    std::string recipient;
    for (const char c : to) recipient += (c == '\r' || c == '\n') ? ' ' : c;
    log::info("correo para " + recipient + " guardado en " + file.string());
    return file;
}

}  // namespace negova::modules::mail
