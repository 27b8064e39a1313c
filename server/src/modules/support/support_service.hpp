#pragma once
// Error reports people send from the interface, kept for the operator.

#include "common/time.hpp"
#include "db/database.hpp"
#include "http/actor.hpp"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace negova::modules::support {

inline constexpr std::size_t kMaxReportBytes = 32 * 1024;
inline constexpr int kReportsPerWindow = 10;
inline constexpr std::chrono::minutes kReportWindow{10};

using Clock = std::function<common::Instant()>;
common::Instant system_now();

class SupportService {
public:
    explicit SupportService(db::Database& db, Clock clock = system_now) : db_(db), clock_(std::move(clock)) {}

    /// Stores the report (`ruta`, `error_message`, `error_details`, `user_notes`, `client_info`)
    /// with who sent it and answers its id. 422 for a body that is not an object or lacks
    /// `error_message`, 413 above kMaxReportBytes, 429 after kReportsPerWindow reports of one
    /// person within kReportWindow, whichever session sends them.
    std::string report_error(const http::Actor& actor, const boost::json::value& body);

    /// The newest reports first, at most `limit`, each with its stored members.
    boost::json::array latest(std::int64_t limit);

private:
    db::Database& db_;
    Clock clock_;
};

}  // namespace negova::modules::support
