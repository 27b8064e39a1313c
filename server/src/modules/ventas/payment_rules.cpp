/*
 * Checks how a sale is paid and builds the payment members of its record. settle picks one of four
 * paths: on credit or installments by estado, otherwise mixed or a single method by metodo. Each
 * path refuses bad input through refuse, which throws ValidationError with a field name and the
 * point of sale's message, and otherwise fills a Liquidacion. settle then gives every record the
 * same keys: absent lists become empty arrays, absent plans become null, and the change is always
 * written. Amounts stay in integer cents, and bolívars are converted at rate_units.
 */
#include "modules/ventas/payment_rules.hpp"

#include "common/money.hpp"
#include "common/validation.hpp"
#include "modules/ventas/money_text.hpp"
#include "modules/ventas/sale_money.hpp"
#include "modules/ventas/settings_rules.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <set>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::ValidationError;

// Slack, in cents, allowed between a sum and the total it must reach, applied in both directions.
constexpr std::int64_t kCentTolerance = 1;
// The fixed part of mixed_tolerance_bs, in bolívar cents (0.50 Bs.).
constexpr std::int64_t kMixedToleranceBs = 50;

[[noreturn]] void refuse(std::string_view field, const std::string& message) {
    throw ValidationError(std::string(field), message);
}

bool is_method(std::string_view metodo) {
    return std::find(kPaymentMethods.begin(), kPaymentMethods.end(), metodo) != kPaymentMethods.end();
}

bool is_cash(std::string_view metodo) { return metodo == "efectivo" || metodo == "efectivo_bs"; }

// A rate of zero or below means no rate is known, so nothing can be converted to bolívars.
void require_rate(const Cobro& c) {
    if (c.rate_units <= 0) {
        refuse("tasa_valor",
               "Sin tasa de cambio no se puede cobrar en bolívares ni con pago mixto. Actualiza la tasa o cobra en dólares.");
    }
}

void require_method(std::string_view field, std::string_view metodo) {
    if (metodo.empty()) refuse(field, "Selecciona un método de pago");
    // The echoed method is cut to 40 characters so that an arbitrary value cannot swell the
    // message.
    if (!is_method(metodo)) refuse(field, "Método de pago desconocido: " + std::string(metodo.substr(0, 40)));
}

// The screen checks mixed payments in bolívares typed by hand; the service sees each part in
// dollars, which the screen rounded to cents: each part may be off by half a cent at the rate.
std::int64_t mixed_tolerance_bs(std::size_t parts, std::int64_t rate_units) {
    // Per part, the rate divided by 20000 is half a dollar cent in bolívar cents, and +1 rounds it
    // up. At 40 Bs. per dollar (rate_units 400000) that is 21 per part, so two parts allow 50 + 42
    // = 92 bolívar cents.
    return kMixedToleranceBs + static_cast<std::int64_t>(parts) * (rate_units / 20'000 + 1);
}

Liquidacion single(const Pago& p, const Cobro& c) {
    require_method("metodo_pago", p.metodo);
    if (in_bolivares(p.metodo)) require_rate(c);
    Liquidacion out;
    out.record["metodo_pago"] = p.metodo;
    // Only efectivo_bs with a bolívar amount counts as typed in bolívars. Every other cash entry
    // is read from the dollar amount.
    const bool typed_in_bs = p.metodo == "efectivo_bs" && p.recibido_bs_cents;
    // Without the amount received there is no change to give.
    if (!is_cash(p.metodo) || (!typed_in_bs && !p.recibido_usd_cents)) return out;

    // received is always in dollar cents. The value_or is reached only when the early return above
    // has proven recibido_usd_cents is present.
    const auto received = typed_in_bs ? common::foreign_cents(*p.recibido_bs_cents, c.rate_units)
                                      : p.recibido_usd_cents.value_or(0);
    // With bs_rounding, bolívar cash is compared with the bolívar total. Otherwise the dollar
    // amounts are compared. For a 1000-cent total, 999 passes and 998 is refused.
    const bool short_of_total = typed_in_bs && c.bs_rounding ? *p.recibido_bs_cents < c.total_bs_cents - kCentTolerance
                                                             : received < c.total_usd_cents - kCentTolerance;
    if (short_of_total) {
        refuse("monto_recibido_usd", "El monto recibido (" + dollars_text(received) + ") no cubre el total de la venta (" +
                                         dollars_text(c.total_usd_cents) + ")");
    }
    // Clamped at zero because received may be up to a cent short of the total and still pass.
    out.vuelto_usd_cents = std::max<std::int64_t>(0, received - c.total_usd_cents);
    out.record["monto_recibido_usd"] = common::from_cents(received);
    if (typed_in_bs) out.record["monto_recibido_bs"] = common::from_cents(*p.recibido_bs_cents);
    return out;
}

Liquidacion mixed(const Pago& p, const Cobro& c) {
    require_rate(c);
    const std::string field = "pagos";
    const auto incomplete = [&] { refuse(field, "Completa todos los métodos y montos del pago mixto"); };
    // A mixed payment needs at least two parts, and each part must be a known method above zero.
    if (p.partes.size() < 2) incomplete();
    std::set<std::string_view> seen;
    std::int64_t distributed = 0, non_cash = 0, paid_usd = 0;
    std::size_t non_cash_parts = 0;
    bool cash = false;
    for (const auto& part : p.partes) {
        if (!is_method(part.metodo) || part.monto_usd_cents <= 0) incomplete();
        // seen holds views into p.partes, which outlives the loop. Inserting a method a second
        // time fails and refuses the payment.
        if (!seen.insert(part.metodo).second) refuse(field, "No puedes repetir los métodos de pago en un pago mixto");
        // Each dollar part is converted back to bolívar cents so the sum can be compared with
        // total_bs_cents, the total the screen checked.
        const auto bs = common::bs_cents(part.monto_usd_cents, c.rate_units);
        distributed = add_cents(distributed, bs);
        paid_usd = add_cents(paid_usd, part.monto_usd_cents);
        if (is_cash(part.metodo)) {
            cash = true;
        } else {
            non_cash = add_cents(non_cash, bs);
            ++non_cash_parts;
        }
    }
    const auto total = c.total_bs_cents;
    const auto tolerance = mixed_tolerance_bs(p.partes.size(), c.rate_units);
    // With cash present, paying too much is allowed and becomes change. The electronic parts alone
    // may not exceed the total beyond their own tolerance, and the sum only has to cover it.
    // Without cash, the sum must match the total within the tolerance in both directions.
    if (cash) {
        if (non_cash > total + mixed_tolerance_bs(non_cash_parts, c.rate_units)) {
            refuse(field, "El monto en métodos electrónicos supera el total a cobrar");
        }
        if (distributed < total - tolerance) {
            refuse(field, "El total pagado (" + bolivares_text(distributed) + ") no cubre el total de la venta (" +
                              bolivares_text(total) + ")");
        }
    } else if (std::max(distributed - total, total - distributed) >= tolerance) {
        refuse(field, "El total en Bs. (" + bolivares_text(distributed) + ") no coincide con el total de la venta (" +
                          bolivares_text(total) + ")");
    }

    Liquidacion out;
    json::array pagos, mirror;
    for (const auto& part : p.partes) {
        json::object row{{"metodo", part.metodo}, {"monto_usd", common::from_cents(part.monto_usd_cents)}};
        // The mirror row is pushed before referencia is added, so pagos_mixto rows carry only
        // metodo and monto_usd while pagos rows also carry the reference.
        mirror.push_back(row);
        if (!part.referencia.empty()) row["referencia"] = part.referencia;
        pagos.push_back(std::move(row));
    }
    out.record["metodo_pago"] = "mixto";
    out.record["pagos"] = std::move(pagos);
    out.record["pagos_mixto"] = std::move(mirror);
    // Change is computed from the dollar parts and only when some part is cash. Electronic-only
    // mixes are held to a match, so they give no change.
    out.vuelto_usd_cents = cash ? std::max<std::int64_t>(0, paid_usd - c.total_usd_cents) : 0;
    return out;
}

Liquidacion on_credit(const Pago& p, const Cobro& c) {
    // An empty method or "pendiente" is accepted as is. Any other value must be a known method,
    // and no rate is required here.
    if (!p.metodo.empty() && p.metodo != "pendiente") require_method("metodo_pago", p.metodo);
    Liquidacion out;
    out.record["metodo_pago"] = p.metodo;
    out.record["pago_pendiente"] = json::object{
        {"monto_pendiente", json::object{{"usd", common::from_cents(c.total_usd_cents)}, {"bs", common::from_cents(c.total_bs_cents)}}},
        {"abonos", json::array{}}};
    // The whole total stays owed; no part of it is collected now.
    out.pendiente_usd_cents = c.total_usd_cents;
    return out;
}

Liquidacion in_installments(const Pago& p, const Cobro& c) {
    const std::string field = "plan_pago";
    if (!p.plan || p.plan->cuotas.empty()) refuse(field, "Agrega al menos una cuota al plan de pago");
    const auto& plan = *p.plan;
    std::int64_t cuotas = 0;
    for (const auto& cuota : plan.cuotas) {
        if (cuota.monto_usd_cents <= 0) refuse(field, "Todas las cuotas deben tener un monto mayor a 0");
        cuotas += cuota.monto_usd_cents;
    }
    const auto distributed = plan.inicial_usd_cents + cuotas;
    // The initial amount plus the installments must equal the total within a cent either way. For
    // a total of 10000 cents, an initial 2000 plus installments of 7999 passes, and 7998 is
    // refused.
    if (distributed > c.total_usd_cents + kCentTolerance) refuse(field, "El total distribuido supera el total de la venta");
    if (distributed < c.total_usd_cents - kCentTolerance) refuse(field, "El total distribuido debe igualar el total de la venta");
    // An empty initial method means efectivo. It is validated, and for bolívar methods a rate is
    // required, only when something is actually paid up front.
    const auto inicial_metodo = plan.inicial_metodo.empty() ? std::string("efectivo") : plan.inicial_metodo;
    if (plan.inicial_usd_cents > 0) {
        require_method("plan_pago", inicial_metodo);
        if (in_bolivares(inicial_metodo)) require_rate(c);
    }

    json::array rows;
    for (std::size_t i = 0; i < plan.cuotas.size(); ++i) {
        const auto& cuota = plan.cuotas[i];
        // An installment without an agreed date stores null rather than an empty string.
        const auto agreed = cuota.fecha_acordada.empty() ? json::value(nullptr) : json::value(cuota.fecha_acordada);
        rows.push_back(json::object{{"numero", static_cast<std::int64_t>(i + 1)},
                                    {"monto_usd", common::from_cents(cuota.monto_usd_cents)},
                                    {"fecha_acordada", agreed},
                                    {"estado", "pendiente"},
                                    {"fecha_pagada", nullptr},
                                    {"metodo_pago", nullptr},
                                    {"notas", nullptr}});
    }
    Liquidacion out;
    out.record["metodo_pago"] = "en_cuotas";
    out.record["plan_pago"] = json::object{
        {"estado", "pendiente"},
        {"pago_inicial", json::object{{"monto_usd", common::from_cents(plan.inicial_usd_cents)},
                                      {"metodo_pago", plan.inicial_usd_cents > 0 ? json::value(inicial_metodo) : json::value(nullptr)}}},
        {"cuotas", std::move(rows)},
        {"monto_pagado_usd", common::from_cents(plan.inicial_usd_cents)},
        {"monto_pendiente_usd", common::from_cents(cuotas)},
        {"monto_total_usd", common::from_cents(c.total_usd_cents)}};
    // Only the installments remain owed; the initial amount is recorded as already paid.
    out.pendiente_usd_cents = cuotas;
    return out;
}

}  // namespace

// Every string other than these three counts as bolívars, including "mixto" and unknown methods.
// Callers reject unknown methods separately.
bool in_bolivares(std::string_view metodo) {
    return metodo != "efectivo" && metodo != "zelle" && metodo != "binance";
}

Liquidacion settle(const Pago& pago, const Cobro& cobro) {
    Liquidacion out;
    // estado is tested before metodo, so a pendiente or en_cuotas sale goes to those paths even
    // when metodo says mixto.
    if (pago.estado == "pendiente") {
        out = on_credit(pago, cobro);
    } else if (pago.estado == "en_cuotas") {
        out = in_installments(pago, cobro);
    } else if (pago.metodo == "mixto") {
        out = mixed(pago, cobro);
    } else {
        out = single(pago, cobro);
    }
    // Fills whichever lists the chosen path left out, so every record has the same shape.
    for (const auto* list : {"pagos", "pagos_mixto"}) {
        if (!out.record.contains(list)) out.record[list] = json::array{};
    }
    for (const auto* record : {"pago_pendiente", "plan_pago"}) {
        if (!out.record.contains(record)) out.record[record] = nullptr;
    }
    // Written for every path: zero for credit, installments and non-cash payments.
    out.record["vuelto_usd"] = common::from_cents(out.vuelto_usd_cents);
    return out;
}

}  // namespace negova::modules::ventas
