#pragma once
// The game's own plain-object factory: the library's, as a type of its own so the game's binding stays apart
// from the library's.
#include "foundation/utils/di/plain_class_factory.hpp"

namespace tessaline::app::utils {

class PlainClassFactory : public foundation::utils::di::PlainClassFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    using foundation::utils::di::PlainClassFactory::PlainClassFactory;
};

}  // namespace tessaline::app::utils
