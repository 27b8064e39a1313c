/*
 * Checks qr_png's output by reading it back as a decoder would. The tests walk the chunks with
 * their CRCs, inflate the pixel rows and sample pixels where the QR finder patterns must lie. They
 * also round-trip the data address through base64 and check that oversized text throws.
 */
#include "modules/totp/qr_png.hpp"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <cstdint>

namespace negova::modules::totp {
namespace {

// Reads a big-endian 32-bit value starting at offset `at`.
std::uint32_t u32(const std::string& s, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(s[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8) | static_cast<unsigned char>(s[at + 3]);
}

struct Chunk {
    std::string type;
    std::string data;
};

// Walks the chunks, checking each CRC as a PNG reader would.
std::vector<Chunk> chunks(const std::string& png) {
    std::vector<Chunk> out;
    std::size_t at = 8;
    // Each chunk takes 12 bytes beyond its data: length, type and CRC. The walk starts past the
    // 8-byte signature and must end exactly at the file's end.
    while (at + 12 <= png.size()) {
        const auto size = u32(png, at);
        const auto body = png.substr(at + 4, 4 + size);
        EXPECT_EQ(u32(png, at + 8 + size),
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        out.push_back({body.substr(0, 4), body.substr(4)});
        at += 12 + size;
    }
    EXPECT_EQ(at, png.size());
    return out;
}

TEST(QrPng, IsAPngWhoseCornersHoldTheFinderPatterns) {
    const auto png = qr_png("otpauth://totp/Negova:ana%40example.com?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto parts = chunks(png);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].type, "IHDR");
    EXPECT_EQ(parts[2].type, "IEND");
    const auto side = u32(parts[0].data, 0);
    EXPECT_EQ(u32(parts[0].data, 4), side);
    EXPECT_EQ(side % 6, 0u);

    // The inflated size is side rows, each one filter byte plus side pixels.
    std::string pixels((side + 1) * side, '\0');
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                         reinterpret_cast<const Bytef*>(parts[1].data.data()), parts[1].data.size()),
              Z_OK);
    ASSERT_EQ(size, pixels.size());
    // The + 1 skips each row's filter byte.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return static_cast<unsigned char>(pixels[y * (side + 1) + 1 + x]); };
    // Quiet zone light; the finder pattern's outer ring dark in three corners.
    const std::uint32_t quiet = 4 * 6, module = 6;
    EXPECT_EQ(pixel(0, 0), 255);
    EXPECT_EQ(pixel(quiet, quiet), 0);
    EXPECT_EQ(pixel(quiet + module, quiet + module), 255);      // the ring's light inner band
    // Module offset 3 of the 7-module finder lands in its dark 3×3 centre.
    EXPECT_EQ(pixel(quiet + 3 * module, quiet + 3 * module), 0);  // the centre square
    // These check the top-right and bottom-left finders; the bottom-right corner has none.
    EXPECT_EQ(pixel(side - quiet - 1, quiet), 0);
    EXPECT_EQ(pixel(quiet, side - quiet - 1), 0);
}

TEST(QrPng, DataAddressDecodesToTheImage) {
    const std::string text = "otpauth://totp/x?secret=ABC";
    const auto url = qr_data_url(text);
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(url.substr(0, prefix.size()), prefix);
    const auto b64 = url.substr(prefix.size());
    // Base64 decodes to fewer bytes than its text, so b64.size() is enough room.
    std::string decoded(b64.size(), '\0');
    std::size_t size = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), b64.data(), b64.size(),
                                nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    decoded.resize(size);
    EXPECT_EQ(decoded, qr_png(text));
}

TEST(QrPng, TextTooLongForAQrCodeIsAnError) { EXPECT_THROW(qr_png(std::string(8000, 'x')), std::runtime_error); }

}  // namespace
}  // namespace negova::modules::totp
