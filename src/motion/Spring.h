#pragma once

// A damped spring that carries a value from its start (travel 0) to its target (travel 1),
// the motion of a mass on a spring with a damper: m·x'' + c·x' + k·(x − 1) = 0, starting at
// x = 0 with the given speed. Its travel is a closed-form function of time, so an animation
// evaluates it at any moment without stepping a simulation.
class Spring
{
public:
    // The remaining travel below which a spring counts as settled for good.
    static constexpr double settleTolerance = 0.001;

    // mass, stiffness and damping must be above 0, damping at least 0; initialVelocity is in
    // travels per second (a speed of 2 covers twice the distance to the target per second).
    Spring(double mass, double stiffness, double damping, double initialVelocity = 0);

    // The spring that a response time (the period it would swing with without damping, in
    // seconds, above 0) and a damping fraction (1 = critically damped, below 1 overshoots)
    // describe, with mass 1.
    static Spring withResponse(double response, double dampingFraction, double initialVelocity = 0);

    double mass() const { return m_mass; }
    double stiffness() const { return m_stiffness; }
    double damping() const { return m_damping; }
    double initialVelocity() const { return m_initialVelocity; }

    // The same spring, starting with another speed (travels per second).
    Spring withInitialVelocity(double initialVelocity) const;

    // The fraction of the travel covered `seconds` after the start: 0 at the start and before
    // it, tending to 1; an underdamped spring passes beyond 1 before it comes to rest.
    double travel(double seconds) const;
    // The speed in travels per second at `seconds` after the start (the initial velocity at
    // the start and before it).
    double velocity(double seconds) const;

    // The first time after which the remaining travel |1 − travel(t)| stays below
    // `settleTolerance` for good, at most `limit` seconds (a spring without damping never
    // settles and answers `limit`).
    double settlingDuration(double limit = 10.0) const;

private:
    // The remaining travel 1 − travel(t) and its rate of change, for t ≥ 0.
    double remaining(double seconds) const;
    double remainingRate(double seconds) const;
    // An upper bound of |remaining(t)| that only falls from `seconds` on, or nothing useful
    // (infinity) where the spring gives no such bound yet.
    double remainingBound(double seconds) const;

    enum class Regime { Underdamped, Critical, Overdamped };

    double m_mass;
    double m_stiffness;
    double m_damping;
    double m_initialVelocity;
    Regime m_regime;
    // Underdamped: remaining = e^(−αt)·(a·cos ωt + b·sin ωt). Critical: (a + b·t)·e^(−αt).
    // Overdamped: a·e^(λ1·t) + b·e^(λ2·t), λ1 the slower root.
    double m_alpha = 0;
    double m_omega = 0;
    double m_lambda1 = 0;
    double m_lambda2 = 0;
    double m_a = 1;
    double m_b = 0;
};
