#include "model/LauncherModel.h"

// A stand-in: the probe of other applications' data belongs to the permission centre,
// which has not landed yet. Until then the first-run request has nothing to start.
void LauncherModel::requestAppDataAccess() { }
