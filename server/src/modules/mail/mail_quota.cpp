/*
 * Enforces the mail limits inside the caller's transaction. Expired rows are deleted first, then
 * three counts over the window are checked, and one row is recorded only when none is reached.
 */
#include "modules/mail/mail_quota.hpp"

#include "common/ids.hpp"
#include "http/errors.hpp"

#include <boost/json/object.hpp>

namespace negova::modules::mail {
namespace {

// An empty value runs the query with $1 alone, which only matches an empty `where`. Any filtered
// clause must come with a non-empty value to bind $2.
std::int64_t count_since(db::Tx& tx, std::string_view where, const std::string& since, const std::string& value) {
    const std::string sql = "SELECT COUNT(*) FROM mail_requests WHERE created_at > $1" + std::string(where);
    if (value.empty()) return tx.query(sql, {since}).rows[0].integer(0);
    return tx.query(sql, {since, value}).rows[0].integer(0);
}

}  // namespace

void take_mail_quota(db::Tx& tx, const MailLimits& limits, const MailRequester& requester, common::Instant now) {
    const auto since = common::format_utc(now - limits.window);
    // Rows at or before the window start are removed, so the table only holds requests still
    // inside the window.
    tx.execute("DELETE FROM mail_requests WHERE created_at <= $1", {since});
    // A limit is reached when the count already equals it. With per_client 10, the eleventh
    // request in the window is refused. Per-client and per-organization counts are skipped for an
    // empty address or organization, and the || stops at the first limit hit.
    const bool over = count_since(tx, "", since, "") >= limits.overall ||
                      (!requester.client_ip.empty() &&
                       count_since(tx, " AND client_ip = $2", since, requester.client_ip) >= limits.per_client) ||
                      (!requester.org_id.empty() &&
                       count_since(tx, " AND org_id = $2", since, requester.org_id) >= limits.per_organization);
    // The throw comes before the insert, so a refused request leaves no row.
    if (over) {
        throw http::ApiError(http::Errc::too_many_requests,
                             "Se enviaron demasiados correos en poco tiempo. Intenta de nuevo en una hora.",
                             boost::json::object{{"reason", "mail_limit"}});
    }
    // Empty address or organization are stored as given, and the row is stamped with `now`, not
    // the clock.
    tx.execute("INSERT INTO mail_requests (_id, client_ip, org_id, created_at) VALUES ($1, $2, $3, $4)",
               {common::new_id(), requester.client_ip, requester.org_id, common::format_utc(now)});
}

}  // namespace negova::modules::mail
