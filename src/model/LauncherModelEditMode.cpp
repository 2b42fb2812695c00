#include "model/LauncherModel.h"

// Edit mode has no reaction of its own yet; leaving edit mode will cancel drags, commit
// page drags and drop draft pages here.
void LauncherModel::editModeDidChange() { }
