#include "common/ids.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace negova::common {
namespace {

struct ProcessPart {
    std::array<std::uint8_t, 5> random{};
    std::atomic<std::uint32_t> counter{0};

    ProcessPart() {
        std::random_device device;
        for (auto& byte : random) byte = static_cast<std::uint8_t>(device());
        // Starting below 2^23 leaves room for 8 million ids before the 3-byte counter wraps.
        counter = device() & 0x7FFFFFu;
    }
};

ProcessPart& process_part() {
    static ProcessPart part;
    return part;
}

}  // namespace

std::string new_id() {
    static constexpr char kHex[] = "0123456789abcdef";
    auto& part = process_part();
    const auto seconds = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::uint32_t count = part.counter.fetch_add(1, std::memory_order_relaxed) & 0xFFFFFFu;

    std::array<std::uint8_t, 12> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
    for (int i = 0; i < 5; ++i) bytes[4 + i] = part.random[i];
    for (int i = 0; i < 3; ++i) bytes[9 + i] = static_cast<std::uint8_t>(count >> (16 - 8 * i));

    std::string id(24, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        id[2 * i] = kHex[bytes[i] >> 4];
        id[2 * i + 1] = kHex[bytes[i] & 0xF];
    }
    return id;
}

bool is_valid_id(std::string_view text) {
    if (text.size() != 24) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

}  // namespace negova::common
