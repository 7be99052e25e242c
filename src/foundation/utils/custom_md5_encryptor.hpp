#pragma once
// Salted MD5 digests: MD5 of UTF-8(secret key followed by data) as 32 upper-case hexadecimal digits.
//
// The salt is a setting, not part of the source: ConfigureSecretKey (at start, from the settings) or the
// environment variable TESSALINE_MD5_SECRET_KEY. GetMD5Hash(data) throws engine::InvalidOperationException
// when neither gives one. The salt is never logged. Safe on any thread once configured.
#include <string>
#include <string_view>

namespace tessaline::foundation::utils {

class CustomMD5Encryptor {
public:
    static constexpr std::string_view SecretKeyEnvironmentVariable = "TESSALINE_MD5_SECRET_KEY";

    static void ConfigureSecretKey(std::string secretKey);

    std::string GetMD5Hash(std::string_view data) const;
    std::string GetMD5Hash(std::string_view data, std::string_view secretKey) const;
};

}  // namespace tessaline::foundation::utils
