#pragma once
// Test helpers of the sales module: a business with a catalogue, sale requests built line by
// line, the counts a sale leaves behind, and calls through the dispatcher as a given role.

#include "common/ids.hpp"
#include "db/test_store.hpp"
#include "http/dispatcher.hpp"
#include "modules/auth/roles.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/productos_repo.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/ventas/ventas_routes.hpp"
#include "modules/ventas/ventas_service.hpp"

#include <boost/json/parse.hpp>

#include <filesystem>
#include <string>

namespace negova::modules::ventas::testing {

namespace json = boost::json;

/// The public address the tests' pictures are uploaded and sold under.
inline constexpr std::string_view kBase = "https://negova.example";

inline json::object obj(std::string_view text) { return json::parse(text).as_object(); }

/// "Bearer <role>" signs in as a member of `org_id` with that role's keys (user "u-<role>").
struct RoleFromToken : http::SessionResolver {
    std::string org_id;
    std::optional<http::Actor> resolve(const http::Request& request) const override {
        const auto token = request.header("authorization");
        if (!token.starts_with("Bearer ")) return std::nullopt;
        const std::string role(token.substr(7));
        return http::Actor{.user_id = "u-" + role, .org_id = org_id, .role = role,
                           .permissions = auth::permissions_for(role, {}), .session_id = "s-" + role,
                           .credential = http::Credential::bearer};
    }
};

/// The status and JSON answer of `verb target` under the API root, sent by `role` ("" for
/// nobody) of `org_id` through the sales routes.
inline std::pair<int, json::value> call_route(Context& ctx, const std::string& org_id, http::Verb verb,
                                              const std::string& role, std::string_view target,
                                              const std::string& body = {}) {
    http::Router router;
    register_routes(router, ctx);
    RoleFromToken sessions;
    sessions.org_id = org_id;
    http::AccessPolicy access;
    access.sessions = &sessions;
    const http::Dispatcher dispatcher(router, http::Cors({}), std::nullopt, access);
    http::Request request;
    request.verb = verb;
    request.target = "/api/v1" + std::string(target);
    const auto query = target.find('?');
    request.path = "/api/v1" + std::string(target.substr(0, query));
    if (query != std::string_view::npos) request.raw_query = std::string(target.substr(query + 1));
    if (!role.empty()) request.headers.emplace("Authorization", "Bearer " + role);
    if (!body.empty()) {
        request.headers.emplace("Content-Type", "application/json");
        request.body = body;
    }
    const auto reply = dispatcher.handle(request);
    return {reply.status, json::parse(reply.body)};
}

/// One cart line as the point of sale sends it; `extra` adds or replaces members.
inline json::object line(const std::string& producto_id, double cantidad, double precio_usd, json::object extra = {}) {
    json::object out{{"producto_id", producto_id}, {"nombre", "Producto"},  {"cantidad", cantidad},
                     {"cantidad_presentaciones", cantidad}, {"presentacion_id", nullptr}, {"variante_id", nullptr},
                     {"precio_usd", precio_usd}, {"precio_original", precio_usd}, {"descuento_aplicado", 0},
                     {"precio_lista_base", precio_usd}};
    for (const auto& [key, value] : extra) out[key] = value;
    return out;
}

/// A paid single-method sale of `lines` totalling `total_usd` at rate 40; `extra` adds or replaces members.
inline json::object sale(json::array lines, double total_usd, json::object extra = {}) {
    json::object out{{"items", std::move(lines)}, {"total", json::object{{"usd", total_usd}, {"bs", total_usd * 40}}},
                     {"metodo_pago", "efectivo"}, {"estado_venta", "activa"}, {"sin_cliente", true},
                     {"tasa_seleccionada", "oficial"}, {"tasa_valor", 40}, {"offline_id", common::new_id()}};
    for (const auto& [key, value] : extra) out[key] = value;
    return out;
}

class SaleTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) GTEST_SKIP();
        data_dir = std::filesystem::temp_directory_path() / ("negova-ventas-" + common::new_id());
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        ctx->data_dir = data_dir;
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        main_warehouse = db->read_value([&](db::Tx& tx) { return *productos::repo::main_warehouse(tx, owner.org_id); });
    }
    void TearDown() override {
        std::filesystem::remove_all(data_dir);
        StoreTest::TearDown();
    }

    std::string product(std::string_view body) {
        return std::string(productos::ProductosService(*ctx).create(owner, obj(body)).at("_id").as_string());
    }
    json::object sell(const json::object& body) { return VentasService(*ctx).create(owner, body, kBase); }

    /// The product's count (null when it keeps none), or a variant's or pack's when named.
    json::value stock(const std::string& id, const std::string& variante = {}, const std::string& pack = {}) {
        const auto p = productos::ProductosService(*ctx).get(owner, id);
        const auto find = [](const json::value& list, const std::string& wanted) -> const json::object& {
            for (const auto& e : list.as_array()) {
                if (e.at("id") == wanted.c_str()) return e.as_object();
            }
            throw std::out_of_range(wanted);
        };
        if (!variante.empty()) return find(p.at("variantes"), variante).at("stock");
        if (!pack.empty()) return find(p.at("presentaciones"), pack).at("stock_propio");
        return p.at("stock");
    }

    std::int64_t count(const std::string& sql) {
        return db->read_value([&](db::Tx& tx) { return tx.query(sql, {owner.org_id}).rows.at(0).integer(0); });
    }
    std::int64_t sales() { return count("SELECT COUNT(*) FROM ventas WHERE org_id = $1"); }
    std::int64_t stock_moves() { return count("SELECT COUNT(*) FROM stock_movimientos WHERE org_id = $1 AND motivo = 'venta'"); }

    std::filesystem::path data_dir;
    auth::testing::RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Actor owner;
    std::string main_warehouse;
};

}  // namespace negova::modules::ventas::testing
