#include "modules/mail/outbox_mailer.hpp"

#include "common/ids.hpp"
#include "common/time.hpp"
#include "http/log.hpp"

#include <sodium.h>

#include <fstream>
#include <stdexcept>

namespace negova::modules::mail {
namespace {

// Header values come from people (names, addresses): line breaks would forge headers.
std::string one_line(std::string_view text) {
    std::string out;
    for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

std::string encoded_word(std::string_view text) {
    std::string b64(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1);  // the terminating NUL
    return "=?UTF-8?B?" + b64 + "?=";
}

}  // namespace

std::string to_eml(const Message& message, const std::string& from, const std::string& date) {
    std::string body;
    for (const char c : message.text) {
        if (c == '\n') body += "\r\n";
        else if (c != '\r') body += c;
    }
    return "From: " + one_line(from) + "\r\nTo: " + one_line(message.to) + "\r\nSubject: " +
           encoded_word(one_line(message.subject)) + "\r\nDate: " + date +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           body + "\r\n";
}

OutboxMailer::OutboxMailer(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {}

void OutboxMailer::send(const Message& message) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto now = common::now_utc();
    // Generated name: time order, then a fresh id; nothing of the message reaches the path.
    auto stamp = now;
    for (auto& c : stamp) {
        if (c == ':' || c == '.') c = '-';
    }
    const auto file = folder_ / (stamp + "-" + common::new_id() + ".eml");
    {
        std::ofstream out(file, std::ios::binary);
        out << to_eml(message, from_, now);
        if (!out) throw std::runtime_error("no se pudo escribir el correo en " + file.string());
    }
    log::info("correo para " + one_line(message.to) + " guardado en " + file.string());
}

}  // namespace negova::modules::mail
