/*
 * Turns the JSON body of a sale into a SaleRequest, refusing with a ValidationError that names the
 * wire field anything of the wrong shape or out of bounds. read_sale_request reads in a fixed
 * order: the lines, the USD total, the payment, the customer, then the rate, references, custom
 * values, images, notes and offline key. The customer check runs only after both the payment and
 * the customer are read, because what it demands depends on the sale's state. The small readers
 * (text, number, amount, list) share one rule: a member http::present does not find yields empty
 * or nullopt, and a member of the wrong JSON type is refused.
 */
#include "modules/ventas/sale_request.hpp"

#include "common/json_text.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/validation.hpp"
#include "http/json_io.hpp"
#include "modules/tasa/rate_rule.hpp"

#include <algorithm>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::ValidationError;

// The refusal texts below spell out 500 and 120 literally, so changing these limits means changing
// those messages too.
constexpr std::size_t kMaxItems = 500;
constexpr std::size_t kMaxCustomValues = 50;
constexpr std::size_t kMaxInstallments = 120;
constexpr std::size_t kMaxPhoneDigits = 15;
// A million units of one line: beyond any till, and within range once times a pack's factor.
constexpr std::int64_t kMaxQuantityMilli = 1'000'000 * common::kQuantityScale;
// Milliseconds: later than any clock a till may have.
constexpr double kMaxTimestamp = 1e14;

// Being [[noreturn]] lets callers use it where a value would otherwise be needed, as in the catch
// blocks after a failed conversion.
[[noreturn]] void refuse(std::string_view field, const std::string& message) {
    throw ValidationError(std::string(field), message);
}

// `field` defaults to the key. Nested readers pass their parent's name, so an error inside the
// customer reports "cliente". Trimming and the length limit are left to common::optional_text.
std::string text(const json::object& o, std::string_view key, std::size_t max_chars, std::string_view field = {}) {
    if (field.empty()) field = key;
    const auto* v = http::present(o, key);
    if (!v) return {};
    if (!v->is_string()) refuse(field, "El campo " + std::string(field) + " debe ser un texto");
    return common::optional_text(field, v->get_string(), max_chars);
}

// Integers and doubles both come back as double.
std::optional<double> number(const json::object& o, std::string_view key, std::string_view field) {
    const auto* v = http::present(o, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) refuse(field, "El campo " + std::string(field) + " debe ser un número");
    return v->to_number<double>();
}

// An amount at least 0, in cents.
std::optional<std::int64_t> amount(const json::object& o, std::string_view key, std::string_view field = {}) {
    if (field.empty()) field = key;
    const auto x = number(o, key, field);
    if (!x) return std::nullopt;
    return common::non_negative_amount(field, *x);
}

// Used for every array element and nested object, so the message names the enclosing list or
// member.
const json::object& object_in(const json::value& v, std::string_view field) {
    if (!v.is_object()) refuse(field, "Cada elemento de " + std::string(field) + " debe ser un objeto");
    return v.get_object();
}

// Returns nullptr when absent, so callers can skip an optional list with a single if.
const json::array* list(const json::object& o, std::string_view key) {
    const auto* v = http::present(o, key);
    if (!v) return nullptr;
    if (!v->is_array()) refuse(key, "El campo " + std::string(key) + " debe ser una lista");
    return &v->get_array();
}

// Keeps ASCII digits only: "0414-123.45.67" becomes "04141234567".
std::string digits_of(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c >= '0' && c <= '9'; });
    return out;
}

// Every error of a line reports the field "items". The message names the line by its cart name, or
// by its producto_id when the name is empty.
SaleItem read_item(const json::object& e) {
    const std::string field = "items";
    SaleItem item;
    item.producto_id = text(e, "producto_id", 64);
    if (item.producto_id.empty()) refuse(field, "Cada producto de la venta debe indicar su producto_id");
    item.nombre = text(e, "nombre", 200);
    const auto shown = item.nombre.empty() ? item.producto_id : item.nombre;

    // "cantidad" wins when both are sent. With neither, q is nullopt, the quantity becomes 0, and
    // it is refused as not above 0.
    const auto* quantity = http::present(e, "cantidad") ? "cantidad" : "cantidad_presentaciones";
    const auto q = number(e, quantity, field);
    const auto bad_quantity = "La cantidad de " + shown + " debe ser un número mayor a 0";
    try {
        // A MoneyError from to_milli becomes the same refusal as a zero or negative quantity.
        item.cantidad_milli = q ? common::to_milli(*q) : 0;
    } catch (const common::MoneyError&) {
        refuse(field, bad_quantity);
    }
    if (item.cantidad_milli <= 0) refuse(field, bad_quantity);
    // The cap is counted in thousandths: 1 000 000 units is 1e6 × kQuantityScale.
    if (item.cantidad_milli > kMaxQuantityMilli) refuse(field, "La cantidad de " + shown + " es demasiado grande");

    item.presentacion_id = text(e, "presentacion_id", 64);
    item.variante_id = text(e, "variante_id", 64);
    // "precio_usd" is preferred over "precio_unitario"; a line with neither is refused.
    const auto price = amount(e, http::present(e, "precio_usd") ? "precio_usd" : "precio_unitario");
    if (!price) refuse(field, "Indica el precio de " + shown);
    item.precio_cents = *price;
    // Each missing price falls back on the one before it: with only precio_usd 5, the final,
    // original and list-base prices are all 500 cents. A missing discount is 0, and a missing
    // bs_ajustado stays unset.
    item.precio_original_cents = amount(e, "precio_original").value_or(item.precio_cents);
    item.precio_lista_base_cents = amount(e, "precio_lista_base").value_or(item.precio_original_cents);
    item.descuento_cents = amount(e, "descuento_aplicado").value_or(0);
    item.bs_ajustado_cents = amount(e, "bs_ajustado");
    return item;
}

SaleCustomer read_customer(const json::object& o) {
    const std::string field = "cliente";
    SaleCustomer c;
    // The document's own checks live in clientes::read_documento. Every customer error reports
    // "cliente".
    c.documento = clientes::read_documento(field, text(o, "cedula", 30, field));
    c.nombre = text(o, "nombre", 120, field);
    // Digits are counted after stripping, so the 40-character limit applies to the text as sent
    // and the 15-digit limit to the digits alone.
    c.telefono = digits_of(text(o, "telefono", 40, field));
    if (c.telefono.size() > kMaxPhoneDigits) refuse(field, "El teléfono del cliente no es válido");
    c.email = text(o, "email", 254, field);
    return c;
}

// Reads only the down payment, its method, and each instalment's amount and agreed date. Missing
// amounts count as 0.
PlanPago read_plan(const json::object& o) {
    const std::string field = "plan_pago";
    PlanPago plan;
    plan.inicial_usd_cents = amount(o, "pago_inicial_usd", field).value_or(0);
    plan.inicial_metodo = text(o, "pago_inicial_metodo", 40, field);
    if (const auto* cuotas = list(o, "cuotas")) {
        // A plan with more than 120 instalments is refused before any instalment is read.
        if (cuotas->size() > kMaxInstallments) refuse(field, "Un plan de pago admite como máximo 120 cuotas");
        for (const auto& v : *cuotas) {
            const auto& e = object_in(v, field);
            plan.cuotas.push_back({amount(e, "monto_usd", field).value_or(0), text(e, "fecha_acordada", 30, field)});
        }
    }
    return plan;
}

std::vector<PagoParte> read_parts(const json::array& rows) {
    const std::string field = "pagos";
    std::vector<PagoParte> out;
    // At most 20 parts. Method texts are not checked against the enabled methods here.
    if (rows.size() > 20) refuse(field, "Un pago mixto admite como máximo 20 métodos");
    for (const auto& v : rows) {
        const auto& e = object_in(v, field);
        out.push_back({text(e, "metodo", 40, field), amount(e, "monto_usd", field).value_or(0), text(e, "referencia", 40, field)});
    }
    return out;
}

// Nulls are dropped, and numbers and booleans are kept as their JSON text, so every value stored
// is a string. The 50-entry limit is checked before nulls are skipped, so it counts them too.
json::object read_custom_values(const json::value& v) {
    const std::string field = "custom_field_values";
    if (!v.is_object()) refuse(field, "Los campos personalizados deben enviarse como un objeto");
    if (v.get_object().size() > kMaxCustomValues) refuse(field, "La venta trae demasiados campos personalizados");
    json::object out;
    for (const auto& [id, value] : v.get_object()) {
        if (value.is_null()) continue;
        if (!value.is_string() && !value.is_number() && !value.is_bool()) {
            refuse(field, "El valor de cada campo personalizado debe ser un texto");
        }
        const auto shown = value.is_string() ? std::string(value.get_string()) : common::json_text(value);
        // Ids must be non-empty and within 100 characters. Values are trimmed to at most 500
        // characters and may end up empty.
        out[common::required_text(field, id, 100)] = common::optional_text(field, shown, 500);
    }
    return out;
}

std::vector<std::string> read_images(const json::array& urls) {
    const std::string field = "sale_images";
    if (urls.size() > kMaxSaleImages) refuse(field, "Máximo 2 imágenes por venta");
    std::vector<std::string> out;
    for (const auto& url : urls) {
        if (!url.is_string()) refuse(field, "Cada imagen de la venta debe ser una dirección");
        // Each address must be non-empty text of at most 2048 characters.
        out.push_back(common::required_text(field, url.get_string(), 2048));
    }
    return out;
}

void read_rate(const json::object& body, SaleRequest& out) {
    // An absent or empty kind keeps the default "oficial". Besides the rate keys, "bcv" is also
    // accepted.
    if (auto kind = text(body, "tasa_seleccionada", 20); !kind.empty()) {
        if (!tasa::is_rate_key(kind) && kind != "bcv") {
            refuse("tasa_seleccionada", "La tasa seleccionada debe ser oficial, paralelo, promedio, euro o personalizada");
        }
        out.tasa = std::move(kind);
    }
    const auto rate = number(body, "tasa_valor", "tasa_valor");
    if (!rate) return;
    // 0 passes and leaves rate_units at 0, meaning no rate. Only negative values and values
    // to_rate_units cannot convert are refused.
    if (*rate < 0) refuse("tasa_valor", "La tasa de cambio no puede ser negativa");
    try {
        out.rate_units = common::to_rate_units(*rate);
    } catch (const common::MoneyError&) {
        refuse("tasa_valor", "La tasa de cambio no es válida");
    }
}

void read_offline_key(const json::object& body, SaleRequest& out) {
    out.offline_id = text(body, "offline_id", 100);
    out.caja_session_id = text(body, "caja_session_id", 64);
    const auto at = number(body, "offline_timestamp", "offline_timestamp");
    if (!at) return;
    // Must be above 0 and at most kMaxTimestamp; it is then converted to the integer the field
    // holds.
    if (*at <= 0 || *at > kMaxTimestamp) refuse("offline_timestamp", "La hora de la venta sin conexión no es válida");
    out.offline_timestamp = common::to_scaled(*at, 0);
}

// Credit and installment sales are collected later: the customer must be reachable.
void require_customer(const SaleRequest& r) {
    // Sales with state "activa" need nothing. Any other state needs sin_cliente false and a
    // customer with a document, a name and a phone; the email stays optional.
    const auto& estado = r.pago.estado;
    if (estado == "activa") return;
    const auto& c = r.cliente;
    if (!r.sin_cliente && c && c->documento && !c->nombre.empty() && !c->telefono.empty()) return;
    // "pendiente" gets the credit wording; every other non-active state gets the instalment
    // wording.
    refuse("cliente", estado == "pendiente" ? "Las ventas fiadas requieren cédula, nombre y teléfono del cliente"
                                            : "Las ventas en cuotas requieren cédula, nombre y teléfono del cliente");
}

Pago read_payment(const json::object& body) {
    Pago p;
    // An absent or empty state keeps Pago's default. Only the three known states replace it.
    if (auto estado = text(body, "estado_venta", 20); !estado.empty()) {
        if (estado != "activa" && estado != "pendiente" && estado != "en_cuotas") {
            refuse("estado_venta", "El estado de la venta debe ser activa, pendiente o en_cuotas");
        }
        p.estado = std::move(estado);
    }
    p.metodo = text(body, "metodo_pago", 40);
    // The screen sends what was received only when it is above 0.
    const auto positive = [](std::optional<std::int64_t> cents) { return cents && *cents > 0 ? cents : std::nullopt; };
    // With this filter, 0 and an absent amount both leave the field unset.
    p.recibido_usd_cents = positive(amount(body, "monto_recibido_usd"));
    p.recibido_bs_cents = positive(amount(body, "monto_recibido_bs"));
    // Parts are read whatever the method, not only for "mixto".
    if (const auto* rows = list(body, "pagos")) p.partes = read_parts(*rows);
    // The plan is read only for instalment sales; any other sale ignores a plan_pago it sends.
    if (p.estado == "en_cuotas") {
        if (const auto* plan = http::present(body, "plan_pago")) p.plan = read_plan(object_in(*plan, "plan_pago"));
    }
    return p;
}

}  // namespace

SaleRequest read_sale_request(const json::object& body) {
    SaleRequest out;
    const auto* items = list(body, "items");
    // A missing items list and an empty one get the same message.
    if (!items || items->empty()) refuse("items", "Debes seleccionar al menos un producto");
    if (items->size() > kMaxItems) refuse("items", "Una venta admite como máximo 500 productos");
    for (const auto& v : *items) out.items.push_back(read_item(object_in(v, "items")));

    const auto* total = http::present(body, "total");
    const auto* usd = total && total->is_object() ? http::present(total->get_object(), "usd") : nullptr;
    // total must be an object with a "usd" member; a bare number is refused.
    if (!usd) refuse("total", "Envía el total de la venta en dólares");
    // usd is known to be present, so amount either returns cents or refuses, and the dereference
    // never meets nullopt.
    out.total_usd_cents = *amount(total->get_object(), "usd", "total");

    out.pago = read_payment(body);
    if (const auto* sin = http::present(body, "sin_cliente")) {
        if (!sin->is_bool()) refuse("sin_cliente", "El campo sin_cliente debe ser verdadero o falso");
        out.sin_cliente = sin->get_bool();
    }
    // When sin_cliente is true, any cliente sent is ignored, so a credit sale marked as having no
    // customer fails the check that follows.
    if (const auto* c = http::present(body, "cliente"); c && !out.sin_cliente) out.cliente = read_customer(object_in(*c, "cliente"));
    require_customer(out);

    read_rate(body, out);
    out.warehouse_id = text(body, "warehouse_id", 64);
    out.referencia_pago = text(body, "referencia_pago", 40);
    out.referencia_cashea = text(body, "referencia_cashea", 40);
    // Values are not matched against the organization's configured custom fields here.
    if (const auto* values = http::present(body, "custom_field_values")) out.custom_field_values = read_custom_values(*values);
    if (const auto* images = list(body, "sale_images")) out.sale_images = read_images(*images);
    out.notas_venta = text(body, "notas_venta", 2000);
    read_offline_key(body, out);
    return out;
}

}  // namespace negova::modules::ventas
