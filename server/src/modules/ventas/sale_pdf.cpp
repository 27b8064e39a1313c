/*
 * Renders a stored sale record as a paged receipt PDF. sale_pdf opens a PdfDocument and runs
 * Receipt::draw. draw lays out the header, customer, item table, totals, payment, notes and footer
 * in that order, each moving the shared cursor y_ down the page. need() starts a new page when a
 * block would cross the bottom margin, and repeats the column titles while inside the item table.
 * Every read of the record goes through tolerant accessors, so missing or mistyped members show as
 * empty text or zero. PdfOptions::from picks the optional sections and columns from the sales
 * settings.
 */
#include "modules/ventas/sale_pdf.hpp"

#include "common/money.hpp"
#include "common/pdf_document.hpp"
#include "common/quantity.hpp"
#include "common/time.hpp"
#include "modules/ventas/money_text.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using common::PdfDocument;

// Page geometry in the document's units. y decreases as drawing moves down, from kTop toward
// kBottom.
constexpr double kMargin = 40;
constexpr double kRight = PdfDocument::kPageWidth - kMargin;
constexpr double kTop = PdfDocument::kPageHeight - kMargin;
constexpr double kBottom = 50;
constexpr double kBody = 9;
constexpr double kLine = 12;

// Stored records are read defensively: a member of another type reads as missing.
const json::object* object_of(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v ? v->if_object() : nullptr;
}

const json::array* array_of(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v ? v->if_array() : nullptr;
}

std::string text_of(const json::object* o, std::string_view key) {
    const auto* v = o ? o->if_contains(key) : nullptr;
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

std::optional<double> number_of(const json::object* o, std::string_view key) {
    const auto* v = o ? o->if_contains(key) : nullptr;
    if (!v || !v->is_number()) return std::nullopt;
    return v->to_number<double>();
}

// An amount that is missing, not a number, or refused by to_cents prints as 0 instead of stopping
// the receipt.
std::int64_t cents_of(const json::object* o, std::string_view key) {
    const auto n = number_of(o, key);
    if (!n) return 0;
    try {
        return common::to_cents(*n);
    } catch (const common::MoneyError&) {
        return 0;
    }
}

// Pads to two digits, so 7 becomes "07".
std::string two_digits(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "14/03/2026 19:35" in Caracas time; the stored text as it is when it is not a date.
std::string caracas_time(const std::string& iso) {
    try {
        // The offset is added before flooring to days, so both the calendar day and the hour shown
        // are local.
        const auto local = common::parse_iso8601(iso) + common::kCaracasOffset;
        const auto day = std::chrono::floor<std::chrono::days>(local);
        const std::chrono::year_month_day ymd(day);
        const std::chrono::hh_mm_ss hms(std::chrono::floor<std::chrono::minutes>(local - day));
        return two_digits(static_cast<unsigned>(ymd.day())) + "/" + two_digits(static_cast<unsigned>(ymd.month())) + "/" +
               std::to_string(static_cast<int>(ymd.year())) + " " + two_digits(hms.hours().count()) + ":" +
               two_digits(hms.minutes().count());
    } catch (const common::TimeError&) {
        return iso;
    }
}

// "25/12/2026" from "2026-12-25".
std::string agreed_date(const std::string& day) {
    // Only the yyyy-mm-dd shape is reordered; any other text is returned untouched.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return day;
    return day.substr(8, 2) + "/" + day.substr(5, 2) + "/" + day.substr(0, 4);
}

// Up to three decimals, never cut: 2, 1,5, 0,125.
std::string quantity_text(double quantity) {
    // Rounding to thousandths goes through to_milli, and a value it refuses prints as "?".
    std::int64_t milli = 0;
    try {
        milli = common::to_milli(quantity);
    } catch (const common::MoneyError&) {
        return "?";
    }
    // The sign is handled apart, so -1.5 prints "-1,5". For example, 0.125 becomes 125 milli,
    // which prints "0,125", and 2.5 becomes 2500, which prints "2,5".
    const bool negative = milli < 0;
    const auto magnitude = negative ? -milli : milli;
    std::string out = (negative ? "-" : "") + std::to_string(magnitude / 1000);
    if (auto rest = magnitude % 1000; rest != 0) {
        std::string decimals = std::to_string(rest);
        // Left-padding to three digits makes 5 milli "005" before trailing zeros go, giving
        // "0,005".
        decimals.insert(0, 3 - decimals.size(), '0');
        while (decimals.back() == '0') decimals.pop_back();
        out += "," + decimals;
    }
    return out;
}

// Borrows bolivares_text's thousands grouping by passing the whole part as cents, then swaps its
// two zero decimals for the rate's. For example, with four decimals, 36.5 is 365000 units; the
// decimals "5000" trim to "50", giving "Bs. 36,50".
std::string rate_text(std::int64_t units) {
    // Four decimals kept where the rate has them, two at least.
    const auto whole = units / common::kRateScale;
    auto rest = units % common::kRateScale;
    std::string decimals = std::to_string(rest);
    decimals.insert(0, 4 - decimals.size(), '0');
    while (decimals.size() > 2 && decimals.back() == '0') decimals.pop_back();
    const auto grouped = bolivares_text(whole * 100);  // "Bs. 1.234,00"
    return grouped.substr(0, grouped.size() - 2) + decimals;
}

// An unknown method prints as stored, and an empty one prints as a dash.
std::string method_label(std::string_view metodo) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kLabels{{
        {"efectivo", "Divisa"},
        {"efectivo_bs", "Efectivo Bs"},
        {"pago_movil", "Pago Móvil"},
        {"transferencia", "Transferencia"},
        {"debito", "Débito"},
        {"credito", "Crédito"},
        {"cashea", "Cashea"},
        {"biopago", "BioPago"},
        {"zelle", "Zelle"},
        {"binance", "Binance"},
        {"otro", "Otro"},
    }};
    for (const auto& [value, label] : kLabels) {
        if (value == metodo) return std::string(label);
    }
    return metodo.empty() ? "—" : std::string(metodo);
}

// Any other state, including an empty one, prints as paid.
std::string state_label(const std::string& estado) {
    if (estado == "pendiente") return "Pendiente de cobro";
    if (estado == "en_cuotas") return "En cuotas";
    if (estado == "cancelada") return "Anulada";
    return "Pagada";
}

// An unknown rate name passes through unchanged, and an empty one adds no parenthesis in the rate
// row.
std::string rate_name(const std::string& tasa) {
    if (tasa == "oficial") return "Dólar BCV";
    if (tasa == "paralelo") return "USDT";
    if (tasa == "promedio") return "Promedio (USDT/BCV)";
    if (tasa == "euro") return "Euro BCV";
    return tasa;
}

// A non-negative integer numero_venta is zero-padded to six digits (42 becomes 000042). Otherwise
// the last six characters of _id are used. The same text appears in the title, the N° line and the
// file name.
std::string sale_number(const json::object& venta) {
    const auto* n = venta.if_contains("numero_venta");
    if (n && n->is_int64() && n->get_int64() >= 0) {
        auto digits = std::to_string(n->get_int64());
        if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
        return digits;
    }
    const auto id = text_of(&venta, "_id");
    return id.size() > 6 ? id.substr(id.size() - 6) : id;
}

/// Draws from the top of the page down, starting a new page when a block would not fit.
class Receipt {
public:
    // Receipt keeps only references, so venta, business and options must stay alive until draw
    // returns.
    Receipt(PdfDocument& pdf, const json::object& venta, const ReceiptBusiness& business, const PdfOptions& options)
        : pdf_(pdf), venta_(venta), business_(business), options_(options) {}

    // The order is required: each section starts at the y_ the previous one left.
    void draw() {
        header();
        customer();
        lines();
        totals();
        payment();
        notes();
        footer();
    }

private:
    enum class Align { left, right, description };
    struct Column {
        std::string title;
        double x;  // where left-aligned text starts, or right-aligned figures end
        Align align;
    };

    // Moves to a fresh page when height would cross kBottom. Inside the item table the column
    // titles are redrawn at the new top, so rows never continue without them.
    void need(double height) {
        if (y_ - height >= kBottom) return;
        pdf_.new_page();
        y_ = kTop;
        if (in_table_) table_header();
    }

    // Prints a label and value for the totals block. The label ends 110 units left of the value's
    // right edge, and the cursor drops by the font size plus 4.
    void row(std::string_view label, std::string_view value, bool bold = false, double size = kBody) {
        need(kLine);
        pdf_.text_right(kRight - 110, y_, label, size, bold);
        pdf_.text_right(kRight, y_, value, size, bold);
        y_ -= size + 4;
    }

    // Reserves three lines so a heading is never left alone at the foot of a page.
    void heading(std::string_view title) {
        need(kLine * 3);
        y_ -= 6;
        pdf_.text(kMargin, y_, title, 10, true);
        y_ -= 4;
        pdf_.line(kMargin, y_, kRight, y_);
        y_ -= kLine;
    }

    // The business block on the left and the sale's identity on the right start from the same top.
    // y_ then drops below whichever reaches lower, and a rule follows.
    void header() {
        double left = kMargin;
        double block_bottom = y_;
        if (options_.show_membrete) {
            if (!business_.logo.empty()) {
                const auto drawn = pdf_.image(business_.logo, kMargin, y_ - 60, 90, 60);
                // A logo that draws with zero width leaves the text at the margin and the block
                // height unchanged.
                if (drawn > 0) {
                    left += drawn + 12;
                    block_bottom = y_ - 60;
                }
            }
            double line_y = y_ - 14;
            pdf_.text(left, line_y, business_.nombre.empty() ? "Mi Negocio" : business_.nombre, 14, true);
            line_y -= 14;
            if (!business_.rif.empty()) {
                pdf_.text(left, line_y, "RIF: " + business_.rif, kBody);
                line_y -= kLine;
            }
            for (const auto& piece : pdf_.wrap(business_.direccion, kBody, 250)) {
                // An empty piece ends the address, so an empty address adds no line.
                if (piece.empty()) break;
                pdf_.text(left, line_y, piece, kBody);
                line_y -= kLine;
            }
            if (!business_.telefono.empty()) {
                pdf_.text(left, line_y, "Teléfono: " + business_.telefono, kBody);
                line_y -= kLine;
            }
            // line_y sits one step below the last text, so adding kLine back gives that text's
            // baseline.
            block_bottom = std::min(block_bottom, line_y + kLine);
        }
        double right_y = y_ - 14;
        pdf_.text_right(kRight, right_y, "COMPROBANTE DE VENTA", 13, true);
        right_y -= 16;
        pdf_.text_right(kRight, right_y, "N° " + sale_number(venta_), 11, true);
        right_y -= 14;
        pdf_.text_right(kRight, right_y, "Fecha: " + caracas_time(text_of(&venta_, "fecha")), kBody);
        right_y -= kLine;
        pdf_.text_right(kRight, right_y, "Estado: " + state_label(text_of(&venta_, "estado")), kBody);
        y_ = std::min(block_bottom, right_y) - 10;
        pdf_.line(kMargin, y_, kRight, y_, 1, 0.3);
        y_ -= 16;
    }

    // Fields go in two columns, at the margin and at x 330. A row advances y_ only when one of its
    // two values printed, so empty fields leave no gaps.
    void customer() {
        const auto* cliente = object_of(venta_, "cliente");
        const auto nombre = text_of(cliente, "nombre");
        const auto seller = text_of(object_of(venta_, "usuario_creador"), "full_name");
        const auto warehouse = text_of(object_of(venta_, "warehouse_info"), "nombre");
        const auto put = [&](std::string_view label, const std::string& value, double x) {
            if (value.empty()) return false;
            pdf_.text(x, y_, std::string(label) + ": " + value, kBody);
            return true;
        };
        const bool a = put("Cliente", nombre, kMargin);
        const bool b = put("Vendedor", seller, 330);
        if (a || b) y_ -= kLine;
        const bool c = put("Cédula/RIF", text_of(cliente, "cedula"), kMargin);
        const bool d = put("Almacén", warehouse, 330);
        if (c || d) y_ -= kLine;
        if (put("Teléfono", text_of(cliente, "telefono"), kMargin)) y_ -= kLine;
        y_ -= 6;
    }

    std::vector<Column> columns() {
        // Laid out from the right edge: each figure column is as wide as its title needs.
        std::vector<Column> right_to_left;
        // Figure columns are placed from the right edge leftward, each ending where the previous
        // one's width ran out. For example, with every option on, the edges are kRight-4, then 78,
        // 44, 74 and 50 further left.
        double right = kRight - 4;
        const auto add = [&](std::string title, double width) {
            right_to_left.push_back({std::move(title), right, Align::right});
            right -= width;
        };
        if (options_.show_subtotal) add("Subtotal USD", 78);
        if (options_.show_iva_col) add("IVA", 44);
        add("P. unit. USD", 74);
        add("Cant.", 50);
        std::vector<Column> out;
        if (options_.show_item_num) out.push_back({"#", kMargin + 4, Align::left});
        // description_x_ and description_width_ are set here as side effects that lines() relies
        // on for wrapping.
        description_x_ = options_.show_item_num ? kMargin + 24 : kMargin + 4;
        out.push_back({"Descripción", description_x_, Align::description});
        // The description takes the space between its start and the leftmost figure column, less a
        // 10-unit gap.
        description_width_ = right - description_x_ - 10;
        // The figure columns are reversed so all columns run left to right, in the same order as
        // the cells lines() builds.
        for (auto it = right_to_left.rbegin(); it != right_to_left.rend(); ++it) out.push_back(*it);
        return out;
    }

    void table_header() {
        pdf_.fill_rect(kMargin, y_ - 5, kRight - kMargin, 16, 0.9);
        for (const auto& c : columns_) {
            if (c.align == Align::right) {
                pdf_.text_right(c.x, y_, c.title, kBody, true);
            } else {
                pdf_.text(c.x, y_, c.title, kBody, true);
            }
        }
        y_ -= 18;
    }

    void lines() {
        columns_ = columns();
        // Leaves room for the titles and a first row before the table. in_table_ is set only
        // afterwards, so a page break here does not draw the titles twice.
        need(40);
        in_table_ = true;
        table_header();
        const auto* items = array_of(venta_, "items");
        std::size_t n = 0;
        // A missing items array iterates an empty temporary. Entries that are not objects are
        // skipped and do not advance the row number.
        for (const auto& value : items ? *items : json::array{}) {
            const auto* item = value.if_object();
            if (!item) continue;
            ++n;
            auto name = text_of(item, "nombre_snapshot");
            if (name.empty()) name = text_of(item, "nombre");
            if (name.empty()) name = "Producto";
            for (const auto* extra : {"presentacion_nombre", "variante_nombre"}) {
                if (const auto text = text_of(item, extra); !text.empty()) name += " (" + text + ")";
            }
            // cantidad_presentaciones wins over cantidad, and the quantity is 0 when both are
            // missing.
            const auto quantity = number_of(item, "cantidad_presentaciones").value_or(number_of(item, "cantidad").value_or(0));
            const bool exempt = text_of(item, "tipo_fiscal") == "exento";
            const auto vat = number_of(item, "alicuota_iva");
            std::vector<std::string> cells;
            if (options_.show_item_num) cells.push_back(std::to_string(n));
            // Empty placeholder so cells line up index for index with columns_; the description
            // itself is drawn wrapped below.
            cells.push_back({});
            cells.push_back(quantity_text(quantity));
            cells.push_back(dollars_text(cents_of(item, "precio_unitario")));
            // Exempt lines say "Exento", a numeric rate prints like "16%", and any other line
            // without a rate prints a dash.
            if (options_.show_iva_col) cells.push_back(exempt ? "Exento" : vat ? quantity_text(*vat) + "%" : "—");
            if (options_.show_subtotal) cells.push_back(dollars_text(cents_of(item, "subtotal")));

            const auto pieces = pdf_.wrap(name, kBody, description_width_);
            // The whole wrapped row is kept on one page: one kLine per piece plus 4.
            need(kLine * static_cast<double>(pieces.size()) + 4);
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const auto& c = columns_[i];
                if (c.align == Align::right) pdf_.text_right(c.x, y_, cells[i], kBody);
                if (c.align == Align::left) pdf_.text(c.x, y_, cells[i], kBody);
            }
            for (const auto& piece : pieces) {
                pdf_.text(description_x_, y_, piece, kBody);
                y_ -= kLine;
            }
            // The separator is drawn just above the new y_, under the row's last text line.
            pdf_.line(kMargin, y_ + 8, kRight, y_ + 8, 0.3, 0.85);
        }
        in_table_ = false;
        y_ -= 6;
    }

    // Without a fiscal block the subtotal falls back to the dollar total. Base, exempt and VAT
    // rows need the option and a positive amount.
    void totals() {
        const auto* fiscal = object_of(venta_, "fiscal");
        const auto* total = object_of(venta_, "total");
        const auto total_usd = cents_of(total, "usd");
        const auto subtotal = fiscal ? cents_of(object_of(*fiscal, "subtotal"), "usd") : total_usd;
        row("Subtotal:", dollars_text(subtotal));
        if (options_.show_base_iva_rows && fiscal) {
            const auto base = cents_of(object_of(*fiscal, "base_imponible"), "usd");
            const auto exento = cents_of(object_of(*fiscal, "exento"), "usd");
            const auto iva = cents_of(object_of(*fiscal, "iva"), "usd");
            if (base > 0) row("Base imponible:", dollars_text(base));
            if (exento > 0) row("Exento:", dollars_text(exento));
            if (iva > 0) row("IVA:", dollars_text(iva));
        }
        if (fiscal) {
            // A discount row appears only for a positive descuento and is printed with a leading
            // minus.
            if (const auto off = cents_of(object_of(*fiscal, "descuento"), "usd"); off > 0) {
                row("Descuento:", "-" + dollars_text(off));
            }
        }
        row("TOTAL USD:", dollars_text(total_usd), true, 11);
        const auto* tasa = object_of(venta_, "tasa_cambio");
        const auto rate = number_of(tasa, "valor").value_or(0);
        // Bolívar rows need a positive rate. The charged amount comes from total_bs_ajustado
        // whenever that key is present, and from total.bs otherwise.
        if (rate > 0) {
            // The bolívars charged: the adjusted lines' sum when they were adjusted.
            const auto charged = venta_.contains("total_bs_ajustado") ? cents_of(&venta_, "total_bs_ajustado")
                                                                        : cents_of(total, "bs");
            if (options_.show_total_bs) row("TOTAL Bs.:", bolivares_text(charged), true, 11);
            if (options_.show_tasa) {
                // A rate that to_rate_units refuses stays 0 and prints as zero.
                std::int64_t units = 0;
                try {
                    units = common::to_rate_units(rate);
                } catch (const common::MoneyError&) {
                }
                const auto name = rate_name(text_of(tasa, "tasa"));
                row("", "Tasa: " + rate_text(units) + " por dólar" + (name.empty() ? "" : " (" + name + ")"));
            }
        }
    }

    // The label starts at the margin and the value is right-aligned to end 300 units in.
    void payment_line(const std::string& label, const std::string& value) {
        need(kLine);
        pdf_.text(kMargin, y_, label, kBody);
        pdf_.text_right(kMargin + 300, y_, value, kBody);
        y_ -= kLine;
    }

    // Pending and installment sales show their balance and return early, so the change line is
    // printed only for the other states.
    void payment() {
        const auto estado = text_of(&venta_, "estado");
        heading("Forma de pago");
        if (estado == "pendiente") {
            const auto* pending = object_of(venta_, "pago_pendiente");
            const auto* amount = pending ? object_of(*pending, "monto_pendiente") : nullptr;
            payment_line("Venta a crédito. Pendiente por cobrar:", dollars_text(cents_of(amount, "usd")));
            return;
        }
        if (estado == "en_cuotas") {
            installments();
            return;
        }
        const auto* pagos = array_of(venta_, "pagos");
        // A record with no pagos list, or an empty one, falls back to its single metodo_pago
        // charged for the full dollar total.
        if (pagos && !pagos->empty()) {
            for (const auto& value : *pagos) {
                const auto* pago = value.if_object();
                if (!pago) continue;
                payment_line(method_label(text_of(pago, "metodo")), dollars_text(cents_of(pago, "monto_usd")));
                if (const auto ref = text_of(pago, "referencia"); !ref.empty()) payment_line("    Referencia: " + ref, "");
            }
        } else {
            payment_line(method_label(text_of(&venta_, "metodo_pago")), dollars_text(cents_of(object_of(venta_, "total"), "usd")));
            if (const auto ref = text_of(&venta_, "referencia_pago"); !ref.empty()) payment_line("    Referencia: " + ref, "");
        }
        if (const auto change = cents_of(&venta_, "vuelto_usd"); change > 0) payment_line("Vuelto:", dollars_text(change));
    }

    void installments() {
        const auto* plan = object_of(venta_, "plan_pago");
        // Without a plan_pago object, the heading stands with nothing under it.
        if (!plan) return;
        const auto* inicial = object_of(*plan, "pago_inicial");
        if (const auto first = cents_of(inicial, "monto_usd"); first > 0) {
            payment_line("Pago inicial (" + method_label(text_of(inicial, "metodo_pago")) + "):", dollars_text(first));
        }
        const auto* cuotas = array_of(*plan, "cuotas");
        for (const auto& value : cuotas ? *cuotas : json::array{}) {
            const auto* cuota = value.if_object();
            if (!cuota) continue;
            const auto* numero = cuota->if_contains("numero");
            // A cuota without an integer numero is labeled just "Cuota ".
            std::string label = "Cuota " + (numero && numero->is_int64() ? std::to_string(numero->get_int64()) : std::string());
            if (const auto due = text_of(cuota, "fecha_acordada"); !due.empty()) label += ", vence " + agreed_date(due);
            if (text_of(cuota, "estado") == "pagada") label += " (pagada)";
            payment_line(label, dollars_text(cents_of(cuota, "monto_usd")));
        }
        payment_line("Pendiente por cobrar:", dollars_text(cents_of(plan, "monto_pendiente_usd")));
    }

    void notes() {
        const auto text = text_of(&venta_, "notas_venta");
        if (text.empty()) return;
        heading("Notas");
        // Each wrapped piece checks space on its own, so long notes can run onto a new page.
        for (const auto& piece : pdf_.wrap(text, kBody, kRight - kMargin)) {
            need(kLine);
            pdf_.text(kMargin, y_, piece, kBody);
            y_ -= kLine;
        }
    }

    void footer() {
        need(kLine * 2);
        y_ -= kLine;
        pdf_.text(kMargin, y_, "Documento generado con Negova App", 8);
    }

    PdfDocument& pdf_;
    const json::object& venta_;
    const ReceiptBusiness& business_;
    const PdfOptions& options_;
    double y_ = kTop;
    bool in_table_ = false;
    std::vector<Column> columns_;
    double description_x_ = 0;
    double description_width_ = 0;
};

}  // namespace

// Only boolean members override the defaults. A missing pdf_config, or a member of another type,
// keeps PdfOptions' default for that switch.
PdfOptions PdfOptions::from(const json::object& sales_config) {
    PdfOptions options;
    const auto* pdf = object_of(sales_config, "pdf_config");
    const auto option = [&](std::string_view key, bool& out) {
        const auto* v = pdf ? pdf->if_contains(key) : nullptr;
        if (v && v->is_bool()) out = v->get_bool();
    };
    option("show_membrete", options.show_membrete);
    option("show_item_num", options.show_item_num);
    option("show_subtotal", options.show_subtotal);
    option("show_iva_col", options.show_iva_col);
    option("show_tasa", options.show_tasa);
    option("show_total_bs", options.show_total_bs);
    option("show_base_iva_rows", options.show_base_iva_rows);
    return options;
}

std::string sale_pdf(const json::object& venta, const ReceiptBusiness& business, const PdfOptions& options,
                     const std::filesystem::path& fonts) {
    // The document title and the file name both use sale_number, so they match the receipt's N°
    // line.
    PdfDocument pdf(fonts, "Comprobante de venta " + sale_number(venta));
    Receipt(pdf, venta, business, options).draw();
    return pdf.bytes();
}

std::string sale_pdf_filename(const json::object& venta) { return "comprobante-venta-" + sale_number(venta) + ".pdf"; }

}  // namespace negova::modules::ventas
