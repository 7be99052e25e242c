#pragma once
// A store price as the revenue text of the purchase event: a decimal point, no group separators, the shortest
// text that reads back to the same double, in every locale ("0.99").
#include <string>

#include "app/ports/analytics/analytics_params.hpp"

namespace tessaline::app::ports::analytics {

struct InvariantCulturePriceParser {
    static double ParsePrice(double price) { return price; }
    static std::string ParsePriceToString(double price) { return FloatText(ParsePrice(price)); }
};

}  // namespace tessaline::app::ports::analytics
