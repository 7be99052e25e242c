/*
 * Listener priorities; their values index the invoker's lists, first called first.
 */
#pragma once
namespace tessaline::foundation::app_events {

enum class ListenerPriorityLevel { High = 0, Normal = 1, Low = 2 };

}  // namespace tessaline::foundation::app_events
