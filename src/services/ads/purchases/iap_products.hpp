#pragma once
// The store products and what each grants.
#include <string_view>

namespace tessaline::services::ads {

inline constexpr const char* kNoAdsProductId = "com.quorvel.tessaline.noads";
inline constexpr const char* kSmallPackProductId = "com.quorvel.tessaline.smallpack_hints";
inline constexpr const char* kBigPackProductId = "com.quorvel.tessaline.bigpack_hints";
inline constexpr const char* kDictionaryPackProductId = "com.quorvel.tessaline.dictionary_hints";

inline constexpr int AmountBoostersSmallPack = 20;
inline constexpr int AmountBoostersBigPack = 50;

struct ProductGrant {
    const char* offerType;  // reported as offer_type
    int hints;              // hint boosters added
    bool removesAds;
};

// The grant of a product id; null for a product outside the table.
inline const ProductGrant* GrantOf(std::string_view productId) {
    static constexpr ProductGrant noAds{"Ads", 0, true}, small{"SmallPack", AmountBoostersSmallPack, false},
        big{"BigPack", AmountBoostersBigPack, false}, dictionary{"DictionaryPack", 0, false};
    if (productId == kNoAdsProductId) return &noAds;
    if (productId == kSmallPackProductId) return &small;
    if (productId == kBigPackProductId) return &big;
    if (productId == kDictionaryPackProductId) return &dictionary;
    return nullptr;
}

}  // namespace tessaline::services::ads
