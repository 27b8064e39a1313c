/*
 * Maps the product endpoints under the API root to small handlers. Each handler reads the query,
 * path parameters or JSON body, passes them to ProductosService or ProductImages, and wraps the
 * result with http::ok. Every route states what the caller needs: a session for reads, a named
 * permission such as products.create for writes, or public access for serving images. Each handler
 * builds a fresh service over the shared Context, so nothing is kept between requests. The upload
 * route takes a raw body capped at kImageBodyLimit instead of parsed JSON.
 */
#include "modules/productos/productos_routes.hpp"

#include "http/json_io.hpp"
#include "http/public_address.hpp"
#include "modules/productos/product_images.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/route_binding.hpp"
#include "modules/uploads/image_http.hpp"

namespace negova::modules::productos {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// Every write route that carries a product uses this, so a body that is not a JSON object gets the
// same message.
const json::object& product_body(const Request& req) {
    return http::object_body(req, "Envía el producto como un objeto JSON");
}

// Only the exact text "1" turns a filter on; "true", "0" or an absent key all leave it off.
bool flag(const Request& req, std::string_view key) { return req.query_value(key) == "1"; }

// The query strings go through unparsed; ProductosService::list validates page, sort and
// warehouse, and its meta object becomes the reply's paging block.
Reply list(const Request& req, Context& ctx) {
    ListQuery q;
    q.warehouse_id = req.query_value("warehouse_id");
    q.search = req.query_value("search");
    q.page = req.query_value("page");
    q.per_page = req.query_value("per_page");
    q.sort_by = req.query_value("sort_by");
    q.sort_order = req.query_value("sort_order");
    q.sin_costo = flag(req, "sin_costo");
    q.repetidos = flag(req, "repetidos");
    auto answer = ProductosService(ctx).list(req.actor(), q);
    return http::ok(std::move(answer.data), {}, std::move(answer.meta));
}

// Any organization or deletion check happens inside the service; this handler only forwards the
// path id.
Reply get(const Request& req, Context& ctx) { return http::ok(ProductosService(ctx).get(req.actor(), req.param("id"))); }

Reply create(const Request& req, Context& ctx) {
    return http::ok(ProductosService(ctx).create(req.actor(), product_body(req)), "Producto creado exitosamente");
}

Reply update(const Request& req, Context& ctx) {
    return http::ok(ProductosService(ctx).update(req.actor(), req.param("id"), product_body(req)),
                    "Producto actualizado exitosamente");
}

// The reply carries null data, since a deleted product has nothing left to show.
Reply remove(const Request& req, Context& ctx) {
    ProductosService(ctx).remove(req.actor(), req.param("id"));
    return http::ok(nullptr, "Producto eliminado");
}

Reply get_column_config(const Request& req, Context& ctx) {
    return http::ok(ProductosService(ctx).column_config(req.actor()));
}

Reply update_column_config(const Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la configuración como un objeto JSON");
    return http::ok(ProductosService(ctx).save_column_config(req.actor(), body),
                    "Configuración guardada exitosamente");
}

// The picture's limit plus room for the form's own lines.
constexpr std::size_t kImageBodyLimit = kMaxProductImageBytes + 16 * 1024;

// The raw body is the image; the base for its URL comes from the configured public URL and the
// request's Host header, and the stored URL built on it is returned to the client.
Reply upload_image(const Request& req, Context& ctx) {
    const auto bytes = uploads::uploaded_image(req);
    const auto base = http::public_base(ctx.auth.public_url, req.header("Host"));
    const auto url = ProductImages(ctx).upload(req.actor(), bytes, base);
    return http::ok(json::object{{"url", url}}, "Imagen cargada");
}

// The URL to delete comes from the body's url member and is passed to ProductImages::remove
// together with a base built by own_base.
Reply delete_image(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    const auto base = http::own_base(ctx.auth.public_url, req.header("Host"));
    ProductImages(ctx).remove(req.actor(), body.text("url"), base);
    return http::ok(nullptr, "Imagen eliminada");
}

// Public: the catalogue, receipts and the desktop window load it without a session; the names
// are random and unguessable.
Reply image(const Request& req, Context& ctx) {
    // The org id and file name from the path go to image_reply as they arrive, with the image
    // store to read from.
    return uploads::image_reply(ProductImages(ctx).store(), req.param("org_id"), req.param("file"));
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    // kSession marks routes open to any signed-in caller; the other entries name the permission
    // the caller needs instead.
    const std::string session(http::kSession);
    // Each handler goes through bind, which ties it to this ctx before the router stores it.
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/productos/", session, bind(list)},
        {Verb::post, "/productos/", "products.create", bind(create)},
        {Verb::get, "/productos/column-config", session, bind(get_column_config)},
        {Verb::post, "/productos/upload-image", "products.create", bind(upload_image), http::BodyKind::raw, kImageBodyLimit},
        {Verb::delete_, "/productos/upload-image", "products.delete", bind(delete_image)},
        {Verb::get, "/productos/imagen/{org_id}/{file}", std::string(http::kPublic), bind(image)},
        {Verb::put, "/productos/column-config", "products.update", bind(update_column_config)},
        {Verb::get, "/productos/{id}", session, bind(get)},
        {Verb::put, "/productos/{id}", "products.update", bind(update)},
        {Verb::delete_, "/productos/{id}", "products.delete", bind(remove)},
    });
}

}  // namespace negova::modules::productos
