// Section providers asked before the remote settings have a document answer a default section.
#include <gtest/gtest.h>

#include <memory>

#include "app/config/config_providers.hpp"
#include "test_log_capture.hpp"

namespace tessaline::app::config {
namespace {

using tests::LogCapture;

// The document is a public member, so a test can swap it between two calls to the same provider.
class FakeSettingsService : public IRemoteSettingsService {
public:
    std::shared_ptr<RemoteSettingsRoot> GetConfig() override { return root; }
    std::shared_ptr<RemoteSettingsRoot> root;
};

// The document can be absent at three depths: the root, its data or the configs inside. The
// provider has to check them in that order before reaching its section.
TEST(SectionProviders, WithoutADocumentAnswerTheDefaultSectionAndLogOnce) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer.
        std::shared_ptr<RemoteSettingsRoot> (*root)();
    };
    const Case cases[] = {
        {"no root", [] { return std::shared_ptr<RemoteSettingsRoot>(); }},
        {"no data", [] { return std::make_shared<RemoteSettingsRoot>(); }},
        {"no configs", [] { return MakeRemoteSettingsRoot(nullptr); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto service = std::make_shared<FakeSettingsService>();
        service->root = k.root();
        HintDataConfigProvider hints(service);
        LogCapture log;
        EXPECT_EQ(hints.GetConfigInstance().reveal_word_group_hint_initial, HintData{}.reveal_word_group_hint_initial);
        // This repeated call must add no second error. Each case makes a new provider and again
        // expects one line, so the once-only rule holds per provider, not per process.
        hints.GetConfigInstance();
        EXPECT_EQ(log.Count("error", "HintDataConfigProvider"), 1);

        // Once the document exists the live section is answered.
        auto configs = std::make_shared<RemoteConfigs>();
        configs->hint.reveal_word_group_hint_initial = 7;
        service->root = MakeRemoteSettingsRoot(configs);
        // The same provider must switch to the live section, so the default answer may not stick.
        EXPECT_EQ(&hints.GetConfigInstance(), &configs->hint);
        EXPECT_EQ(hints.GetConfigInstance().reveal_word_group_hint_initial, 7);
    }
}

}  // namespace
}  // namespace tessaline::app::config
