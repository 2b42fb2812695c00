/*
 * Checks that isPlainFileName accepts a text naming one entry directly in a folder, and refuses
 * one that is empty or could lead elsewhere.
 */
#include "platform/PlainPath.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainPath, PlainFileNamesStayInsideTheirFolder)
{
    // Dots count only as the whole name: "a..b" is plain, ".." is not. A NUL is refused because a
    // C string ends there, so ".." + NUL + "x" would arrive as "..".
    const struct
    {
        const char *name;
        QString text;
        bool plain;
    } rows[] = {
        {"bare name", QStringLiteral("Tool"), true},
        {"leading dot", QStringLiteral(".hidden"), true},
        {"dots inside", QStringLiteral("a..b"), true},
        {"non-ASCII", QStringLiteral("工具"), true},
        {"empty", QString(), false},
        {"current folder", QStringLiteral("."), false},
        {"parent folder", QStringLiteral(".."), false},
        {"folder part", QStringLiteral("bin/tool"), false},
        {"absolute", QStringLiteral("/tool"), false},
        {"parent cut short by NUL", QStringLiteral("..") + QChar(u'\0') + QStringLiteral("x"), false},
        {"NUL inside", QStringLiteral("a") + QChar(u'\0'), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(isPlainFileName(row.text), row.plain) << row.name;
}

} // namespace
