/*
 * Gives the two consent enumerations their member names as text. The switches have no default
 * label, so a compiler that checks enum switches can report a new member without a case.
 */
#include "app/ports/ads/i_consent_service.hpp"

namespace tessaline::app::ports::ads {

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotInitialized:
            return "NotInitialized";
        case ConsentStatus::Pending:
            return "Pending";
        case ConsentStatus::Updated:
            return "Updated";
        case ConsentStatus::Canceled:
            return "Canceled";
        case ConsentStatus::Success:
            return "Success";
        case ConsentStatus::Error:
            return "Error";
    }
    // Reached by a value outside the enumeration, such as 6 cast to the type.
    return "Unknown";
}

const char* ToString(ConsentFormStatus status) {
    switch (status) {
        case ConsentFormStatus::Unknown:
            return "Unknown";
        case ConsentFormStatus::NotRequired:
            return "NotRequired";
        case ConsentFormStatus::Required:
            return "Required";
        case ConsentFormStatus::Obtained:
            return "Obtained";
    }
    // Reads the same as the real member Unknown.
    return "Unknown";
}

}  // namespace tessaline::app::ports::ads
