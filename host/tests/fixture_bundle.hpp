#pragma once
#include "core/asset_table.hpp"

namespace negova::embedded {

/// tests/fixture/interface packed by the same build step as the real interface.
const core::AssetBundle& fixture_files();

}  // namespace negova::embedded
