/*
 * Renders text as a QR code PNG with no image library. libqrencode picks the symbol, and
 * pixel_rows scales each module to a 6×6 block of 8-bit grey inside a 4-module light border. zlib
 * compresses the rows, and put_chunk frames the IHDR, IDAT and IEND chunks after the PNG
 * signature. qr_data_url base64-encodes that PNG with libsodium for a data: address.
 */
#include "modules/totp/qr_png.hpp"

#include <qrencode.h>
#include <sodium.h>
#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace negova::modules::totp {
namespace {

constexpr int kPixelsPerModule = 6;
constexpr int kQuietModules = 4;

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

void put_u32(std::string& out, std::uint32_t value) {
    // Big-endian, as PNG stores every integer.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    // The CRC covers the chunk type and data but not the length, which is why body joins them
    // first.
    put_u32(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// One grey-scale byte per pixel: dark modules 0, light 255; each row starts with filter 0.
std::string pixel_rows(const QRcode& code, int side) {
    std::string rows;
    rows.reserve(static_cast<std::size_t>(side) * (side + 1));
    for (int y = 0; y < side; ++y) {
        rows += '\0';
        // The module row for this pixel row; a negative value or one at or past the width lies in
        // the quiet zone.
        const int my = y / kPixelsPerModule - kQuietModules;
        for (int x = 0; x < side; ++x) {
            const int mx = x / kPixelsPerModule - kQuietModules;
            const bool inside = mx >= 0 && my >= 0 && mx < code.width && my < code.width;
            // libqrencode marks a dark module in the low bit of each byte.
            const bool dark = inside && (code.data[my * code.width + mx] & 1);
            rows += dark ? '\0' : '\xFF';
        }
    }
    return rows;
}

std::string deflated(const std::string& raw) {
    auto size = compressBound(static_cast<uLong>(raw.size()));
    // compressBound gives the worst-case size. compress2 writes a zlib stream, the form IDAT
    // requires, and sets size to the real length.
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("no se pudo comprimir la imagen del código QR");
    }
    out.resize(size);
    return out;
}

}  // namespace

std::string qr_png(std::string_view text) {
    const std::string input(text);
    // Version 0 lets libqrencode choose the smallest symbol that fits. It returns null when the
    // text is too long, as with the 8000 bytes in the tests.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M));
    if (!code) throw std::runtime_error("el texto no cabe en un código QR");
    // Example: a 21-module symbol gives (21 + 8) × 6 = 174 pixels a side.
    const int side = (code->width + 2 * kQuietModules) * kPixelsPerModule;

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(side));
    put_u32(header, static_cast<std::uint32_t>(side));
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter set, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", deflated(pixel_rows(*code, side)));
    put_chunk(png, "IEND", {});
    return png;
}

std::string qr_data_url(std::string_view text) {
    const auto png = qr_png(text);
    std::string encoded(sodium_base64_ENCODED_LEN(png.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(png.data()), png.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.pop_back();  // the terminating NUL
    return "data:image/png;base64," + encoded;
}

}  // namespace negova::modules::totp
