#pragma once
// The arithmetic of a cash session, in integer cents: what its sales brought in by payment
// method, the cash the drawer should hold, and the difference a count at closing shows. Also
// the checks on what a cashier sends: amounts, movements and closing notes.

#include <boost/json/object.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::cajas {

/// Dollars and bolívares, in cents.
struct Monto {
    std::int64_t usd = 0;
    std::int64_t bs = 0;
    friend Monto operator+(Monto a, Monto b) { return {a.usd + b.usd, a.bs + b.bs}; }
    friend Monto operator-(Monto a, Monto b) { return {a.usd - b.usd, a.bs - b.bs}; }
    bool operator==(const Monto&) const = default;
};

/// What a session needs of one of its sales.
struct VentaDeCaja {
    std::string estado;       // activa, pendiente, en_cuotas or cancelada (voided)
    std::string metodo_pago;  // a method, mixto, en_cuotas, or empty
    Monto total;
    std::int64_t rate_units = 0;  // bolívares per dollar in 1/10000
    struct Parte {
        std::string metodo;
        std::int64_t usd_cents = 0;
    };
    std::vector<Parte> partes;          // a mixed payment's parts, in dollars
    std::int64_t vuelto_usd_cents = 0;  // change handed back
    std::optional<Parte> pago_inicial;  // an installment sale's first payment

    /// Reads the payment members of a stored sale record.
    static VentaDeCaja from_record(std::string estado, std::string metodo_pago, Monto total,
                                   const boost::json::object& doc);
};

/// Sales of a session by payment method (`ventas_calculadas`), in cents.
class VentasPorMetodo {
public:
    static constexpr std::array<std::string_view, 17> kKeys = {
        "efectivo_usd", "efectivo_bs",   "pago_movil_bs", "transferencia_usd", "transferencia_bs", "debito_usd",
        "debito_bs",    "credito_usd",   "credito_bs",    "cashea_usd",        "cashea_bs",        "biopago_usd",
        "biopago_bs",   "zelle_usd",     "binance_usd",   "otros_usd",         "otros_bs"};

    /// Voided sales and credit sales ("fiadas") add nothing; a mixed payment adds each part in
    /// its own method, with the change taken back from its cash parts (dollars first); an
    /// installment sale adds its first payment.
    void add(const VentaDeCaja& venta);

    std::int64_t cents(std::string_view key) const;
    /// The cash the sales left in the drawer.
    Monto efectivo() const { return {cents("efectivo_usd"), cents("efectivo_bs")}; }
    boost::json::object to_json() const;
    static VentasPorMetodo from_json(const boost::json::object& stored);

private:
    void add_in_method(std::string_view metodo, std::int64_t usd_cents, std::int64_t bs_cents);
    std::array<std::int64_t, kKeys.size()> cents_{};
};

/// Cash the drawer should hold: opening + cash sales + income − expenses.
Monto expected_cash(Monto inicial, const VentasPorMetodo& ventas, Monto ingresos, Monto egresos);

/// A difference of a cent or more in either currency needs a note.
bool needs_note(Monto diferencia);

boost::json::object monto_json(Monto m);

/// {usd, bs} amounts at least 0; a member left out counts as 0. ValidationError naming `field`.
Monto read_monto(const boost::json::object& body, std::string_view field);

/// A cash movement as sent: trimmed concept and amounts.
struct Movimiento {
    std::string concepto;
    Monto monto;
};

/// `kind` is "ingreso" or "egreso". Refuses an empty concept, a negative amount and both
/// amounts zero, with the screen's words.
Movimiento read_movimiento(const boost::json::object& body, std::string_view kind);

/// The closing notes, trimmed; required (with the screen's words) when `diferencia` needs one.
std::string read_notas_cierre(const boost::json::object& body, Monto diferencia);

}  // namespace negova::modules::cajas
