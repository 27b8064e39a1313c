/*
 * Creates, looks up and revokes login sessions, storing only each token's hash and answering the
 * raw token once: as a bearer token for desktop clients, or as a cookie for browsers.
 * create_session picks the starting organization inside the same write transaction that inserts
 * the row. find_session resolves a token to an Actor with one read that also skips sessions idle
 * past kSessionIdleLimit. It then refreshes the activity time at most once per kActivityStep,
 * either at once or through an ActivityRecorder, whose background thread batches those writes.
 * SessionResolver ties these together per request, preferring the bearer header over the cookie.
 */
#include "modules/auth/sessions.hpp"

#include "common/ids.hpp"
#include "common/time.hpp"
#include "http/cookies.hpp"
#include "http/log.hpp"
#include "modules/auth/roles.hpp"
#include "modules/auth/secrets.hpp"
#include "modules/auth/user_agent.hpp"

#include <utility>

namespace negova::modules::auth {
namespace {

using namespace std::chrono_literals;

common::Instant now() { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

// Activity is rewritten only when the stored time is older than this, so a busy session costs at
// most one write a minute.
constexpr auto kActivityStep = 1min;

// An explicit org_id wins. Otherwise the user's default organization is used, but only while a
// membership in it exists; failing that, the oldest membership, with ties broken by _id. With no
// membership at all the answer is an empty string, which is stored as NULL.
std::string starting_org(db::Tx& tx, const SessionStart& start) {
    if (!start.org_id.empty()) return start.org_id;
    const auto chosen = tx.query(
        "SELECT m.org_id FROM users u JOIN memberships m ON m.org_id = u.default_organization_id AND m.user_id = u._id"
        " WHERE u._id = $1",
        {start.user_id});
    if (!chosen.empty()) return chosen.rows[0].text(0);
    const auto first = tx.query(
        "SELECT org_id FROM memberships WHERE user_id = $1 ORDER BY created_at, _id LIMIT 1", {start.user_id});
    return first.empty() ? std::string() : first.rows[0].text(0);
}

bool secure_cookies(const Context& ctx) { return ctx.auth.public_url.starts_with("https://"); }

// The scheme is matched case-insensitively and needs at least one character after it: "bearer abc"
// gives "abc", while "Bearer " alone or another scheme gives an empty view.
std::string_view bearer_token(const http::Request& request) {
    const auto header = request.header("Authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() <= kScheme.size()) return {};
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(kScheme[i]))) {
            return {};
        }
    }
    return header.substr(kScheme.size());
}

}  // namespace

ClientKind client_kind(const http::Request& request) {
    return request.header("X-Client-Type") == "desktop" ? ClientKind::desktop : ClientKind::browser;
}

NewSession create_session(db::Database& db, const SessionStart& start) {
    NewSession session{common::new_id(), random_token()};
    const auto device = device_from_user_agent(start.user_agent);
    const auto at = common::format_utc(now());
    db.write([&](db::Tx& tx) {
        const auto org = starting_org(tx, start);
        // created_at and last_activity_at share $10, and the client kind is stored as the
        // credential it uses, "bearer" or "cookie".
        tx.execute(
            "INSERT INTO sessions (_id, token_hash, user_id, org_id, client_kind, device_type, os, browser, ip,"
            " created_at, last_activity_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10)",
            {session.session_id, token_hash(session.token), start.user_id,
             org.empty() ? db::Value(nullptr) : db::Value(org),
             std::string(start.client == ClientKind::desktop ? "bearer" : "cookie"), device.device_type, device.os,
             device.browser, start.ip, at});
    });
    return session;
}

// thread_ is the last member, so the mutex, condition variable and queue exist before run()
// starts.
ActivityRecorder::ActivityRecorder(db::Database& db) : db_(db), thread_([this] { run(); }) {}

ActivityRecorder::~ActivityRecorder() { stop(); }

void ActivityRecorder::note(const std::string& session_id, const std::string& at) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Keyed by session, so notes made before the next write collapse into one update with the
        // latest time.
        pending_[session_id] = at;
    }
    wake_.notify_one();
}

void ActivityRecorder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void ActivityRecorder::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        // Returns only when stopping with nothing queued, so stop() still flushes whatever was
        // noted before it.
        if (pending_.empty()) return;
        // The queue is taken whole and the lock released during the write, so note() never waits
        // on the database.
        auto batch = std::exchange(pending_, {});
        lock.unlock();
        try {
            db_.write([&](db::Tx& tx) {
                for (const auto& [id, at] : batch) {
                    // The < condition keeps an older note from moving the time backwards.
                    tx.execute("UPDATE sessions SET last_activity_at = $1 WHERE _id = $2 AND last_activity_at < $1",
                               {at, id});
                }
            });
        } catch (const std::exception& e) {
            // Only the idle clock loses a minute; the session itself is untouched.
            log::warn(std::string("no se pudo registrar la actividad de las sesiones: ") + e.what());
        }
        lock.lock();
    }
}

std::optional<http::Actor> find_session(db::Database& db, std::string_view token, http::Credential credential,
                                        ActivityRecorder* activity) {
    // A token of another shape was never issued; skip the lookup.
    if (token.size() != 43) return std::nullopt;
    const auto at = now();
    // Idle expiry is in the WHERE clause: a session whose last activity is older than now minus
    // kSessionIdleLimit does not match.
    const auto row = db.read_value([&](db::Tx& tx) {
        return tx.query(
            "SELECT s._id, s.user_id, s.org_id, s.last_activity_at, m.role, m.mesero_puede_cobrar,"
            " m.cocina_puede_gestionar_stock"
            " FROM sessions s LEFT JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id"
            " WHERE s.token_hash = $1 AND s.last_activity_at > $2",
            {token_hash(token), common::format_utc(at - kSessionIdleLimit)});
    });
    if (row.empty()) return std::nullopt;
    const auto& r = row.rows[0];
    http::Actor actor;
    actor.session_id = r.text(0);
    actor.user_id = r.text(1);
    actor.role = r.text(4);
    // Without a membership in it, the current organization grants nothing.
    if (!r.is_null(4)) actor.org_id = r.text(2);
    actor.permissions = permissions_for(actor.role, {r.integer(5) != 0, r.integer(6) != 0});
    actor.credential = credential;
    // Example: with 10:00:00 stored, a request at 10:00:45 writes nothing, while one at 10:01:30
    // records 10:01:30.
    if (common::parse_iso8601(r.text(3)) < at - kActivityStep) {
        if (activity) {
            activity->note(actor.session_id, common::format_utc(at));
        } else {
            db.write([&](db::Tx& tx) {
                tx.execute("UPDATE sessions SET last_activity_at = $1 WHERE _id = $2",
                           {common::format_utc(at), actor.session_id});
            });
        }
    }
    return actor;
}

bool revoke_session(db::Database& db, std::string_view user_id, std::string_view session_id) {
    // The user_id condition keeps a caller to that user's own sessions; any other session id
    // deletes nothing and answers false.
    return db.write_value([&](db::Tx& tx) {
        return tx.execute("DELETE FROM sessions WHERE _id = $1 AND user_id = $2",
                          {std::string(session_id), std::string(user_id)}) > 0;
    });
}

std::int64_t revoke_other_sessions(db::Database& db, std::string_view user_id, std::string_view keep_session_id) {
    return db.write_value([&](db::Tx& tx) {
        return tx.execute("DELETE FROM sessions WHERE user_id = $1 AND _id <> $2",
                          {std::string(user_id), std::string(keep_session_id)});
    });
}

http::Reply signed_in_reply(Context& ctx, const http::Request& request, const std::string& user_id,
                            boost::json::object data, std::string message) {
    const auto kind = client_kind(request);
    const auto session = create_session(
        ctx.db, {user_id, kind, std::string(request.header("User-Agent")), request.remote_address, {}});
    // Desktop clients get the token in the JSON body; browsers get it only in the cookie.
    if (kind == ClientKind::desktop) data["bearer_token"] = session.token;
    auto reply = http::ok(std::move(data), std::move(message));
    if (kind == ClientKind::browser) {
        // Max-age equals the idle limit: 720 hours, or 2,592,000 seconds.
        http::add_cookie(reply, {std::string(kSessionCookie), session.token,
                                 std::chrono::duration_cast<std::chrono::seconds>(kSessionIdleLimit), "/",
                                 secure_cookies(ctx)});
    }
    // The answer carries a credential: no cache may keep it.
    reply.set_header("Cache-Control", "no-store");
    return reply;
}

void clear_session_cookie(const Context& ctx, http::Reply& reply) {
    // An empty value with max-age zero makes the browser drop the cookie; path and Secure match
    // the sign-in cookie so this one replaces it.
    http::add_cookie(reply, {std::string(kSessionCookie), "", std::chrono::seconds(0), "/", secure_cookies(ctx)});
}

std::optional<http::Actor> SessionResolver::resolve(const http::Request& request) const {
    // A non-empty bearer token decides alone: one that names no live session answers nothing, with
    // no fallback to the cookie.
    if (const auto token = bearer_token(request); !token.empty()) {
        return find_session(db_, token, http::Credential::bearer, &activity_);
    }
    if (const auto cookie = http::cookie_value(request, kSessionCookie)) {
        return find_session(db_, *cookie, http::Credential::cookie, &activity_);
    }
    return std::nullopt;
}

}  // namespace negova::modules::auth
