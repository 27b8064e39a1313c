#pragma once
// Amounts in refusal messages, written as the screens show them: "$1.234,56", "Bs. 1.234,56".

#include <cstdint>
#include <string>

namespace negova::modules::ventas {

std::string dollars_text(std::int64_t cents);
std::string bolivares_text(std::int64_t cents);

}  // namespace negova::modules::ventas
