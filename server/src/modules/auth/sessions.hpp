#pragma once
// Sessions: one table for browser cookies and desktop bearer tokens. Tokens are 256-bit random
// values handed out once; the store keeps only their SHA-256. This is the surface other modules
// (passkeys, two-step verification) use to open a session or read who is calling.

#include "db/database.hpp"
#include "http/actor.hpp"
#include "http/reply.hpp"
#include "http/request.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace negova::modules::auth {

/// The browser's session cookie.
inline constexpr std::string_view kSessionCookie = "negova_session";
/// A session unused for this long ends by itself.
inline constexpr std::chrono::hours kSessionIdleLimit{24 * 30};

/// A browser carries the session in the cookie; the desktop host ("X-Client-Type: desktop")
/// in a bearer token.
enum class ClientKind { browser, desktop };

/// ClientKind::desktop when the request says "X-Client-Type: desktop".
ClientKind client_kind(const http::Request& request);

struct SessionStart {
    std::string user_id;
    ClientKind client = ClientKind::browser;
    std::string user_agent;
    std::string ip;
    /// The organization the session starts in; empty: the user's default, else the first membership.
    std::string org_id;
};

struct NewSession {
    std::string session_id;
    std::string token;  // shown once: the cookie value or the bearer token
};

/// Stores a new session and answers its token.
NewSession create_session(db::Database& db, const SessionStart& start);

/// Writes sessions' last activity on its own thread, so no request waits for that write.
/// Whatever is noted while a write runs goes in the next one, in one transaction.
class ActivityRecorder {
public:
    explicit ActivityRecorder(db::Database& db);
    ~ActivityRecorder();
    ActivityRecorder(const ActivityRecorder&) = delete;
    ActivityRecorder& operator=(const ActivityRecorder&) = delete;

    /// Queues `session_id`'s activity at `at` (ISO 8601, as stored).
    void note(const std::string& session_id, const std::string& at);
    /// Writes what is queued and ends the thread; later notes are dropped. Call before closing the store.
    void stop();

private:
    void run();

    db::Database& db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, std::string> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

/// The live session a token names, with the user's role and permissions in its current
/// organization; nothing for an unknown, revoked or idle-expired token. Records activity at most
/// once a minute: through `activity` when given, else written at once. One indexed read by token
/// hash joined to the membership.
std::optional<http::Actor> find_session(db::Database& db, std::string_view token,
                                        http::Credential credential = http::Credential::bearer,
                                        ActivityRecorder* activity = nullptr);

/// Ends one session of `user_id`; false when it has no such session.
bool revoke_session(db::Database& db, std::string_view user_id, std::string_view session_id);
/// Ends every session of `user_id` except `keep_session_id` (empty: all); answers how many ended.
std::int64_t revoke_other_sessions(db::Database& db, std::string_view user_id, std::string_view keep_session_id);

/// Opens a session for `user_id` and answers as every sign-in does (password, passkey, partner):
/// 200 with `data` as given plus, for a desktop client, `bearer_token`; a browser gets the
/// session cookie instead.
http::Reply signed_in_reply(Context& ctx, const http::Request& request, const std::string& user_id,
                            boost::json::object data, std::string message);

/// The Set-Cookie that removes the session cookie (sign-out, revoking the current session).
void clear_session_cookie(const Context& ctx, http::Reply& reply);

/// Reads the bearer token or, without one, the session cookie; plugs sessions into the dispatcher.
class SessionResolver : public http::SessionResolver {
public:
    explicit SessionResolver(db::Database& db) : db_(db), activity_(db) {}
    std::optional<http::Actor> resolve(const http::Request& request) const override;
    /// Writes the pending activity; call before closing the store.
    void stop() { activity_.stop(); }

private:
    db::Database& db_;
    mutable ActivityRecorder activity_;
};

}  // namespace negova::modules::auth
