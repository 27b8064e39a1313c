/*
 * Turns stored sale records into per-method sales totals in integer cents, and checks what a
 * cashier sends. VentaDeCaja::from_record pulls the rate, payment parts, change and first
 * installment out of a sale's JSON. VentasPorMetodo::add then routes each sale to a slot of kKeys
 * through kMethodKeys, turning dollar cents into bolívar cents at the sale's rate for bolívar
 * methods. expected_cash and needs_note use those totals at closing, while the read_ functions
 * turn request bodies into cents or throw ValidationError.
 */
#include "modules/cajas/cash_rules.hpp"

#include "common/money.hpp"
#include "common/validation.hpp"
#include "http/json_io.hpp"

#include <algorithm>

namespace negova::modules::cajas {
namespace {

namespace json = boost::json;
using common::ValidationError;

constexpr std::size_t kMaxConcepto = 200;
constexpr std::size_t kMaxNotas = 1000;

// The method's key and whether its amount is counted in dollars.
struct MethodKey {
    std::string_view metodo;
    std::string_view key;
    bool usd;
};
// Every key here is in VentasPorMetodo::kKeys, so add_in_method's index is always in range; six
// kKeys entries, such as transferencia_usd, have no method here and only from_json fills them. The
// last entry must stay otro, the fallback of key_of.
constexpr MethodKey kMethodKeys[] = {
    {"efectivo", "efectivo_usd", true},         {"efectivo_bs", "efectivo_bs", false},
    {"pago_movil", "pago_movil_bs", false},     {"transferencia", "transferencia_bs", false},
    {"debito", "debito_bs", false},             {"credito", "credito_bs", false},
    {"cashea", "cashea_bs", false},             {"biopago", "biopago_bs", false},
    {"zelle", "zelle_usd", true},               {"binance", "binance_usd", true},
    {"otro", "otros_bs", false},
};

const MethodKey& key_of(std::string_view metodo) {
    for (const auto& m : kMethodKeys) {
        if (m.metodo == metodo) return m;
    }
    return kMethodKeys[std::size(kMethodKeys) - 1];  // an unknown method is "otro"
}

// Answers kKeys.size() for a key not in kKeys, which cents() reads as 0.
std::size_t index_of(std::string_view key) {
    const auto& keys = VentasPorMetodo::kKeys;
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

std::string text_of(const json::object& o, std::string_view key) {
    const auto* v = http::present(o, key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Stored records were written by the service, so a value that is not a number reads as 0.
std::int64_t cents_of(const json::object& o, std::string_view key) {
    const auto* v = http::present(o, key);
    if (!v || !v->is_number()) return 0;
    // A conversion that throws inside common::to_cents also reads as 0.
    try {
        return common::to_cents(v->to_number<double>());
    } catch (const std::exception&) {
        return 0;
    }
}

// Absent answers 0; a non-number or a negative value throws before common::non_negative_amount
// turns it into cents, e.g. 150.5 into 15050.
std::int64_t amount_in(const json::object& body, std::string_view key, std::string_view field,
                       const std::string& negative_message) {
    const auto* v = http::present(body, key);
    if (!v) return 0;
    if (!v->is_number()) throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe ser un número");
    const double x = v->to_number<double>();
    if (x < 0) throw ValidationError(std::string(field), negative_message);
    return common::non_negative_amount(field, x);
}

}  // namespace

VentaDeCaja VentaDeCaja::from_record(std::string estado, std::string metodo_pago, Monto total, const json::object& doc) {
    VentaDeCaja v;
    v.estado = std::move(estado);
    v.metodo_pago = std::move(metodo_pago);
    v.total = total;
    // A missing or unconvertible rate leaves rate_units at 0, which later makes every bolívar
    // conversion 0.
    if (const auto* tasa = http::present(doc, "tasa_cambio"); tasa && tasa->is_object()) {
        if (const auto* valor = http::present(tasa->get_object(), "valor"); valor && valor->is_number()) {
            try {
                v.rate_units = common::to_rate_units(valor->to_number<double>());
            } catch (const std::exception&) {
            }
        }
    }
    if (const auto* pagos = http::present(doc, "pagos"); pagos && pagos->is_array()) {
        for (const auto& p : pagos->get_array()) {
            // Non-object entries of pagos are skipped; a part without metodo gets an empty one,
            // which key_of counts as otro.
            if (p.is_object()) v.partes.push_back({text_of(p.get_object(), "metodo"), cents_of(p.get_object(), "monto_usd")});
        }
    }
    v.vuelto_usd_cents = cents_of(doc, "vuelto_usd");
    if (const auto* plan = http::present(doc, "plan_pago"); plan && plan->is_object()) {
        if (const auto* inicial = http::present(plan->get_object(), "pago_inicial"); inicial && inicial->is_object()) {
            const auto& i = inicial->get_object();
            const auto metodo = text_of(i, "metodo_pago");
            // An initial payment without metodo_pago counts as efectivo.
            v.pago_inicial = Parte{metodo.empty() ? "efectivo" : metodo, cents_of(i, "monto_usd")};
        }
    }
    return v;
}

void VentasPorMetodo::add_in_method(std::string_view metodo, std::int64_t usd_cents, std::int64_t bs_cents) {
    const auto& m = key_of(metodo);
    // A dollar method keeps usd_cents and drops bs_cents; a bolívar method does the reverse.
    cents_[index_of(m.key)] += m.usd ? usd_cents : bs_cents;
}

void VentasPorMetodo::add(const VentaDeCaja& v) {
    if (v.estado == "cancelada" || v.estado == "pendiente") return;
    const auto bs = [&](std::int64_t usd_cents) { return v.rate_units > 0 ? common::bs_cents(usd_cents, v.rate_units) : 0; };
    // Only the first payment of an installment sale is counted; without a pago_inicial the sale
    // adds nothing.
    if (v.estado == "en_cuotas" || v.metodo_pago == "en_cuotas") {
        if (v.pago_inicial) add_in_method(v.pago_inicial->metodo, v.pago_inicial->usd_cents, bs(v.pago_inicial->usd_cents));
        return;
    }
    if (v.metodo_pago == "mixto") {
        std::int64_t cash_usd = 0, cash_bs = 0;
        for (const auto& p : v.partes) {
            // Parts are in dollars, so a bolívar part goes through bs() at the sale's rate.
            add_in_method(p.metodo, p.usd_cents, bs(p.usd_cents));
            if (p.metodo == "efectivo") cash_usd += p.usd_cents;
            if (p.metodo == "efectivo_bs") cash_bs += bs(p.usd_cents);
        }
        // The change went back out of the drawer: from the dollars first, then the bolívares.
        const auto from_usd = std::min(v.vuelto_usd_cents, cash_usd);
        cents_[index_of("efectivo_usd")] -= from_usd;
        // Each share of change is capped by that currency's cash. At rate 40, parts efectivo 20
        // and pago_movil 6.25 with change 1.25 leave efectivo_usd at 2000 − 125 = 1875. With zelle
        // 5, efectivo_bs 7.5 and change 2.5 there are no cash dollars, so bs(250) = 10000 leaves
        // efectivo_bs at 30000 − 10000 = 20000. Change beyond both caps is taken from no slot.
        cents_[index_of("efectivo_bs")] -= std::min(bs(v.vuelto_usd_cents - from_usd), cash_bs);
        return;
    }
    // An empty single method adds nothing; a plain cash sale counts its whole total, not net of
    // change.
    if (v.metodo_pago.empty()) return;
    add_in_method(v.metodo_pago, v.total.usd, v.total.bs);
}

std::int64_t VentasPorMetodo::cents(std::string_view key) const {
    const auto i = index_of(key);
    return i < cents_.size() ? cents_[i] : 0;
}

json::object VentasPorMetodo::to_json() const {
    json::object out;
    for (std::size_t i = 0; i < kKeys.size(); ++i) out[kKeys[i]] = common::from_cents(cents_[i]);
    return out;
}

VentasPorMetodo VentasPorMetodo::from_json(const json::object& stored) {
    VentasPorMetodo out;
    // Keys missing from the stored object, or not numeric there, read as 0 through cents_of.
    for (std::size_t i = 0; i < kKeys.size(); ++i) out.cents_[i] = cents_of(stored, kKeys[i]);
    return out;
}

Monto expected_cash(Monto inicial, const VentasPorMetodo& ventas, Monto ingresos, Monto egresos) {
    return inicial + ventas.efectivo() + ingresos - egresos;
}

bool needs_note(Monto diferencia) { return diferencia.usd != 0 || diferencia.bs != 0; }

json::object monto_json(Monto m) { return {{"usd", common::from_cents(m.usd)}, {"bs", common::from_cents(m.bs)}}; }

Monto read_monto(const json::object& body, std::string_view field) {
    const auto* v = http::present(body, field);
    // An absent field is {0, 0}; each part is checked under a dotted name such as m.usd, with one
    // shared negative message.
    if (!v) return {};
    if (!v->is_object()) throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe tener usd y bs");
    const auto& o = v->get_object();
    const auto name = [&](std::string_view part) { return std::string(field) + "." + std::string(part); };
    const auto negative = "Los montos de " + std::string(field) + " no pueden ser negativos.";
    return {amount_in(o, "usd", name("usd"), negative), amount_in(o, "bs", name("bs"), negative)};
}

Movimiento read_movimiento(const json::object& body, std::string_view kind) {
    const auto* concepto = http::present(body, "concepto");
    if (concepto && !concepto->is_string()) throw ValidationError("concepto", "El campo concepto debe ser un texto");
    // A present non-string concept is refused before trimming; an absent one reads as empty and is
    // refused as missing once common::optional_text has trimmed it under the 200 limit.
    auto text = common::optional_text("concepto", concepto ? std::string_view(concepto->get_string()) : "", kMaxConcepto);
    if (text.empty()) throw ValidationError("concepto", "Debe ingresar un concepto para el " + std::string(kind) + ".");
    const auto negative = "El monto del " + std::string(kind) + " no puede ser negativo.";
    // amount_in's negative check runs before the zero check, so {-5, 10} reports the negative
    // message.
    const Monto monto{amount_in(body, "monto_usd", "monto_usd", negative), amount_in(body, "monto_bs", "monto_bs", negative)};
    // Absent amounts count as zero, and the error is keyed on monto_usd either way.
    if (monto.usd == 0 && monto.bs == 0) {
        throw ValidationError("monto_usd", "El monto del " + std::string(kind) + " debe ser mayor a cero.");
    }
    return {std::move(text), monto};
}

std::string read_notas_cierre(const json::object& body, Monto diferencia) {
    const auto* notas = http::present(body, "notas_cierre");
    if (notas && !notas->is_string()) throw ValidationError("notas_cierre", "El campo notas_cierre debe ser un texto");
    auto text = common::optional_text("notas_cierre", notas ? std::string_view(notas->get_string()) : "", kMaxNotas);
    // Blank notes are accepted when the difference is zero in both currencies.
    if (text.empty() && needs_note(diferencia)) {
        throw ValidationError("notas_cierre", "Debe ingresar una nota de justificación por la diferencia en caja.");
    }
    return text;
}

}  // namespace negova::modules::cajas
