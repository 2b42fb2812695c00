#pragma once

#include "model/ModelChanges.h"

// Counts what a part of the model reports of its writes.
struct CountingChanges final : ModelChanges
{
    void willChange() override { ++announced; }
    void contentDidChange() override { ++contentChanges; }
    int announced = 0;
    int contentChanges = 0;
};
