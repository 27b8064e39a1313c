#pragma once
// The organization screen: its view, the business data, the logo, and the team (invitations,
// roles, assignments and the extra rights of waiters and kitchen staff).
//
// Team rules, on top of the route's "organization.manage" key: only the owner and administrators
// manage members; nobody acts on the owner; an administrator never acts on another
// administrator; only the owner removes members or grants the administrator role; nobody changes
// their own role; the roles offered depend on the kind of business.

#include "http/actor.hpp"
#include "modules/context.hpp"
#include "modules/organization/alert_thresholds.hpp"
#include "modules/organization/logo_images.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::organization {

inline constexpr auto kInvitationLifetime = std::chrono::days(7);

/// The roles the owner or an administrator may give: shop admin, employee, viewer; restaurant
/// ("food", "food_chain") admin, cajero, mesero, cocina.
bool is_offered_role(std::string_view subscription_plan, std::string_view role);

/// What assign-warehouse sets; empty means none (global access).
struct Assignment {
    std::string warehouse_id;
    std::string local_id;
    std::string estacion_id;
};

class OrganizationService {
public:
    explicit OrganizationService(Context& ctx);

    /// The organization view: organization, current_user_role, users, places and stats.
    boost::json::object view(const http::Actor& actor);
    /// The organization's record (business data, logo address, plan); 404 without one.
    boost::json::object record(const http::Actor& actor);
    /// Merges the business data (see settings_rules.hpp) and answers the organization record.
    /// 422 naming the field for invalid data; nothing is changed then.
    boost::json::object update_settings(const http::Actor& actor, const boost::json::value& body);

    /// The stock-alert thresholds (alert_thresholds.hpp); 404 without an organization.
    AlertThresholds alert_thresholds(const http::Actor& actor);
    /// Merges the thresholds `body` sends, clamped, and answers the stored pair. 422 for a body
    /// that is not an object; out-of-range values are clamped, not refused, as the screen does.
    AlertThresholds set_alert_thresholds(const http::Actor& actor, const boost::json::value& body);

    /// Stores a PNG or JPEG logo and answers its address (413 above 200 KB, 422 for other files).
    std::string upload_logo(const http::Actor& actor, std::string_view bytes);
    /// Deletes one of the organization's logo files (404 for any other address); a record that
    /// still names it loses its logo.
    void delete_logo(const http::Actor& actor, std::string_view url);
    /// Where logos are kept; receipts and the desktop window load them without a session.
    const uploads::ImageStore& logos() const { return logos_; }

    /// Invites `email` with `role` through a single-use link valid 7 days (inviting again
    /// replaces the pending one) and answers `email`, `role`, `expires_at`. An existing account
    /// gets the same invitation and joins only by accepting it (invitations_service.hpp). 409
    /// when the address already belongs to a member.
    /// The mail counts against the limits of `client_ip` and of the organization (mail_quota.hpp).
    boost::json::object invite(const http::Actor& actor, std::string_view email, std::string_view role,
                               std::string_view client_ip);
    boost::json::object change_role(const http::Actor& actor, std::string_view user_id, std::string_view role);
    void remove_user(const http::Actor& actor, std::string_view user_id);
    /// Sets the member's warehouse, venue and station. A place that is not the organization's is
    /// refused (422); a station only for a kitchen member.
    boost::json::object assign(const http::Actor& actor, std::string_view user_id, const Assignment& places);
    /// Switches a waiter's right to charge orders (422 for a member of another role).
    boost::json::object set_mesero_puede_cobrar(const http::Actor& actor, std::string_view user_id, bool value);
    /// Switches a kitchen member's right to manage ingredients and recipes (422 for another role).
    boost::json::object set_cocina_puede_gestionar_stock(const http::Actor& actor, std::string_view user_id, bool value);

    /// True when the organization's kind is a restaurant ("food", "food_chain").
    bool is_restaurant(const http::Actor& actor);

private:
    Context& ctx_;
    uploads::ImageStore logos_;
};

}  // namespace negova::modules::organization
