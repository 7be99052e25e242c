#pragma once
// Base of the game's authored configuration assets; the configuration installer binds each asset by its own type.
namespace tessaline::configs {

class Config {
public:
    virtual ~Config() = default;
    virtual void Initialize() {}
};

}  // namespace tessaline::configs
