#pragma once
// Whether the device can reach a network at all (the "no internet" notices ask it): true while some
// interface other than loopback is up and has an address. It says nothing about a server answering.
// A test binds FixedReachability instead. Main thread only.
namespace tessaline::platform::net {

class INetworkReachability {
public:
    virtual ~INetworkReachability() = default;
    virtual bool IsReachable() const = 0;
};

class NetworkReachability final : public INetworkReachability {
public:
    bool IsReachable() const override;
};

class FixedReachability final : public INetworkReachability {
public:
    explicit FixedReachability(bool reachable) : reachable(reachable) {}
    bool IsReachable() const override { return reachable; }
    bool reachable;
};

}  // namespace tessaline::platform::net
