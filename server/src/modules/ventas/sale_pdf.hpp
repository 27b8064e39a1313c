#pragma once
// The PDF receipt of a stored sale: the business letterhead, the customer, the lines, the
// totals in both currencies and how it was (or will be) paid, shaped by the organization's
// `pdf_config`.

#include <boost/json/object.hpp>

#include <filesystem>
#include <string>

namespace negova::modules::ventas {

/// Who sold: the organization's business data, and its logo's bytes (PNG or JPEG) when it has one.
struct ReceiptBusiness {
    std::string nombre;
    std::string rif;
    std::string direccion;
    std::string telefono;
    std::string logo;
};

/// The `pdf_config` switches; a switch the record lacks is on.
struct PdfOptions {
    bool show_membrete = true;
    bool show_item_num = true;
    bool show_subtotal = true;
    bool show_iva_col = true;
    bool show_tasa = true;
    bool show_total_bs = true;
    bool show_base_iva_rows = true;

    static PdfOptions from(const boost::json::object& sales_config);
};

/// The file's bytes; common::PdfError when the fonts in `fonts` cannot be used.
std::string sale_pdf(const boost::json::object& venta, const ReceiptBusiness& business, const PdfOptions& options,
                     const std::filesystem::path& fonts);

/// "comprobante-venta-000123.pdf"; a sale without number takes the last 6 characters of its id.
std::string sale_pdf_filename(const boost::json::object& venta);

}  // namespace negova::modules::ventas
