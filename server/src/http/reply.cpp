/*
 * Builds answers: every JSON answer goes through envelope. Headers are kept in order and looked up
 * by name ignoring case.
 */
#include "http/reply.hpp"

#include "common/json_text.hpp"

namespace negova::http {
namespace {

// A null meta becomes {}, so meta is always an object; data is passed through as given, even when
// null.
Reply envelope(int status, bool success, std::string_view message, boost::json::value data,
               boost::json::value meta) {
    Reply reply;
    reply.status = status;
    reply.body = common::json_text(boost::json::object{
        {"success", success},
        {"message", message},
        {"data", std::move(data)},
        {"meta", meta.is_null() ? boost::json::value(boost::json::object{}) : std::move(meta)},
    });
    reply.set_header("Content-Type", "application/json; charset=utf-8");
    return reply;
}

// Two names are the same when neither orders before the other under the case-insensitive
// comparison.
bool same_name(std::string_view a, std::string_view b) { return !HeaderLess{}(a, b) && !HeaderLess{}(b, a); }

}  // namespace

// Replaces an existing header in place, keeping its position, or appends a new one. Set only this
// way, each name appears once.
void Reply::set_header(std::string_view name, std::string value) {
    for (auto& [n, v] : headers) {
        if (same_name(n, name)) {
            v = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

std::string_view Reply::header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (same_name(n, name)) return v;
    }
    return {};
}

Reply ok(boost::json::value data, std::string message, boost::json::value meta, int status) {
    return envelope(status, true, message, std::move(data), std::move(meta));
}

// The status comes from error_info for the error's Errc, and the error's data goes out as data.
Reply error_reply(const ApiError& error) {
    return envelope(error_info(error.errc).status, false, error.what(), error.data, nullptr);
}

Reply error_reply(Errc errc) { return error_reply(ApiError(errc)); }

}  // namespace negova::http
