#pragma once

#include <QString>

#include <iterator>

// Deterministic two-word application names from a small syllable set, so that a typed prefix
// matches a realistic share of a benchmark's catalogue at each keystroke.
inline QString syllableName(int index)
{
    static const char *const syllables[] = {
        "ka", "lo", "mi", "ne", "ra", "so", "tu", "ve", "di", "pa", "gor", "sel", "mar", "tin", "quo", "zen"};
    constexpr int count = int(std::size(syllables));
    unsigned state = unsigned(index) * 2654435761u + 12345u;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % count);
    };
    QString first = QString::fromLatin1(syllables[next()]) + QString::fromLatin1(syllables[next()])
        + QString::fromLatin1(syllables[next()]);
    first[0] = first[0].toUpper();
    const QString second = QString::fromLatin1(syllables[next()]) + QString::fromLatin1(syllables[next()]);
    return first + u' ' + second;
}
