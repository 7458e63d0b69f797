#pragma once

#include "settings/SettingsCheck.h"

// The check of a skin folder before it ships: each window's form parses, holds the controls its
// window can't do without, and names no picture the folder lacks.
namespace SkinCheck {

QList<settings::Problem> CheckFolder(const QString& folder);

} // namespace SkinCheck
