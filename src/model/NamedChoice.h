#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// One value of a preference enumeration with the name layout.json stores for it.
template <typename Choice> struct NamedChoice
{
    Choice choice;
    QStringView name;
};

// Lookups in a table of stored names, shared by the preference enumerations.
namespace NamedChoices {

// The stored name of `choice`; empty when the table has none.
template <typename Choice, std::size_t N>
QString nameOf(const std::array<NamedChoice<Choice>, N> &table, Choice choice)
{
    for (const NamedChoice<Choice> &entry : table) {
        if (entry.choice == choice)
            return entry.name.toString();
    }
    return QString();
}

// The choice stored as exactly `name` (case-sensitive); nothing when the table has none.
template <typename Choice, std::size_t N>
std::optional<Choice> choiceNamed(const std::array<NamedChoice<Choice>, N> &table, const QString &name)
{
    for (const NamedChoice<Choice> &entry : table) {
        if (entry.name == name)
            return entry.choice;
    }
    return std::nullopt;
}

} // namespace NamedChoices
