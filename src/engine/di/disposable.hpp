#pragma once

namespace tessaline::engine::di {

// Disposable contract. The container calls Dispose at shutdown (reverse binding order) only for bindings that
// list IDisposable among their contracts; other owners call it themselves.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace tessaline::engine::di
