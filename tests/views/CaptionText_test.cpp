/*
 * Holds CaptionText::elided to the result of Qt's QFontMetricsF::elidedText, cutting on the right,
 * over a grid of texts, font sizes and widths.
 */
#include "views/CaptionText.h"
#include "views/SystemFont.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

TEST(CaptionText, CutsACaptionAsElidingItWholeDoes)
{
    // Beside plain names stand texts that a cut between UTF-16 units could split: a combining
    // accent, a surrogate pair and a zero-width joiner.
    const struct
    {
        const char *name;
        QString text;
    } rows[] = {
        {"a short name", QStringLiteral("Mail")},
        {"Chinese", QStringLiteral("应用 12")},
        {"a long name", QStringLiteral("A rather long application name")},
        {"long Chinese", QStringLiteral("系统偏好设置与网络实用工具")},
        {"a combining accent", QStringLiteral("Cafe\u0301 Noir")},
        {"an emoji", QStringLiteral("Notes \U0001F4DD")},
        {"a zero-width joiner", QStringLiteral("a\u200Db")},
        {"empty", QString()},
    };
    for (const qreal size : {3.0, 4.3, 5.0, 13.0}) {
        const QFontMetricsF metrics(SystemFont::of(size, QFont::Normal));
        for (const qreal width : {8.0, 20.0, 32.4, 60.0}) {
            for (const auto &row : rows) {
                // One expectation serves 4 × 4 × 8 = 128 cases, so a failure must name its own.
                SCOPED_TRACE(testing::Message() << row.name << " at " << size << " in " << width);
                EXPECT_EQ(CaptionText::elided(metrics, row.text, width),
                    metrics.elidedText(row.text, Qt::ElideRight, width));
            }
        }
    }
}

} // namespace
