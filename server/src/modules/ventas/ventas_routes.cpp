/*
 * Binds the sales HTTP routes under the API root to handlers. Each handler unpacks the request,
 * calls VentasService, SaleImages or ClientesService with the request's actor, and wraps the
 * result in an ok reply, usually with a Spanish message. Each route carries its access rule: a
 * session, a named permission, or public for the sale image files. The image upload is the only
 * route that takes a raw body, and it has its own size cap.
 */
#include "modules/ventas/ventas_routes.hpp"

#include "common/json_text.hpp"
#include "http/json_io.hpp"
#include "http/public_address.hpp"
#include "modules/clientes/clientes_service.hpp"
#include "modules/route_binding.hpp"
#include "modules/uploads/image_http.hpp"
#include "modules/ventas/sale_images.hpp"
#include "modules/ventas/ventas_service.hpp"

#include <boost/json/parse.hpp>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// The point of sale's lookups read their answer at the top level as well as in `data`.
Reply with_top_level(std::string_view key, json::value data, std::string message = {}) {
    // The reply is built first and its body parsed back, so the value ends up both inside `data`
    // and under `key`. For example, a missing client answers with "cliente": null at the top
    // level.
    auto reply = http::ok(data, std::move(message));
    auto body = json::parse(reply.body).as_object();
    body[key] = std::move(data);
    reply.body = common::json_text(body);
    return reply;
}

Reply get_config(const Request& req, Context& ctx) { return http::ok(VentasService(ctx).config(req.actor())); }

Reply update_config(const Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la configuración como un objeto JSON");
    return http::ok(VentasService(ctx).update_config(req.actor(), body), "Configuración guardada");
}

Reply create(const Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la venta como un objeto JSON");
    // The base address handed to the service comes from the configured public URL and the
    // request's Host header.
    const auto base = http::own_base(ctx.auth.public_url, req.header("Host"));
    return http::ok(VentasService(ctx).create(req.actor(), body, base), "Venta registrada exitosamente");
}

Reply get(const Request& req, Context& ctx) { return http::ok(VentasService(ctx).get(req.actor(), req.param("id"))); }

Reply download_pdf(const Request& req, Context& ctx) {
    auto document = VentasService(ctx).receipt_pdf(req.actor(), req.param("id"));
    Reply reply;
    // The PDF bytes are sent as the body itself, with no JSON envelope; no-store keeps the receipt
    // out of caches.
    reply.body = std::move(document.bytes);
    reply.set_header("Content-Type", "application/pdf");
    // The name is made of digits and fixed text: nothing to quote.
    reply.set_header("Content-Disposition", "attachment; filename=\"" + document.filename + "\"");
    reply.set_header("Cache-Control", "no-store");
    return reply;
}

// The picture's limit plus room for the form's own lines.
constexpr std::size_t kImageBodyLimit = kSaleImages.max_bytes + 16 * 1024;

Reply upload_sale_image(const Request& req, Context& ctx) {
    const auto bytes = uploads::uploaded_image(req);
    // Same Host-based address as creation, but built with public_base; the service returns the
    // stored picture's URL.
    const auto base = http::public_base(ctx.auth.public_url, req.header("Host"));
    return http::ok(json::object{{"url", SaleImages(ctx).upload(req.actor(), bytes, base)}}, "Imagen cargada");
}

// Served without a session, like product pictures: the names are unguessable.
Reply sale_image_url(const Request& req, Context& ctx) {
    // The organization and file name both come from the path, and no actor is read.
    return uploads::image_reply(SaleImages(ctx).store(), req.param("org_id"), req.param("file"));
}

Reply buscar_cliente(const Request& req, Context& ctx) {
    // Missing query parameters are passed on as empty strings.
    const auto cliente = clientes::ClientesService(ctx).find_by_document(
        req.actor(), req.query_value("prefijo").value_or(""), req.query_value("cedula").value_or(""));
    // A client that is not found is still an ok reply, with null and a message.
    if (!cliente) return with_top_level("cliente", nullptr, "Cliente no encontrado");
    return with_top_level("cliente", *cliente);
}

Reply buscar_cliente_nombre(const Request& req, Context& ctx) {
    const auto found = clientes::ClientesService(ctx).search_by_name(req.actor(), req.query_value("nombre").value_or(""));
    return with_top_level("clientes", found);
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    // Reading the settings needs only a session, while saving them needs sales.update; the image
    // upload shares the sales.create permission with creating a sale.
    router.add_all(http::kApiRoot, {
        {Verb::get, "/ventas/configuracion", session, bind(get_config)},
        {Verb::put, "/ventas/configuracion", "sales.update", bind(update_config)},
        {Verb::post, "/ventas/", "sales.create", bind(create)},
        {Verb::post, "/ventas/upload-sale-image", "sales.create", bind(upload_sale_image), http::BodyKind::raw, kImageBodyLimit},
        {Verb::get, "/ventas/imagen/{org_id}/{file}", std::string(http::kPublic), bind(sale_image_url)},
        {Verb::get, "/ventas/buscar-cliente", session, bind(buscar_cliente)},
        {Verb::get, "/ventas/buscar-cliente-nombre", session, bind(buscar_cliente_nombre)},
        {Verb::get, "/ventas/{id}", session, bind(get)},
        {Verb::get, "/ventas/{id}/pdf", session, bind(download_pdf)},
    });
}

}  // namespace negova::modules::ventas
