#pragma once
// How a sale is paid: at once with one method (cash with its change), with several methods in
// both currencies (mixed), on credit ("fiada": paid later in one payment) or in installments.
// The point of sale checks these before it sends a sale; the service checks them again and
// refuses what the screen would refuse, with the screen's words.

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::ventas {

/// One part of a mixed payment, in dollars (a bolívar method's amount already converted at the
/// sale's rate).
struct PagoParte {
    std::string metodo;
    std::int64_t monto_usd_cents = 0;
    std::string referencia;
};

struct Cuota {
    std::int64_t monto_usd_cents = 0;
    std::string fecha_acordada;  // YYYY-MM-DD or empty
};

struct PlanPago {
    std::int64_t inicial_usd_cents = 0;
    std::string inicial_metodo;  // empty: efectivo
    std::vector<Cuota> cuotas;
};

/// What a sale request says of its payment.
struct Pago {
    std::string estado = "activa";  // activa, pendiente or en_cuotas
    std::string metodo;             // a method, "mixto", "en_cuotas", or "" for a credit sale without one
    std::optional<std::int64_t> recibido_usd_cents;
    std::optional<std::int64_t> recibido_bs_cents;
    std::vector<PagoParte> partes;
    std::optional<PlanPago> plan;
};

/// The amounts a payment settles.
struct Cobro {
    std::int64_t total_usd_cents = 0;
    std::int64_t total_bs_cents = 0;
    std::int64_t rate_units = 0;  // bolívares per dollar in 1/10000; 0 when no rate is known
    bool bs_rounding = false;     // allow_bs_rounding: cash in bolívares is checked in bolívares
};

struct Liquidacion {
    /// The members of the sale record: metodo_pago, pagos, pagos_mixto, vuelto_usd, pago_pendiente,
    /// plan_pago, and monto_recibido_usd / monto_recibido_bs for cash.
    boost::json::object record;
    std::int64_t vuelto_usd_cents = 0;
    std::int64_t pendiente_usd_cents = 0;  // what the customer still owes
};

/// True for the methods whose amounts are typed in bolívares (all but efectivo, zelle, binance).
bool in_bolivares(std::string_view metodo);

/// Checks `pago` against `cobro` and answers what it puts in the sale. ValidationError with the
/// point of sale's message for: no or an unknown method; bolívar or mixed payments without a
/// rate; cash received short of the total by more than a cent; a mixed payment of fewer than two
/// parts, a part not above 0, a repeated method, electronic parts above the total, or parts that
/// do not cover the total (0.50 bolívares of tolerance, plus what converting each part to
/// dollars may have rounded away); an installment plan without installments, with one not above
/// 0, or whose initial amount and installments are not the total within a cent.
Liquidacion settle(const Pago& pago, const Cobro& cobro);

}  // namespace negova::modules::ventas
