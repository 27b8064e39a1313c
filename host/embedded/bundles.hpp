#pragma once
// Bundles generated at build time by negova-pack (see host/embedded/).
#include "core/asset_table.hpp"

namespace negova::embedded {

/// The interface build folder chosen by NEGOVA_INTERFACE_DIR.
const core::AssetBundle& interface_files();

/// host/resources: the window and tray icon.
const core::AssetBundle& host_resources();

}  // namespace negova::embedded
