#pragma once
// The demo business's last days of sales, registered through the sale engine: cash with and
// without change, bolívares, a mixed payment, a credit sale and an installment plan, so the
// history, cash and customer screens open on real records.

#include "common/time.hpp"
#include "modules/context.hpp"

#include <string_view>

namespace negova::app {

/// Sells from the demo catalogue (seed_demo_catalogue first) of the business `email` owns,
/// dated over the days before `now` (Caracas business hours), and switches credit and
/// installment sales on.
void seed_demo_sales(modules::Context& ctx, std::string_view email, common::Instant now);

}  // namespace negova::app
