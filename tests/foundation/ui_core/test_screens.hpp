/*
 * Gives tests real screens that run on throwaway content. TestContent writes the template files
 * and a catalog; ScreenTest passes that folder to the harness, along with a callback that
 * registers the component classes and their key table. A class name serves as component type, file
 * name and the tail of the content key, so these must agree when a class is added. Tests then show
 * screens through the service and read counters that the classes keep.
 */
#pragma once
// Screen classes, templates and a content folder for the screen framework tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/content_fixture.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_core_fixture.hpp"
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "foundation/ui_core/ui_screen_payloaded.hpp"

namespace ui_core_test {

namespace uc = tessaline::foundation::ui_core;

// Counts its show and hide steps; `onHide` runs inside OnHide.
class TestScreen : public uc::UIScreen {
public:
    int shows = 0, hides = 0;
    std::function<void()> onHide;

protected:
    void OnShow() override { ++shows; }
    void OnHide() override {
        // Counted before the callback runs, so the step is recorded even when onHide throws.
        ++hides;
        if (onHide) onHide();
    }
};
// Listed under its own key, and also used to show that a key given to the base class does not
// carry over.
class DerivedScreen final : public TestScreen {};
class OtherScreen final : public TestScreen {};
// Has no template, registration or table entry, so no key can be found for it.
class NoKeyScreen final : public TestScreen {};
class BrokenScreen final : public TestScreen {};  // its key names no catalog entry

class TestDialog final : public uc::UIDialog {
public:
    int confirms = 0, cancels = 0;
    // Also told of each result, for tests that read it after the dialog is gone.
    int* confirmSink = nullptr;
    int* cancelSink = nullptr;

protected:
    void OnConfirm() override {
        ++confirms;
        // The sinks are optional and not owned; a variable they point to must live until the
        // dialog has given its last result.
        if (confirmSink) ++*confirmSink;
    }
    void OnCancel() override {
        ++cancels;
        if (cancelSink) ++*cancelSink;
    }
};

// Records each payload and then starts the normal show. The using declaration keeps the inherited
// ShowAsync overloads visible, which the override would otherwise hide. The qualified call to
// UIScreen::ShowAsync skips virtual dispatch, so it cannot come back to the payload version.
class PayloadScreen final : public uc::UiScreenPayloaded<std::string> {
public:
    using UiScreenPayloaded::ShowAsync;
    std::vector<std::string> payloads;
    tessaline::engine::tasks::Task<void> ShowAsync(std::string payload, bool animate) override {
        payloads.push_back(payload);
        return UIScreen::ShowAsync(animate);
    }
};

// A negative fadeDuration leaves the field out, so the class keeps its own default; 0 is written
// as a real value. For example, 0.5 adds "fadeDuration": 0.500000. The type is inserted without
// escaping, so it must hold no quotes or backslashes.
inline std::string ScreenTemplate(const std::string& type, float fadeDuration = -1) {
    std::string fields = fadeDuration >= 0 ? ", \"fadeDuration\": " + std::to_string(fadeDuration) : "";
    return R"({"name": ")" + type + R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "components": [{"type": "CanvasGroup"}, {"type": ")" +
           type + "\"" + fields + R"(}],
      "children": [{"name": "title", "components": [{"type": "Text", "text": ")" +
           type + R"("}]}]})";
}

// Content with one template per test class, under keys "key-<Class>"; BrokenScreen's key has no entry.
class TestContent {
public:
    TestContent() {
        const char* names[] = {"TestScreen", "DerivedScreen", "OtherScreen", "TestDialog", "PayloadScreen"};
        std::string entries;
        for (const char* n : names) {
            dir.Write(std::string(n) + ".json", ScreenTemplate(n));
            // The comma goes before all entries but the first, because JSON allows none after the
            // last.
            if (!entries.empty()) entries += ",";
            // For TestScreen this adds "key-TestScreen": {"file": "TestScreen.json"}.
            entries += "\"key-" + std::string(n) + "\": {\"file\": \"" + n + ".json\"}";
        }
        dir.Write("catalog.json", "{\"entries\": {" + entries + "}}");
    }
    tessaline::engine::content::test::TempContent dir;
};

// BrokenScreen gets a table entry but no component registration: its key resolves, and the failure
// comes only when the content is loaded. The table keys must match the ones TestContent writes to
// the catalog.
inline void RegisterTestScreens(tessaline::engine::scene::ComponentRegistry& registry,
                                tessaline::foundation::utils::di::ComponentInjectors& injectors,
                                uc::ScreenResourcesTables& tables) {
    using tessaline::foundation::utils::di::RegisterComponent;
    RegisterComponent<TestScreen>(registry, injectors);
    RegisterComponent<DerivedScreen>(registry, injectors);
    RegisterComponent<OtherScreen>(registry, injectors);
    RegisterComponent<TestDialog>(registry, injectors);
    RegisterComponent<PayloadScreen>(registry, injectors);
    tables.Add("TestScreens", {
                                  uc::ScreenTableEntry::Of<TestScreen>("key-TestScreen"),
                                  uc::ScreenTableEntry::Of<DerivedScreen>("key-DerivedScreen"),
                                  uc::ScreenTableEntry::Of<OtherScreen>("key-OtherScreen"),
                                  uc::ScreenTableEntry::Of<TestDialog>("key-TestDialog"),
                                  uc::ScreenTableEntry::Of<PayloadScreen>("key-PayloadScreen"),
                                  uc::ScreenTableEntry::Of<BrokenScreen>("key-missing-from-catalog"),
                              });
}

// The harness over TestContent with the test screens registered.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest()
        : h(content.dir.Root(), [](auto& registry, auto& injectors, auto& tables, auto&) {
              // Runs inside the harness constructor, before the container is installed and
              // started.
              RegisterTestScreens(registry, injectors, tables);
          }) {}

    uc::IUiService& Ui() { return *h.ui; }
    template <class T>
    T* Shown() {
        // The map is keyed by exact type, so a shown DerivedScreen is not found when asking for
        // TestScreen. The unchecked cast below relies on that.
        auto& shown = Ui().ShownScreens();
        auto it = shown.find(typeid(T));
        return it == shown.end() ? nullptr : static_cast<T*>(it->second.Get());
    }
    // Shows T and runs frames until the show has finished; the screen, or null.
    template <class T>
    T* ShowNow(bool animate = false) {
        auto task = Ui().ShowScreenAsync<T>(animate);
        h.driver.RunUntil([&] { return task.IsCompleted(); });
        // The result is read only after success, so a failed show gives null and callers have to
        // check before using it.
        return task.IsCompletedSuccessfully() ? task.Result() : nullptr;
    }
    // Counts the objects under the screen parent, whether or not the service still lists them as
    // shown.
    size_t ScreenObjects() { return h.ScreenParent().GetChildCount(); }

    // Declared before the harness, so the files exist when the harness is built and remain until
    // it has been destroyed.
    TestContent content;
    tessaline::testing::UiCoreHarness h;
};

}  // namespace ui_core_test
