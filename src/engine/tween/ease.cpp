/*
 * Computes easing curves in closed form and converts between Ease values and their names. Evaluate
 * pins both ends of the range and then picks one formula by ease; the three bounce eases share
 * OutBounce, mirrored or split into halves. ParseEase and EaseName scan one constant table in
 * opposite directions, so a new ease needs both a case in the switch and a row in the table.
 * Nothing here keeps state between calls.
 */
#include "engine/tween/ease.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tessaline::engine::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot: with this value InBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted in t and raised so that neighbours meet at 1. At
// t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1. Changing
// one constant alone tears the curve at a joint.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Row order is free because both lookups compare values, but the array size must grow with each
// added row.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are returned exactly because some formulas miss them: InExpo would give 2^-10,
    // about 0.001, at t = 0. Clamping also keeps the square roots of the circular eases from
    // getting a negative argument.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The first half is the In curve at double speed and half height, the second half its
            // mirror image: t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The cubic, quartic and
            // quintic forms work alike, with 4, 8 and 16 as the leading factor so that both halves
            // meet at 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        case Ease::InExpo:
            // Doubles with every 0.1 of t: about 0.031 at t = 0.5, and 0.5 at t = 0.9.
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes this 1 - InBack(1 - t): the overshoot comes near
            // the end and goes above 1.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot too; the larger
            // factor brings it back to about 0.1.
            constexpr float c2 = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f
                            : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            // The sine repeats every 0.3 of t while the power of two makes it grow. The 10.75
            // shift puts the sine at -1 when t = 1, so the curve arrives at 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c5 = 2.0f * kPi / 4.5f;
            // At t = 0.5 the sine is -1 and the power is 1, so both branches give 0.5 and join
            // without a jump.
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// The comparison is case sensitive, so "outquad" gives nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const auto& [ease, text] : kNames) {
        if (text == name) return ease;
    }
    return std::nullopt;
}

// The view points at a string literal in the table, so it stays valid for the whole run. A value
// without a row reads as "Linear", in line with the fallback in Evaluate.
std::string_view EaseName(Ease ease) {
    for (const auto& [e, text] : kNames) {
        if (e == ease) return text;
    }
    return "Linear";
}

}  // namespace tessaline::engine::tween
