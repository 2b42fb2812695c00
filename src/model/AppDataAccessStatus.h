#pragma once

// Outcome of the probe that checks whether the launcher may read other applications'
// data folders. Only the model holds it; the permission centre shows it.
enum class AppDataAccessStatus {
    NotChecked, // no probe has run yet
    Checking, // a probe is running
    Allowed, // the data folder of one of the catalogue's applications could be read
    Denied, // reading was refused
    NoContainer // none of the applications has a data folder
};
