/*
 * Renders receipts of sales made through the service and checks them as a reader would see them.
 * Each test sells with `sell`, fetches the PDF through VentasService::receipt_pdf, extracts its
 * text with the pdftotext tool, and looks for pieces in Spanish number format, or checks that they
 * are absent. The fixture gives every test the same business, with letterhead data and a PNG logo,
 * plus two products: one sold by weight and one taxed at 16 %. Settings a test changes
 * (pdf_config, Bs rounding, the fonts folder) apply to the receipts made after the change.
 */
#include "modules/ventas/sale_pdf.hpp"

#include "http/testing/status_of.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
namespace fs = std::filesystem;
using http::testing::status_of;
using testing::line;
using testing::obj;
using testing::sale;

// A 1 × 1 PNG: a logo the PDF library really decodes.
const std::string kPngLogo(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80"
    "\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// What a PDF reader finds in the file: the text `pdftotext -layout` extracts.
std::string reader_text(const std::string& pdf, const fs::path& folder) {
    const auto file = folder / "comprobante.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    // stderr is merged into the output so that a failed extraction's message reaches the pclose
    // expectation below. When popen fails, the text stays empty and every later expect_all reports
    // all of its pieces missing.
    const auto command = "pdftotext -layout '" + file.string() + "' - 2>&1";
    std::string out;
    if (auto* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    return out;
}

class SalePdfTest : public testing::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // With `db` empty nothing below can reach the store, so setup stops here.
        if (!db) return;
        fs::create_directories(data_dir);
        queso = product(R"({"nombre": "Queso llanero añejo", "precio_usd": 8, "precio_bs": 320, "stock": 5, "sold_by_weight": true})");
        // A $10 000 price with a 16 % rate makes one unit $11 600 ($10 000 base plus $1 600 IVA).
        // The tests search only the start of its long name.
        jugo = product(R"({"nombre": "Jugo de piña y parchita natural sin azúcar, envase retornable de un litro",
            "precio_usd": 10000, "precio_bs": 400000, "tipo_fiscal": "gravado", "alicuota_iva": 16, "availability_mode": "service"})");
        organization::OrganizationService business(*ctx);
        // The RIF is stored lower-case and without separators; the receipts must show it as
        // J-12345678-9.
        business.update_settings(owner, obj(R"({"name": "Bodega Ñañá", "rif": "j123456789",
            "direccion_fiscal": "Av. Bella Vista, Maracaibo", "telefono_oficial": "02615551234"})"));
        // The uploaded bytes reach the receipt only through the logo_url saved on the next line.
        const auto logo = business.upload_logo(owner, kPngLogo);
        business.update_settings(owner, json::object{{"logo_url", logo}});
    }

    std::string text_of(const json::object& venta) {
        // Goes through the service as the owner, so the organization lookup and the fonts folder
        // held in ctx both apply.
        const auto document = VentasService(*ctx).receipt_pdf(owner, venta.at("_id").as_string());
        EXPECT_TRUE(document.bytes.starts_with("%PDF-"));
        return reader_text(document.bytes, data_dir);
    }

    std::string queso, jugo;
};

// Every text is looked for in the reader's extraction, so a font without these letters fails.
void expect_all(const std::string& text, std::initializer_list<std::string_view> wanted) {
    // Each missing piece fails on its own and prints the whole extraction, so one run shows every
    // gap.
    for (const auto piece : wanted) EXPECT_NE(text.find(piece), std::string::npos) << "missing «" << piece << "» in\n" << text;
}

// Used for parts that a switch or a sale state must leave out of the receipt.
void expect_none(const std::string& text, std::initializer_list<std::string_view> unwanted) {
    for (const auto piece : unwanted) EXPECT_EQ(text.find(piece), std::string::npos) << "unexpected «" << piece << "» in\n" << text;
}

TEST_P(SalePdfTest, AMixedSaleReadsWithItsLetterheadLinesTotalsAndPayments) {
    // 0.125 × $8 = $1.00 of exempt cheese plus $11 600 of taxed juice gives the $11 601 total. The
    // parts pay $11 000 + $602 = $11 602, so $1.00 of change is shown. At 40 Bs per dollar, $11
    // 601 becomes Bs. 464.040,00.
    const auto venta = sell(sale({line(queso, 0.125, 8), line(jugo, 1, 11600)}, 11601,
        {{"sin_cliente", false},
         {"cliente", obj(R"({"cedula": "V-12345678", "nombre": "María Núñez", "telefono": "04141234567"})")},
         {"metodo_pago", "mixto"},
         {"pagos", json::array{json::object{{"metodo", "efectivo"}, {"monto_usd", 11000}},
                               json::object{{"metodo", "pago_movil"}, {"monto_usd", 602}, {"referencia", "998877"}}}},
         {"notas_venta", "Entregar en la tarde"}}));
    const auto text = text_of(venta);
    expect_all(text, {"Bodega Ñañá", "RIF: J-12345678-9", "Av. Bella Vista, Maracaibo", "Teléfono: 02615551234",
                      "COMPROBANTE DE VENTA", "N° 000001", "Estado: Pagada", "Cliente: María Núñez",
                      "Cédula/RIF: V-12345678", "Queso llanero añejo", "0,125", "Jugo de piña y parchita",
                      "$11.600,00", "Base imponible:", "$10.000,00", "IVA:", "$1.600,00", "Exento:", "$1,00",
                      "TOTAL USD:", "$11.601,00", "TOTAL Bs.:", "Bs. 464.040,00", "Tasa: Bs. 40,00 por dólar (Dólar BCV)",
                      "Divisa", "$11.000,00", "Pago Móvil", "$602,00", "Referencia: 998877", "Vuelto:", "$1,00",
                      "Entregar en la tarde"});
    // The business's first sale is number 1, padded to six digits in the name.
    EXPECT_EQ(sale_pdf_filename(venta), "comprobante-venta-000001.pdf");
}

TEST_P(SalePdfTest, CreditAndInstallmentSalesShowWhatIsStillOwed) {
    const json::object customer = obj(R"({"cedula": "V-1234567", "nombre": "José Peña", "telefono": "04241234567"})");
    // A credit sale with no method, so the whole $8 is still owed.
    const auto fiada = sell(sale({line(queso, 1, 8)}, 8,
        {{"estado_venta", "pendiente"}, {"metodo_pago", ""}, {"sin_cliente", false}, {"cliente", customer}}));
    const auto credit = text_of(fiada);
    expect_all(credit, {"Estado: Pendiente de cobro", "Venta a crédito. Pendiente por cobrar:", "$8,00"});

    // 2 × $8 = $16, less the $4 down payment, leaves $12 pending, which is the sum of both
    // instalments. The second instalment has no date, so only "Cuota 2" is expected for it.
    const auto cuotas = sell(sale({line(queso, 2, 8)}, 16,
        {{"estado_venta", "en_cuotas"}, {"metodo_pago", "en_cuotas"}, {"sin_cliente", false}, {"cliente", customer},
         {"plan_pago", obj(R"({"pago_inicial_usd": 4, "pago_inicial_metodo": "zelle",
             "cuotas": [{"numero": 1, "monto_usd": 6, "fecha_acordada": "2030-01-15"}, {"numero": 2, "monto_usd": 6}]})")}}));
    const auto plan = text_of(cuotas);
    expect_all(plan, {"Estado: En cuotas", "Pago inicial (Zelle):", "$4,00", "Cuota 1, vence 15/01/2030", "Cuota 2",
                      "Pendiente por cobrar:", "$12,00"});
    expect_none(plan, {"Estado: Pagada"});
}

TEST_P(SalePdfTest, TheSwitchesOfPdfConfigLeaveTheirPartsOut) {
    // Every switch is turned off. The table header and the USD total must still appear.
    VentasService(*ctx).update_config(owner, obj(R"({"pdf_config": {"show_membrete": false, "show_item_num": false,
        "show_subtotal": false, "show_iva_col": false, "show_tasa": false, "show_total_bs": false, "show_base_iva_rows": false}})"));
    const auto text = text_of(sell(sale({line(jugo, 1, 11600)}, 11600)));
    expect_all(text, {"COMPROBANTE DE VENTA", "Jugo de piña", "P. unit. USD", "TOTAL USD:", "$11.600,00"});
    // "IVA" must not appear anywhere, so neither the tax column nor the base/IVA rows may be
    // drawn.
    expect_none(text, {"Bodega", "RIF:", "Subtotal USD", "Base imponible", "IVA", "TOTAL Bs.", "Tasa:"});
}

TEST_P(SalePdfTest, TheBolivarTotalIsTheOneChargedWhenLinesWereAdjusted) {
    // With rounding on, the line's adjusted 330 Bs replaces 8 × 40 = 320 Bs, and the receipt must
    // show the adjusted amount.
    VentasService(*ctx).update_config(owner, obj(R"({"allow_bs_rounding": true})"));
    const auto venta = sell(sale({line(queso, 1, 8, {{"bs_ajustado", 330}})}, 8));
    ASSERT_TRUE(venta.contains("total_bs_ajustado"));
    expect_all(text_of(venta), {"Bs. 330,00"});
}

TEST_P(SalePdfTest, RefusalsChangeNothingAndSayWhy) {
    const auto venta = sell(sale({line(queso, 1, 8)}, 8));
    const auto id = std::string(venta.at("_id").as_string());
    // Another business's owner gets 404, the same answer as an id that does not exist.
    const auto stranger = auth::testing::owner_of_new_business(*ctx, mailer, "otra@negova.example");
    EXPECT_EQ(status_of([&] { VentasService(*ctx).receipt_pdf(stranger, id); }), 404);
    EXPECT_EQ(status_of([&] { VentasService(*ctx).receipt_pdf(owner, "no-existe"); }), 404);

    // A fonts folder that does not exist must turn the receipt request into a 503.
    ctx->pdf_fonts = data_dir / "sin-fuentes";
    EXPECT_EQ(status_of([&] { VentasService(*ctx).receipt_pdf(owner, id); }), 503);
}

TEST_P(SalePdfTest, ADamagedLogoLeavesTheReceiptWithoutIt) {
    // Stored files that start like a picture but are not one, or claim an enormous one.
    auto huge = kPngLogo;
    huge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));  // 65536 × 65536
    organization::OrganizationService business(*ctx);
    // Four damaged logos: the PNG signature followed by text, the first 40 bytes of the good logo,
    // the oversized one, and a short header-only file. Each is stored as the logo in turn, and
    // each receipt must still render with the business name.
    for (const auto& bytes : {std::string("\x89PNG\r\n\x1a\n", 8) + "datos", kPngLogo.substr(0, 40), huge,
                              std::string("\xFF\xD8\xFF\xE0jfif", 8)}) {
        business.update_settings(owner, json::object{{"logo_url", business.upload_logo(owner, bytes)}});
        expect_all(text_of(sell(sale({line(queso, 1, 8)}, 8))), {"Bodega Ñañá", "TOTAL USD:"});
    }
}

// Instantiates the parameterized tests above with the parameters this macro supplies.
NEGOVA_ON_BOTH_DATABASES(SalePdfTest);

}  // namespace
}  // namespace negova::modules::ventas
