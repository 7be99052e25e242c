#pragma once
// A list of listeners invoked in the order added. Listeners added or removed during Invoke take effect next time.
#include <functional>
#include <vector>

namespace tessaline::engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t GetListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

}  // namespace tessaline::engine::ui
