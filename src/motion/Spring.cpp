/*
 * Solves a damped spring once, at construction, so that later queries only evaluate the stored
 * solution. The constructor picks one of three regimes from the discriminant and keeps that
 * regime's coefficients; remaining(), remainingRate() and remainingBound() switch on it, and
 * travel() and velocity() build on the first two. settlingDuration() samples remaining() and asks
 * remainingBound() whether the curve can still swing back out.
 */
#include "motion/Spring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

Spring::Spring(double mass, double stiffness, double damping, double initialVelocity)
    : m_mass(mass)
    , m_stiffness(stiffness)
    , m_damping(damping)
    , m_initialVelocity(initialVelocity)
{
    // With mass 1 and stiffness 100, damping 12 gives alpha 6 and a discriminant of 36 − 100 =
    // −64, so omega is 8; damping 20 gives alpha 10 and a discriminant of 0, the critical case.
    const double alpha = damping / (2 * mass);
    const double omega0Squared = stiffness / mass;
    const double discriminant = alpha * alpha - omega0Squared;
    // remaining(0) = 1 and remaining'(0) = −v fix the two coefficients of every regime.
    // A discriminant within rounding of 0 is the critical case: the underdamped formula
    // would divide by a frequency that is only rounding noise.
    if (std::abs(discriminant) <= 1e-12 * omega0Squared) {
        m_regime = Regime::Critical;
        m_alpha = alpha;
        m_a = 1;
        m_b = alpha - initialVelocity;
    } else if (discriminant < 0) {
        m_regime = Regime::Underdamped;
        m_alpha = alpha;
        m_omega = std::sqrt(-discriminant);
        m_a = 1;
        // The rate at 0 is omega·b − alpha·a and must equal −v; with a = 1 that leaves this b.
        m_b = (alpha - initialVelocity) / m_omega;
    } else {
        m_regime = Regime::Overdamped;
        const double root = std::sqrt(discriminant);
        m_lambda1 = -alpha + root;
        m_lambda2 = -alpha - root;
        // Solves a + b = 1 together with a·λ1 + b·λ2 = −v. The divisor is twice the root, which is
        // above 0 in this branch.
        m_a = (-initialVelocity - m_lambda2) / (m_lambda1 - m_lambda2);
        m_b = 1 - m_a;
    }
}

Spring Spring::withResponse(double response, double dampingFraction, double initialVelocity)
{
    // A response of 0.5 gives about 12.57 radians per second, hence a stiffness of about 157.9
    // and, at fraction 1, a damping of about 25.1.
    const double angularFrequency = 2 * std::numbers::pi / response;
    return Spring(
        1, angularFrequency * angularFrequency, 2 * dampingFraction * angularFrequency, initialVelocity);
}

Spring Spring::withInitialVelocity(double initialVelocity) const
{
    return Spring(m_mass, m_stiffness, m_damping, initialVelocity);
}

double Spring::remaining(double t) const
{
    switch (m_regime) {
    case Regime::Underdamped:
        return std::exp(-m_alpha * t) * (m_a * std::cos(m_omega * t) + m_b * std::sin(m_omega * t));
    case Regime::Critical:
        return (m_a + m_b * t) * std::exp(-m_alpha * t);
    case Regime::Overdamped:
        return m_a * std::exp(m_lambda1 * t) + m_b * std::exp(m_lambda2 * t);
    }
    return 0;
}

double Spring::remainingRate(double t) const
{
    switch (m_regime) {
    case Regime::Underdamped: {
        const double c = std::cos(m_omega * t);
        const double s = std::sin(m_omega * t);
        return std::exp(-m_alpha * t)
            * ((m_omega * m_b - m_alpha * m_a) * c - (m_alpha * m_b + m_omega * m_a) * s);
    }
    case Regime::Critical:
        return (m_b - m_alpha * (m_a + m_b * t)) * std::exp(-m_alpha * t);
    case Regime::Overdamped:
        return m_a * m_lambda1 * std::exp(m_lambda1 * t) + m_b * m_lambda2 * std::exp(m_lambda2 * t);
    }
    return 0;
}

double Spring::remainingBound(double t) const
{
    constexpr double none = std::numeric_limits<double>::infinity();
    switch (m_regime) {
    case Regime::Underdamped:
        // The swinging factor never exceeds hypot(a, b), so this envelope covers every later peak.
        return m_alpha > 0 ? std::exp(-m_alpha * t) * std::hypot(m_a, m_b) : none;
    case Regime::Critical:
        // (|a| + |b|·t)·e^(−αt) only falls once t ≥ 1/α.
        return m_alpha > 0 && t >= 1 / m_alpha ? (std::abs(m_a) + std::abs(m_b) * t) * std::exp(-m_alpha * t)
                                               : none;
    case Regime::Overdamped:
        return m_lambda1 < 0 ? (std::abs(m_a) + std::abs(m_b)) * std::exp(m_lambda1 * t) : none;
    }
    return none;
}

double Spring::travel(double seconds) const
{
    return seconds <= 0 ? 0 : 1 - remaining(seconds);
}

double Spring::velocity(double seconds) const
{
    return seconds <= 0 ? m_initialVelocity : -remainingRate(seconds);
}

double Spring::settlingDuration(double limit) const
{
    if (limit <= 0)
        return 0;
    // Walk the curve in steps far shorter than its swing or its fast decay, remember the
    // last step still outside the tolerance, and stop once the bound says it never leaves
    // the tolerance again. The crossing after that step is then found by bisection.
    const double rate = std::max({std::sqrt(m_stiffness / m_mass), m_alpha, std::abs(m_lambda2), 1.0});
    // The second term keeps the walk to about 200000 steps however stiff the spring is.
    const double step = std::max(1 / (64 * rate), limit / 200000);
    double lastOutside = 0;
    bool settled = false;
    for (double t = step; t < limit && !settled; t += step) {
        if (std::abs(remaining(t)) >= settleTolerance)
            lastOutside = t;
        else
            settled = remainingBound(t) < settleTolerance;
    }
    if (!settled)
        return limit;
    // Bisection needs one end on each side: at time 0 the remaining travel is 1, so the initial 0
    // also counts as outside. Returning the inner end keeps the answer within the tolerance.
    double outside = lastOutside;
    double inside = std::min(lastOutside + step, limit);
    for (int i = 0; i < 60; ++i) {
        const double middle = (outside + inside) / 2;
        (std::abs(remaining(middle)) >= settleTolerance ? outside : inside) = middle;
    }
    return inside;
}
