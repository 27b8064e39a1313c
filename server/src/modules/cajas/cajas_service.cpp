/*
 * Implements the cash-session service over the repository. Each public method first resolves the
 * actor's organization, validates the body outside the database, and then runs one read or write
 * transaction. Client records are built by record_of from a stored row plus its movements. The
 * closing figures come from figures_of: they are computed live for an open session and taken from
 * the stored closing for a closed one. Sessions are found by id or by offline id, and every step
 * after the lookup uses the row's own id.
 */
#include "modules/cajas/cajas_service.hpp"

#include "common/ids.hpp"
#include "common/money.hpp"
#include "common/paging.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "http/json_io.hpp"
#include "modules/cajas/cajas_repo.hpp"

#include <boost/json/array.hpp>

#include <regex>

namespace negova::modules::cajas {
namespace {

namespace json = boost::json;
using common::ValidationError;
using http::ApiError;
using http::Errc;

// The page size of the restaurant shift list, used only when the request sends no per_page.
constexpr std::int64_t kFoodPerPage = 20;

// Every public method calls this first, so a user without an organization gets 403 before any
// query runs, and the returned id scopes all later queries.
const std::string& org_of(const http::Actor& actor) {
    if (actor.org_id.empty()) throw ApiError(Errc::forbidden, "Necesitas pertenecer a una organización para usar la caja");
    return actor.org_id;
}

// An absent field yields empty text, which callers read as not sent. A present non-string is
// refused, and common::optional_text applies max_chars to a string.
std::string text_in(const json::object& body, std::string_view field, std::size_t max_chars) {
    const auto* v = http::present(body, field);
    if (!v) return {};
    if (!v->is_string()) throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe ser un texto");
    return common::optional_text(field, v->get_string(), max_chars);
}

// Session ids are capped at 64 characters, and an empty or absent session_id is refused, so the
// lookups never run with empty text.
std::string session_id_in(const json::object& body) {
    auto id = text_in(body, "session_id", 64);
    if (id.empty()) throw ValidationError("session_id", "Indica la caja (session_id)");
    return id;
}

json::value monto_or_null(const std::optional<Monto>& m) { return m ? json::value(monto_json(*m)) : json::value(nullptr); }

// Only a closed session has both figures, so an open one has no difference. The result is declared
// minus expected: 29 declared against 30 expected gives −1, a shortage.
std::optional<Monto> diferencia_of(const repo::SessionRow& s) {
    if (!s.declarado || !s.esperado) return std::nullopt;
    return *s.declarado - *s.esperado;
}

// Both _id and id carry the row's id. notas_cierre falls back to empty text and ventas_calculadas
// to null when the stored doc lacks them or holds another type. is_offline is true only for rows
// opened with an offline id.
json::object record_of(const repo::SessionRow& s, const repo::Movements& m) {
    const auto* ventas = s.doc.if_contains("ventas_calculadas");
    const auto* notas = s.doc.if_contains("notas_cierre");
    return {{"_id", s.id},
            {"id", s.id},
            {"warehouse_id", http::text_or_null(s.warehouse_id)},
            {"estado", s.open() ? "abierta" : "cerrada"},
            {"fecha_apertura", s.opened_at},
            {"fecha_cierre", http::text_or_null(s.closed_at)},
            {"monto_inicial", monto_json(s.inicial)},
            {"ingresos", m.ingresos},
            {"egresos", m.egresos},
            {"monto_esperado_cierre", monto_or_null(s.esperado)},
            {"monto_real_declarado", monto_or_null(s.declarado)},
            {"diferencia", monto_or_null(diferencia_of(s))},
            {"notas_cierre", notas && notas->is_string() ? notas->get_string() : ""},
            {"ventas_calculadas", ventas && ventas->is_object() ? *ventas : json::value(nullptr)},
            {"is_offline", !s.offline_id.empty()},
            {"offline_id", http::text_or_null(s.offline_id)}};
}

// operator[] default-constructs an empty Movements for a session that has none, so such a session
// answers empty lists and zero totals.
repo::Movements movements_of(db::Tx& tx, const std::string& org_id, const std::string& session_id) {
    auto all = repo::movements(tx, org_id, {session_id});
    return std::move(all[session_id]);
}

json::object full_record(db::Tx& tx, const std::string& org_id, const repo::SessionRow& s) {
    return record_of(s, movements_of(tx, org_id, s.id));
}

// repo::find matches either the id or the offline id, so callers must use the returned row's id,
// not the text they were given, in later queries.
repo::SessionRow require_session(db::Tx& tx, const std::string& org_id, std::string_view id) {
    auto s = repo::find(tx, org_id, id);
    if (!s) throw ApiError(Errc::not_found, "Caja no encontrada.");
    return std::move(*s);
}

// Both adding a movement and closing pass through here, so once a session is closed they answer
// 409.
void require_open(const repo::SessionRow& s) {
    if (!s.open()) throw ApiError(Errc::conflict, "La caja ya está cerrada.");
}

// The query includes the organization, so another organization's warehouse is reported as not
// found, exactly like a missing one.
void require_warehouse(db::Tx& tx, const std::string& org_id, const std::string& warehouse_id) {
    if (tx.query("SELECT 1 FROM almacenes WHERE _id = $1 AND org_id = $2", {warehouse_id, org_id}).empty()) {
        throw ApiError(Errc::not_found, "Almacén no encontrado");
    }
}

std::string already_open_message(const std::string& warehouse_id) {
    return warehouse_id.empty() ? "Ya hay un turno abierto." : "Ya hay una caja abierta en esta sede.";
}

// The device's id for a shift it opened offline: "offline_session_" and the time in milliseconds.
std::string offline_id_in(const json::object& body) {
    // Empty text stays allowed and means an online opening.
    auto id = text_in(body, "offline_id", 64);
    // regex_match must cover the whole text: the prefix followed by 1 to 16 digits. So
    // offline_session_1765900000000 passes and ../otro is refused.
    static const std::regex shape("offline_session_[0-9]{1,16}");
    if (!id.empty() && !std::regex_match(id, shape)) {
        throw ValidationError("offline_id", "El campo offline_id no es un identificador de turno válido");
    }
    return id;
}

// Without fecha_apertura the opening is at now. A parsed time later than now is clamped to now,
// and text that does not parse as a time with its zone is a validation error.
common::Instant opened_at_in(const json::object& body, common::Instant now) {
    const auto text = text_in(body, "fecha_apertura", 40);
    if (text.empty()) return now;
    try {
        return std::min(now, common::parse_iso8601(text));
    } catch (const common::TimeError&) {
        throw ValidationError("fecha_apertura", "El campo fecha_apertura no es una fecha con hora y zona válida");
    }
}

// The figures of the closing, live for an open session, as stored for a closed one.
struct Figures {
    repo::Movements movements;
    VentasPorMetodo ventas;
    Monto esperado;
};

// For an open session, the sales stamped with it are summed by method. The expected cash is then
// derived from the starting amount, those sales and the movement totals. A closed session keeps
// the ventas_calculadas and esperado written at closing, so later sales cannot change them.
// Movements are read live in both cases.
Figures figures_of(db::Tx& tx, const std::string& org_id, const repo::SessionRow& s) {
    Figures f;
    f.movements = movements_of(tx, org_id, s.id);
    if (s.open()) {
        for (const auto& venta : repo::sales(tx, org_id, s.id)) f.ventas.add(venta);
        f.esperado = expected_cash(s.inicial, f.ventas, f.movements.total_ingresos, f.movements.total_egresos);
    } else {
        const auto* stored = s.doc.if_contains("ventas_calculadas");
        if (stored && stored->is_object()) f.ventas = VentasPorMetodo::from_json(stored->get_object());
        // A closed row without esperado counts as zero.
        f.esperado = s.esperado.value_or(Monto{});
    }
    return f;
}

// Turns a day text into a UTC bound: the day's start for desde, the next day's start for hasta. An
// exclusive hasta therefore still covers the whole named day. Absent or empty text gives no bound,
// and text that business_day_bounds cannot read is a validation error naming the field.
std::optional<std::string> day_bound(std::optional<std::string_view> day, std::string_view field, bool end) {
    if (!day || day->empty()) return std::nullopt;
    try {
        const auto [start, next] = common::business_day_bounds(*day);
        return common::format_utc(end ? next : start);
    } catch (const common::TimeError&) {
        throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe ser una fecha AAAA-MM-DD");
    }
}

std::vector<std::string> ids_of(const std::vector<repo::SessionRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& s : rows) ids.push_back(s.id);
    return ids;
}

}  // namespace

// Unlike repo::open_session, an empty warehouse_id is refused here; the organization-wide session
// is served by active_org.
json::value CajasService::active(const http::Actor& actor, std::string_view warehouse_id) {
    const auto& org_id = org_of(actor);
    if (warehouse_id.empty()) throw ValidationError("warehouse_id", "Indica la sede o almacén (warehouse_id)");
    return ctx_.db.read_value([&](db::Tx& tx) -> json::value {
        // Runs before the lookup, so another organization's warehouse answers 404 instead of null.
        require_warehouse(tx, org_id, std::string(warehouse_id));
        const auto s = repo::open_session(tx, org_id, warehouse_id);
        return s ? json::value(full_record(tx, org_id, *s)) : json::value(nullptr);
    });
}

json::value CajasService::active_org(const http::Actor& actor) {
    const auto& org_id = org_of(actor);
    return ctx_.db.read_value([&](db::Tx& tx) -> json::value {
        const auto s = repo::open_session(tx, org_id, "");
        return s ? json::value(full_record(tx, org_id, *s)) : json::value(nullptr);
    });
}

json::object CajasService::open(const http::Actor& actor, const json::object& body, common::Instant now) {
    const auto& org_id = org_of(actor);
    const auto warehouse_id = text_in(body, "warehouse_id", 64);
    const auto offline_id = offline_id_in(body);
    // Only an offline replay may set its own opening time; an online opening is dated now whatever
    // fecha_apertura says.
    repo::SessionRow s{.id = common::new_id(),
                       .warehouse_id = warehouse_id,
                       .opened_at = common::format_utc(offline_id.empty() ? now : opened_at_in(body, now)),
                       .closed_at = {},
                       .inicial = read_monto(body, "monto_inicial"),
                       .esperado = std::nullopt,
                       .declarado = std::nullopt,
                       .offline_id = offline_id,
                       .doc = {{"abierta_por", actor.user_id}}};
    // The answer when this opening is not the first: the shift it repeats, else the one open.
    const auto refuse_if_taken = [&](db::Tx& tx) {
        // The replay check comes first, so a repeated replay is answered with the session it
        // recorded, even if that one has closed since, rather than with whatever session is open
        // now.
        if (!offline_id.empty()) {
            if (const auto recorded = repo::find(tx, org_id, offline_id)) {
                throw ApiError(Errc::conflict, "Este turno ya estaba registrado.", full_record(tx, org_id, *recorded));
            }
        }
        // With an empty warehouse_id this finds the organization-wide session, so that session and
        // each warehouse's are checked separately.
        if (const auto open = repo::open_session(tx, org_id, warehouse_id)) {
            throw ApiError(Errc::conflict, already_open_message(warehouse_id), full_record(tx, org_id, *open));
        }
    };
    try {
        return ctx_.db.write_value([&](db::Tx& tx) {
            // Only a non-empty warehouse is checked; empty means an organization-wide session.
            if (!warehouse_id.empty()) require_warehouse(tx, org_id, warehouse_id);
            refuse_if_taken(tx);
            // The last argument is the current time, even for a replay whose opened_at is earlier.
            repo::insert(tx, org_id, s, common::format_utc(now));
            // A new session has no movements, so empty ones are passed instead of querying.
            return record_of(s, {});
        });
    } catch (const db::DbError& error) {
        // Another opening committed between our check and our insert.
        if (error.code != db::DbError::Code::unique_violation) throw;
        // The recheck runs in a new read transaction, where the other opening's commit is visible,
        // and throws 409 with that session. If it finds nothing, the original database error is
        // rethrown.
        ctx_.db.read(refuse_if_taken);
        throw;
    }
}

json::object CajasService::add_movement(const http::Actor& actor, const json::object& body, std::string_view kind) {
    const auto& org_id = org_of(actor);
    // The session id and the movement are both validated before the transaction opens, so a bad
    // body costs no database work.
    const auto session_id = session_id_in(body);
    const auto movimiento = read_movimiento(body, kind);
    return ctx_.db.write_value([&](db::Tx& tx) {
        const auto s = require_session(tx, org_id, session_id);
        require_open(s);
        // Uses s.id, not session_id, since the device may name the session by its offline id.
        repo::add_movement(tx, org_id, s.id, kind, movimiento, common::now_utc());
        // Read after the insert in the same transaction, so the answer includes the new movement.
        return full_record(tx, org_id, s);
    });
}

json::object CajasService::closing_summary(const http::Actor& actor, std::string_view id) {
    const auto& org_id = org_of(actor);
    return ctx_.db.read_value([&](db::Tx& tx) {
        const auto s = require_session(tx, org_id, id);
        // Works for closed sessions too: their stored figures are answered. monto_real_declarado
        // and diferencia are null only while the session is open.
        const auto f = figures_of(tx, org_id, s);
        return json::object{{"monto_inicial", monto_json(s.inicial)},
                            {"monto_esperado_cierre", monto_json(f.esperado)},
                            {"monto_real_declarado", monto_or_null(s.declarado)},
                            {"diferencia", monto_or_null(diferencia_of(s))},
                            {"total_ingresos", monto_json(f.movements.total_ingresos)},
                            {"total_egresos", monto_json(f.movements.total_egresos)},
                            {"ingresos", f.movements.ingresos},
                            {"egresos", f.movements.egresos},
                            {"ventas_calculadas", f.ventas.to_json()}};
    });
}

json::object CajasService::close(const http::Actor& actor, const json::object& body, common::Instant now) {
    const auto& org_id = org_of(actor);
    const auto session_id = session_id_in(body);
    // A missing count is refused with its own message before read_monto runs.
    if (!http::present(body, "monto_real_declarado")) {
        throw ValidationError("monto_real_declarado", "Por favor declare el conteo físico en ambas monedas.");
    }
    const auto declarado = read_monto(body, "monto_real_declarado");
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto s = require_session(tx, org_id, session_id);
        require_open(s);
        const auto f = figures_of(tx, org_id, s);
        // read_notas_cierre receives declared minus expected; in the tests, a shortage with no
        // notes is refused while a matching count needs none.
        s.doc["notas_cierre"] = read_notas_cierre(body, declarado - f.esperado);
        s.doc["ventas_calculadas"] = f.ventas.to_json();
        s.doc["cerrada_por"] = actor.user_id;
        s.closed_at = common::format_utc(now);
        s.esperado = f.esperado;
        s.declarado = declarado;
        // require_open saw the row open earlier in this transaction, so false here means it was
        // closed in between. That case is answered with the same 409.
        if (!repo::close(tx, org_id, s, s.closed_at)) throw ApiError(Errc::conflict, "La caja ya está cerrada.");
        // Answers from the updated in-memory row and the movements already read, without another
        // query.
        return record_of(s, f.movements);
    });
}

ListAnswer CajasService::history(const http::Actor& actor, const HistoryQuery& q) {
    const auto& org_id = org_of(actor);
    // Only the exact role text employee is refused; any other role may read the history.
    if (actor.role == "employee") {
        throw ApiError(Errc::forbidden, "No tienes permisos para acceder a la auditoría de caja.");
    }
    const auto page = common::parse_page(q.page, q.per_page);
    repo::HistoryFilter filter;
    // desde bounds the opening from the day's start. hasta bounds the closing before the next
    // day's start, and open sessions always pass it.
    filter.opened_from = day_bound(q.desde, "desde", false);
    filter.closed_before = day_bound(q.hasta, "hasta", true);
    // Here an empty warehouse_id means no filter, whereas in HistoryFilter an empty string selects
    // organization-wide sessions only.
    if (q.warehouse_id && !q.warehouse_id->empty()) filter.warehouse_id = std::string(*q.warehouse_id);
    return ctx_.db.read_value([&](db::Tx& tx) {
        const auto found = repo::history(tx, org_id, filter, page);
        // One batched movements query serves the whole page instead of one query per session.
        auto movements = repo::movements(tx, org_id, ids_of(found.rows));
        json::array sesiones;
        for (const auto& s : found.rows) sesiones.push_back(record_of(s, movements[s.id]));
        return ListAnswer{{{"sesiones", std::move(sesiones)}}, common::page_meta(page, found.total)};
    });
}

ListAnswer CajasService::food_sessions(const http::Actor& actor, std::optional<std::string_view> page_text,
                                       std::optional<std::string_view> per_page) {
    const auto& org_id = org_of(actor);
    auto page = common::parse_page(page_text, per_page);
    // The page size becomes 20 only when the client sent no per_page; an explicit per_page is
    // kept.
    if (!per_page) page.per_page = kFoodPerPage;
    return ctx_.db.read_value([&](db::Tx& tx) {
        repo::HistoryFilter organization_wide;
        // Empty text makes the filter return organization-wide sessions only.
        organization_wide.warehouse_id = std::string();
        const auto found = repo::history(tx, org_id, organization_wide, page);
        const auto ids = ids_of(found.rows);
        auto movements = repo::movements(tx, org_id, ids);
        auto counts = repo::sales_counts(tx, org_id, ids);
        json::array sesiones;
        for (const auto& s : found.rows) {
            auto record = record_of(s, movements[s.id]);
            // A session without sales gets a default SalesCount of zeros through operator[].
            const auto& c = counts[s.id];
            record["cantidad_cobradas"] = c.cobradas;
            record["cantidad_canceladas"] = c.canceladas;
            // Totals are summed in cents and turned back into dollars for the answer.
            record["total_usd_food"] = common::from_cents(c.total_usd_cents);
            sesiones.push_back(std::move(record));
        }
        return ListAnswer{{{"sesiones", std::move(sesiones)}}, common::page_meta(page, found.total)};
    });
}

void CajasService::remove_food_session(const http::Actor& actor, std::string_view id) {
    const auto& org_id = org_of(actor);
    ctx_.db.write([&](db::Tx& tx) {
        const auto s = repo::find(tx, org_id, id);
        // A warehouse session is answered as not found, like a missing one, so this endpoint only
        // reaches organization-wide shifts.
        if (!s || !s->warehouse_id.empty()) throw ApiError(Errc::not_found, "Turno no encontrado.");
        if (s->open()) throw ApiError(Errc::conflict, "No se puede eliminar un turno abierto.");
        // Uses s->id, not id, since the lookup also matches offline ids.
        repo::remove(tx, org_id, s->id);
    });
}

}  // namespace negova::modules::cajas
