#pragma once

// How a part of the launcher model reports writes of the published fields it stores, so
// that the model's observers hear of every write as if the model itself had made it.
class ModelChanges
{
public:
    virtual ~ModelChanges() = default;

    // Called before a published field is stored, also when the value is equal.
    virtual void willChange() = 0;
    // Called after a field that the visible list depends on was stored.
    virtual void contentDidChange() = 0;
};
