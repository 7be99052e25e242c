#pragma once
// Everything of the task system in one include.
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/tasks/when_all.hpp"
