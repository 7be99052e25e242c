#pragma once

// Contracts between the settings readers and the remote-configuration service.

#include <memory>

namespace tessaline::app::config {

// Hands out the live root document: the very object given to Initialize, for the life of the process.
template <class TConfig>
class IRemoteSegmentationConfigsService {
public:
    virtual ~IRemoteSegmentationConfigsService() = default;
    virtual std::shared_ptr<TConfig> GetConfig() = 0;
};

// Turns stored texts of a loaded document into derived values, in place.
template <class TConfig>
class ConfigAdapter {
public:
    virtual ~ConfigAdapter() = default;
    virtual void AdaptConfig(TConfig& config) = 0;

protected:
    ConfigAdapter() = default;
};

// Base of the section providers: each call answers the section of the live document (no caching).
template <class TConfig, class TData>
class SegmentedConfig {
public:
    virtual ~SegmentedConfig() = default;
    virtual TData& GetConfigInstance() = 0;

protected:
    explicit SegmentedConfig(std::shared_ptr<IRemoteSegmentationConfigsService<TConfig>> configsService)
        : ConfigsService(std::move(configsService)) {}
    std::shared_ptr<IRemoteSegmentationConfigsService<TConfig>> ConfigsService;
};

}  // namespace tessaline::app::config
