#pragma once

// Envelope of the settings document: {"data": {"configs": ..., "abTest": {"id", "segmentTitle"}}}.

#include <cstdint>
#include <memory>
#include <string>

#include "app/config/remote_configs.hpp"

namespace tessaline::app::config {

struct AbTest {
    using JsonRecordTag = void;
    std::int64_t id = 0;
    std::string segmentTitle;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("id", s.id);
        v("segmentTitle", s.segmentTitle);
    }
};

template <class T>
struct Data {
    using JsonRecordTag = void;
    std::shared_ptr<T> configs;
    std::shared_ptr<AbTest> abTest;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("configs", s.configs);
        v("abTest", s.abTest);
    }
};

template <class T>
struct RemoteData {
    using JsonRecordTag = void;
    std::shared_ptr<Data<T>> data;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("data", s.data);
    }
};

using RemoteSettingsRoot = RemoteData<RemoteConfigs>;

// A root around `configs` (the same object), with A/B test id 0 and an empty segment title.
inline std::shared_ptr<RemoteSettingsRoot> MakeRemoteSettingsRoot(std::shared_ptr<RemoteConfigs> configs) {
    auto root = std::make_shared<RemoteSettingsRoot>();
    root->data = std::make_shared<Data<RemoteConfigs>>();
    root->data->configs = std::move(configs);
    root->data->abTest = std::make_shared<AbTest>();
    return root;
}

}  // namespace tessaline::app::config
