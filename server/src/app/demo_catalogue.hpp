#pragma once
// The demo business's shop: two warehouses and the catalogue of a Venezuelan corner shop, so a
// first look at the inventory shows how it works.

#include "modules/context.hpp"

#include <string_view>

namespace negova::app {

/// Fills the demo account's business (`email` is its owner). Run once, right after the account
/// is made on an empty store.
void seed_demo_catalogue(modules::Context& ctx, std::string_view email);

}  // namespace negova::app
