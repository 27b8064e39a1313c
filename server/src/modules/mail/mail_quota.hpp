#pragma once
// How many requests that may send an e-mail (sign-ups, codes, password resets, invitations) the
// service takes, so nobody can use it to mail strangers in bulk. Each request is counted whether
// or not a mail goes out, so a refusal never tells whether an address has an account.

#include "common/time.hpp"
#include "db/database.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace negova::modules::mail {

struct MailLimits {
    std::chrono::minutes window{60};
    std::int64_t per_client = 10;        // from one client address
    std::int64_t per_organization = 20;  // invitations of one organization
    std::int64_t overall = 500;          // the whole service
};

/// Who asks for the mail: the client address ("" for the service's own work, not limited per
/// address) and the organization it acts for ("" for none).
struct MailRequester {
    std::string client_ip;
    std::string org_id;
};

/// Counts one request in the caller's transaction, so an action that fails counts nothing.
/// 429 with a Spanish message (data.reason "mail_limit") when a limit is reached; nothing is
/// counted then.
void take_mail_quota(db::Tx& tx, const MailLimits& limits, const MailRequester& requester, common::Instant now);

}  // namespace negova::modules::mail
