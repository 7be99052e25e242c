#pragma once
// Helpers of the request layer. Both only read the request; safe on any thread.
#include <string>
#include <vector>

#include "app/ports/backend/http_records.hpp"

namespace tessaline::services::backend::http {

// "key,value,key,value" in list order; a header with an empty key is skipped; no header gives "".
std::string CombineHeaders(const std::vector<app::ports::backend::Header>& headers);

// The delays of every retry the request's policy allows, asked as retry 0, 1, ... until it refuses. A query only:
// no policy takes it for the start of a retry. A policy that never refuses is cut off after 16 retries.
std::vector<int> GetRetries(const app::ports::backend::HttpRequest& request);

// Texts in which a body or header may reach a log: the values of the token-bearing keys are replaced.
std::string RedactForLog(const std::string& text);

}  // namespace tessaline::services::backend::http
