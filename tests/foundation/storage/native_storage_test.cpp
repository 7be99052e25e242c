/*
 * Checks the default native storage service, which supports no storage: saving, reading and
 * deleting report failure and nothing throws. One test goes through the installer and the
 * container, the other builds the service directly with a logger that is allowed to speak.
 */
#include <gtest/gtest.h>

#include "engine/di/container.hpp"
#include "foundation/logging/recording_logger.hpp"
#include "foundation/storage/default_native_storage_service.hpp"
#include "foundation/storage/native_storage_installer.hpp"

namespace tessaline::foundation::storage {
namespace {

TEST(NativeStorageTest, EveryOperationFailsAndStaysSilentEvenWhenVerboseIsSet) {
    engine::di::Container container;
    auto wrapped = std::make_shared<logging::testing::RecordingLogger>();
    container.Bind<logging::ILogger>().FromInstance(std::static_pointer_cast<logging::ILogger>(wrapped));
    auto settings = std::make_shared<NativeStorageSettings>();
    // Set on purpose: the log must stay empty even so, which shows that this setting alone does
    // not make the module logger speak.
    settings->verbose = true;
    NativeStorageInstaller installer(settings);
    container.Install(installer);

    auto service = container.Resolve<INativeStorageService>();
    // Both requests give the same instance.
    EXPECT_EQ(service, container.Resolve<INativeStorageService>());
    EXPECT_FALSE(service->TrySave("InstallationTokenKey", "token"));
    StorageResult result = service->GetFrom("InstallationTokenKey");
    EXPECT_FALSE(result.IsSuccess);
    EXPECT_EQ(result.Data, "");
    EXPECT_FALSE(service->TryDelete("InstallationTokenKey"));
    EXPECT_TRUE(wrapped->Entries().empty());
}

TEST(NativeStorageTest, WarningTextWhenTheModuleLoggerSpeaks) {
    // Overriding IsVerbose opens the gate that otherwise holds the warning back, so its exact text
    // can be checked.
    class Speaking : public NativeStorageLogger {
    public:
        using NativeStorageLogger::NativeStorageLogger;

    protected:
        bool IsVerbose() const override { return true; }
    };
    auto wrapped = std::make_shared<logging::testing::RecordingLogger>();
    DefaultNativeStorageService service(std::make_shared<Speaking>(wrapped, std::make_shared<NativeStorageSettings>()));
    service.GetFrom("k");
    EXPECT_EQ(wrapped->Texts(), std::vector<std::string>{
                                    "[DefaultNativeStorageService] Current platform doesn't support native storage"});
}

}  // namespace
}  // namespace tessaline::foundation::storage
