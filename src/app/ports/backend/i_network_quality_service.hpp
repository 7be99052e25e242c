/*
 * Tells the connection's type directly, but its quality only through a task.
 */
#pragma once
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

// A larger number means a worse connection, except NotDetermined, which is no rank.
enum class ConnectionQuality { Ultra = 0, High = 1, Medium = 2, Low = 3, VeryLow = 4, NotDetermined = 5 };
enum class ConnectionType { Undefined = 0, WiFi = 1, Mobile = 2 };

class INetworkQualityService {
public:
    virtual ~INetworkQualityService() = default;
    virtual ConnectionType GetConnectionType() = 0;
    virtual engine::tasks::Task<ConnectionQuality> GetConnectionQuality() = 0;
};

}  // namespace tessaline::app::ports::backend
