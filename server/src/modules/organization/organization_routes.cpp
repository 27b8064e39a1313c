/*
 * Maps the organization and invitation endpoints to handlers. Each handler builds an
 * OrganizationService or InvitationsService for the request, passes it the caller (req.actor())
 * and the request's fields, and wraps the result in an http::ok reply with a message in Spanish.
 * The handlers keep no state: checks of role, plan and membership are left to the services.
 * register_routes attaches the permission each path needs: organization.manage for changes,
 * view_organization for reading, a session marker for a user's own invitations, and the public
 * marker for serving logo files. The logo upload is the only route read as a raw body, with its
 * own size limit.
 */
#include "modules/organization/organization_routes.hpp"

#include "http/json_io.hpp"
#include "modules/organization/invitations_service.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/route_binding.hpp"
#include "modules/uploads/image_http.hpp"

namespace negova::modules::organization {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// The logo's limit plus room for the form's own lines.
constexpr std::size_t kLogoBodyLimit = kMaxLogoBytes + 16 * 1024;

// An id member that may be null or empty, meaning none.
std::string optional_id(const http::JsonReader& body, std::string_view field) {
    // A member that is missing or null gives the empty string, which the service treats as no
    // place of that kind.
    return body.optional_text(field).value_or("");
}

// Needs only the view permission. Managing actions are refused later, inside the service.
Reply get(const Request& req, Context& ctx) { return http::ok(OrganizationService(ctx).view(req.actor())); }

Reply update_settings(const Request& req, Context& ctx) {
    return http::ok(OrganizationService(ctx).update_settings(req.actor(), req.json), "Configuración guardada");
}

Reply update_alert_thresholds(const Request& req, Context& ctx) {
    return http::ok(thresholds_json(OrganizationService(ctx).set_alert_thresholds(req.actor(), req.json)),
                    "Umbrales de stock actualizados correctamente");
}

Reply upload_logo(const Request& req, Context& ctx) {
    // uploads::uploaded_image takes the image bytes from the raw body. Judging the kind and size
    // of the file is left to the service's logo store.
    const auto url = OrganizationService(ctx).upload_logo(req.actor(), uploads::uploaded_image(req));
    return http::ok(json::object{{"url", url}}, "Logo cargado");
}

Reply delete_logo(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // The client names the logo by its full address, not its file name. The service parses it and
    // removes it only within the caller's own organization.
    OrganizationService(ctx).delete_logo(req.actor(), body.text("url"));
    return http::ok(nullptr, "Logo eliminado");
}

// Public: receipts, the catalogue and the desktop window load it without a session; the names
// are random and unguessable.
Reply logo(const Request& req, Context& ctx) {
    // The organization id and file name come from the path, not from a session, so the route needs
    // no signed-in caller.
    return uploads::image_reply(OrganizationService(ctx).logos(), req.param("org_id"), req.param("file"));
}

Reply invite_user(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // The client's address is passed along because the service counts sent mail per client address
    // and organization.
    return http::ok(OrganizationService(ctx).invite(req.actor(), body.text("email"), body.text("role"), req.remote_address),
                    "Invitación enviada");
}

Reply pending_invitations(const Request& req, Context& ctx) {
    return http::ok(InvitationsService(ctx).pending(req.actor()));
}

Reply accept_invitation(const Request& req, Context& ctx) {
    const auto accepted = InvitationsService(ctx).accept(req.actor(), req.param("id"));
    // accepted.data becomes the reply body, and the organization's name goes into the confirmation
    // message.
    return http::ok(accepted.data, "Te uniste a " + accepted.org_name + ".");
}

Reply decline_invitation(const Request& req, Context& ctx) {
    // The invitation id comes from the path. The service works out whether it belongs to the
    // caller.
    InvitationsService(ctx).decline(req.actor(), req.param("id"));
    return http::ok(nullptr, "Invitación rechazada");
}

Reply change_role(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    return http::ok(OrganizationService(ctx).change_role(req.actor(), body.text("user_id"), body.text("new_role")),
                    "Rol actualizado exitosamente");
}

Reply remove_user(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    OrganizationService(ctx).remove_user(req.actor(), body.text("user_id"));
    return http::ok(nullptr, "Usuario removido exitosamente");
}

Reply assign_warehouse(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    OrganizationService service(ctx);
    // user_id is read with text, while each place id goes through optional_id and may be absent or
    // null.
    const Assignment places{optional_id(body, "warehouse_id"), optional_id(body, "local_id"),
                            optional_id(body, "estacion_id")};
    auto member = service.assign(req.actor(), body.text("user_id"), places);
    // is_restaurant opens a separate read after the assignment has committed, only to choose
    // between venue and warehouse wording.
    return http::ok(std::move(member), service.is_restaurant(req.actor()) ? "Local asignado exitosamente"
                                                                          : "Almacén asignado exitosamente");
}

Reply mesero_permisos(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // One boolean sets both the stored value and the wording of the message.
    const bool value = body.boolean("puede_cobrar");
    return http::ok(OrganizationService(ctx).set_mesero_puede_cobrar(req.actor(), body.text("user_id"), value),
                    value ? "Cobro habilitado para el mesero" : "Cobro deshabilitado para el mesero");
}

Reply cocina_permisos(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // Same pattern as the mesero route, for the kitchen's stock right.
    const bool value = body.boolean("puede_gestionar_stock");
    return http::ok(
        OrganizationService(ctx).set_cocina_puede_gestionar_stock(req.actor(), body.text("user_id"), value),
        value ? "Gestión de stock habilitada" : "Gestión de stock deshabilitada");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    // Permission names are plain strings. open and session take the place of an organization
    // permission on the logo route and the invitation routes.
    const std::string manage = "organization.manage";
    const std::string view = "view_organization";
    const std::string open(http::kPublic);
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    // Every path is relative to http::kApiRoot. The logo path here must stay in step with
    // kLogoPath, which the logo store uses to build and parse logo addresses.
    router.add_all(http::kApiRoot, {
        {Verb::get, "/organization/", view, bind(get)},
        {Verb::put, "/organization/settings", manage, bind(update_settings)},
        {Verb::patch, "/organization/alert-thresholds", manage, bind(update_alert_thresholds)},
        {Verb::post, "/organization/upload-logo", manage, bind(upload_logo), http::BodyKind::raw, kLogoBodyLimit},
        {Verb::delete_, "/organization/upload-logo", manage, bind(delete_logo)},
        {Verb::get, "/organization/logo/{org_id}/{file}", open, bind(logo)},
        {Verb::post, "/organization/invite", manage, bind(invite_user)},
        {Verb::post, "/organization/change-role", manage, bind(change_role)},
        {Verb::get, "/profile/invitations", session, bind(pending_invitations)},
        {Verb::post, "/profile/invitations/{id}/accept", session, bind(accept_invitation)},
        {Verb::post, "/profile/invitations/{id}/decline", session, bind(decline_invitation)},
        {Verb::post, "/organization/remove-user", manage, bind(remove_user)},
        {Verb::post, "/organization/assign-warehouse", manage, bind(assign_warehouse)},
        {Verb::patch, "/organization/mesero-permisos", manage, bind(mesero_permisos)},
        {Verb::patch, "/organization/cocina-permisos", manage, bind(cocina_permisos)},
    });
}

}  // namespace negova::modules::organization
