/*
 * Checks that an address is filtered before a process is started for it, and that an accepted one
 * reaches the opener program as a single argument. The process tests write a small shell script
 * into a temporary folder, give its path to UrlOpener, and then read what the script recorded or
 * how it exited. OpenURL is judged by its return value and the script's output file, while
 * OpenURLAsync needs an EngineDriver running frames until its result is ready. A last test covers
 * the network reachability query and its fixed form.
 */
#include "platform/os/url_opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/net/network_reachability.hpp"
#include "support/engine/engine_driver.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::os {
namespace testing = platform::testing;
namespace {

// The scheme is compared without regard to case, and a scheme with nothing after it is refused.
// Spaces, control characters, quotes, backticks, angle brackets and backslashes are refused
// wherever they stand, even in front of the scheme.
TEST(UrlOpenerAddress, OnlyPlainAddressesOfTheGamesSchemesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://tessaline.example/terms", true},
        {"HTTPS://tessaline.example/privacy", true},
        {"mailto:support@tessaline.example?subject=Hi%20there&body=a%0Ab", true},
        {"market://details?id=com.tessaline.game&hl=en&gl=US", true},
        {"http://tessaline.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
        {"https://a.example/ --help", false},
        {"https://a.example/\n--flag", false},
        {"https://a.example/\x7f", false},
        {"https://a.example/\"x", false},
        {"https://a.example/'x", false},
        {"https://a.example/`id`", false},
        {"https://a.example/<x>", false},
        {"https://a.example/\\x", false},
        {" https://a.example/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
}

class UrlOpenerRun : public ::testing::Test {
protected:
    // A stand-in opener that writes its argument count and arguments, one per line, to out.
    std::filesystem::path WriteOpener() {
        const auto script = folder.Path() / "opener";
        // The count goes first, so an address split into two arguments would show as "2". The
        // temporary stream closes at the end of the statement, which matters because Linux refuses
        // to execute a file still open for writing.
        std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \""
                              << out.string() << "\"\n";
        ::chmod(script.c_str(), 0700);
        return script;
    }
    // The opener runs as a separate process, so its output is polled for up to 500 × 10 ms = 5 s.
    // If the file never appears, the result is an empty string and the caller's comparison fails.
    std::string WaitForOutput() {
        for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file when it sets up the redirection, before the echoes run, so
        // existence alone does not mean the text is complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing::TempFolder folder;
    // Built from `folder`, so it must stay declared after it.
    std::filesystem::path out = folder.Path() / "args.txt";
};

TEST_F(UrlOpenerRun, TheAddressReachesTheOpenerAsOneArgumentUntouchedByAShell) {
    UrlOpener opener(WriteOpener().string());
    // Shell syntax inside an address must arrive as text, never run.
    const std::string url = "https://a.example/$(touch${IFS}pwned);touch${IFS}pwned2|x&y=$HOME";
    ASSERT_TRUE(opener.OpenURL(url));
    // The leading "1" is the argument count. The address uses ${IFS} where a command would need a
    // space, because a real space would have it refused before the opener starts.
    EXPECT_EQ(WaitForOutput(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pwned"));
    // A relative touch would land in the working directory of the process that ran it, so that
    // place is checked as well as the temporary folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(UrlOpenerRun, ARefusedAddressStartsNothingAndAMissingOpenerIsAFailure) {
    UrlOpener opener(WriteOpener().string());
    EXPECT_FALSE(opener.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(opener.OpenURL("https://a.example/ -x"));
    // A process started by mistake would need a moment to write its file; checking at once could
    // pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(out));

    UrlOpener missing((folder.Path() / "no-such-opener").string());
    EXPECT_FALSE(missing.OpenURL("https://a.example/"));
}

// The opener's exit tells whether the address was opened: a desktop without a browser fails it.
TEST_F(UrlOpenerRun, TheWaitingFormAnswersWhetherTheOpenerManaged) {
    struct Case {
        const char* exit;
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"exit 0", "https://a.example/", true},
        {"exit 3", "https://a.example/", false},
        {"exit 0", "file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        // Each round overwrites the same script with another exit status, so the third case shows
        // a refusal even though its opener would succeed.
        const auto script = folder.Path() / "opener";
        std::ofstream(script) << "#!/bin/sh\n" << c.exit << "\n";
        ::chmod(script.c_str(), 0700);
        ::tessaline::testing::EngineDriver driver;
        UrlOpener opener(script.string());
        auto opened = opener.OpenURLAsync(c.url);
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                // The child runs in real time, so the short sleep gives it a chance to exit
                // between the driver's checks.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return opened.IsCompleted();
            },
            2000));
        EXPECT_EQ(opened.Result(), c.opened) << c.exit << " " << c.url;
    }
    ::tessaline::testing::EngineDriver driver;
    UrlOpener missing((folder.Path() / "no-such-opener").string());
    auto opened = missing.OpenURLAsync("https://a.example/");
    // With no child to wait for, the failed start must be answered within two frames.
    driver.RunFrames(2);
    ASSERT_TRUE(opened.IsCompleted());
    EXPECT_FALSE(opened.Result());
}

TEST(UrlOpenerArguments, TheDesktopOpenerGetsTheAddressAlone) {
    UrlOpener opener;
    // Without a path the opener falls back to xdg-open, looked up by name, and the address follows
    // as its own element with no shell or option between.
    EXPECT_EQ(opener.Arguments("https://a.example/"), (std::vector<std::string>{"xdg-open", "https://a.example/"}));
}

TEST(NetworkReachability, AnswersWithoutFailingAndTheFixedFormAnswersItsValue) {
    // The real answer depends on the machine running the test, so the call is made and its result
    // dropped.
    net::NetworkReachability reachability;
    (void)reachability.IsReachable();
    net::FixedReachability offline(false);
    EXPECT_FALSE(offline.IsReachable());
    offline.reachable = true;
    EXPECT_TRUE(offline.IsReachable());
}

}  // namespace
}  // namespace tessaline::platform::os
