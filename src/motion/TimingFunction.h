#pragma once

// The pace of an animation: a cubic Bézier curve from (0, 0) to (1, 1) with two control
// points, mapping the fraction of the duration that has passed to the fraction of the
// change that is shown.
class TimingFunction
{
public:
    // The curve through the control points (x1, y1) and (x2, y2); x1 and x2 lie in 0…1.
    constexpr TimingFunction(double x1, double y1, double x2, double y2)
        : m_x1(x1)
        , m_y1(y1)
        , m_x2(x2)
        , m_y2(y2)
    { }

    // Even pace.
    static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
    // Starts slowly: (0.42, 0), (1, 1).
    static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    // Ends slowly: (0, 0), (0.58, 1).
    static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    // Starts and ends slowly: (0.42, 0), (0.58, 1).
    static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }

    // The shown fraction for the passed fraction `progress`, which is clamped to 0…1;
    // exactly 0 at 0 and exactly 1 at 1.
    double value(double progress) const;

    bool operator==(const TimingFunction &) const = default;

private:
    double m_x1;
    double m_y1;
    double m_x2;
    double m_y2;
};
