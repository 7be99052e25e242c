#pragma once

namespace tessaline::features::events {

// Hands out the rewards of event stages. Least form until live events exist: holds nothing.
class ResourcesDistributor {};

}  // namespace tessaline::features::events
