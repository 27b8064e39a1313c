/*
 * Turns one requested sale item into a priced line. It resolves the item's variant or
 * presentation, decides which stock count the units leave from, and splits the VAT-inclusive
 * subtotal into base and VAT. totals_of then sums those lines, and fiscal_json renders the totals
 * as the sale record's fiscal object. A line's own bolívar amount reaches the sale total only when
 * the settings allow rounding; otherwise the total is converted from dollars. Every refusal throws
 * ValidationError against the "items" field through refuse.
 */
#include "modules/ventas/sale_lines.hpp"

#include "common/money.hpp"
#include "common/quantity.hpp"
#include "common/validation.hpp"
#include "modules/ventas/sale_money.hpp"

#include <algorithm>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::ValidationError;

// Modes whose products are sold without a count.
constexpr std::string_view kStockFreeModes[] = {"unlimited", "on_demand", "service", "quote"};

[[noreturn]] void refuse(const std::string& message) { throw ValidationError("items", message); }

std::string text_member(const json::object& doc, std::string_view key) {
    const auto* v = doc.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Percent units carry four decimals, so 160000 units is written to the record as 16.0.
double percent_json(std::int64_t units) { return static_cast<double>(units) / 10'000.0; }

// A missing availability_mode reads as empty, which is not a stock-free mode, so such a product
// keeps a count unless the business runs without inventory.
bool keeps_stock(const productos::ProductRecord& p, const LineRules& rules) {
    const auto mode = text_member(p.doc, "availability_mode");
    const bool stock_free = std::find(std::begin(kStockFreeModes), std::end(kStockFreeModes), mode) != std::end(kStockFreeModes);
    return !rules.no_inventory && !stock_free;
}

// A taxed product pays its own rate when above 0, else the settings' default.
std::int64_t vat_rate(const productos::ProductRecord& p, const LineRules& rules) {
    // Only the exact text "gravado" is taxed; a missing or other tipo_fiscal gives rate 0. An own
    // rate of 16 becomes 160000 units, while a missing, non-numeric or zero own rate falls back to
    // the default.
    if (text_member(p.doc, "tipo_fiscal") != "gravado") return 0;
    const auto* own = p.doc.if_contains("alicuota_iva");
    const auto rate = own && own->is_number() ? percent_units(own->to_number<double>()) : 0;
    return rate > 0 ? rate : rules.default_vat;
}

}  // namespace

PricedLine price_line(const SaleItem& item, const productos::repo::StoredProduct& product, const LineRules& rules) {
    const auto& p = product.record;
    PricedLine line;
    line.shown = p.nombre;
    // An empty warehouse on the sale accepts products from any warehouse.
    if (!rules.warehouse_id.empty() && p.warehouse_id != rules.warehouse_id) {
        refuse(p.nombre + " no pertenece al almacén de la venta");
    }
    // Quantities are thousandths, so 2500 (2.5) is refused for a product sold by units and 3000
    // passes.
    if (!p.sold_by_weight && item.cantidad_milli % common::kQuantityScale != 0) {
        refuse(p.nombre + " se vende por unidades enteras");
    }

    // These stay JSON null unless a branch below fills them, so the record holds either the
    // variant pair or the presentation pair.
    json::value presentacion_id = nullptr, presentacion_nombre = nullptr, variante_id = nullptr, variante_nombre = nullptr;
    std::int64_t factor = 1;
    const bool counted = keeps_stock(p, rules);
    // A chosen variant wins and any presentacion_id is ignored; the variant's units count one to
    // one because factor stays 1.
    if (!item.variante_id.empty()) {
        const auto v = std::find_if(p.variantes.begin(), p.variantes.end(),
                                    [&](const productos::Variante& x) { return x.id == item.variante_id; });
        if (v == p.variantes.end()) refuse("La variante elegida de " + p.nombre + " ya no existe");
        auto name = text_member(v->doc, "nombre");
        if (name.empty()) name = "Variante";
        line.shown += " (" + name + ")";
        variante_id = v->id;
        variante_nombre = name;
        if (counted) line.stock = productos::StockTarget{product.meta.id, v->id, {}};
        line.stock_milli = item.cantidad_milli;
    } else {
        // With no presentation chosen the line looks for one whose id is "unidad", and a product
        // without it is refused.
        const auto id = item.presentacion_id.empty() ? std::string("unidad") : item.presentacion_id;
        const auto pack = std::find_if(p.presentaciones.begin(), p.presentaciones.end(),
                                       [&](const productos::Presentacion& x) { return x.id == id; });
        if (pack == p.presentaciones.end()) refuse("La presentación elegida de " + p.nombre + " ya no existe");
        factor = pack->factor;
        presentacion_id = pack->id;
        presentacion_nombre = text_member(pack->doc, "nombre");
        // A pack with its own count sells from it; any other draws its units from the product's.
        if (pack->stock_propio_milli) {
            line.shown += " (" + text_member(pack->doc, "nombre") + ")";
            if (counted) line.stock = productos::StockTarget{product.meta.id, {}, pack->id};
            line.stock_milli = item.cantidad_milli;
        } else if (counted && p.stock_milli) {
            line.stock = productos::StockTarget{product.meta.id, {}, {}};
            line.stock_milli = item.cantidad_milli * factor;
        }
    }

    // The unit price already includes VAT, so the split takes base and VAT out of the subtotal
    // instead of adding VAT on top.
    line.subtotal_cents = line_subtotal_cents(item.cantidad_milli, item.precio_cents);
    const auto rate = vat_rate(p, rules);
    const auto split = vat_inclusive_split(line.subtotal_cents, rate);
    line.taxed = rate > 0;
    line.base_cents = split.base_cents;
    line.iva_cents = split.iva_cents;
    // A sent bolívar amount is used only when the settings allow rounding; otherwise the subtotal
    // is converted at the sale's rate.
    line.bs_adjusted = rules.bs_rounding && item.bs_ajustado_cents.has_value();
    line.bs_cents = line.bs_adjusted ? *item.bs_ajustado_cents : common::bs_cents(line.subtotal_cents, rules.rate_units);

    // cantidad and cantidad_presentaciones both hold the count of chosen units, while
    // cantidad_base_total multiplies it by the presentation factor.
    const auto quantity = common::quantity_json(item.cantidad_milli);
    const auto unidad = p.sold_by_weight ? text_member(p.doc, "weight_unit") : text_member(p.doc, "unidad_base");
    line.item = {{"producto_id", product.meta.id},
                 {"nombre", p.nombre},
                 {"nombre_snapshot", p.nombre},
                 {"cantidad", quantity},
                 {"cantidad_presentaciones", quantity},
                 {"cantidad_base_total", common::quantity_json(item.cantidad_milli * factor)},
                 {"unidad", unidad},
                 {"presentacion_id", presentacion_id},
                 {"presentacion_nombre", presentacion_nombre},
                 {"factor_presentacion", factor},
                 {"variante_id", variante_id},
                 {"variante_nombre", variante_nombre},
                 {"precio_unitario", common::from_cents(item.precio_cents)},
                 {"subtotal", common::from_cents(line.subtotal_cents)},
                 {"precio_original", common::from_cents(item.precio_original_cents)},
                 {"precio_lista_base", common::from_cents(item.precio_lista_base_cents)},
                 {"descuento_aplicado", common::from_cents(item.descuento_cents)},
                 {"tipo_fiscal", text_member(p.doc, "tipo_fiscal") == "gravado" ? "gravado" : "exento"},
                 {"alicuota_iva", percent_json(rate)},
                 {"base_imponible", common::from_cents(line.base_cents)},
                 {"iva", common::from_cents(line.iva_cents)}};
    // The bs_ajustado key appears only on lines whose bolívar amount was adjusted.
    if (line.bs_adjusted) line.item["bs_ajustado"] = common::from_cents(line.bs_cents);
    return line;
}

// Dollar and bolívar sums go through add_cents, so overflow throws MoneyError instead of wrapping;
// VAT and base are added plainly.
SaleTotals totals_of(const std::vector<PricedLine>& lines, const LineRules& rules) {
    SaleTotals t;
    std::int64_t taxed_subtotals = 0, line_bs = 0;
    for (const auto& line : lines) {
        t.usd_cents = add_cents(t.usd_cents, line.subtotal_cents);
        t.iva_cents += line.iva_cents;
        line_bs = add_cents(line_bs, line.bs_cents);
        t.bs_adjusted = t.bs_adjusted || line.bs_adjusted;
        if (line.taxed) {
            t.base_cents += line.base_cents;
            taxed_subtotals += line.subtotal_cents;
        }
    }
    // Exempt is whatever the taxed subtotals leave. For example, a taxed 1000 cents and an untaxed
    // 500 cents give exento 500.
    t.exento_cents = t.usd_cents - taxed_subtotals;
    // Without a rate bs_cents stays 0. With rounding allowed, the line amounts are summed, which
    // can differ by a few cents from converting the dollar total once.
    if (rules.rate_units > 0) t.bs_cents = rules.bs_rounding ? line_bs : common::bs_cents(t.usd_cents, rules.rate_units);
    return t;
}

// The subtotal's bolívares come from the totals, but base and VAT bolívares are converted here
// from their dollar sums at rate_units. The descuento is always 0.
json::object fiscal_json(const SaleTotals& t, std::int64_t rate_units, std::int64_t default_vat) {
    const auto both = [](std::int64_t usd, std::int64_t bs) {
        return json::object{{"usd", common::from_cents(usd)}, {"bs", common::from_cents(bs)}};
    };
    return {{"subtotal", both(t.usd_cents, t.bs_cents)},
            {"base_imponible", both(t.base_cents, common::bs_cents(t.base_cents, rate_units))},
            {"iva", both(t.iva_cents, common::bs_cents(t.iva_cents, rate_units))},
            {"exento", json::object{{"usd", common::from_cents(t.exento_cents)}}},
            {"descuento", json::object{{"usd", 0}}},
            {"iva_default_pct", percent_json(default_vat)}};
}

}  // namespace negova::modules::ventas
