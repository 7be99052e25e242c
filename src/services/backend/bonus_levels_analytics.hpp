#pragma once

namespace tessaline::services::backend {

// The bonus levels' analytics events. Least form until the bonus levels exist: reports nothing.
class BonusLevelsAnalytics {};

}  // namespace tessaline::services::backend
