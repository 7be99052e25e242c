/*
 * Walks the system's interface list afresh on each call and stops at the first entry that counts,
 * so the answer is a snapshot.
 */
#include "platform/net/network_reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace tessaline::platform::net {

bool NetworkReachability::IsReachable() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // An interface may be listed without an address, so ifa_addr is tested before sa_family is
        // read.
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
        const int family = it->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace tessaline::platform::net
