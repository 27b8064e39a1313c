// SMTP replies as a server streams them. The input is what the server sends; its last byte picks
// how many bytes arrive per read. Reading the stream in those pieces gives the same replies, the
// same refusal and the same bytes left over as reading it whole; only SmtpError may escape, as a
// temporary failure; every reply has 1 to 100 lines, none holding a line end, and a 3-digit code.

#include "fuzz_check.hpp"
#include "modules/mail/smtp_client.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using negova::fuzz::require;
using namespace negova::modules::mail;

struct Outcome {
    std::vector<SmtpReply> replies;
    std::string refusal;
    std::string left;
};

bool same(const Outcome& a, const Outcome& b) {
    const auto same_reply = [](const SmtpReply& x, const SmtpReply& y) { return x.code == y.code && x.lines == y.lines; };
    return std::equal(a.replies.begin(), a.replies.end(), b.replies.begin(), b.replies.end(), same_reply) &&
           a.refusal == b.refusal && a.left == b.left;
}

// What the session reads: each reply once its last line is in, more bytes while it is not.
Outcome read_all(std::string_view stream, std::size_t piece) {
    Outcome outcome;
    std::string buffer;
    SmtpReply reply;
    try {
        while (true) {
            if (read_smtp_reply(buffer, reply)) {
                outcome.replies.push_back(std::move(reply));
                reply = {};
                continue;
            }
            if (stream.empty()) break;
            const auto got = stream.substr(0, piece);
            buffer += got;
            stream.remove_prefix(got.size());
        }
    } catch (const SmtpError& e) {
        require(!e.permanent);
        outcome.refusal = e.what();
    }
    outcome.left = outcome.refusal.empty() ? buffer : "";
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto stream = negova::fuzz::as_text(data, size - 1);
    const std::size_t piece = data[size - 1] % 16 + 1;
    const auto whole = read_all(stream, stream.size() + 1);
    require(same(read_all(stream, piece), whole));
    for (const auto& reply : whole.replies) {
        require(reply.code >= 0 && reply.code <= 999);
        require(!reply.lines.empty() && reply.lines.size() <= 100);
        for (const auto& line : reply.lines) require(line.find("\r\n") == std::string::npos);
    }
    return 0;
}
