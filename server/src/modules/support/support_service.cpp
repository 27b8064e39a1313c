/*
 * Validates and stores error reports from signed-in people, and lists the newest for the operator.
 * report_error checks the body's shape and serialized size, and keeps byte-limited copies of the
 * route and message for listing. Then, in one write transaction, it counts the sender's reports in
 * the recent window and inserts the row with the whole serialized body. latest reads rows back
 * newest first and parses each stored body again. The clock is injected so tests can control the
 * window.
 */
#include "modules/support/support_service.hpp"

#include "common/ids.hpp"
#include "http/errors.hpp"
#include "http/json_io.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace negova::modules::support {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// The typed columns hold a short form for the operator's lists; the whole report stays in doc.
constexpr std::size_t kMaxRuta = 500;
constexpr std::size_t kMaxMessage = 2000;

// Cut to at most `max_chars` bytes without leaving half a character behind.
std::string shortened(std::string text, std::size_t max_chars) {
    if (text.size() <= max_chars) return text;
    text.resize(max_chars);
    // Steps back over continuation bytes (10xxxxxx) to the last lead byte, then drops that
    // character if the cut left it short. For example, 1999 'a' plus a two-byte 'ó' is 2001 bytes;
    // cut to 2000 the last byte is 0xC3, a two-byte lead with only one byte left, so the result is
    // the 1999 'a's.
    std::size_t lead = text.size();
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    // Only continuation bytes remain before the cut, so no whole character can be kept.
    if (lead == 0) return {};
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (text.size() - (lead - 1) < length) text.resize(lead - 1);
    return text;
}

}  // namespace

common::Instant system_now() { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

std::string SupportService::report_error(const http::Actor& actor, const json::value& body) {
    if (!body.is_object()) throw ApiError(Errc::invalid_input, "Envía el reporte como un objeto JSON");
    const auto doc = json::serialize(body);
    // The limit applies to the serialized form and is checked before any member is read, so an
    // oversized body gets 413 even if it also lacks error_message.
    if (doc.size() > kMaxReportBytes) throw ApiError(Errc::payload_too_large, "El reporte es demasiado grande");
    const http::JsonReader report(body);
    const auto ruta = shortened(report.optional_text("ruta").value_or(""), kMaxRuta);
    const auto message = shortened(report.text("error_message"), kMaxMessage);
    const auto id = common::new_id();
    db_.write([&](db::Tx& tx) {
        const auto at = clock_();
        // Per person: signing in again must not lift the limit.
        const auto recent = tx.query("SELECT COUNT(*) FROM error_reports WHERE user_id = $1 AND created_at > $2",
                                     {actor.user_id, common::format_utc(at - kReportWindow)});
        // The cutoff is strict, so a report made exactly kReportWindow ago no longer counts toward
        // the limit.
        if (recent.rows[0].integer(0) >= kReportsPerWindow) {
            throw ApiError(Errc::too_many_requests,
                           "Ya enviaste varios reportes en poco tiempo. Intenta de nuevo en unos minutos.");
        }
        tx.execute(
            "INSERT INTO error_reports (_id, org_id, user_id, session_id, ruta, error_message, doc, created_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {id, actor.org_id, actor.user_id, actor.session_id, ruta, message, doc, common::format_utc(at)});
    });
    return id;
}

json::array SupportService::latest(std::int64_t limit) {
    return db_.read_value([&](db::Tx& tx) {
        json::array out;
        // _id breaks ties between reports with the same created_at, keeping the order stable.
        for (const auto& r : tx.query("SELECT _id, org_id, user_id, session_id, ruta, error_message, doc, created_at"
                                      " FROM error_reports ORDER BY created_at DESC, _id DESC LIMIT $1",
                                      {limit})
                                 .rows) {
            out.push_back(json::object{{"_id", r.text("_id")},
                                       {"org_id", r.text("org_id")},
                                       {"user_id", r.text("user_id")},
                                       {"session_id", r.text("session_id")},
                                       {"ruta", r.text("ruta")},
                                       {"error_message", r.text("error_message")},
                                       {"report", json::parse(r.text("doc"))},
                                       {"created_at", r.text("created_at")}});
        }
        return out;
    });
}

}  // namespace negova::modules::support
